// refused: attempt to use poisoned "QProcess"
// The tool runner's class.
#include <QProcess>

int started()
{
    return QProcess::execute(QStringLiteral("true"), {});
}

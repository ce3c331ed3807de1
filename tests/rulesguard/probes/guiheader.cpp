// refused: attempt to use poisoned "QTGUIGLOBAL_H"
// A header of Qt GUI, the window's base.
#include <QtGui/QColor>

QString red()
{
    return QColor(Qt::red).name();
}

// A small program the runtime-service tests start as a child process, for
// what can only be seen from outside: the end of the process.
//   runtime_probe tempdir              prints the run's temporary directory
//   runtime_probe outofspace DIR FILE  asks about DIR's free space, answers
//                                      "Yes", and writes FILE if it lives on
#include "app/drovalinte.h"
#include "app/fileroutines.h"

#include <QApplication>
#include <QMessageBox>
#include <QTextStream>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.value(0) == QLatin1String("tempdir")) {
        std::printf("%s\n", qPrintable(privatetempdir()));
        return 0;
    }
    if (args.value(0) == QLatin1String("outofspace") && args.size() == 3) {
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
                box->button(QMessageBox::Yes)->click();
        });
        answer.start(20);
        Drovalinte window;
        window.lowspacecheck(args.at(1));
        QFile marker(args.at(2));
        marker.open(QIODevice::WriteOnly);
        return 3;
    }
    return 2;
}

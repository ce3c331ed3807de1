// A child process for the download tests: runs one fetchtofile with the run
// flags given, so a test can see a download end the process.
//
//   fetch_probe URL TARGET MINBYTES [testingdownload] [quitwhendone]
//
// Prints "returned" when the call comes back (the process then ends with 3).
#include <QApplication>

#include <cstdio>

#include "app/drovalinte.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4)
        return 2;
    Drovalinte window;
    window.installtype = installkind::harddisk;
    window.testingdownload = args.contains(QStringLiteral("testingdownload"));
    window.quitwhendone = window.testingdownload || args.contains(QStringLiteral("quitwhendone"));
    window.fetchtofile(args.at(1), args.at(2), args.at(3).toInt());
    std::puts("returned");
    return 3;
}

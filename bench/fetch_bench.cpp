// Benchmark driver: one fetchtofile of URL into TARGET on the GUI thread,
// as an install would run it, with the progress page live.  Prints the
// wall-clock and CPU seconds of the call.
//
//   fetch_bench URL TARGET
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>
#include <sys/resource.h>

#include "app/drovalinte.h"

static double cpuseconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fputs("usage: fetch_bench URL TARGET\n", stderr);
        return 2;
    }
    Drovalinte window;
    window.installtype = installkind::harddisk;
    window.show();
    const double cpubefore = cpuseconds();
    QElapsedTimer clock;
    clock.start();
    window.fetchtofile(args.at(1), args.at(2), 524288);
    const double wall = double(clock.nsecsElapsed()) / 1e9;
    const double cpu = cpuseconds() - cpubefore;
    std::printf("%.3f %.3f %lld %s\n", wall, cpu, QFileInfo(args.at(2)).size(),
                window.fetchfailed ? "failed" : "ok");
    return window.fetchfailed ? 1 : 0;
}

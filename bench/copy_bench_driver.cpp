// Copies one file through the window's copy with progress and prints the
// milliseconds it took.  With --fdatasync each chunk is flushed with
// fdatasync of the destination instead of a run of sync, to weigh the two.
//   copy_bench_driver [--fdatasync] SOURCE DESTINATION
#include "app/drovalinte.h"
#include "app/progress.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <unistd.h>

namespace {

class fdatasynccopyT : public copyfileT
{
protected:
    void syncchunk(QFile &destination) override
    {
        if (destination.isOpen())
            ::fdatasync(destination.handle());
    }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool perfile = args.value(0) == QLatin1String("--fdatasync");
    if (perfile)
        args.removeFirst();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: copy_bench_driver [--fdatasync] SOURCE DESTINATION\n");
        return 2;
    }

    Drovalinte window;
    QElapsedTimer clock;
    clock.start();
    if (perfile) {
        fdatasynccopyT copier;
        copier.sourcepath = args.at(0);
        copier.destpath = args.at(1);
        window.runcopythread(copier);
    } else {
        window.copywithprogress(args.at(0), args.at(1));
    }
    std::printf("%lld\n", static_cast<long long>(clock.elapsed()));
    return 0;
}

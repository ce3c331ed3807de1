// Copies one file through the window's copy with progress and prints the
// milliseconds it took; exits 1 when the copy reports a failure.
//   copy_bench_driver SOURCE DESTINATION
#include "app/drovalinte.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: copy_bench_driver SOURCE DESTINATION\n");
        return 2;
    }

    Drovalinte window;
    QElapsedTimer clock;
    clock.start();
    const bool copied = window.copywithprogress(args.at(0), args.at(1));
    std::printf("%lld\n", static_cast<long long>(clock.elapsed()));
    return copied ? 0 : 1;
}

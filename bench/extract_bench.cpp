// Benchmark driver: the extraction of a whole image through extractmany, as
// an install does it, with the progress page live.
// Lists the image, makes its directories below DESTDIR, then times the
// extraction alone.  Prints "seconds extracted listed".
//
//   extract_bench IMAGE DESTDIR
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QStandardPaths>

#include <cstdio>

#include "app/drovalinte.h"
#include "install/archive.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fputs("usage: extract_bench IMAGE DESTDIR\n", stderr);
        return 2;
    }
    Drovalinte window;
    window.archivertool = QStandardPaths::findExecutable(QStringLiteral("7z"));
    window.installtype = installkind::usb;
    window.tempdir = QDir::tempPath() + QLatin1Char('/');
    window.overwriteeverything = true;
    window.show();

    const QString image = args.at(1);
    const QString dest = QDir(args.at(2)).absolutePath() + QLatin1Char('/');
    const archivelisting listing = window.listarchive(image);
    for (const QString &dir : listing.directories)
        QDir(dest).mkpath(dir);

    QElapsedTimer clock;
    clock.start();
    const QStringList extracted = window.extractmany(image, dest, listing.files, listing.files.paths);
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    std::printf("%.3f %lld %lld\n", seconds, (long long)extracted.size(), (long long)listing.files.paths.size());
    return extracted.size() == listing.files.paths.size() && !extracted.isEmpty() ? 0 : 1;
}

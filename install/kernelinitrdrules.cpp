// Kernel and initrd choice as plain rules: the file patterns, the choice by
// size and name, and the member behind a menu path.
#include "install/kernelinitrd.h"

#include <QDir>

namespace kernelinitrd {

patternlist initpatternlists(const QStringList &patterns)
{
    patternlist list;
    for (QString pattern : patterns) {
        // A "$" means the very end of the name, also before a final line feed.
        if (pattern.endsWith(QLatin1Char('$')))
            pattern.replace(pattern.size() - 1, 1, QStringLiteral("\\z"));
        list.append(QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption
                                                    | QRegularExpression::DotMatchesEverythingOption
                                                    | QRegularExpression::UseUnicodePropertiesOption));
    }
    return list;
}

// The patterns are used as they stand: "." matches any character and "+"
// repeats the one before it, as these lists have always been read.
const patternlist ignoredfilepatterns = initpatternlists({
    "isolinux.bin$", "isolinux.cfg$", "memtest$", "memtest.bin$", "memtest86$", "memtest86.bin$",
    "memtest+$", "memtest+.bin$", "memtest86+$", "memtest86+.bin$", "memtestplus$", "memtestplus.bin$",
    "memtest86plus$", "memtest86plus.bin$", "mt86plus$", "mt86+$", "mt86.bin$", "mt86plus.bin$",
    "mt86+.bin$", "system.map$", ".efimg$", ".html$", ".jpg$", ".png$", ".pdf$", ".pcx$", ".rle$",
    ".fnt$", ".psd$", ".xcf$", ".bmp$", ".svg$", ".md5$", ".md5sum$", ".sha1$", ".sha1sum$", ".c32$",
    ".sig$", ".msg$", ".cat$", ".txt$", ".tar$", ".exe$", ".deb$", ".udeb$", "system.map",
});
const patternlist initrdfilepatterns = initpatternlists({"initrd.gz$", "initrd.img$"});
const patternlist kernelfilepatterns = initpatternlists({"bzImage$"});

const QStringList kernelcandidatenames = {
    "vmlinuz", "vmlinux", "bzImage", "kernel", "sabayon", "gentoo", "linux26", "linux24",
    "bsd", "unix", "linux", "rescue", "xpud", "bzI", "kexec", "vmlinuz.efi",
};
const QStringList initrdcandidatenames = {
    "initrd.img.gz", "initrd.lz", "initrd.igz", "initrd.gz", "initrd.xz", "initrd.lzma", "initrd.img",
    "initramfs.gz", "initramfs.img", "initrd", "initramfs", "minirt", "miniroot", "sabayon.igz",
    "gentoo.igz", "archlive.img", "rootfs.gz", ".igz", ".cgz", ".img", "rootfs", "fs.gz", "root.gz",
    ".gz", "initram", "initr", "init", "ram", ".lz", ".lzma", ".xz",
};

QStringList filteroutlist(QStringList files, patternlist patterns)
{
    while (files.size() > 1 && !patterns.isEmpty()) {
        const QRegularExpression pattern = patterns.takeFirst();
        QStringList kept;
        for (const QString &file : files) {
            if (!pattern.match(file).hasMatch())
                kept.append(file);
        }
        if (!kept.isEmpty())
            files = kept;
    }
    return files;
}

QString filteroutlistfirst(const QStringList &files, const patternlist &patterns)
{
    return filteroutlist(files, patterns).value(0);
}

namespace {

QString normalisedpath(QString path)
{
    path = QDir::fromNativeSeparators(path);
    if (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    if (!path.startsWith(QLatin1Char('/')))
        path.prepend(QLatin1Char('/'));
    return path;
}

QString choose(const sizedfilelist &files, sizewindow window, const patternlist &patterns,
               const QStringList &names)
{
    QStringList candidates;
    for (qsizetype i = 0; i < files.paths.size(); ++i) {
        if (window.holds(files.sizes.value(i)))
            candidates.append(files.paths.at(i));
    }
    const QStringList survivors = filteroutlist(candidates, patterns);
    for (const QString &name : names) {
        for (const QString &file : survivors) {
            if (archive::memberfilename(file).contains(name, Qt::CaseInsensitive))
                return file;
        }
    }
    return {};
}

} // namespace

QString locatefilepath(const QString &menupath, const QStringList &members)
{
    // The leading "/" of both makes the match start at a path component.  The
    // menu path is compared as text: it comes from the image and is no
    // pattern.
    const QString wanted = normalisedpath(menupath);
    QStringList matches;
    for (const QString &member : members) {
        const QString normalised = normalisedpath(member);
        if (normalised.endsWith(wanted, Qt::CaseInsensitive))
            matches.append(normalised);
    }
    return filteroutlistfirst(matches, ignoredfilepatterns);
}

QString choosekernel(const sizedfilelist &files)
{
    return choose(files, kernelsizes, ignoredfilepatterns + initrdfilepatterns, kernelcandidatenames);
}

QString chooseinitrd(const sizedfilelist &files)
{
    return choose(files, initrdsizes, ignoredfilepatterns + kernelfilepatterns, initrdcandidatenames);
}

} // namespace kernelinitrd

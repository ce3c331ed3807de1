// The extraction step as plain rules: which images are unwrapped or rescue
// images, the layout of an image on the target, its own configurations, the
// list files' lines.
#include "install/extraction.h"

#include <QDir>
#include <QRegularExpression>

#include <algorithm>

#include "install/placement.h"

namespace extraction {

// Judges an image by names and sizes alone, with functions that leave their arguments unchanged.
// layoutof turns a listing into destination names and directories; nativecfgpathsof compares whole
// destination names, so it needs them after any top directory is cut. saltrootof filters its
// directories through confinedpaths before it picks one.
bool iscompressedimage(const archivelisting &listing)
{
    return listing.files.paths.size() == 1;
}

bool isrescueimage(const QStringList &files)
{
    return files.contains(QStringLiteral("rescue/KRD.VERSION"), Qt::CaseInsensitive);
}

QString wrappediso(const sizedfilelist &files, qint64 imagesize)
{
    const int count = files.paths.size();
    // Returning for 12 bytes or less also keeps negative sizes away from the unsigned cast below.
    if (count < 1 || count > 9 || imagesize <= 12)
        return {};
    static const QRegularExpression iso(QStringLiteral(".iso$"), QRegularExpression::CaseInsensitiveOption
                                                                      | QRegularExpression::DotMatchesEverythingOption);
    // For 1003 bytes, 1003 >> 2 is 250 and the threshold 750: a member of 750 bytes is refused,
    // one of 751 taken.
    const quint64 threshold = quint64(imagesize >> 2) * 3;
    for (int i = 0; i < count; ++i) {
        if (iso.match(files.paths.at(i)).hasMatch())
            return files.sizes.value(i) > threshold ? files.paths.at(i) : QString();
    }
    return {};
}

QString unwrapextension(const QString &member)
{
    QString extension = member.right(3);
    // Without the ASCII test, isLetterOrNumber would let accented letters through. A path "a.b"
    // becomes "a_b".
    for (QChar &c : extension)
        if (!(c.unicode() < 128 && c.isLetterOrNumber()))
            c = QLatin1Char('_');
    return extension;
}

namespace {

bool liesunder(const QString &path, const QString &top)
{
    // The added slash keeps "livecd" from counting as part of "live".
    return path == top || path.startsWith(top + QLatin1Char('/'));
}

QString withouttop(const QString &path, const QString &top)
{
    // The extra 1 skips the separator: "live/boot" without "live" gives "boot". Nothing here
    // compares the prefix, so callers check liesunder first.
    return path.mid(top.size() + 1);
}

} // namespace

layout layoutof(const archivelisting &listing)
{
    layout l;
    l.destinations = listing.files.paths;
    const QStringList &dirs = listing.directories;
    if (dirs.isEmpty())
        return l;
    // A directory that holds all the others is shorter than each of them, so only the shortest can
    // qualify. An empty list has returned above, as its end must not be dereferenced.
    l.topdirname = *std::min_element(dirs.begin(), dirs.end(),
                                     [](const QString &a, const QString &b) { return a.size() < b.size(); });
    static const QStringList bootdirs{QStringLiteral("boot"),     QStringLiteral("syslinux"),
                                      QStringLiteral("grub"),     QStringLiteral("isolinux"),
                                      QStringLiteral("extlinux"), QStringLiteral("pxelinux")};
    const auto under = [&l](const QString &path) { return liesunder(path, l.topdirname); };
    // A single file beside the top directory, such as "readme" next to "live", is enough to keep
    // the listed paths.
    l.redundanttopdir = !bootdirs.contains(l.topdirname) && std::all_of(dirs.begin(), dirs.end(), under)
                        && std::all_of(l.destinations.begin(), l.destinations.end(), under);
    if (!l.redundanttopdir) {
        l.dirstocreate = dirs;
        return l;
    }
    // The top directory itself is left out, since cutting it from its own path leaves an empty
    // name.
    for (const QString &dir : dirs)
        if (dir != l.topdirname)
            l.dirstocreate << withouttop(dir, l.topdirname);
    for (QString &name : l.destinations)
        name = withouttop(name, l.topdirname);
    return l;
}

const QStringList nativecfgcandidates{QStringLiteral("boot/syslinux/syslinux.cfg"),
                                      QStringLiteral("syslinux/syslinux.cfg"), QStringLiteral("syslinux.cfg"),
                                      QStringLiteral("isolinux.cfg"), QStringLiteral("extlinux.conf")};

QStringList nativecfgpathsof(const QStringList &destinations)
{
    QStringList found;
    for (const QString &candidate : nativecfgcandidates)
        if (destinations.contains(candidate))
            found << candidate;
    return found;
}

QString saltrootof(const QStringList &directories, const QString &current)
{
    static const QRegularExpression modules(QStringLiteral("/modules$"),
                                            QRegularExpression::CaseInsensitiveOption);
    // The root names where the persistence file goes: never outside the target.
    const QStringList matching = confinedpaths(directories).filter(modules);
    if (matching.isEmpty())
        return current;
    QString root = matching.first();
    static const QRegularExpression ending(QStringLiteral("(.*)/modules"));
    root.replace(ending, QStringLiteral("\\1"));
    return root;
}

sizedfilelist rescuebootfiles(const sizedfilelist &files)
{
    sizedfilelist boot;
    // Paths and sizes are appended in pairs so that their indexes keep matching; a missing size
    // becomes 0. The test is a bare prefix, so "bootable.txt" is taken too.
    for (int i = 0; i < files.paths.size(); ++i) {
        if (files.paths.at(i).startsWith(QLatin1String("boot"), Qt::CaseInsensitive)) {
            boot.paths << files.paths.at(i);
            boot.sizes << files.sizes.value(i);
        }
    }
    return boot;
}

QStringList rescuedirectories(const QStringList &directories)
{
    QStringList dirs;
    for (const QString &dir : directories)
        if (dir.startsWith(QLatin1String("boot"), Qt::CaseInsensitive))
            dirs << dir;
    // Added even when no directory matched; a listed "rescue" fails the prefix test, so it cannot
    // appear twice.
    return dirs << QStringLiteral("rescue");
}

QString rootedpath(const QString &path)
{
    const QString p = QDir::fromNativeSeparators(path);
    return p.startsWith(QLatin1Char('/')) ? p : QLatin1Char('/') + p;
}

QStringList confinedpaths(const QStringList &paths)
{
    QStringList kept;
    // Refused paths are dropped silently, so indexes into the result need not match those of the
    // input.
    for (const QString &path : paths)
        if (archive::isconfinedpath(path))
            kept << path;
    return kept;
}

QString listfiletext(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines)
        text += line + QLatin1Char('\n');
    return text;
}

QStringList createdpathlines(const QStringList &created)
{
    // With parents created before children, reversing puts children first, the order in which
    // nested directories can be removed.
    QStringList lines(created.crbegin(), created.crend());
    return lines;
}

} // namespace extraction

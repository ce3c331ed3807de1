// Placement as plain rules over resolved paths: names made plain, the
// verdict for an entry, and the text a link gets on the target.
#include "install/placement.h"

#include <QCoreApplication>
#include <QDir>

namespace placement {

QString normalisedname(const QString &name)
{
    if (name.startsWith(QLatin1Char('/')))
        return {};
    // Most names are plain already: no empty, "." or ".." component.
    if (!name.isEmpty() && !name.endsWith(QLatin1Char('/')) && !name.contains(QLatin1String("//"))
        && !name.contains(QLatin1String("/.")) && !name.startsWith(QLatin1Char('.')))
        return name;
    // Names that only look unusual, such as ".config", also come this way and leave unchanged,
    // while "boot/./grub//x/" becomes "boot/grub/x".
    QStringList parts;
    for (const QString &part : name.split(QLatin1Char('/'))) {
        // Refused even where the name would stay below its place, as in "a/../b"; components are
        // never folded together.
        if (part == QLatin1String(".."))
            return {};
        if (!part.isEmpty() && part != QLatin1String("."))
            parts << part;
    }
    return parts.join(QLatin1Char('/'));
}

bool liesin(const QString &path, const QString &dir)
{
    // The root needs its own case: the test below would look for a second "/" at index 1 of
    // "/boot" and reject it.
    if (dir == QLatin1String("/"))
        return path.startsWith(QLatin1Char('/'));
    // The character behind the prefix decides: "/boot/grub/x" lies in "/boot/grub", "/boot/grub2"
    // does not. The size comparison comes first, so at() is not reached when both are equal.
    return path.startsWith(dir) && (path.size() == dir.size() || path.at(dir.size()) == QLatin1Char('/'));
}

// For the directory "/" no second slash is added; "//boot" would not match "/boot" in liesin.
QString joined(const QString &dir, const QString &name)
{
    return dir.endsWith(QLatin1Char('/')) ? dir + name : dir + QLatin1Char('/') + name;
}

verdict judge(const rules &r, const QString &dir, const QString &name, bool exists)
{
    const QString path = joined(dir, name);
    if (!liesin(dir, r.root) || !liesin(path, r.root) || path == r.root)
        return verdict::outside;
    // Checked before the lists of owned names, so an entry there cannot lift a prohibition, and it
    // holds for every target, not just the hard disk.
    for (const QString &f : r.forbidden)
        if (liesin(path, f))
            return verdict::forbidden;
    if (!r.harddisk)
        return exists ? verdict::ask : verdict::write;
    if (exists)
        return r.ownfiles.contains(path) ? verdict::ask : verdict::existing;
    // An exact lookup: owning a directory does not cover its subdirectories, which must be listed
    // themselves.
    return r.owneddirs.contains(dir) ? verdict::write : verdict::notowned;
}

QString reason(verdict v)
{
    // QT_TRANSLATE_NOOP only marks the literals for extraction; the lookup happens once at the
    // end, with the same context.
    const char *text = "";
    switch (v) {
    case verdict::outside:
        text = QT_TRANSLATE_NOOP("Drovalinte", "it would lie outside the target");
        break;
    case verdict::forbidden:
        text = QT_TRANSLATE_NOOP("Drovalinte", "it would lie in the host's GRUB directory");
        break;
    case verdict::notowned:
        text = QT_TRANSLATE_NOOP("Drovalinte", "it would lie in a directory of the host's own");
        break;
    case verdict::existing:
        text = QT_TRANSLATE_NOOP("Drovalinte", "a file of the host's own is there");
        break;
    case verdict::write:
    case verdict::ask:
        break;
    }
    return QCoreApplication::translate("Drovalinte", text);
}

QString linktext(const QString &written, const QString &stagingdir, const QString &linkdir, const QString &root)
{
    if (written.isEmpty())
        return {};
    if (!written.startsWith(QLatin1Char('/'))) {
        // The cleaned path serves the check only. From "/mnt/boot", "../../etc" leads to "/etc",
        // which is outside the root "/mnt", so it is refused.
        const QString place = QDir::cleanPath(joined(linkdir, written));
        return liesin(place, root) ? written : QString();
    }
    QString fromroot = written;
    // With staging directory "/tmp/s", "/tmp/s/boot/a" becomes "/boot/a". For root "/mnt" and a
    // link in "/mnt/isolinux" the result is then "../boot/a".
    if (liesin(written, stagingdir))
        fromroot = written.mid(stagingdir.size());
    const QString place = QDir::cleanPath(joined(root, fromroot.mid(1)));
    if (!liesin(place, root))
        return {};
    const QString relative = QDir::cleanPath(QDir(linkdir).relativeFilePath(place));
    // An empty text means refusal to the caller, so a link to its own directory is written as ".".
    return relative.isEmpty() ? QStringLiteral(".") : relative;
}

} // namespace placement

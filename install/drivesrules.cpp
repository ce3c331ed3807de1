// Drives as plain rules: the answers of blkid, vol_id and mount, the by-id
// names, and the disks and partition numbers of partitions.
#include "install/drives.h"

#include <QDir>
#include <QRegularExpression>

namespace drives {

namespace {

// Takes its text by value, so the caller's string stays as it was. Line ends are removed wherever
// they stand, not just at the end, so an answer of several lines is joined into one.
QString withoutlineends(QString text)
{
    return text.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
}

// The pattern is compiled on the first call and shared afterwards. It has no anchors, so the raw
// vol_id answer matches even with its line end still on it.
const QRegularExpression &targetfspattern()
{
    static const QRegularExpression pattern(QStringLiteral("(vfat|ext2|ext3|ext4)"));
    return pattern;
}

const QRegularExpression &extfspattern()
{
    static const QRegularExpression pattern(QStringLiteral("(ext2|ext3|ext4)"));
    return pattern;
}

// A mount point as `mount` prints it after " on ": cut before " (" or
// " type ", whichever comes first.
QString mountpointfield(const QString &afteron)
{
    // Starting at the full size keeps a text with neither stop whole. For "/media/a type vfat
    // (rw)" the stops lie at 18 and 8; the smaller wins and "/media/a" is left.
    qsizetype end = afteron.size();
    for (const QString &stop : {QStringLiteral(" ("), QStringLiteral(" type ")}) {
        const qsizetype at = afteron.indexOf(stop);
        if (at >= 0 && at < end)
            end = at;
    }
    return afteron.left(end).trimmed();
}

} // namespace

QString blkidvalue(const QString &output)
{
    const qsizetype equals = output.lastIndexOf(QLatin1Char('='));
    if (equals < 0)
        return QString();
    return withoutlineends(output.mid(equals + 1).remove(QLatin1Char('"'))).trimmed();
}

QString volidvalue(const QString &output)
{
    return withoutlineends(output).trimmed();
}

QString fstypeanswer(const QString &output, bool fromvolid)
{
    // The vol_id answer goes back untrimmed, line end included, so a caller that shows or compares
    // it has to trim it first.
    return fromvolid ? output : blkidvalue(output);
}

bool istargetfstype(const QString &type)
{
    return targetfspattern().match(type).hasMatch();
}

bool isextfstype(const QString &type)
{
    return extfspattern().match(type).hasMatch();
}

QStringList mountpointcandidates(const QString &mountoutput, const QString &device)
{
    QStringList found;
    for (QString line : mountoutput.split(QLatin1Char('\n'))) {
        line.replace(QLatin1Char('\t'), QLatin1Char(' '));
        const QStringList pieces = line.split(QStringLiteral(" on "));
        // The device must be equal, not just a prefix: asking for /dev/sdb1 must not find the line
        // of /dev/sdb10.
        if (pieces.size() < 2 || pieces.first().trimmed() != device)
            continue;
        found << mountpointfield(pieces.at(1));
    }
    return found;
}

mountentry mountentryof(const QString &mountoutput, const QString &device)
{
    for (QString line : mountoutput.split(QLatin1Char('\n'))) {
        line.replace(QLatin1Char('\t'), QLatin1Char(' '));
        const qsizetype on = line.indexOf(QStringLiteral(" on "));
        if (on < 0 || line.left(on).trimmed() != device)
            continue;
        const QString afteron = line.mid(on + 4);
        mountentry entry;
        entry.mountpoint = mountpointfield(afteron);
        const qsizetype type = afteron.indexOf(QStringLiteral(" type "));
        const qsizetype open = afteron.lastIndexOf(QStringLiteral(" ("));
        // In "/media/stick type vfat (rw)" type is 12 and open is 22, so 22 - 12 - 6 = 4
        // characters from 18 on give "vfat". With no " (" after the type, the length -1 takes the
        // rest of the line.
        if (type >= 0)
            entry.type = afteron.mid(type + 6, open > type ? open - type - 6 : -1).trimmed();
        // Options are taken only from a line that closes with ")"; the trimmed text then surely
        // ends in that bracket, which chop(1) drops. Otherwise they stay empty, and applydevlabel
        // remounts without -o.
        if (open >= 0 && afteron.trimmed().endsWith(QLatin1Char(')'))) {
            entry.options = afteron.mid(open + 2).trimmed();
            entry.options.chop(1);
        }
        return entry;
    }
    // applydevlabel reads the empty mount point as "not mounted" and labels the device without
    // unmounting.
    return {};
}

QString mounteddevicefield(const QString &mountoutput, const QString &path)
{
    // The blanks on both sides keep /media/a from matching a line for /media/ab.
    const QString pattern = QLatin1Char(' ') + path + QLatin1Char(' ');
    QString text = mountoutput;
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (line.contains(QStringLiteral("/dev/")) && line.contains(pattern))
            return line.section(QLatin1Char(' '), 0, 0);
    }
    return notfound;
}

bool isremovableidname(const QString &name)
{
    // \z: a name that ends in a line feed is no such name; blanks are those of Unicode.
    static const QRegularExpression usb(QStringLiteral("^usb-\\S{1,}\\z"),
                                        QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression mmc(QStringLiteral("^mmc-\\S{1,}\\z"),
                                        QRegularExpression::UseUnicodePropertiesOption);
    return usb.match(name).hasMatch() || mmc.match(name).hasMatch();
}

QString wholediskbyname(const QString &partition)
{
    // This test must come before the plain digit one, which would turn /dev/mmcblk0p1 into
    // /dev/mmcblk0p.
    static const QRegularExpression pdigit(QStringLiteral("p\\d\\z"));
    if (pdigit.match(partition).hasMatch())
        return partition.chopped(2);
    // back() needs a non-empty string, hence the first test. A name without a final digit is
    // returned unchanged.
    if (!partition.isEmpty() && partition.back().isDigit())
        return partition.chopped(1);
    return partition;
}

namespace {

// Mountinfo writes a blank, tab, line feed and backslash as \ and three
// octal digits.
QString unescapedmountfield(const QString &field)
{
    QString text;
    for (qsizetype i = 0; i < field.size(); ++i) {
        bool isoctal = false;
        const int code = field.at(i) == QLatin1Char('\\') && i + 3 < field.size()
            ? field.mid(i + 1, 3).toInt(&isoctal, 8) : 0;
        if (isoctal) {
            // "\040" is 32 in octal, a blank. The loop's own ++i passes the backslash and i += 3
            // the digits; a backslash without three octal digits after it is copied as it stands.
            text += QChar(code);
            i += 3;
        } else {
            text += field.at(i);
        }
    }
    return text;
}

// Whether the mount point lies at the start of path as a whole component.
bool mountholds(const QString &mountpoint, const QString &path)
{
    if (mountpoint == QLatin1String("/"))
        return path.startsWith(QLatin1Char('/'));
    // The added slash makes the match end at a component: /boot holds /boot/vmlinuz but not
    // /bootx.
    return path == mountpoint || path.startsWith(mountpoint + QLatin1Char('/'));
}

} // namespace

filesystemplace placeinmounts(const QString &mountinfo, const QString &path)
{
    filesystemplace place;
    qsizetype longest = -1;
    for (const QString &line : mountinfo.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // id parent major:minor root mountpoint options [optional...] - type source superoptions
        const QStringList fields = line.split(QLatin1Char(' '));
        // The number of optional fields varies, so the source is found from the "-" that ends
        // them. The search starts behind the six fixed fields.
        const qsizetype dash = fields.indexOf(QStringLiteral("-"), 6);
        if (fields.size() < 6 || dash < 0 || dash + 2 >= fields.size())
            continue;
        // Fields are unescaped after the split; done earlier, a blank in a mount point would shift
        // the fields behind it.
        const QString mountpoint = unescapedmountfield(fields.at(4));
        // Only a shorter mount point is passed over; one of equal length replaces the earlier, as
        // the later mount hides it.
        if (!mountholds(mountpoint, path) || mountpoint.size() < longest)
            continue;
        longest = mountpoint.size();
        const QString below = mountpoint == QLatin1String("/") ? path : path.mid(mountpoint.size());
        const QString root = unescapedmountfield(fields.at(3));
        place.source = unescapedmountfield(fields.at(dash + 2));
        place.path = QDir::cleanPath(root + QLatin1Char('/') + below);
    }
    return place;
}

QString partitionnumber(const QString &partition, const QString &disk)
{
    QString number = partition;
    // The disk goes first: with the "p" removed before it, /dev/loop3p1 would no longer contain
    // /dev/loop3.
    return number.remove(disk).remove(QLatin1Char('p'));
}

} // namespace drives

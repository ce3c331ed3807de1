#include "install/drives.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <utility>

#include "app/drovalinte.h"
#include "app/external.h"

namespace drives {

namespace {

QString withoutlineends(QString text)
{
    return text.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
}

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
        if (type >= 0)
            entry.type = afteron.mid(type + 6, open > type ? open - type - 6 : -1).trimmed();
        if (open >= 0 && afteron.trimmed().endsWith(QLatin1Char(')'))) {
            entry.options = afteron.mid(open + 2).trimmed();
            entry.options.chop(1);
        }
        return entry;
    }
    return {};
}

QString mounteddevicefield(const QString &mountoutput, const QString &path)
{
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
    static const QRegularExpression pdigit(QStringLiteral("p\\d\\z"));
    if (pdigit.match(partition).hasMatch())
        return partition.chopped(2);
    if (!partition.isEmpty() && partition.back().isDigit())
        return partition.chopped(1);
    return partition;
}

QString wholedisk(const QString &partition, const QString &sysblockdir)
{
    const QString name = QFileInfo(partition).fileName();
    const QFileInfo entry(sysblockdir + QLatin1Char('/') + name);
    if (name.isEmpty() || !entry.exists())
        return wholediskbyname(partition);
    if (!QFileInfo::exists(entry.filePath() + QStringLiteral("/partition")))
        return partition;
    // The class entry links to the partition's directory, which lies inside
    // the directory of its disk.
    const QString parent = QFileInfo(entry.canonicalFilePath()).dir().dirName();
    if (parent.isEmpty())
        return wholediskbyname(partition);
    return QFileInfo(partition).dir().path() + QLatin1Char('/') + parent;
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
        const qsizetype dash = fields.indexOf(QStringLiteral("-"), 6);
        if (fields.size() < 6 || dash < 0 || dash + 2 >= fields.size())
            continue;
        const QString mountpoint = unescapedmountfield(fields.at(4));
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
    return number.remove(disk).remove(QLatin1Char('p'));
}

} // namespace drives

// ---- window members -----------------------------------------------------

namespace {

// Runs the label/UUID/type tool for a device: vol_id when the window found
// one, else blkid.  An empty device name is never passed on (blkid would
// then describe every device); it answers empty.
QString askdevicetool(const Drovalinte &window, const QString &volidoption, const QString &blkidtag,
                      const QString &devicepath)
{
    if (devicepath.isEmpty())
        return QString();
    if (!window.volidtool.isEmpty())
        return runexternal(window.volidtool, {volidoption, devicepath}, external::toolwork::query).output;
    return runexternal(window.blkidtool, {QStringLiteral("-s"), blkidtag, devicepath}, external::toolwork::query)
        .output;
}

QString mountoutput()
{
    return runexternal(QStringLiteral("mount"), {}, external::toolwork::query).output;
}

QString devicevalue(const Drovalinte &window, const QString &volidoption, const QString &blkidtag,
                    const QString &devicepath)
{
    const QString output = askdevicetool(window, volidoption, blkidtag, devicepath);
    const QString value = window.volidtool.isEmpty() ? drives::blkidvalue(output) : drives::volidvalue(output);
    return value.isEmpty() ? drives::nolabel : value;
}

} // namespace

QString Drovalinte::readdevlabel(const QString &devicepath)
{
    return devicevalue(*this, QStringLiteral("-l"), QStringLiteral("LABEL"), devicepath);
}

QString Drovalinte::readdevuuid(const QString &devicepath)
{
    return devicevalue(*this, QStringLiteral("-u"), QStringLiteral("UUID"), devicepath);
}

QString Drovalinte::devidentifier(const QString &devicepath)
{
    const QString uuid = readdevuuid(devicepath);
    if (uuid == drives::nolabel)
        return QStringLiteral("LABEL=%1").arg(readdevlabel(devicepath));
    return QStringLiteral("UUID=%1").arg(uuid);
}

QString Drovalinte::fstypeof(const QString &devicepath)
{
    const QString output = askdevicetool(*this, QStringLiteral("-t"), QStringLiteral("TYPE"), devicepath);
    return drives::fstypeanswer(output, !volidtool.isEmpty());
}

QString Drovalinte::unusabletarget()
{
    const QString type = fstypeof(targetpartition);
    if (drives::istargetfstype(type))
        return {};
    return tr("Using %1 (its file system, %2, is neither FAT nor ext2/3/4)")
        .arg(targetpartition, type.trimmed().isEmpty() ? tr("unknown") : type.trimmed());
}

bool Drovalinte::isextdevice(const QString &devicepath)
{
    return drives::isextfstype(fstypeof(devicepath));
}

QString Drovalinte::applydevlabel(const QString &devicepath, const QString &newlabel, bool *mounted)
{
    if (mounted)
        *mounted = true;
    volumelabel = newlabel;
    if (rootidentifier.startsWith(QStringLiteral("LABEL=")))
        rootidentifier = QStringLiteral("LABEL=") + newlabel;
    const QString step = tr("Labelling %1 as %2").arg(devicepath, newlabel);
    // e2label labels a mounted ext file system through the kernel.
    if (isextdevice(devicepath))
        return runexternal(e2labeltool, {devicepath, newlabel}, external::toolwork::change).succeeded() ? QString()
                                                                                                        : step;
    // mlabel writes a FAT file system's boot sector and root directory
    // itself, so a mounted one is unmounted for that moment.
    const drives::mountentry entry = drives::mountentryof(mountoutput(), devicepath);
    if (entry.mountpoint.isEmpty())
        return runmlabel(devicepath, newlabel) ? QString() : step;
    runexternal(QStringLiteral("sync"), {}, external::toolwork::sync);
    const external::toolresult unmount = runexternal(QStringLiteral("umount"), {entry.mountpoint}, external::toolwork::change);
    if (!unmount.succeeded())
        return tr("%1 (it could not be unmounted for that: %2)").arg(step, unmount.failure());
    // Mounted somewhere else still, it is not labelled.
    const bool unmounted = drives::mountentryof(mountoutput(), devicepath).mountpoint.isEmpty();
    const bool labelled = unmounted && runmlabel(devicepath, newlabel);
    QStringList arguments{QStringLiteral("-t"), entry.type};
    if (!entry.options.isEmpty())
        arguments << QStringLiteral("-o") << entry.options;
    const external::toolresult mount =
        runexternal(QStringLiteral("mount"), arguments << devicepath << entry.mountpoint, external::toolwork::change);
    const bool back =
        mount.succeeded() && drives::mountpointcandidates(mountoutput(), devicepath).contains(entry.mountpoint);
    if (mounted)
        *mounted = back;
    if (!back)
        return tr("%1 (it could not be mounted on %2 again)").arg(step, entry.mountpoint);
    return labelled ? QString() : step;
}

QString Drovalinte::applywantedlabel(bool *mounted)
{
    *mounted = true;
    if (wantedlabel.isEmpty())
        return QString();
    return applydevlabel(imagepartition, std::exchange(wantedlabel, QString()), mounted);
}

bool Drovalinte::runmlabel(const QString &devicepath, const QString &newlabel)
{
    // mtools refuses a drive whose size is no whole number of its nominal
    // tracks, which says nothing about a USB drive.
    const QByteArray previous = qgetenv("MTOOLS_SKIP_CHECK");
    qputenv("MTOOLS_SKIP_CHECK", "1");
    const bool labelled = runexternal(mlabeltool, {QStringLiteral("-i"), devicepath, QStringLiteral("::") + newlabel},
                                      external::toolwork::change)
                              .succeeded();
    if (previous.isNull())
        qunsetenv("MTOOLS_SKIP_CHECK");
    else
        qputenv("MTOOLS_SKIP_CHECK", previous);
    return labelled;
}

QString Drovalinte::mountpointof(const QString &devicepath)
{
    const QStringList candidates = drives::mountpointcandidates(mountoutput(), devicepath);
    for (const QString &mountpoint : candidates) {
        if (QFileInfo(mountpoint).isDir())
            return mountpoint;
    }
    return drives::notmounted;
}

QString Drovalinte::deviceofmount(const QString &mountpoint)
{
    const QString device = drives::mounteddevicefield(mountoutput(), mountpoint);
    if (device == drives::notfound)
        return device;
    // A device field that names no existing path answers the sentinel too,
    // so no caller is handed an empty device name.
    const QString canonical = QFileInfo(device).canonicalFilePath();
    return canonical.isEmpty() ? drives::notfound : canonical;
}

QStringList Drovalinte::candidatedrives()
{
    const installkind type = selectedinstallkind();
    if (type == installkind::harddisk)
        return {QDir::toNativeSeparators(QDir::rootPath()).toUpper()};
    if (type != installkind::usb)
        return {};

    QDir byid(QStringLiteral("/dev/disk/by-id/"));
    const QStringList names = byid.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot,
                                             QDir::Name | QDir::IgnoreCase);

    QStringList drivelist;
    for (const QString &name : names) {
        const QFileInfo link(byid.filePath(name));
        if (link.isDir() || !drives::isremovableidname(name))
            continue;
        const QString device = link.canonicalFilePath();
        if (device.isEmpty())
            continue;
        if (drives::istargetfstype(fstypeof(device)))
            drivelist << device;
    }
    return drivelist;
}

void Drovalinte::reloaddrivecombo()
{
    driveselect->clear();
    for (const QString &drive : candidatedrives())
        driveselect->addItem(drive);
}

void Drovalinte::on_typeselect_currentIndexChanged(int)
{
    reloaddrivecombo();
}

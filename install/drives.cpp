// Drives: the window's members that ask the tools about devices, label
// them and list the USB drives, and the kernel's answer to which disk holds
// a partition (the rules are in drivesrules.cpp).
#include "install/drives.h"

#include <QDir>
#include <QFileInfo>

#include <utility>

#include "app/drovalinte.h"
#include "app/external.h"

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

namespace drives {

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

QString statfileof(const QString &device)
{
    const QString name = QFileInfo(QFileInfo(device).canonicalFilePath()).fileName();
    const QString stat = QStringLiteral("/sys/class/block/%1/stat").arg(name);
    return !name.isEmpty() && QFileInfo::exists(stat) ? stat : QString();
}

} // namespace drives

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

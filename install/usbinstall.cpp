// USB boot-loader set-up: the window's members that install the boot loader,
// the boot flag and code, and write or adapt the menu (the rules are in
// usbinstallrules.cpp).
#include "install/usbinstall.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/drivework.h"
#include "app/drovalinte.h"
#include "app/external.h"
#include "install/drives.h"

namespace {

QByteArray firstbytes(const QString &device, qint64 count)
{
    QFile file(device);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.read(count);
}

// Whether the kernel knows device as a partition (not a whole disk).
bool ispartitiondevice(const QString &device)
{
    return QFileInfo::exists(QStringLiteral("/sys/class/block/%1/partition").arg(QFileInfo(device).fileName()));
}

// A configuration directory as a path below the drive's mount point ("" for
// the top).
QString ondrive(const QString &dir)
{
    return dir == QLatin1String("/") ? QString() : dir;
}

// Puts the menu module beside a configuration file of the drive (path
// relative to it) and points the file's graphical-menu references at it.
bool adaptconfigfile(Drovalinte &window, const QString &path)
{
    const QString dir = usbinstall::configdir(path);
    const bool modules = window.writemenumodules(window.targetpath + ondrive(dir));
    return window.rewritefilelines(window.targetpath + path, usbinstall::vesamenupattern(),
                                   usbinstall::menureplacement(usbinstall::absoluteconfigdir(dir)))
           && modules;
}

QByteArray resourcebytes(const QString &name)
{
    QFile resource(QStringLiteral(":/") + name);
    return resource.open(QIODevice::ReadOnly) ? resource.readAll() : QByteArray();
}

} // namespace

bool Drovalinte::installtousb()
{
    usbinstallfailure.clear();
    auto fail = [this](const QString &why) {
        usbinstallfailure += (usbinstallfailure.isEmpty() ? QString() : QStringLiteral("; ")) + why;
    };

    tprogress->setValue(tprogress->maximum() / 3);
    pdesc1->setText(tr("Installing syslinux to %1").arg(targetpartition));

    // The installers, from the same syslinux build as the menu modules.
    for (const auto &[resource, path] : {std::pair{QStringLiteral("vlnsylnx"), syslinuxtool},
                                         std::pair{QStringLiteral("vlnexlnx"), extlinuxtool}}) {
        if (QFile::exists(path))
            deletefilepath(path);
        const bool written = writeresource(resource, path);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                        | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                        | QFileDevice::ExeOther);
        if (!written || QFileInfo(path).size() != resourcebytes(resource).size() || QFileInfo(path).size() == 0)
            fail(tr("Writing the boot-loader installer %1").arg(path));
    }

    // Nothing is written to a file system the boot loader cannot start from.
    if (const QString unusable = unusabletarget(); !unusable.isEmpty()) {
        fail(unusable);
        return false;
    }
    targetisext = isextdevice(targetpartition);

    // The label the image's options name the drive by.
    bool mounted = true;
    if (const QString failed = applywantedlabel(&mounted); !failed.isEmpty())
        fail(failed);
    if (!mounted)
        return false;  // nothing more goes where the drive is not

    // The menu first: the boot loader, the flag and the boot code only make
    // a drive start what is on it, so every file must be there, and must
    // have reached the drive, before any of them is written.
    if (hasnativecfg) {
        if (!adaptnativeconfig())
            fail(tr("Adapting the image's boot menu on %1").arg(targetpath));
    } else if (!writegeneratedmenu()) {
        fail(tr("Writing the boot menu to %1").arg(targetpath));
    }
    if (!usbinstallfailure.isEmpty())
        return false;
    if (const QString unflushed = flushtarget(); !unflushed.isEmpty()) {
        fail(tr("Writing the files to %1 (%2)").arg(targetpartition, unflushed));
        return false;
    }

    QString notinstalled = runbootloaderinstaller();
    // The boot loader's files and the partition's boot sector reach the
    // drive before the disk is made to start them.
    if (notinstalled.isEmpty())
        notinstalled = flushtarget();
    const bool installed = notinstalled.isEmpty() && hasbootloaderinstalled();
    if (!notinstalled.isEmpty())
        fail(tr("Installing the boot loader to %1 (%2)").arg(targetpartition, notinstalled));
    else if (!installed)
        fail(tr("Installing the boot loader to %1").arg(targetpartition));

    // The flag and the boot code only make a disk start what is there.
    if (installed && targetdisk != targetpartition) {
        if (ispartitiondevice(targetdisk)) {
            // The flag and the boot code belong on the whole disk only.
            fail(tr("Finding the whole disk of %1").arg(targetpartition));
        } else {
            if (const QString unset = setbootflag(); !unset.isEmpty())
                fail(tr("Setting the boot flag of %1 on %2 (%3)").arg(targetpartition, targetdisk, unset));
            // Written after the flag: its flush takes the flag to the disk too.
            if (const QString unwritten = writebootcode(); !unwritten.isEmpty())
                fail(tr("Writing the boot code to %1 (%2)").arg(targetdisk, unwritten));
        }
    }
    return usbinstallfailure.isEmpty();
}

QString Drovalinte::runbootloaderinstaller()
{
    // The installer leaves ldlinux.c32 beside ldlinux.sys; an old one would
    // hide a run that wrote nothing.
    deletefilepath(targetpath + QStringLiteral("ldlinux.c32"));
    if (targetisext)
        pdesc1->setText(tr("Installing extlinux to %1").arg(targetpartition));
    // extlinux installs into the mounted directory on FAT as on ext: its
    // files go through the file system, and only the boot sector is written
    // to the device.  (The syslinux installer would write the FAT itself,
    // underneath the mounted file system, and corrupt it.)
    return runexternal(extlinuxtool, {QStringLiteral("-i"), targetpath}, external::toolwork::bootloader).failure();
}

bool Drovalinte::hasbootloaderinstalled()
{
    // Beside the installer's exit status, what it leaves is checked: the
    // boot sector of the partition carries its mark, and its files are in
    // place.
    return usbinstall::hassyslinuxbootsector(firstbytes(targetpartition, 512))
        && QFile::exists(targetpath + QStringLiteral("ldlinux.sys"))
        && QFile::exists(targetpath + QStringLiteral("ldlinux.c32"));
}

QString Drovalinte::setbootflag()
{
    const QString number = drives::partitionnumber(targetpartition, targetdisk);
    // The tool writes the table and flushes it through its own descriptor;
    // its status says whether the disk took it.
    QString failure;
    if (!sfdisktool.isEmpty()) {
        failure = runexternal(sfdisktool, {targetdisk, QStringLiteral("-A"), number}, external::toolwork::change).failure();
    } else {
        bool isnumber = false;
        const int partition = number.toInt(&isnumber);
        if (isnumber) {
            const QStringList lines = runexternal(QStringLiteral("fdisk"), {QStringLiteral("-l")}, external::toolwork::query)
                                          .output.split(QLatin1Char('\n'));
            const QStringList picked = lines.filter(targetpartition);
            if (!picked.isEmpty() && picked.filter(QStringLiteral("*")).isEmpty())
                failure = runexternalwithinput(QStringLiteral("fdisk"), {targetdisk},
                                               QStringLiteral("a\n%1\nw\n").arg(partition), external::toolwork::change)
                              .failure();
        }
    }
    if (!failure.isEmpty())
        return failure;
    // A primary partition of a DOS table can be checked; anything else is
    // taken as it comes.
    const std::optional<bool> active = usbinstall::activeflag(firstbytes(targetdisk, 512), number.toInt());
    return active.value_or(true) ? QString() : tr("the partition table does not show it");
}

QString Drovalinte::writebootcode()
{
    const QByteArray code = resourcebytes(QStringLiteral("mbr.bin"));
    if (code.isEmpty())
        return tr("the boot code is not in the program");
    // Flushed through the same descriptor: every block of the disk still
    // cached, the boot flag's among them, goes to the disk.  The disk's
    // partition keeps it open while it is mounted, so closing the disk
    // writes nothing out.
    const QByteArray disk = QFile::encodeName(targetdisk);
    const drivework::outcome written = drivework::runwatched([&](const drivework::channel &) {
        return drivework::writefile(disk.constData(), 0, code.constData(), code.size(), true, false);
    });
    if (written.givenup())
        enddrivefault(tr("Writing the boot code to %1 (%2)").arg(targetdisk, stallreason(targetpath)));
    return written.failure();
}

bool Drovalinte::writemenumodules(const QString &dir)
{
    // syslinux 6 loads libutil.c32 (and for some menus libcom32.c32) from
    // beside the menu module.
    bool written = true;
    for (const QString &module : {QStringLiteral("menu.c32"), QStringLiteral("libutil.c32"), QStringLiteral("libcom32.c32")})
        written = writeresource(module, dir + module) && written;
    return written;
}

bool Drovalinte::writegeneratedmenu()
{
    const usbinstall::mainentry main{kernelpath, initrdoptkeyword, initrdpath, kernelopts};
    const menuentrylists extra{extrakernels, extrainitrds, extratitles, extraparams};
    const QString menu = targetpath + QStringLiteral("syslinux.cfg");
    const QString extconf = targetpath + QStringLiteral("extlinux.conf");
    bool written = savetextfile(usbinstall::generatedmenu(main, extra), menu);
    // The boot loader reads extlinux.conf before syslinux.cfg: one left from
    // an earlier install would be booted instead, so it becomes this menu.
    if (targetisext || QFile::exists(extconf)) {
        deletefilepath(extconf);
        written = copysmallfile(menu, extconf) && written;
    }
    return writemenumodules(targetpath) && written;
}

bool Drovalinte::adaptnativeconfig()
{
    QStringList rewritten;
    bool written = true;
    for (const QString &path : nativecfgpaths) {
        const QString name = usbinstall::syslinuxname(path);
        // An existing file of that name is the image's own, and is kept.
        if (name != path && !QFile::exists(targetpath + name))
            written = copysmallfile(targetpath + path, targetpath + name) && written;
        written = adaptconfigfile(*this, name) && written;
        rewritten << name;

        if (targetisext) {
            // extlinux reads extlinux.conf first, so it gets the rewritten
            // text, not the image's original.
            const QString dir = usbinstall::configdir(path);
            const QString extconf = ondrive(dir) + QStringLiteral("extlinux.conf");
            if (copysmallfile(targetpath + name, targetpath + extconf))
                rewritten << extconf;
            else if (!QFile::exists(targetpath + extconf))
                written = false;
            linkextlinuxdir(dir);
        }
    }
    // Whatever file the boot loader will really read first must be one this
    // install adapted (an image can bring an extlinux.conf beside, or a
    // directory searched before, the configurations it was found by).
    const QString loaded = usbinstall::loadedconfig(
        [this](const QString &path) { return QFile::exists(targetpath + path); });
    if (!loaded.isEmpty() && !rewritten.contains(loaded))
        written = adaptconfigfile(*this, loaded) && written;
    return written;
}

void Drovalinte::linkextlinuxdir(const QString &dir)
{
    const QString linkname = usbinstall::extlinuxlinkname(dir);
    if (linkname.isEmpty() || QFileInfo(targetpath + linkname).exists() || QFileInfo(targetpath + linkname).isSymLink())
        return;
    // A relative link, so it holds wherever the drive is mounted.
    const QFileInfo link(targetpath + linkname);
    QString target = targetpath + dir;
    while (target.endsWith(QLatin1Char('/')))
        target.chop(1);
    QFile::link(link.dir().relativeFilePath(target), link.filePath());
}

// Hard-disk install: the GRUB files rewritten with their backups and put
// back when the install fails, the persistence file, and the window's
// members that add the entries and finish every install (the rules are in
// harddiskrules.cpp).
#include "install/harddisk.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSettings>

#include <cerrno>
#include <cstdio>

#include <memory>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/drivework.h"
#include "app/drovalinte.h"
#include "app/external.h"
#include "app/fileroutines.h"
#include "app/progress.h"
#include "app/quoting.h"
#include "app/runend.h"
#include "install/drives.h"
#include "install/placement.h"

namespace harddisk {

namespace {

// Writes content beside path and renames it over path once it is on disk.
QString replacefile(const QString &path, const QByteArray &content)
{
    if (!fileroutines::replacefilecontent(path, content).done())
        return QCoreApplication::translate("Drovalinte", "%1 could not be written").arg(path);
    return {};
}

// While it lives, files this process creates are readable by their owner only.
struct privatefiles
{
    privatefiles() : previous(::umask(S_IRWXG | S_IRWXO)) {}
    ~privatefiles() { ::umask(previous); }
    privatefiles(const privatefiles &) = delete;
    privatefiles &operator=(const privatefiles &) = delete;
    mode_t previous;
};

QString readfile(const QString &path, QByteArray *content)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    *content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return file.errorString();
    return {};
}

} // namespace

QString rewritewithbackup(const QString &path, const std::function<QStringList(const QStringList &)> &adapt,
                          const QStringList &appended)
{
    QByteArray old;
    const bool existed = QFile::exists(path);
    // The "User" bits say what this process may do, not the file's mode.
    const QFileDevice::Permissions permissions =
        QFileInfo(path).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    // A configuration that holds password hashes is readable by its owner
    // only: its copies are born that way and then get the original's mode.
    std::optional<privatefiles> keepprivate;
    if (existed) {
        keepprivate.emplace();
        if (QString why = readfile(path, &old); !why.isEmpty())
            return why;
        const QString backup = path + QStringLiteral(".bak");
        if (QString why = replacefile(backup, old); !why.isEmpty())
            return why;
        QFile::setPermissions(backup, permissions);
        QByteArray saved;
        if (QString why = readfile(backup, &saved); !why.isEmpty())
            return why;
        if (saved != old)
            return QCoreApplication::translate("Drovalinte", "the backup copy differs from the original");
    }
    if (QString why = replacefile(path, configcontent(adapt(configlines(old)), appended)); !why.isEmpty())
        return why;
    if (existed)
        QFile::setPermissions(path, permissions);
    return {};
}

savedfiles::savedfiles(const QStringList &paths)
{
    for (const QString &path : paths) {
        saved file;
        file.path = path;
        file.existed = QFileInfo::exists(path);
        file.permissions = int(QFileInfo(path).permissions());
        if (file.existed && !readfile(path, &file.content).isEmpty())
            file.existed = false; // unreadable: nothing to put back
        files << file;
    }
}

bool savedfiles::restore() const
{
    const privatefiles keepprivate;
    bool restored = true;
    for (const saved &file : files) {
        if (!file.existed) {
            restored = (!QFileInfo::exists(file.path) || QFile::remove(file.path)) && restored;
            continue;
        }
        QByteArray now;
        if (readfile(file.path, &now).isEmpty() && now == file.content)
            continue;
        restored = fileroutines::replacefilecontent(file.path, file.content).done() && restored;
        QFile::setPermissions(file.path, QFileDevice::Permissions(file.permissions));
    }
    return restored;
}

} // namespace harddisk

namespace {

const QString grub2cfg = QStringLiteral("/boot/grub/grub.cfg");
const QString menulst = QStringLiteral("/boot/grub/menu.lst");

} // namespace

void Drovalinte::installbootloader()
{
    if (installtype == installkind::harddisk)
        installtoharddisk();
    if (installtype == installkind::usb && !installtousb()) {
        reportfailedstep(usbinstallfailure);
        usbinstallfailure.clear();
    }
    finishinstall();
}

// The install's entries: the main entry on the target partition, each of
// the image's entries on the partition that holds its files, as the running
// system's mount table tells, every partition with its file system's UUID.
static harddisk::Entries entriesof(Drovalinte &w)
{
    QHash<QString, QString> uuids;
    const auto partitionof = [&](const QString &device) {
        if (!uuids.contains(device)) {
            const QString uuid = w.readdevuuid(device);
            uuids.insert(device, uuid == drives::nolabel ? QString() : uuid);
        }
        return harddisk::Partition{device, uuids.value(device)};
    };
    const harddisk::Entries e{w.kernelkeyword, w.kernelkind,   w.kernelpath,   w.kernelopts,
                              w.initrdkeyword, w.initrdpath,   w.initrdtail,   w.extrakernels,
                              w.extrainitrds,  w.extratitles,  w.extraparams,  partitionof(w.targetpartition),
                              {},              {}};
    QFile mounts(QStringLiteral("/proc/self/mountinfo"));
    const QString mountinfo = mounts.open(QIODevice::ReadOnly) ? QString::fromUtf8(mounts.readAll()) : QString();
    return harddisk::placedentries(e, [&](const QString &path) -> harddisk::Placed {
        const drives::filesystemplace place = drives::placeinmounts(mountinfo, placement::resolvedpath(path));
        // Only a disk's partition is a place GRUB can read.
        const QString device = place.source.startsWith(QLatin1String("/dev/"))
            ? QFileInfo(place.source).canonicalFilePath() : QString();
        if (device.isEmpty())
            return {};
        return {partitionof(device), place.path};
    });
}

void Drovalinte::installtoharddisk()
{
    tprogress->setValue(tprogress->maximum() / 3);
    const bool grub2 = QFile::exists(grub2cfg);
    const bool legacy = !grub2 || QFile::exists(menulst);
    const harddisk::Entries entries = entriesof(*this);
    if ((grub2 && !harddisk::grub2mainentryfits(entries)) || (legacy && !harddisk::legacymainentryfits(entries))) {
        reportfailedstep(tr("Adding the boot entries (a kernel path or option is longer than GRUB reads)"));
        return;
    }
    // The GRUB files as they are, put back should any of this fail: a
    // failed install leaves the host's GRUB and the install record alone.
    const auto saved = std::make_shared<const harddisk::savedfiles>(
        QStringList{grub2cfg, grub2cfg + QStringLiteral(".bak"), menulst, menulst + QStringLiteral(".bak")});
    // The label the image's options name the root partition by; entries
    // that name a label the partition lacks would boot nothing.
    bool mounted = true;
    if (const QString failed = applywantedlabel(&mounted); !failed.isEmpty()) {
        reportfailedstep(failed);
        return;
    }
    const qsizetype failedbefore = failedsteps.size();
    if (grub2) {
        pdesc1->setText(tr("Configuring grub2 on %1").arg(targetpartition));
        addgrubentries(grub2cfg, harddisk::withgrub2timeout, harddisk::grub2entrylines(entries));
    }
    if (legacy) {
        pdesc1->setText(tr("Configuring grub on %1").arg(targetpartition));
        addgrubentries(menulst, harddisk::withlegacymenu, harddisk::legacyentrylines(entries));
    }
    if (failedsteps.size() == failedbefore)
        writeinstallrecord();
    if (failedsteps.size() != failedbefore) {
        if (!saved->restore())
            reportfailedstep(tr("Putting the GRUB files back as they were"));
        return;
    }
    // Until the disk has it all: a flush that fails takes the install back.
    grubfilesbefore = saved;
}

void Drovalinte::takebackharddiskinstall()
{
    undolayout();
    if (grubfilesbefore) {
        if (!grubfilesbefore->restore())
            reportfailedstep(tr("Putting the GRUB files back as they were"));
        QSettings record(QSettings::SystemScope, QStringLiteral("Drovalinte"));
        record.remove(QStringLiteral("Location"));
        record.sync();
        // A record that holds nothing else goes as a whole.
        if (record.status() == QSettings::NoError && record.allKeys().isEmpty())
            QFile::remove(record.fileName());
    }
    grubfilesbefore.reset();
    // What was put back goes to the disk too, as far as it takes it; the
    // failed flush is named already.
    flushtarget();
}

void Drovalinte::addgrubentries(const QString &cfgpath, const std::function<QStringList(const QStringList &)> &adapt,
                                const QStringList &entrylines)
{
    const QString why = harddisk::rewritewithbackup(cfgpath, adapt, entrylines);
    if (!why.isEmpty())
        reportfailedstep(tr("Adding the boot entries to %1 (%2)").arg(cfgpath, why));
}

void Drovalinte::writeinstallrecord()
{
    QSettings record(QSettings::SystemScope, QStringLiteral("Drovalinte"));
    record.setValue(QStringLiteral("Location"), QStringLiteral("/"));
    record.sync();
    // Without the record no later start could remove the install.
    if (record.status() != QSettings::NoError)
        reportfailedstep(tr("Recording the install in %1").arg(record.fileName()));
}

void Drovalinte::reportfailedstep(const QString &step)
{
    failedsteps << step;
}

QStringList Drovalinte::writtenfilesystems() const
{
    if (installtype == installkind::usb)
        return targetpath.isEmpty() ? QStringList() : QStringList{targetpath};
    if (installtype != installkind::harddisk)
        return {};
    // The kernel, initrd and list files, the image's files below "/", the
    // GRUB configurations (both in one directory) and the install record:
    // /boot, or a directory the image brings, may be a file system of its own.
    QStringList dirs{targetpath, targetdrive, QFileInfo(grub2cfg).path(),
                     QFileInfo(QSettings(QSettings::SystemScope, QStringLiteral("Drovalinte")).fileName()).path()};
    const QString root = placement::resolveddir(targetdrive);
    if (!root.isEmpty()) {
        for (const QString &name : std::as_const(layoutfiles))
            dirs << QFileInfo(placement::joined(root, name)).path();
    }
    return placement::onedirperfilesystem(dirs);
}

QString Drovalinte::flushtarget()
{
    // Each file system the install wrote to is flushed, and its answer says
    // whether every write reached the disk (a write the disk refused after
    // the page cache took it shows nowhere else).  Without a place to name,
    // everything is flushed.
    const QStringList filesystems = writtenfilesystems();
    const QStringList arguments = filesystems.isEmpty() ? QStringList() : QStringList{QStringLiteral("-f")} + filesystems;
    const external::toolresult synced = runexternal(QStringLiteral("sync"), arguments, external::toolwork::sync);
    if (synced.end == external::toolend::stalled)
        enddrivefault(tr("Syncing filesystems (%1)").arg(stallreason(targetpath)));
    return synced.failure();
}

QString Drovalinte::stallreason(const QString &dir) const
{
    const bool ondrive = !targetdrive.isEmpty() && placement::liesin(QDir::cleanPath(dir), QDir::cleanPath(targetdrive));
    const QString place = ondrive && !targetpartition.isEmpty() ? targetpartition : dir;
    return tr("no progress writing to %1 for %2 s")
        .arg(place, QString::number(double(external::stalllimit().count()) / 1000.0));
}

void Drovalinte::enddrivefault(const QString &step)
{
    // What the boot-loader set-up found failed before is named too.
    if (!usbinstallfailure.isEmpty()) {
        reportfailedstep(usbinstallfailure);
        usbinstallfailure.clear();
    }
    reportfailedstep(step);
    drivefault = true;
    finishinstall();
    // The window shows the result page; the install must not go on from
    // where it was.  Closing the window ends the program.
    QEventLoop untilclosed;
    untilclosed.exec();
    runend::endprocess(nullptr, 1);
}

void persistencefileT::run()
{
    const external::runningwork counted;
    const QByteArray file = QFile::encodeName(path);
    // One buffer of zeros, reused for every block, made before the fork.
    const QByteArray block(1048576, '\0');
    const int blocks = megabytes;
    written = 0;
    const drivework::outcome made = drivework::run(
        [&](const drivework::channel &told) {
            const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
            if (fd < 0)
                return errno;
            int error = 0;
            for (int count = 0; count < blocks && error == 0; ++count) {
                // A full drive, or the target's file-size limit, ends it.
                error = drivework::writeall(fd, block.constData(), block.size());
                if (error == 0)
                    told.advance(count + 1);
            }
            // On the drive through this descriptor, which answers for every
            // block.
            if (error == 0 && ::fdatasync(fd) != 0)
                error = errno;
            if (::close(fd) != 0 && error == 0)
                error = errno;
            return error;
        },
        [this](qint64 count) {
            written = int(count);
            emit blockswritten(written);
        },
        [this] { return drivework::stalledorstopping(stalled); });
    failure = made.failure();
}

void Drovalinte::makepersistencefile()
{
    pdesc1->setText(tr("Setting up persistence"));
    tprogress->setMaximum(persistencemb);
    tprogress->setValue(0);
    QString name = QStringLiteral("casper-rw");
    if (issalt && !saltroot.isEmpty()) {
        createsubdirs(targetpath, {saltroot + QStringLiteral("/persistence")});
        name = QStringLiteral("%1/persistence/%1.save").arg(saltroot);
    }
    const QString path = targetpath + name;
    deletefilepath(path);

    // The blocks are written on a worker thread, so the window keeps
    // repainting while a large file fills; on the heap, as one that the
    // drive stops cannot be waited for.
    auto *writer = new persistencefileT;
    writer->path = path;
    writer->megabytes = persistencemb;
    int blocks = 0;
    {
        QObject receiver; // the connection ends here, also for a writer left running
        connect(writer, &persistencefileT::blockswritten, &receiver,
                [this, &blocks](int count) { tprogress->setValue(blocks = count); }, Qt::QueuedConnection);
        progress::runwatched(*writer, [&blocks] { return qint64(blocks); }, writer->stalled);
    }
    if (writer->stalled) {
        progress::disposeof(writer);
        enddrivefault(tr("Writing the persistence file %1 (%2)").arg(path, stallreason(targetpath)));
    }
    const std::unique_ptr<persistencefileT> owned(writer);
    tprogress->setValue(tprogress->maximum());
    if (!writer->failure.isEmpty()) {
        reportfailedstep(tr("Writing the persistence file %1 (%2 of %3 MiB written: %4)")
                             .arg(path).arg(writer->written).arg(persistencemb).arg(writer->failure));
        if (!QFile::exists(path))
            return;
    }
    const external::toolresult format =
        runexternal(mke2fstool, {QStringLiteral("-F"), path}, external::toolwork::format);
    if (format.end == external::toolend::stalled)
        enddrivefault(tr("Formatting the persistence file %1 (%2)").arg(path, stallreason(targetpath)));
    if (!format.succeeded())
        reportfailedstep(tr("Formatting the persistence file %1 (%2)").arg(path, format.failure()));
}

void Drovalinte::finishinstall()
{
    // A hard disk whose install failed keeps none of the image's files: no
    // record would ever let them be removed.  A drive that takes no more
    // data gets nothing more, and is not waited for.
    if (installtype == installkind::harddisk && !failedsteps.isEmpty() && !drivefault)
        undolayout();
    tprogress->setValue(tprogress->maximum() * 2 / 3);
    pdesc1->setText(tr("Syncing filesystems"));
    if (!drivefault) {
        if (const QString unflushed = flushtarget(); !unflushed.isEmpty()) {
            reportfailedstep(tr("Syncing filesystems (%1)").arg(unflushed));
            // What did not all reach the disk is no install either.
            if (installtype == installkind::harddisk)
                takebackharddiskinstall();
        }
    }
    // A failed install gets no persistence file: the drive would not boot it.
    if (persistencemb > 0 && failedsteps.isEmpty()) {
        makepersistencefile();
        if (const QString unflushed = flushtarget(); !unflushed.isEmpty())
            reportfailedstep(tr("Syncing filesystems (%1)").arg(unflushed));
    }
    installrunning = false;
    pdesc1->clear();
    progresslayer->setEnabled(false);
    progresslayer->hide();
    rebootlayer->setEnabled(true);
    rebootlayer->show();
    const bool failed = !failedsteps.isEmpty();
    if (failed) {
        sdesc3->setText(progress::markdone(sdesc3->text(), currentmarker, tr("(Failed)")));
        rebootmsgtext->setText(tr("The installation did not complete. Failed: %1").arg(failedsteps.join(QStringLiteral("; "))));
        // An unattended run has no result page to read: the steps go to
        // standard error before the status line.
        if (quitwhendone)
            for (const QString &step : std::as_const(failedsteps))
                std::fprintf(stderr, "%s\n", tr("Failed: %1").arg(step).toLocal8Bit().constData());
    } else {
        sdesc3->setText(progress::markdone(sdesc3->text(), currentmarker, donemarker));
        sdesc4->setText(progress::markcurrent(sdesc4->text(), currentmarker));
        if (installtype == installkind::harddisk)
            rebootmsgtext->setText(tr("After rebooting, select the Drovalinte menu entry to boot.%1").arg(rebootnote));
        if (installtype == installkind::usb)
            rebootmsgtext->setText(tr("After rebooting, select the USB boot option in the BIOS boot menu.%1").arg(rebootnote));
    }
    if (quitwhendone)
        runend::endprocess(failed ? runend::failed : runend::success, failed ? 1 : 0);
}

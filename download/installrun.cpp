// The install run's first stage: the window's members that prepare the
// targets and gather the boot files (the rules are in installrunrules.cpp).
#include "download/installrun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include "app/customcatalogue.h"
#include "app/drovalinte.h"
#include "app/external.h"
#include "app/fileroutines.h"
#include "install/drives.h"

namespace {

constexpr int minimumdownload = 524288;

} // namespace

void Drovalinte::gatherbootfiles()
{
    currentmarker = tr("(Current)");
    donemarker = tr("(Done)");
    firstlayer->setEnabled(false);
    firstlayer->hide();
    secondlayer->setEnabled(true);
    secondlayer->show();
    rebootlayer->setEnabled(false);
    rebootlayer->hide();
    progresslayer->setEnabled(true);
    progresslayer->show();
    makestepcurrent(sdesc1);
    tprogress->setValue(0);
    installrunning = true;

    if (!preparetargets()) {
        // Nothing may be written anywhere: the target has no place.
        finishinstall();
        return;
    }

    if (radioFloppy->isChecked())
        diskimagesource();
    else if (radioManual->isChecked())
        manualsource();
    else if (radioDistro->isChecked())
        distributionsource();
    installruntail();
}

bool Drovalinte::preparetargets()
{
    installtype = selectedinstallkind();
    targetdrive = driveselect->currentText();
    persistencemb = persistencevalue->value();
    QString bootsubdirprefix;
    QString targetsubdir;
    downloadediso = uniquetempname(tempdir, QStringLiteral("iso"));

    if (installtype == installkind::none) {
        reportfailedstep(tr("Choosing where to install (no install type is chosen)"));
        return false;
    }
    if (installtype == installkind::harddisk
        && QSettings(QSettings::SystemScope, QStringLiteral("Drovalinte")).contains(QStringLiteral("Location"))) {
        // Only an unattended run gets here, having kept the earlier install:
        // a second one would replace the backups its removal puts back.
        reportfailedstep(tr("Installing to the hard disk (an earlier install is still recorded; remove it first)"));
        return false;
    }
    if (installtype == installkind::harddisk) {
        const QString bootdevice = deviceofmount(QStringLiteral("/boot"));
        targetsubdir = QStringLiteral("boot/");
        if (bootdevice == drives::notfound) {
            bootsubdirprefix = QStringLiteral("boot/");
            targetpartition = deviceofmount(QStringLiteral("/"));
        } else {
            targetpartition = bootdevice;
        }
        // The image's files go below "/", not into a "/boot" of its own.
        imagepartition = bootdevice == drives::notfound ? targetpartition : deviceofmount(QStringLiteral("/"));
        rootidentifier = devidentifier(imagepartition);
    }
    if (installtype == installkind::usb) {
        targetpartition = driveselect->currentText();
        imagepartition = targetpartition;
        rootidentifier = devidentifier(imagepartition);
        if (testingdownload && targetpartition.isEmpty()) {
            // A download tested without a drive: what it fetches goes to a
            // place of the run's own, which goes with the run, and the run
            // ends with that download.
            targetdrive = tempdir + QStringLiteral("testingdownload/");
        } else {
            const QString mountpoint = mountpointof(targetpartition);
            if (mountpoint == drives::notmounted) {
                reportfailedstep(tr("Finding where %1 is mounted (it is not mounted)").arg(targetpartition));
                return false;
            }
            targetdrive = mountpoint + QStringLiteral("/");
            // Refused before anything is written to it.
            if (const QString unusable = unusabletarget(); !unusable.isEmpty()) {
                reportfailedstep(unusable);
                return false;
            }
        }
    }
    targetdisk = drives::wholedisk(targetpartition);
    // What a USB drive takes shows that the long steps writing to it go on.
    // (The host's own disk serves every program of the machine: what it
    // takes or not says nothing of this install.)
    external::setwatcheddrive(installtype == installkind::usb ? drives::statfileof(targetpartition) : QString());

    kernelkeyword = QStringLiteral("kernel");
    kernelpath = QStringLiteral("/%1vlnkern").arg(bootsubdirprefix);
    initrdkeyword = QStringLiteral("initrd");
    initrdoptkeyword = QStringLiteral("initrd=");
    initrdpath = QStringLiteral("/%1vlninit").arg(bootsubdirprefix);

    targetpath = QDir::toNativeSeparators(targetdrive + targetsubdir);
    if (!QDir(targetpath).exists())
        QDir().mkpath(targetpath);
    for (const char *name : {"vlnkern", "vlninit"}) {
        const QString path = targetpath + QLatin1String(name);
        if (QFile::exists(path))
            askoverwrite(path);
    }
    return true;
}

bool Drovalinte::fetchorcopy(const QString &path, const QString &destination)
{
    if (installrun::isremotepath(path)) {
        fetchtofile(path, destination, minimumdownload);
        return !fetchfailed;
    }
    if (keptfiles.contains(destination))
        return true; // the person chose to keep the file there
    // With progress, and from a child process that a drive holding its
    // writes can keep: the file may be large.  A name still taken is not
    // written through.
    QString why;
    if (copywithprogress(path, destination, true, &why))
        return true;
    reportfailedstep(tr("Copying %1 to %2 (%3)").arg(path, destination, why));
    return false;
}

void Drovalinte::dropinitrd()
{
    initrdkeyword.clear();
    initrdoptkeyword.clear();
    initrdpath.clear();
    initrdtail.clear();
}

void Drovalinte::diskimagesource()
{
    const QString path = FloppyPath->text();
    if (diskimagetypeselect->currentText() == tr("Floppy")) {
        if (!writeresource(QStringLiteral("memdisk"), targetpath + QStringLiteral("vlnkern")))
            reportfailedstep(tr("Writing the memdisk loader to %1").arg(targetpath + QStringLiteral("vlnkern")));
        fetchorcopy(path, targetpath + QStringLiteral("vlninit"));
    }
    if (diskimagetypeselect->currentText() == tr("ISO")) {
        if (installrun::isremotepath(path)) {
            fetchtofile(path, downloadediso, minimumdownload);
            if (!fetchfailed)
                extractiso(downloadediso);
        } else {
            extractiso(path);
        }
    }
}

void Drovalinte::manualsource()
{
    fetchorcopy(KernelPath->text(), targetpath + QStringLiteral("vlnkern"));
    // An initrd is optional (the form's checks let blanks pass as none).
    if (InitrdPath->text().trimmed().isEmpty())
        dropinitrd();
    else
        fetchorcopy(InitrdPath->text(), targetpath + QStringLiteral("vlninit"));
    kernelopts = OptionEnter->text();
}

void Drovalinte::distributionsource()
{
    chosendistro = distroselect->currentText();
    const installrun::versionflags flags = installrun::splitversion(dverselect->currentText());
    chosenversion = flags.version;
    wantlive = flags.live;
    wantnetinstall = flags.netinstall;
    wanthdmedia = flags.hdmedia;
    want64bit = flags.x64;
    versionkey = installrun::versionkeyof(chosenversion);
    archword.clear();
    if (customcatalogue::iscustombuild())
        runcustomrecipes();
    else
        runrecipechain();
}

void Drovalinte::installruntail()
{
    if (fetchfailed) {
        installrunning = false; // the download-failed page ends the run
        return;
    }
    if (!sdesc1->text().contains(donemarker))
        markstepdone(sdesc1);
    if (sdesc2->text().contains(currentmarker))
        markstepdone(sdesc2);
    else
        markstepdonedirectly(sdesc2);
    makestepcurrent(sdesc3);
    tprogress->setValue(0);
    if (persistencemb > 0 && !issalt) {
        kernelopts += QStringLiteral(" persistent");
        for (QString &params : extraparams)
            params += QStringLiteral(" persistent");
    }
    if (!hasnativecfg && failedsteps.isEmpty()) {
        const QString kernel =
            installrun::bootfileontarget(targetdrive, targetpath, kernelpath, QStringLiteral("vlnkern"));
        if (kernel.isEmpty() || QFileInfo(kernel).size() == 0)
            reportfailedstep(tr("Putting a kernel on the target (none was found or written)"));
        // An entry that names an initrd boots only with it.
        const QString initrd =
            installrun::bootfileontarget(targetdrive, targetpath, initrdpath, QStringLiteral("vlninit"));
        if (!initrdkeyword.isEmpty() && !initrdpath.isEmpty() && (initrd.isEmpty() || QFileInfo(initrd).size() == 0))
            reportfailedstep(tr("Putting an initrd on the target (none was found or written)"));
    }
    // A boot loader pointed at files that did not arrive would boot nothing,
    // and on the hard disk it would change the host's GRUB for nothing.
    if (failedsteps.isEmpty())
        installbootloader();
    else
        finishinstall();
}

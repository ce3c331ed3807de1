/*
 * Gives tests two ways to run an install: inside the test process through directoryrun, whose
 * window is set up to write into a temporary directory, or as a separate process through
 * unattendedrun(). The directoryrun constructor first gets tmpfs mounts over /boot and /etc/xdg,
 * then clears what an earlier run left there, and last points the window at its own directories.
 * Callers must check ready before starting the run, because a failed preparation is not reported
 * in any other way. recipewordsof() turns a version string into the words recipes read.
 */
#include "support/installruns.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include "download/installrun.h"
#include "support/testsupport.h"

#include <linux/magic.h>
#include <sys/vfs.h>

namespace testsupport {

namespace {

// Whether this process has a mount namespace of its own (not init's).
bool privatemounts()
{
    const QString own = QFile::symLinkTarget(QStringLiteral("/proc/self/ns/mnt"));
    return !own.isEmpty() && own != QFile::symLinkTarget(QStringLiteral("/proc/1/ns/mnt"));
}

bool istmpfs(const QString &dir)
{
    struct statfs info;
    // A directory that cannot be examined counts as not being tmpfs, so the caller goes on to try
    // a mount.
    return ::statfs(QFile::encodeName(dir).constData(), &info) == 0 && info.f_type == TMPFS_MAGIC;
}

// /boot and /etc/xdg as tmpfs mounts of this namespace (a test may have
// mounted its own already, or taken one away).
bool privatehostfiles()
{
    if (!privatemounts())
        return false;
    for (const char *dir : {"/boot", "/etc/xdg"}) {
        // A tmpfs already in place is kept with its contents rather than covered by a second one.
        // Files of an earlier run can therefore still be there.
        if (!istmpfs(QLatin1String(dir)) && !mountTmpfs(QLatin1String(dir), QStringLiteral("64m")))
            return false;
    }
    return true;
}

} // namespace

directoryrun::directoryrun(const QString &templatepath)
    : target(templatepath.isEmpty() ? QDir::tempPath() + QStringLiteral("/drovalinte-run-XXXXXX") : templatepath)
{
    // Taken from the created directory, not from the template, whose XXXXXX has been replaced by
    // then.
    root = target.path() + QStringLiteral("/");
    if (!privatehostfiles()) {
        qWarning("a directory run needs a mount namespace of its own");
        return;
    }
    QFile::remove(QStringLiteral("/etc/xdg/Drovalinte.conf"));
    QFile::remove(QStringLiteral("/boot/grub/grub.cfg.bak"));
    // Truncates the file or creates it empty. The result decides ready, though the window is set
    // up either way.
    ready = writefile(QStringLiteral("/boot/grub/grub.cfg"), {});
    QDir().mkpath(root + QStringLiteral("tmp"));
    window.tempdir = root + QStringLiteral("tmp/");
    window.archivertool = QStringLiteral("/usr/bin/7z");
    window.overwriteeverything = true;
    // Choosing the type fills the drive list with "/": this run's drive
    // takes its place.
    window.typeselect->addItem(Drovalinte::tr("Hard Disk"), int(installkind::harddisk));
    window.driveselect->clear();
    window.driveselect->addItem(root + QStringLiteral("drive/"));
}

directoryrun::~directoryrun()
{
    // Without ready, /etc/xdg may be the host's own directory, so nothing is removed from it.
    if (ready)
        QFile::remove(QStringLiteral("/etc/xdg/Drovalinte.conf"));
}

QString directoryrun::at(const QString &name) const
{
    // Names are compared whole: "vlnkern" becomes drive/boot/vlnkern, while "live/vlnkern" stays
    // drive/live/vlnkern.
    static const QStringList own{QStringLiteral("vlnkern"), QStringLiteral("vlninit"), QStringLiteral("vlnfilel.txt"),
                                 QStringLiteral("vlnpathl.txt")};
    return root + QStringLiteral("drive/") + (own.contains(name) ? QStringLiteral("boot/") : QString()) + name;
}

bool directoryrun::reachedbootloader() const
{
    // Compares with the English text, so it answers false when the window is shown in another
    // language.
    return window.sdesc3->text() == QStringLiteral("3. Installing Bootloader (Done)");
}

void directoryrun::choosedistribution(const QString &distribution, const QString &version)
{
    window.distroselect->addItem(distribution);
    window.dverselect->addItem(version);
    window.radioDistro->setChecked(true);
}

QByteArray unattendedrun(const QStringList &arguments, int *exitcode, const QString &tempdir)
{
    QProcess program;
    program.setProcessChannelMode(QProcess::SeparateChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Lets the program run without a display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    if (!tempdir.isEmpty())
        environment.insert(QStringLiteral("TMPDIR"), tempdir);
    program.setProcessEnvironment(environment);
    program.start(drovalinteBinary(), QStringList{QStringLiteral("rootcheck=no"), QStringLiteral("method=distribution"),
                                                  QStringLiteral("installtype=Hard Disk")}
                                          + arguments + QStringList{QStringLiteral("autoinstall=y")});
    if (!program.waitForFinished(120000)) {
        program.kill();
        // Waits for the killed process to end, so that the exit status read below is the final
        // one.
        program.waitForFinished();
    }
    *exitcode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    return program.readAllStandardOutput();
}

recipes::recipewords recipewordsof(const QString &version)
{
    const installrun::versionflags flags = installrun::splitversion(version);
    recipes::recipewords words;
    words.chosenversion = flags.version;
    // The key is made from the version after its flags were split off, not from the whole string.
    words.versionkey = installrun::versionkeyof(flags.version);
    words.want64bit = flags.x64;
    words.wantlive = flags.live;
    words.wantnetinstall = flags.netinstall;
    words.wanthdmedia = flags.hdmedia;
    return words;
}

} // namespace testsupport

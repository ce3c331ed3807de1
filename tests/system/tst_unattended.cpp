// Unattended runs of the real program that meet a question nobody is there
// to answer: each one must end by itself, within a time limit, with
// "exitstatus:failed", exit status 1 and the box's title and text on
// standard error.  Everything runs in this test's own mount and network
// namespaces: /boot and /etc/xdg are tmpfs mounts, the USB stick is a small
// ext4 file system on a loop device of this test's own.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "support/isoimage.h"
#include "support/testsupport.h"

namespace {

using testsupport::readfile;
using testsupport::writefile;

// The longest an unattended run may take here; a run that waits for an
// answer is killed at this point and fails the test.
constexpr int runlimitms = 60000;

struct outcome
{
    int exitcode = -2; // -1: killed at the time limit or crashed
    QByteArray output;
    QByteArray errors;
    qint64 elapsed = 0;
};

outcome runprogram(const QStringList &arguments, const QString &path = QString())
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    if (!path.isEmpty())
        environment.insert(QStringLiteral("PATH"), path);
    program.setProcessEnvironment(environment);
    QElapsedTimer clock;
    clock.start();
    program.start(testsupport::drovalinteBinary(), QStringList{QStringLiteral("rootcheck=no")} + arguments);
    outcome seen;
    if (!program.waitForFinished(runlimitms)) {
        program.kill();
        program.waitForFinished();
        seen.exitcode = -1;
    } else {
        seen.exitcode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    }
    seen.elapsed = clock.elapsed();
    seen.output = program.readAllStandardOutput();
    seen.errors = program.readAllStandardError();
    return seen;
}

} // namespace

class tst_unattended : public QObject
{
    Q_OBJECT

    QTemporaryDir work;
    QString image;       // a small bootable image
    QString bigimage;    // an image larger than the small stick
    QString kernel, initrd, bigkernel, biginitrd;
    QString smallstick, smallstickdir;  // its loop device, and where it is mounted

    void freshhost()
    {
        for (const char *dir : {"/boot", "/etc/xdg"}) {
            testsupport::run(QStringLiteral("umount"), {QLatin1String(dir)});
            QVERIFY(testsupport::mountTmpfs(QLatin1String(dir), QStringLiteral("32m")));
        }
        QVERIFY(writefile(QStringLiteral("/boot/grub/grub.cfg"), "set timeout=5\n"));
    }

private slots:
    void initTestCase();
    void init();
    void questionsstoptherun_data();
    void questionsstoptherun();
    void preansweredoverwrite();
    void bootwithoutroomforinitrd();
    void cleanupTestCase();
};

void tst_unattended::initTestCase()
{
    QVERIFY(work.isValid());
    kernel = work.filePath(QStringLiteral("vmlinuz"));
    initrd = work.filePath(QStringLiteral("initrd.gz"));
    bigkernel = work.filePath(QStringLiteral("big-vmlinuz"));
    biginitrd = work.filePath(QStringLiteral("big-initrd.gz"));
    QVERIFY(writefile(kernel, QByteArray(700000, 'k')));
    QVERIFY(writefile(initrd, QByteArray(300000, 'i')));
    QVERIFY(writefile(bigkernel, QByteArray(900000, 'K')));
    QVERIFY(writefile(biginitrd, QByteArray(3 * 1048576, 'I')));

    const QString tree = work.filePath(QStringLiteral("tree"));
    QVERIFY(testsupport::writetreefile(tree, "isolinux/isolinux.cfg",
                                       "label live\n kernel /live/vmlinuz\n append initrd=/live/initrd.img quiet\n"));
    QVERIFY(testsupport::writetreefile(tree, "live/vmlinuz", QByteArray(700000, 'k')));
    QVERIFY(testsupport::writetreefile(tree, "live/initrd.img", QByteArray(300000, 'i')));
    image = work.filePath(QStringLiteral("live.iso"));
    QVERIFY(testsupport::buildiso(tree, image));
    // The same with a live file system that no 2 MiB stick can take.
    QVERIFY(testsupport::writetreefile(tree, "live/filesystem.squashfs", QByteArray(3 * 1048576, 's')));
    bigimage = work.filePath(QStringLiteral("big.iso"));
    QVERIFY(testsupport::buildiso(tree, bigimage));

    // A stick with room for the kernel and initrd, not for the live file
    // system.
    smallstickdir = work.filePath(QStringLiteral("smallstick"));
    smallstick = testsupport::mountextimage(work.filePath(QStringLiteral("smallstick.ext4")), QStringLiteral("3M"),
                                            smallstickdir, {"-b", "1024", "-N", "64", "-m", "0", "-O", "^has_journal"});
    QVERIFY(!smallstick.isEmpty());
    // Whatever USB drives this machine has are hidden from the runs.
    if (QFileInfo(QStringLiteral("/dev/disk")).isDir())
        QVERIFY(testsupport::mountTmpfs(QStringLiteral("/dev/disk"), QStringLiteral("1m")));
}

void tst_unattended::init()
{
    freshhost();
}

void tst_unattended::questionsstoptherun_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("path");      // the program's PATH; empty: this test's own
    // Title and text as written on standard error (all of these pieces).
    QTest::addColumn<QStringList>("expected");
    const QStringList usb{"installtype=USB"};
    const QStringList harddisk{"installtype=HDD"};
    const QString kernelnotfound = QStringLiteral("Kernel file not found\nThe specified kernel file /no/vmlinuz does not exist.");

    // The checks of the OK button, each stopping the run.
    QTest::newRow("no USB drive") << usb + QStringList{"isofile=" + image, "autoinstall=y"} << QString()
                                  << QStringList{"Insert a USB flash drive\nNo USB flash drives were found. If you have "
                                                 "already inserted a USB drive, try reformatting it as FAT32.\n"};
    QTest::newRow("drive not mounted")
        << usb + QStringList{"targetdrive=/dev/nosuchdrive1", "isofile=/nonexistent.iso", "autoinstall=y"} << QString()
        << QStringList{"/dev/nosuchdrive1 not mounted\nYou must first mount the USB drive /dev/nosuchdrive1 to a "
                       "mountpoint. Most distributions will do this automatically after you remove and reinsert the USB "
                       "drive.\n"};
    QTest::newRow("no distribution") << harddisk + QStringList{"autoinstall=y"} << QString()
                                     << QStringList{"Select a distro\nYou must select a distribution to load.\n"};
    QTest::newRow("no image") << harddisk + QStringList{"isofile=", "autoinstall=y"} << QString()
                              << QStringList{"Select a disk image file\nYou must select a disk image file to load.\n"};
    QTest::newRow("no kernel") << harddisk + QStringList{"method=custom", "autoinstall=y"} << QString()
                               << QStringList{"Select a kernel and/or initrd file\nYou must select a kernel and/or "
                                              "initrd file to load.\n"};
    QTest::newRow("image missing") << harddisk + QStringList{"isofile=/nonexistent.iso", "autoinstall=y"} << QString()
                                   << QStringList{"Diskimage file not found\nThe specified diskimage file "
                                                  "/nonexistent.iso does not exist.\n"};
    QTest::newRow("kernel missing")
        << harddisk + QStringList{"method=custom", "kernelfile=/no/vmlinuz", "autoinstall=y"} << QString()
        << QStringList{kernelnotfound + "\n"};
    QTest::newRow("initrd missing")
        << harddisk + QStringList{"method=custom", "kernelfile=" + kernel, "initrdfile=/no/initrd", "autoinstall=y"}
        << QString() << QStringList{"Initrd file not found\nThe specified initrd file /no/initrd does not exist.\n"};

    // A tool the install needs is missing: which finds no 7z.
    QTest::newRow("missing tool")
        << harddisk + QStringList{"method=custom", "kernelfile=" + kernel, "autoinstall=y"}
        << work.filePath(QStringLiteral("bin-without-7z"))
        << QStringList{"7z not found\n7z not found. This is required for either install mode.\nInstall the "
                       "\"p7zip-full\" package or your distribution's equivalent.\n"};

    // The stick fills up while the image's files are extracted.
    QTest::newRow("full target") << usb + QStringList{"targetdrive=" + smallstick, "isofile=" + bigimage, "autoinstall=y"}
                                 << QString()
                                 << QStringList{" is out of space, abort installation?\nThe directory " + smallstickdir,
                                                " is out of space. Press 'Yes' to abort installation, 'No' to ignore this "
                                                "error and attempt to continue installation, and 'No to All' to ignore all "
                                                "out-of-space errors.\n"};

    // An earlier hard-disk install is recorded: it is kept, and a second one
    // is not laid over it.
    QTest::newRow("recorded install")
        << harddisk + QStringList{"method=custom", "kernelfile=" + kernel, "initrdfile=" + initrd, "autoinstall=y"}
        << QStringLiteral("record")
        << QStringList{"Drovalinte Uninstaller\nDrovalinte is currently installed. Remove the existing version?\n"};
}

void tst_unattended::questionsstoptherun()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, path);
    QFETCH(QStringList, expected);
    QString programpath;
    if (path == QLatin1String("record")) {
        QVERIFY(writefile(QStringLiteral("/etc/xdg/Drovalinte.conf"), "[General]\nLocation=/\n"));
    } else if (!path.isEmpty()) {
        // Everything but 7-Zip: which itself, and the tools of the standard paths.
        QVERIFY(QDir().mkpath(path));
        QFile::link(QStringLiteral("/usr/bin/which"), path + QStringLiteral("/which"));
        programpath = path;
    }
    const QByteArray grubcfg = readfile(QStringLiteral("/boot/grub/grub.cfg"));

    const outcome seen = runprogram(arguments, programpath);
    QVERIFY2(seen.exitcode != -1, "the run did not end by itself");
    QCOMPARE(seen.exitcode, 1);
    QCOMPARE(seen.output, QByteArray("exitstatus:failed\n"));
    for (const QString &piece : expected)
        QVERIFY2(seen.errors.contains(piece.toUtf8()), seen.errors.constData());
    QVERIFY2(seen.elapsed < runlimitms, "the run took too long");
    // Nothing of the host's boot set-up changed, and no install was recorded
    // (but the one that was there).
    QCOMPARE(readfile(QStringLiteral("/boot/grub/grub.cfg")), grubcfg);
    QVERIFY(!QFileInfo::exists(QStringLiteral("/boot/vlnkern")));
    QCOMPARE(QFileInfo::exists(QStringLiteral("/etc/xdg/Drovalinte.conf")), path == QLatin1String("record"));
    // A run that stops while extracting leaves no working directory behind.
    QCOMPARE(QDir(smallstickdir).entryList({QStringLiteral(".vln*")}, QDir::AllEntries | QDir::Hidden), QStringList());
    QVERIFY(!QFileInfo::exists(smallstickdir + QStringLiteral("/syslinux.cfg")));
}

// The overwrite question never comes up unattended: "autoinstall" answers it
// beforehand with "Yes to All", so an earlier kernel is replaced and the run
// goes on to its end without waiting.
void tst_unattended::preansweredoverwrite()
{
    QVERIFY(writefile(QStringLiteral("/boot/vlnkern"), "an earlier kernel"));
    const outcome seen = runprogram({"installtype=HDD", "method=custom", "kernelfile=" + kernel, "initrdfile=" + initrd,
                                     "autoinstall=y"});
    QCOMPARE(seen.exitcode, 0);
    QCOMPARE(seen.output, QByteArray("exitstatus:success\n"));
    QVERIFY2(!seen.errors.contains("overwrite?"), seen.errors.constData());
    QCOMPARE(readfile(QStringLiteral("/boot/vlnkern")), readfile(kernel));
}

// A /boot of its own (ext4) with room for the kernel but not for the
// initrd: the run fails, says so, and leaves the host's GRUB alone.
void tst_unattended::bootwithoutroomforinitrd()
{
    testsupport::run(QStringLiteral("umount"), {QStringLiteral("/boot")});
    const QString loop = testsupport::mountextimage(work.filePath(QStringLiteral("boot.ext4")), QStringLiteral("2M"),
                                                    QStringLiteral("/boot"), {"-b", "1024", "-N", "64", "-L", "BOOTTEST"});
    QVERIFY(!loop.isEmpty());
    const QByteArray grubcfg = "set timeout=5\nmenuentry 'Debian GNU/Linux' {\n\tlinux /vmlinuz root=/dev/sda2\n}\n";
    const bool prepared = writefile(QStringLiteral("/boot/grub/grub.cfg"), grubcfg);

    const outcome seen = prepared ? runprogram({"installtype=HDD", "method=custom", "kernelfile=" + bigkernel,
                                                "initrdfile=" + biginitrd, "autoinstall=y"})
                                  : outcome{};
    const QByteArray after = readfile(QStringLiteral("/boot/grub/grub.cfg"));
    const QStringList left = QDir(QStringLiteral("/boot/grub")).entryList(QDir::Files);
    const qint64 kernelsize = QFileInfo(QStringLiteral("/boot/vlnkern")).size();
    testsupport::unmountextimage(loop, QStringLiteral("/boot"));
    QVERIFY(testsupport::mountTmpfs(QStringLiteral("/boot"), QStringLiteral("32m")));

    QVERIFY(prepared);
    QCOMPARE(seen.exitcode, 1);
    QCOMPARE(seen.output, QByteArray("exitstatus:failed\n"));
    QCOMPARE(kernelsize, qint64(900000)); // the kernel fitted
    QCOMPARE(after, grubcfg);
    QCOMPARE(left, QStringList{"grub.cfg"});
    QVERIFY(!QFileInfo::exists(QStringLiteral("/etc/xdg/Drovalinte.conf")));
}

void tst_unattended::cleanupTestCase()
{
    testsupport::unmountextimage(smallstick, smallstickdir);
    for (const char *dir : {"/dev/disk", "/boot", "/etc/xdg"})
        testsupport::run(QStringLiteral("umount"), {QLatin1String(dir)});
}

DROVALINTE_TEST_MAIN(tst_unattended, testsupport::PrivateMounts | testsupport::PrivateNetwork)
#include "tst_unattended.moc"

// The install run on a window: the step marks from start to result page,
// the manual source, persistence, a failed download, and the failures that
// the result page must name.  /boot and /etc/xdg are tmpfs mounts of this
// test's own mount namespace, so the hard-disk paths touch nothing of the
// machine.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "app/drovalinte.h"
#include "support/isoimage.h"
#include "support/testsupport.h"

namespace {

using testsupport::writefile;

using testsupport::readfile;

} // namespace

// Drives the installer's window object without a user: each test sets widgets and fields by hand,
// starts the work, then reads the window's fields, labels and the files left behind.
// gatherbootfiles() is called for whole runs, installruntail() to enter a run at its tail, and
// makepersistencefile() for the persistence file alone. The tests share the work directory, whose
// kernel and initrd files are written once as copy sources, and a /boot that init() replaces
// before each test. Failures collect in failedsteps, so nearly every test checks that list as well
// as the files.
class tst_installrun : public QObject
{
    Q_OBJECT

    QTemporaryDir work;

    // A window on the hard-disk install type with the manual source.
    static void manualharddisk(Drovalinte &w, const QString &kernel, const QString &initrd)
    {
        // The path ends in a slash, as targetpath and targetdrive do in these tests, since file
        // names are appended to it directly.
        w.tempdir = QDir::tempPath() + QStringLiteral("/");
        w.overwriteeverything = true;
        w.mke2fstool = QStringLiteral("/sbin/mke2fs");
        // The install kind travels as the item's data; the text beside it is only the translated
        // label.
        w.typeselect->addItem(Drovalinte::tr("Hard Disk"), int(installkind::harddisk));
        w.driveselect->addItem(QStringLiteral("/"));
        w.radioManual->setChecked(true);
        w.KernelPath->setText(kernel);
        w.InitrdPath->setText(initrd);
        // These words are expected again in kernelopts and at the end of the linux line in the
        // GRUB entry.
        w.OptionEnter->setText(QStringLiteral("quiet splash"));
    }

private slots:
    void initTestCase();
    void init();
    void manualsourcetoresultpage();
    void missingkernelisnamed();
    void failedbackupisnamed();
    void floppyimagethroughmemdisk();
    void unmountedusbtarget();
    void faileddownloadendsrun();
    void persistence_data();
    void persistence();
    void persistencefailures_data();
    void persistencefailures();
    void persistencekeepswindowalive();
    void kernelwithoutinitrd();
};

// QtTest runs this once before the other tests, so the /etc/xdg mount and the two source files
// stay in place for all of them.
void tst_installrun::initTestCase()
{
    QVERIFY(testsupport::mountTmpfs(QStringLiteral("/etc/xdg"), QStringLiteral("4m")));
    // The sources differ in length and in fill byte, so a truncated copy or a swap of kernel and
    // initrd fails the comparison with its source.
    QVERIFY(writefile(work.filePath("kernel"), QByteArray(700000, 'k')));
    QVERIFY(writefile(work.filePath("initrd"), QByteArray(200000, 'i')));
}

// QtTest calls this before every test function and again before every data row, so each row starts
// with an empty /boot too.
void tst_installrun::init()
{
    // A run that got as far as the GRUB set-up recorded its install; the next
    // one starts on a host without.
    QFile::remove(QStringLiteral("/etc/xdg/Drovalinte.conf"));
    // The result is ignored because nothing need be mounted there before the first test.
    // Unmounting first keeps the tmpfs mounts from piling up on each other.
    testsupport::run(QStringLiteral("umount"), {QStringLiteral("/boot")});
    QVERIFY(testsupport::mountTmpfs(QStringLiteral("/boot"), QStringLiteral("16m")));
}

void tst_installrun::manualsourcetoresultpage()
{
    // /boot is an empty tmpfs at this point, so this file is the only boot loader configuration
    // the run can find there.
    QVERIFY(writefile("/boot/grub/grub.cfg", "set timeout=5\n"));
    Drovalinte w;
    manualharddisk(w, work.filePath("kernel"), work.filePath("initrd"));
    w.gatherbootfiles();

    // The selected drive is "/", yet the files of a hard-disk install belong under /boot/, and the
    // paths for the boot entry keep that prefix here.
    QCOMPARE(w.targetpath, QStringLiteral("/boot/"));
    QCOMPARE(w.kernelpath, QStringLiteral("/boot/vlnkern"));
    QCOMPARE(w.initrdpath, QStringLiteral("/boot/vlninit"));
    QCOMPARE(w.kernelopts, QStringLiteral("quiet splash"));
    QCOMPARE(readfile("/boot/vlnkern"), readfile(work.filePath("kernel")));
    QCOMPARE(readfile("/boot/vlninit"), readfile(work.filePath("initrd")));
    // contains() leaves the rest of the file free, but the line itself is exact: a tab, two spaces
    // after linux, then the path and the typed options.
    QVERIFY(readfile("/boot/grub/grub.cfg").contains("\tlinux  /boot/vlnkern quiet splash\n"));
    QVERIFY(!QFileInfo::exists("/boot/grub/menu.lst"));

    // A finished step is plain text with (Done), while the step the run stands on is bold with
    // (Current). The fourth stays current because the run ends on it.
    QCOMPARE(w.sdesc1->text(), QStringLiteral("1. Downloading Files (Done)"));
    QCOMPARE(w.sdesc2->text(), QStringLiteral("2. Extracting and Copying Files (Done)"));
    QCOMPARE(w.sdesc3->text(), QStringLiteral("3. Installing Bootloader (Done)"));
    QCOMPARE(w.sdesc4->text(), QStringLiteral("<b>4. Installation Complete (Current)</b>"));
    // The pages take turns by being enabled: at the end the result page alone is, and the first
    // and the progress page are not.
    QVERIFY(!w.firstlayer->isEnabled());
    QVERIFY(w.rebootlayer->isEnabled());
    QVERIFY(!w.progresslayer->isEnabled());
    QCOMPARE(w.rebootmsgtext->toPlainText(), QStringLiteral("After rebooting, select the Drovalinte menu entry to boot."));
    QVERIFY(w.failedsteps.isEmpty());
}

// The initrd is left empty, so the absent kernel is the one thing that can go wrong with the
// sources.
void tst_installrun::missingkernelisnamed()
{
    QVERIFY(writefile("/boot/grub/grub.cfg", "set timeout=5\n"));
    Drovalinte w;
    manualharddisk(w, work.filePath("absent-kernel"), QString());
    w.gatherbootfiles();
    // One entry only: the boot loader step is marked as failed below, but it must not add a second
    // failure for the same cause.
    QCOMPARE(w.failedsteps.size(), 1);
    // Only the start is compared, which leaves the wording after the two paths free. The message
    // of QVERIFY2 shows the whole entry.
    QVERIFY2(w.failedsteps.first().startsWith(QStringLiteral("Copying %1 to /boot/vlnkern").arg(work.filePath("absent-kernel"))),
             qPrintable(w.failedsteps.first()));
    QVERIFY(w.rebootmsgtext->toPlainText().contains(w.failedsteps.first()));
    QVERIFY(!w.rebootmsgtext->toPlainText().contains(QLatin1String("After rebooting")));
    QCOMPARE(w.sdesc3->text(), QStringLiteral("3. Installing Bootloader (Failed)"));
    // The last step keeps its untouched text, neither bold nor marked, because the run did not
    // complete.
    QCOMPARE(w.sdesc4->text(), QStringLiteral("4. Installation Complete"));
}

// Both sources exist here, so the copies into /boot succeed and the failure has to come from the
// GRUB step.
void tst_installrun::failedbackupisnamed()
{
    // A /boot/grub that cannot take the backup copy: the host file stays.
    QVERIFY(testsupport::mountTmpfs(QStringLiteral("/boot/grub"), QStringLiteral("4k")));
    // A tmpfs hands out whole pages. With pages of 4096 bytes these 4000 bytes take the only one
    // that 4k allows, and a copy of the file finds no room.
    const QByteArray original(4000, '#');
    QVERIFY(writefile("/boot/grub/grub.cfg", original));
    Drovalinte w;
    manualharddisk(w, work.filePath("kernel"), work.filePath("initrd"));
    w.gatherbootfiles();
    // The results are gathered first, then the inner mount is removed, and only then come the
    // comparisons. A failed QCOMPARE returns at once and would leave /boot/grub mounted, so that
    // init() could not unmount /boot for the next test.
    const QByteArray after = readfile("/boot/grub/grub.cfg");
    const QStringList left = QDir(QStringLiteral("/boot/grub")).entryList(QDir::Files);
    testsupport::run(QStringLiteral("umount"), {QStringLiteral("/boot/grub")});
    QCOMPARE(after, original);
    // The configuration must be the only file left: a backup cut short by the full disk may not
    // stay behind.
    QCOMPARE(left, QStringList{"grub.cfg"});
    QCOMPARE(w.failedsteps.size(), 1);
    QVERIFY(w.failedsteps.first().contains(QLatin1String("/boot/grub/grub.cfg")));
    QVERIFY(w.rebootmsgtext->toPlainText().contains(w.failedsteps.first()));
}

void tst_installrun::floppyimagethroughmemdisk()
{
    QVERIFY(writefile("/boot/grub/grub.cfg", "set timeout=5\n"));
    // 1474560 bytes are 1440 KiB, the size of a common high-density floppy.
    QVERIFY(writefile(work.filePath("floppy.img"), QByteArray(1474560, 'f')));
    Drovalinte w;
    manualharddisk(w, QString(), QString());
    // Emptying the list first makes index 1 the floppy entry, whatever the window had put in.
    w.diskimagetypeselect->clear();
    w.diskimagetypeselect->addItems({Drovalinte::tr("ISO"), Drovalinte::tr("Floppy")});
    w.diskimagetypeselect->setCurrentIndex(1);
    w.radioFloppy->setChecked(true);
    w.FloppyPath->setText(work.filePath("floppy.img"));
    w.gatherbootfiles();
    // The memdisk loader comes from the program's Qt resources. It takes the kernel's place, and
    // the floppy image takes the initrd's.
    QFile memdisk(QStringLiteral(":/memdisk"));
    QVERIFY(memdisk.open(QIODevice::ReadOnly));
    QCOMPARE(readfile("/boot/vlnkern"), memdisk.readAll());
    QCOMPARE(readfile("/boot/vlninit"), readfile(work.filePath("floppy.img")));
    QVERIFY(w.failedsteps.isEmpty());
    // The "quiet splash" typed by the helper must not reach memdisk, so nothing but a space
    // follows either path.
    QVERIFY(readfile("/boot/grub/grub.cfg").contains("\tlinux  /boot/vlnkern \n\tinitrd /boot/vlninit \n"));
}

void tst_installrun::unmountedusbtarget()
{
    // The run works from an empty directory of its own. If the missing mount point led to an empty
    // target path, the copies would get relative names and land here, where the entry list shows
    // them.
    QTemporaryDir cwd;
    const QString previous = QDir::currentPath();
    QDir::setCurrent(cwd.path());
    Drovalinte w;
    w.tempdir = QDir::tempPath() + QStringLiteral("/");
    w.typeselect->addItem(Drovalinte::tr("USB Drive"), int(installkind::usb));
    w.driveselect->addItem(QStringLiteral("/dev/drovalinte-absent1"));
    w.radioManual->setChecked(true);
    w.KernelPath->setText(work.filePath("kernel"));
    w.gatherbootfiles();
    // Restored before the checks, since a failed one returns from the function and the later tests
    // would run in a directory that is already deleted.
    QDir::setCurrent(previous);
    QCOMPARE(QDir(cwd.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    QCOMPARE(w.failedsteps.size(), 1);
    QVERIFY(w.failedsteps.first().contains(QLatin1String("/dev/drovalinte-absent1")));
    // The run still has to reach the result page, as that is where the failure is read.
    QVERIFY(w.rebootlayer->isEnabled());
}

void tst_installrun::faileddownloadendsrun()
{
    Drovalinte w;
    // The test enters the run at its tail, so it sets the markers and the first label itself.
    w.currentmarker = QStringLiteral("(Current)");
    w.donemarker = QStringLiteral("(Done)");
    w.sdesc1->setText(QStringLiteral("<b>1. Downloading Files (Current)</b>"));
    w.fetchfailed = true;
    w.installruntail();
    // The first step is still the current one, which shows that the tail returned before marking
    // the download as done; the third was never begun.
    QCOMPARE(w.sdesc1->text(), QStringLiteral("<b>1. Downloading Files (Current)</b>"));
    QCOMPARE(w.sdesc3->text(), QStringLiteral("3. Installing Bootloader"));
}

void tst_installrun::persistence_data()
{
    QTest::addColumn<bool>("salt");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("opts");
    QTest::newRow("casper-rw") << false << "casper-rw" << "quiet persistent";
    // The SaLT file lies below saltroot, which the test sets to sys, and the kernel options stay
    // as they were. The casper-rw row gains the word persistent instead.
    QTest::newRow("SaLT") << true << "sys/persistence/sys.save" << "quiet";
}

void tst_installrun::persistence()
{
    QFETCH(bool, salt);
    QFETCH(QString, file);
    QFETCH(QString, opts);
    QTemporaryDir target;
    Drovalinte w;
    w.currentmarker = QStringLiteral("(Current)");
    w.donemarker = QStringLiteral("(Done)");
    w.mke2fstool = QStringLiteral("/sbin/mke2fs");
    // Drive and path are the same directory, as on a stick whose files lie at its root.
    w.targetdrive = w.targetpath = target.path() + QStringLiteral("/");
    w.kernelpath = QStringLiteral("/vlnkern");
    QVERIFY(writefile(w.targetpath + "vlnkern", "k"));
    // Only sys is made here. The persistence directory below it is missing, so the SaLT row passes
    // only if the run creates it.
    QVERIFY(QDir().mkpath(w.targetpath + "sys"));
    w.kernelopts = QStringLiteral("quiet");
    // One entry has text and one is empty. The option is added behind a space in both cases,
    // giving "a persistent" and " persistent".
    w.extraparams = QStringList{QStringLiteral("a"), QString()};
    w.persistencemb = 2;
    w.issalt = salt;
    w.saltroot = QStringLiteral("sys");
    w.installruntail();
    QCOMPARE(w.kernelopts, opts);
    QCOMPARE(w.extraparams, salt ? (QStringList{"a", ""}) : (QStringList{"a persistent", " persistent"}));
    const QString path = w.targetpath + file;
    QCOMPARE(QFileInfo(path).size(), qint64(2 * 1048576));
    QString type;
    // blkid reads the file system type out of the file itself, so this proves that it was
    // formatted and not just filled. Its output is trimmed before the comparison because it ends
    // in a newline.
    testsupport::run(QStringLiteral("blkid"), {QStringLiteral("-o"), QStringLiteral("value"), QStringLiteral("-s"),
                                                QStringLiteral("TYPE"), path},
                     &type);
    QCOMPARE(type.trimmed(), QStringLiteral("ext2"));
}

void tst_installrun::persistencefailures_data()
{
    QTest::addColumn<QString>("mke2fs");
    QTest::addColumn<QString>("size");    // of the target's file system
    QTest::addColumn<QString>("failure"); // how the failed step begins
    QTest::addColumn<QString>("why");     // and ends
    // 8 MiB are asked for on a target of 3 MiB. The count of MiB written falls between the two
    // compared parts, because it depends on what the file system keeps for itself.
    QTest::newRow("no room for it all") << "/sbin/mke2fs" << "3m" << "Writing the persistence file %1casper-rw ("
                                        << " of 8 MiB written: No space left on device)";
    // 16 MiB hold the file, so writing succeeds and the formatting is what fails: /bin/false does
    // nothing and returns 1. The first text is already the whole message, so the end repeats only
    // its bracket.
    QTest::newRow("mke2fs fails") << "/bin/false" << "16m"
                                  << "Formatting the persistence file %1casper-rw (false ended with status 1)" << ")";
}

void tst_installrun::persistencefailures()
{
    QFETCH(QString, mke2fs);
    QFETCH(QString, size);
    QFETCH(QString, failure);
    QFETCH(QString, why);
    const QString target = work.filePath(QStringLiteral("persistence-target"));
    QVERIFY(testsupport::mountTmpfs(target, size));
    Drovalinte w;
    w.mke2fstool = mke2fs;
    w.targetdrive = w.targetpath = target + QStringLiteral("/");
    w.persistencemb = 8;
    w.makepersistencefile();
    // The list is taken and the target unmounted before any check can return early, because the
    // next row mounts at the same path.
    const QStringList failed = w.failedsteps;
    testsupport::run(QStringLiteral("umount"), {target});
    QCOMPARE(failed.size(), 1);
    QVERIFY2(failed.first().startsWith(failure.arg(target + QStringLiteral("/"))) && failed.first().endsWith(why),
             qPrintable(failed.first()));
}

// The file is written on a worker thread: the window's event loop runs
// meanwhile, and the bar follows the blocks.
void tst_installrun::persistencekeepswindowalive()
{
    const QString target = work.filePath(QStringLiteral("persistence-big"));
    // 300 MiB leave room for the file of 256 MiB, which is large enough for a one-millisecond
    // timer to tick while it is written.
    QVERIFY(testsupport::mountTmpfs(target, QStringLiteral("300m")));
    Drovalinte w;
    w.mke2fstool = QStringLiteral("/sbin/mke2fs");
    w.targetdrive = w.targetpath = target + QStringLiteral("/");
    w.persistencemb = 256;
    int ticks = 0;
    int highest = 0;
    int ticksbyfull = -1; // the ticks seen by the time the last block was in
    QTimer ticker;
    // With the window as context object the two lambdas run in its thread, so the plain counters
    // need no lock.
    connect(&ticker, &QTimer::timeout, &w, [&] { ++ticks; });
    connect(w.tprogress, &QProgressBar::valueChanged, &w, [&](int value) {
        // The bar counts in MiB, so a value of 256 means that the last block is in. The test for a
        // negative value keeps the first such moment only.
        highest = qMax(highest, value);
        if (value == w.persistencemb && ticksbyfull < 0)
            ticksbyfull = ticks;
    });
    ticker.start(1);
    w.makepersistencefile();
    ticker.stop();
    const qint64 size = QFileInfo(target + QStringLiteral("/casper-rw")).size();
    testsupport::run(QStringLiteral("umount"), {target});
    QVERIFY(w.failedsteps.isEmpty());
    QCOMPARE(size, qint64(256) * 1048576);
    // The ticks up to the last block are judged, not the total: ticks during the formatting
    // afterwards would hide a loop that stood still while writing.
    QVERIFY2(ticksbyfull > 0, "the window's event loop stood still while the file was written");
    QCOMPARE(highest, 256);
}

// A kernel given without an initrd boots alone: no initrd in its entry.
void tst_installrun::kernelwithoutinitrd()
{
    QVERIFY(writefile("/boot/grub/grub.cfg", "set timeout=5\n"));
    Drovalinte w;
    // Three blanks stand for a path field that only looks filled; they have to count as no initrd.
    manualharddisk(w, work.filePath("kernel"), QStringLiteral("   "));
    w.gatherbootfiles();
    QVERIFY2(w.failedsteps.isEmpty(), qPrintable(w.failedsteps.join("; ")));
    QCOMPARE(w.initrdpath, QString());
    QCOMPARE(w.initrdkeyword, QString());
    QCOMPARE(w.initrdoptkeyword, QString());
    QVERIFY(!QFileInfo::exists("/boot/vlninit"));
    const QByteArray grub = readfile("/boot/grub/grub.cfg");
    QVERIFY2(grub.contains("menuentry \"Drovalinte\" {\n\tset root="), grub.constData());
    // The closing brace directly after the linux line leaves no place for an initrd line, and the
    // next check looks for the word in the whole file.
    QVERIFY2(grub.contains("\tlinux  /boot/vlnkern quiet splash\n}\n"), grub.constData());
    QVERIFY(!grub.contains("initrd"));
}

// The flag asks for the private mount namespace that the mounts over /boot and /etc/xdg depend on.
// The .moc file is included because a Q_OBJECT class defined in a .cpp file needs its generated
// code in the same unit.
DROVALINTE_TEST_MAIN(tst_installrun, testsupport::PrivateMounts)
#include "tst_installrun.moc"

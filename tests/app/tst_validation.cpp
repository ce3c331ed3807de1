// The OK button's checks: their order, each failure's own box, and the
// hand-over to the install run when the form is complete.
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include "app/drovalinte.h"
#include "app/startup.h"
#include "app/validation.h"
#include "install/drives.h"
#include "support/promptanswerer.h"
#include "support/testsupport.h"

namespace {

// Not a path under /dev but the source name given to a tmpfs, by which mount lists it. The window
// tests and the unattended run pass it as their target drive.
const QString stickdevice = QStringLiteral("drovalinte-test-stick");

using validation::Form;

// A USB form with a distribution chosen, so that nothing but the drive can make it fail.
Form usbform(const QString &drive)
{
    Form form;
    form.usbtype = true;
    form.drive = drive;
    form.distro = true;
    return form;
}

} // namespace

// Lets a Form be stored in a QVariant, which the test data columns need.
Q_DECLARE_METATYPE(Form)

class TestValidation : public QObject
{
    Q_OBJECT

    QTemporaryDir files;
    QString stickdir;
    QString existingfile;
    // Stays empty until losetup has answered, and cleanupTestCase uses that to tell whether there
    // is anything to detach.
    QString extloop;  // a loop device with an ext2 file system, mounted
    QString extdir;

private slots:
    void initTestCase()
    {
        QVERIFY(files.isValid());
        existingfile = files.filePath("image.iso");
        QFile file(existingfile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // An empty file is enough, as the checks ask only whether the path exists.
        file.close();
        // A mounted "drive": a tmpfs whose source names the device, which
        // `mount` reports like any other (this process has mounts of its own).
        stickdir = files.filePath("stick");
        QDir().mkpath(stickdir);
        QCOMPARE(testsupport::run("mount", {"-t", "tmpfs", "-o", "size=1m", stickdevice, stickdir}), 0);
        // A drive the install run takes: a file system the boot loader
        // starts from.
        const QString image = files.filePath("ext.img");
        QCOMPARE(testsupport::run("truncate", {"-s", "8M", image}), 0);
        // The -F makes mkfs accept a plain file, which is not a block device.
        QCOMPARE(testsupport::run("mkfs.ext2", {"-q", "-F", image}), 0);
        QCOMPARE(testsupport::run("losetup", {"-f", "--show", image}, &extloop), 0);
        // losetup prints the device name with a line feed, which would otherwise become part of
        // the name handed to mount and to the program.
        extloop = extloop.trimmed();
        extdir = files.filePath("ext");
        QDir().mkpath(extdir);
        QCOMPARE(testsupport::run("mount", {extloop, extdir}), 0);
    }

    void usablePaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("usable");
        QTest::newRow("existing file") << "EXISTING" << true;
        QTest::newRow("existing directory") << "/" << true;
        QTest::newRow("missing file") << "/no/such/file.iso" << false;
        // The host cannot exist, so an address passes on its prefix alone and nothing is fetched
        // to confirm it.
        QTest::newRow("http address") << "http://example.invalid/x.iso" << true;
        QTest::newRow("ftp address") << "ftp://example.invalid/x.iso" << true;
        // The prefix is compared with its case, so this counts as a local path, and no such file
        // exists.
        QTest::newRow("address in capitals") << "HTTP://example.invalid/x.iso" << false;
        QTest::newRow("blanks") << "   " << false;
        QTest::newRow("empty") << "" << false;
    }
    void usablePaths()
    {
        // The word EXISTING in a row is replaced by the path of the file made in initTestCase.
        QFETCH(QString, path);
        QFETCH(bool, usable);
        QCOMPARE(validation::usablepath(path == "EXISTING" ? existingfile : path), usable);
    }

    // Each row is a form; the first failing check and its box are expected.
    void checkOrder_data()
    {
        QTest::addColumn<Form>("form");
        QTest::addColumn<int>("check");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        const QString missing = "/no/such/file";

        // Several things are wrong at once here, and the drive's box must win.
        Form nodrive = usbform("");
        nodrive.diskimage = true;  // an empty image path too: only the drive's box comes
        nodrive.distro = false;
        QTest::newRow("1 no drive") << nodrive << 1 << "Insert a USB flash drive"
            << "No USB flash drives were found. If you have already inserted a USB drive, try reformatting it as "
               "FAT32.";
        Form unmounted = usbform("/dev/sdz9");
        QTest::newRow("2 not mounted") << unmounted << 2 << "/dev/sdz9 not mounted"
            << "You must first mount the USB drive /dev/sdz9 to a mountpoint. Most distributions will do this "
               "automatically after you remove and reinsert the USB drive.";
        // The same empty drive as in the first row, but a download test skips the drive checks and
        // goes on to the distribution.
        Form testrun = usbform("");
        testrun.testingdownload = true;
        testrun.nodistrochosen = true;
        QTest::newRow("test run needs no drive") << testrun << 3 << "Select a distro"
            << "You must select a distribution to load.";
        Form nodistro;
        nodistro.distro = nodistro.nodistrochosen = true;
        QTest::newRow("3 no distribution") << nodistro << 3 << "Select a distro"
            << "You must select a distribution to load.";
        Form noimage;
        noimage.diskimage = true;
        QTest::newRow("4 no image") << noimage << 4 << "Select a disk image file"
            << "You must select a disk image file to load.";
        Form nokernel;
        // The kernel is what counts: a form with only an initrd path stops at this check, before
        // anyone asks whether that initrd exists.
        nokernel.manual = true;
        nokernel.initrdpath = missing;
        QTest::newRow("5 no kernel") << nokernel << 5 << "Select a kernel and/or initrd file"
            << "You must select a kernel and/or initrd file to load.";
        Form missingimage;
        missingimage.diskimage = true;
        missingimage.diskimagepath = missing + ".iso";
        QTest::newRow("6 image missing") << missingimage << 6 << "Diskimage file not found"
            << "The specified diskimage file /no/such/file.iso does not exist.";
        Form blankimage;
        // Two blanks are not an empty path, so check 4 passes and check 6 fails. The text shows
        // the path untouched, which gives four blanks in a row: one before, two of the path and
        // one after.
        blankimage.diskimage = true;
        blankimage.diskimagepath = "  ";
        QTest::newRow("6 image of blanks") << blankimage << 6 << "Diskimage file not found"
            << "The specified diskimage file    does not exist.";
        Form capitals;
        capitals.diskimage = true;
        // The %1 in the path must come out in the text as it is, which it would not if another
        // value were filled in after the path.
        capitals.diskimagepath = "HTTP://example.invalid/%1.iso";
        QTest::newRow("6 address in capitals") << capitals << 6 << "Diskimage file not found"
            << "The specified diskimage file HTTP://example.invalid/%1.iso does not exist.";
        Form missingkernel;
        missingkernel.manual = true;
        missingkernel.kernelpath = missing;
        QTest::newRow("7 kernel missing") << missingkernel << 7 << "Kernel file not found"
            << "The specified kernel file /no/such/file does not exist.";
        Form missinginitrd;
        missinginitrd.manual = true;
        // Any existing path passes as a kernel, a directory too, so the form gets as far as the
        // initrd.
        missinginitrd.kernelpath = "/";
        // The file exists, but the path is not trimmed before the look-up, so the blanks around it
        // make it a different, missing name.
        missinginitrd.initrdpath = " EXISTING ";
        QTest::newRow("8 initrd with blanks around") << missinginitrd << 8 << "Initrd file not found"
            << "The specified initrd file  EXISTING  does not exist.";
    }
    void checkOrder()
    {
        QFETCH(Form, form);
        QFETCH(int, check);
        QFETCH(QString, title);
        QFETCH(QString, text);
        form.initrdpath.replace("EXISTING", existingfile);
        text.replace("EXISTING", existingfile);
        // Counts how often the mount look-up is asked, to be compared at the end.
        int asked = 0;
        const auto failure = validation::firstfailure(
            form,
            [&asked](const QString &) {
                ++asked;
                // Every drive counts as unmounted here, so a USB form that names one cannot get
                // past check 2.
                return drives::notmounted;
            },
            validation::usablepath);
        QVERIFY(failure.has_value());
        QCOMPARE(failure->check, check);
        QCOMPARE(failure->title, title);
        QCOMPARE(failure->text, text);
        // Only the unmounted drive is reported as a warning; the other failures are information.
        QCOMPARE(failure->kind, check == 2 ? validation::severity::warning : validation::severity::information);
        // The mount table is asked once, and only for a USB form that names a drive. An empty
        // drive fails, or is skipped in a download test, without any question.
        QCOMPARE(asked, form.usbtype && !form.drive.isEmpty() ? 1 : 0);
    }

    // Every box's texts go through the translation, and translators find
    // them in the catalogues.
    void boxTextsAreTranslatable_data()
    {
        // The same rows serve again, so a failure added to checkOrder_data is also checked for its
        // translation. The check column goes unused here.
        checkOrder_data();
    }
    void boxTextsAreTranslatable()
    {
        QFETCH(Form, form);
        QFETCH(QString, title);
        QFETCH(QString, text);
        testsupport::recordingtranslator translator;
        QCoreApplication::installTranslator(&translator);
        translator.asked.clear(); // the application's own look-up on installing
        const auto failure = validation::firstfailure(
            form, [](const QString &) { return drives::notmounted; }, validation::usablepath);
        QCoreApplication::removeTranslator(&translator);
        QVERIFY(failure.has_value());
        // A text that bypassed the translator would lack the leading quotation mark.
        QVERIFY2(failure->title.startsWith(QChar(0x00ab)) && failure->text.startsWith(QChar(0x00ab)),
                 qPrintable(failure->title + " / " + failure->text));
        // One request for the title and one for the text. What was asked must be the catalogue's
        // own pattern, so a path has to be filled in after the translation: a text already holding
        // /dev/sdz9 would not be found there.
        QCOMPARE(translator.asked.size(), 2);
        const QSet<QString> catalogued = testsupport::cataloguedtexts();
        for (const QString &asked : translator.asked)
            QVERIFY2(catalogued.contains(asked), qPrintable(asked));
    }

    void passingForms_data()
    {
        QTest::addColumn<Form>("form");
        Form harddisk;
        harddisk.distro = true;
        QTest::newRow("hard disk, distribution") << harddisk;
        QTest::newRow("mounted drive") << usbform(stickdevice);
        Form remote;
        remote.diskimage = true;
        remote.diskimagepath = "ftp://example.invalid/image.iso";
        QTest::newRow("remote image") << remote;
        Form manual;
        manual.manual = true;
        manual.kernelpath = "/";
        // Blanks alone count as no initrd at all, unlike blanks around a name, which make check 8
        // fail.
        manual.initrdpath = "   ";
        QTest::newRow("directory as kernel, blank initrd") << manual;
        Form testrun = usbform("");
        testrun.testingdownload = true;
        QTest::newRow("test run without a drive") << testrun;
    }
    void passingForms()
    {
        QFETCH(Form, form);
        // Knows only the test's own drive, so the USB row passes because its name is looked up and
        // not because every drive is accepted.
        const auto mountpoint = [](const QString &device) {
            return device == stickdevice ? QStringLiteral("/mnt") : drives::notmounted;
        };
        const auto failure = validation::firstfailure(form, mountpoint, validation::usablepath);
        QVERIFY2(!failure, failure ? qPrintable(failure->title) : "");
    }

    // The window: each failing form shows its own box, once, and nothing
    // else changes; a complete form reaches the hand-over.
    void windowShowsOneBoxAndStops_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("title");
        // An empty isofile chooses the disk image method without a path. The missing image would
        // fail as well, but the drive is checked first, so only its box may appear.
        QTest::newRow("no USB drive") << QStringList{"isofile="} << "Insert a USB flash drive";
        QTest::newRow("drive not mounted") << QStringList{"targetdrive=/dev/sdz9", "isofile="}
                                           << "/dev/sdz9 not mounted";
        QTest::newRow("no distribution") << QStringList{"installtype=hdd"} << "Select a distro";
        QTest::newRow("no image") << QStringList{"installtype=hdd", "isofile="} << "Select a disk image file";
        QTest::newRow("no kernel") << QStringList{"installtype=hdd", "method=custom"}
                                   << "Select a kernel and/or initrd file";
        QTest::newRow("image missing") << QStringList{"installtype=hdd", "isofile=/no/such.iso"}
                                       << "Diskimage file not found";
        QTest::newRow("kernel missing") << QStringList{"installtype=hdd", "method=custom", "kernelfile=/no/k"}
                                        << "Kernel file not found";
        QTest::newRow("initrd missing")
            << QStringList{"installtype=hdd", "method=custom", "kernelfile=/", "initrdfile=/no/i"}
            << "Initrd file not found";
    }
    // The slot is called directly, as a click would. The two pages are then tested with isHidden,
    // because the window itself is never shown and isVisible would be false for both of them.
    void windowShowsOneBoxAndStops()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, title);
        Drovalinte window;
        window.preparemainform(startup::buildoptionpairs(arguments));
        // This applies to the first row alone. The other rows name a drive or choose a hard-disk
        // install, so what is plugged into this machine does not matter to them.
        if (!arguments.join(' ').contains("targetdrive") && !arguments.join(' ').contains("installtype"))
            window.driveselect->clear();  // no USB drive, whatever this machine has
        testsupport::PromptAnswerer answerer({QMessageBox::Ok});
        window.on_okbutton_clicked();
        QCOMPARE(answerer.titles, QStringList{title});
        // Still on the input page: the install run never started.
        QVERIFY(!window.firstlayer->isHidden());
        QVERIFY(window.secondlayer->isHidden());
    }

    void windowHandsOverACompleteForm_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // Here the window finds the drive through the system's real mounts, where initTestCase put
        // it, and not through a function supplied by the test.
        QTest::newRow("mounted drive and a distribution")
            << QStringList{"targetdrive=" + stickdevice, "distribution=Slax"};
        QTest::newRow("hard disk and an image") << QStringList{"installtype=hdd", "isofile=EXISTING"};
        QTest::newRow("hard disk, kernel without initrd")
            << QStringList{"installtype=hdd", "method=custom", "kernelfile=EXISTING"};
    }
    void windowHandsOverACompleteForm()
    {
        QFETCH(QStringList, arguments);
        Drovalinte window;
        arguments.replaceInStrings("EXISTING", existingfile);
        window.preparemainform(startup::buildoptionpairs(arguments));
        testsupport::PromptAnswerer answerer({QMessageBox::Ok});
        // checkform is the OK slot's last step before the install run.
        QVERIFY(window.checkform());
        QCOMPARE(answerer.titles, QStringList{});
    }

    // The whole road in the program itself: an unattended run queues the OK
    // slot, the checks pass, and the install run takes over; its download
    // (from a port nothing listens on, in this test's own network) fails
    // and the run reports so.  A mounted drive without FAT or ext (here a
    // tmpfs) is refused before anything is written to it or fetched.
    void unattendedRun_data()
    {
        QTest::addColumn<bool>("extdrive");
        QTest::addColumn<int>("exitcode");
        QTest::addColumn<QString>("statusline");
        // A failed download still ends with exit status 0, and only the printed line tells of it.
        // The refused drive in the next row gives 1.
        QTest::newRow("handed over") << true << 0 << "exitstatus:downloadfailed";
        QTest::newRow("other file system refused") << false << 1 << "exitstatus:failed";
    }
    void unattendedRun()
    {
        QFETCH(bool, extdrive);
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        program.setProcessEnvironment(environment);
        // The child inherits this process's mounts and network, so both drives are mounted for it
        // too, and port 9 is looked for on the private loopback.
        program.start(testsupport::drovalinteBinary(),
                      {"rootcheck=no", "targetdrive=" + (extdrive ? extloop : stickdevice),
                       "isofile=http://127.0.0.1:9/image.iso", "autoinstall=yes"});
        QVERIFY(program.waitForFinished(60000));
        QTEST(program.exitCode(), "exitcode");
        // Apart from surrounding blanks, the status line has to be the whole of the standard
        // output; messages on the error channel are not part of it.
        QTEST(QString::fromLatin1(program.readAllStandardOutput()).trimmed(), "statusline");
        // Hidden entries are listed too, so any file left on the refused drive would be noticed.
        if (!extdrive)
            QCOMPARE(QDir(stickdir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }

    void cleanupTestCase()
    {
        testsupport::run("umount", {stickdir});
        // The file system is unmounted before its loop device is detached, as it would otherwise
        // still be in use. After a set-up that ended early extloop is empty and both steps are
        // skipped.
        if (!extloop.isEmpty()) {
            testsupport::run("umount", {extdir});
            testsupport::run("losetup", {"-d", extloop});
        }
    }
};

DROVALINTE_TEST_MAIN(TestValidation, testsupport::PrivateMounts | testsupport::PrivateNetwork)
#include "tst_validation.moc"

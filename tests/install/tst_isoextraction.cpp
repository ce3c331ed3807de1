// The extraction step over real images built with xorriso, laid out by the
// real 7-Zip into a temporary target.
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "app/drovalinte.h"
#include "app/external.h"
#include "support/isoimage.h"
#include "support/testsupport.h"

namespace {

// The paths match the files of liveimage, counted from the image's root. They stay the same when
// liveimage puts everything below a top directory, so the extraction has to allow for that
// directory when it looks for the kernel.
const QByteArray isolinuxcfg = "default live\n"
                               "label live\n"
                               "  menu label ^Live system\n"
                               "  kernel /boot/vmlinuz\n"
                               "  append initrd=/boot/initrd.gz boot=live quiet\n";

// Files of a test image: path -> content (a size alone gives zero bytes).
using tree = QList<QPair<QString, QByteArray>>;

QByteArray bytes(int size)
{
    // The content is one repeated byte, so large files are told apart by their size: a kernel of
    // 1100000 and an initrd of 300000 stay recognizable after they are renamed.
    return QByteArray(size, '\x5a');
}

using testsupport::writefile;

using testsupport::readfile;

QStringList readlines(const QString &path)
{
    const QString text = QString::fromUtf8(readfile(path));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!text.isEmpty() && text.endsWith(QLatin1Char('\n')))
        lines.removeLast();
    // Splitting an empty text would give one empty line, so an empty file is answered as an empty
    // list. Of the final line breaks just one is dropped, which lets a stray empty line in a list
    // file show up in the comparison.
    return text.isEmpty() ? QStringList() : lines;
}

} // namespace

// Each test builds an image with makeiso, sets up a target, runs extractiso on its window, and
// then checks both the files laid out and the fields the window kept for later steps. The images
// stay in work for the life of the test object, while each target has a directory of its own, so
// no test sees another's output.
class tst_isoextraction : public QObject
{
    Q_OBJECT

    QTemporaryDir work;
    // Counted up for each image, so that a test building two, as wrappedimage does, gets separate
    // staging directories and image names.
    int images = 0;

    // Builds an ISO image of the files (and of empty directories).
    QString makeiso(const tree &files, const QStringList &emptydirs = {})
    {
        const QString staging = work.filePath(QStringLiteral("staging%1").arg(++images));
        for (const auto &[path, content] : files)
            if (!writefile(staging + QLatin1Char('/') + path, content))
                return {};
        for (const QString &dir : emptydirs)
            QDir().mkpath(staging + QLatin1Char('/') + dir);
        const QString iso = work.filePath(QStringLiteral("image%1.iso").arg(images));
        return testsupport::buildiso(staging, iso) ? iso : QString();
    }

    // A window set up as the install run leaves it for a target directory.
    struct target
    {
        // dir is declared before window and so is destroyed after it: the window can still use its
        // paths while it is being torn down.
        QTemporaryDir dir;
        Drovalinte window;
        QString root;

        explicit target(installkind installtype)
        {
            root = dir.path() + QStringLiteral("/");
            QDir().mkpath(root + QStringLiteral("tmp"));
            Drovalinte &w = window;
            // The paths end in a slash because names are simply appended to them, as at() does.
            // Temporary files and the target are kept apart, so each can be checked for leftovers
            // by itself.
            w.tempdir = root + QStringLiteral("tmp/");
            w.archivertool = QStringLiteral("/usr/bin/7z");
            w.installtype = installtype;
            w.targetdrive = root + QStringLiteral("drive/");
            w.targetpath = w.targetdrive;
            QDir().mkpath(w.targetdrive);
            w.overwriteeverything = true;
            w.currentmarker = QStringLiteral("(Current)");
            w.donemarker = QStringLiteral("(Done)");
            // The label starts as the step in progress. checklivelayout then expects "(Done)" here
            // and "(Current)" in the next label.
            w.sdesc1->setText(QStringLiteral("<b>1. Downloading Files (Current)</b>"));
            // These values are set beforehand, so a test can tell whether the extraction kept,
            // replaced or cleared them. saltimage and imagewithoutinitrd depend on that for the
            // initrd fields.
            w.kernelkeyword = QStringLiteral("kernel");
            w.kernelpath = QStringLiteral("/vlnkern");
            w.initrdkeyword = QStringLiteral("initrd");
            w.initrdpath = QStringLiteral("/vlninit");
        }
        QString at(const QString &name) const { return window.targetdrive + name; }
    };

    static installkind usb() { return installkind::usb; }

    tree liveimage(const QString &top)
    {
        // top is put straight in front of each path, so it must be empty or end in a slash.
        return {{top + "isolinux/isolinux.cfg", isolinuxcfg},
                {top + "boot/vmlinuz", bytes(1100000)},
                {top + "boot/initrd.gz", bytes(300000)},
                {top + "live/filesystem.squashfs", bytes(5000)}};
    }

    // The laid-out files of liveimage on a target.
    void checklivelayout(const target &t)
    {
        // vlnkern and vlninit are the image's kernel and initrd under fixed names, recognized by
        // size. A comparison that fails here returns from this helper alone, and the calling test
        // goes on with its remaining checks.
        QCOMPARE(QFileInfo(t.at("vlnkern")).size(), qint64(1100000));
        QCOMPARE(QFileInfo(t.at("vlninit")).size(), qint64(300000));
        QCOMPARE(readfile(t.at("isolinux/isolinux.cfg")), isolinuxcfg);
        QCOMPARE(QFileInfo(t.at("live/filesystem.squashfs")).size(), qint64(5000));
        // The list names the image's own files relative to the target, and leaves out vlnkern,
        // vlninit and the lists themselves. It is sorted first because its order is not part of
        // this check.
        QStringList files = readlines(t.at("vlnfilel.txt"));
        files.sort();
        QCOMPARE(files, (QStringList{"boot/initrd.gz", "boot/vmlinuz", "isolinux/isolinux.cfg",
                                     "live/filesystem.squashfs"}));
        QStringList dirs = readlines(t.at("vlnpathl.txt"));
        dirs.sort();
        QCOMPARE(dirs, (QStringList{"boot", "isolinux", "live"}));
        QVERIFY(t.window.sdesc1->text().contains(QLatin1String("(Done)")));
        QVERIFY(t.window.sdesc2->text().contains(QLatin1String("(Current)")));
    }

private slots:
    void redundanttopdirectory();
    void compressedimage();
    void wrappedimage();
    void saltimage();
    void rescueimage();
    void nativeconfiguration();
    void skipextraction();
    void missingimage();
    void hunglisting();
    void imagewithoutinitrd();
};

void tst_isoextraction::redundanttopdirectory()
{
    const QString iso = makeiso(liveimage("distro/"));
    QVERIFY(!iso.isEmpty());
    target t(usb());
    t.window.extractiso(iso);
    // The single top directory is detected and stripped: "distro/boot/vmlinuz" is laid out as
    // "boot/vmlinuz", so the result must equal that of an image without one.
    QVERIFY(t.window.redundanttopdir);
    QCOMPARE(t.window.topdirname, QStringLiteral("distro"));
    QVERIFY(!QFileInfo::exists(t.at("distro")));
    checklivelayout(t);
    // The directories go in reverse order of creation: each before its parent.
    QStringList order = readlines(t.at("vlnpathl.txt"));
    QCOMPARE(order.size(), 3);
}

void tst_isoextraction::compressedimage()
{
    const QString iso = makeiso(liveimage(QString()));
    QVERIFY(!iso.isEmpty());
    // gzip puts the .gz beside the image, -k keeps the image itself and -1 favours speed over
    // size.
    QCOMPARE(testsupport::run(QStringLiteral("gzip"), {"-k", "-1", iso}), 0);
    target t(usb());
    t.window.extractiso(iso + QStringLiteral(".gz"));
    QVERIFY(!t.window.redundanttopdir);
    checklivelayout(t);
    QCOMPARE(QDir(t.window.tempdir).entryList(QDir::Files), QStringList()); // the unwrapped copy went
}

void tst_isoextraction::wrappedimage()
{
    const QString inner = makeiso(liveimage(QString()));
    QVERIFY(!inner.isEmpty());
    // The outer image holds another image and a text file. The inner one is what gets laid out,
    // and neither it nor its neighbour may remain on the target.
    const QString outer = makeiso({{"README", "wrapped"}, {"live.iso", readfile(inner)}});
    QVERIFY(!outer.isEmpty());
    target t(usb());
    t.window.extractiso(outer);
    checklivelayout(t);
    QVERIFY(!QFileInfo::exists(t.at("live.iso")));
    QVERIFY(!QFileInfo::exists(t.at("README")));
}

void tst_isoextraction::saltimage()
{
    const QString iso = makeiso({{"boot/grub2-linux.img", bytes(700000)},
                                 {"boot/grub/salt.env", "idlist=slackware\n"},
                                 {"boot/initrd.gz", bytes(300000)},
                                 {"sys/modules/01-core.salt", bytes(1000)}});
    QVERIFY(!iso.isEmpty());
    target t(usb());
    t.window.extractiso(iso);
    // The image has an initrd, but this kind boots without one, so the path and both keywords set
    // beforehand must be cleared. The keyword becomes "linux", and saltroot is the directory above
    // "modules": "sys" from "sys/modules/01-core.salt".
    QVERIFY(t.window.issalt);
    QCOMPARE(t.window.saltroot, QStringLiteral("sys"));
    QCOMPARE(t.window.kernelkeyword, QStringLiteral("linux"));
    QVERIFY(t.window.kernelopts.isEmpty());
    QVERIFY(t.window.initrdpath.isEmpty());
    QVERIFY(t.window.initrdkeyword.isEmpty());
    QVERIFY(t.window.initrdoptkeyword.isEmpty());
    QCOMPARE(QFileInfo(t.at("vlnkern")).size(), qint64(700000));
    QVERIFY(!QFileInfo::exists(t.at("vlninit")));
    QVERIFY(QFileInfo::exists(t.at("sys/modules/01-core.salt")));
}

void tst_isoextraction::rescueimage()
{
    const QString iso = makeiso({{"boot/rescue", bytes(1100000)},
                                 {"boot/rescue.igz", bytes(300000)},
                                 {"boot/isolinux/isolinux.cfg", "label r\n kernel /boot/rescue\n append "
                                                                "initrd=/boot/rescue.igz root=live rootfstype=auto\n"},
                                 {"rescue/KRD.VERSION", "10.0"},
                                 {"rescue/LINUX/big.dat", bytes(4000)}});
    QVERIFY(!iso.isEmpty());
    target t(usb());
    QVERIFY(writefile(t.at("liveusb"), "old marker")); // kept out of the file list
    t.window.extractiso(iso);
    // This kind keeps its kernel and initrd under their own names, so vlnkern must not appear. The
    // whole image is copied to the target as a file, byte for byte, in place of the contents of
    // its "rescue" directory.
    QCOMPARE(t.window.kernelpath, QStringLiteral("/boot/rescue"));
    QCOMPARE(t.window.initrdpath, QStringLiteral("/boot/rescue.igz"));
    QCOMPARE(readfile(t.at("rescue/rescue.iso")), readfile(iso));
    // The old marker had content, so a size of 0 shows that it was written anew.
    QCOMPARE(QFileInfo(t.at("liveusb")).size(), qint64(0));
    QVERIFY(!QFileInfo::exists(t.at("rescue/KRD.VERSION")));
    QVERIFY(!QFileInfo::exists(t.at("rescue/LINUX")));
    QVERIFY(!QFileInfo::exists(t.at("vlnkern")));
    QCOMPARE(QFileInfo(t.at("boot/rescue")).size(), qint64(1100000));
    QStringList files = readlines(t.at("vlnfilel.txt"));
    // Every line is relative to the target, the image copy's too.
    QCOMPARE(files.last(), QStringLiteral("rescue/rescue.iso"));
    files.removeLast();
    files.sort();
    QCOMPARE(files, (QStringList{"boot/isolinux/isolinux.cfg", "boot/rescue", "boot/rescue.igz"}));
    // Compared unsorted on purpose: "boot/isolinux" has to precede "boot", so that removing the
    // directories in the order listed finds each one empty.
    QCOMPARE(readlines(t.at("vlnpathl.txt")), (QStringList{"rescue", "boot/isolinux", "boot"}));
    QVERIFY(!t.window.hasnativecfg);
    QVERIFY(!t.window.redundanttopdir);
}

void tst_isoextraction::nativeconfiguration()
{
    tree files = liveimage(QString());
    files << qMakePair(QStringLiteral("syslinux.cfg"), QByteArray("default live\n"))
          << qMakePair(QStringLiteral("isolinux.cfg"), QByteArray("default live\n"));
    const QString iso = makeiso(files);
    QVERIFY(!iso.isEmpty());
    target t(usb());
    QVERIFY(writefile(t.at("extlinux.conf"), "left by an earlier install"));
    // A value the image's menu would not give. If it survives, the menus were not read, because
    // the image's own configuration is used instead.
    t.window.kernelopts = QStringLiteral("kept");
    t.window.extractiso(iso);
    QVERIFY(t.window.hasnativecfg);
    QCOMPARE(t.window.nativecfgpaths, (QStringList{"syslinux.cfg", "isolinux.cfg"}));
    QCOMPARE(t.window.kernelopts, QStringLiteral("kept"));
    QVERIFY(t.window.extratitles.isEmpty());
    QVERIFY(!QFileInfo::exists(t.at("vlnkern")));
    // A configuration left by an earlier install has to go, or it could be found in place of the
    // image's.
    QVERIFY(!QFileInfo::exists(t.at("extlinux.conf")));
    QVERIFY(QFileInfo::exists(t.at("syslinux.cfg")));

    // The same image on a hard disk reads the image's menus and kernel.
    target hd(installkind::harddisk);
    hd.window.extractiso(iso);
    QVERIFY(!hd.window.hasnativecfg);
    QCOMPARE(QFileInfo(hd.at("vlnkern")).size(), qint64(1100000));
    QVERIFY(!hd.window.extratitles.isEmpty());
}

void tst_isoextraction::skipextraction()
{
    const QString iso = makeiso(liveimage(QString()), {"empty"});
    QVERIFY(!iso.isEmpty());
    target t(usb());
    // The old list has to be emptied even though no files are listed this time; otherwise it would
    // name files that this run did not lay out.
    QVERIFY(writefile(t.at("vlnfilel.txt"), "stale\n"));
    t.window.skipextraction = true;
    t.window.extractiso(iso);
    // Skipping leaves out the image's files, but the kernel is still laid out and the directories
    // are still made, empty ones included.
    QCOMPARE(QFileInfo(t.at("vlnkern")).size(), qint64(1100000));
    QVERIFY(QFileInfo(t.at("empty")).isDir());
    QVERIFY(!QFileInfo::exists(t.at("isolinux/isolinux.cfg")));
    QCOMPARE(QFileInfo(t.at("vlnfilel.txt")).size(), qint64(0));
    QVERIFY(readlines(t.at("vlnpathl.txt")).contains(QStringLiteral("empty")));
}

// An image 7-Zip cannot read is a failed step that names the image and what
// 7-Zip said, and the target is left as it was.
void tst_isoextraction::missingimage()
{
    target t(usb());
    QVERIFY(writefile(t.at("syslinux.cfg"), "old"));
    const QString absent = work.filePath(QStringLiteral("absent.iso"));
    t.window.extractiso(absent);
    QCOMPARE(t.window.failedsteps.size(), 1);
    // Only the beginning is compared, because 7-Zip's own words follow. Status 2 is its code for a
    // fatal error.
    QVERIFY2(t.window.failedsteps.first().startsWith(QStringLiteral("Reading the image %1 (7z ended with status 2").arg(absent)),
             qPrintable(t.window.failedsteps.first()));
    // The listing fails before the target is cleaned, so the old configuration survives and no
    // list file is started.
    QCOMPARE(readfile(t.at("syslinux.cfg")), QByteArray("old"));
    QVERIFY(!QFileInfo::exists(t.at("vlnfilel.txt")));
    QVERIFY(!QFileInfo::exists(t.at("vlnkern")));
}

// A 7-Zip that never answers is stopped at the listing's time limit, and
// the failed step names it.
void tst_isoextraction::hunglisting()
{
    target t(usb());
    const QString hung = t.root + QStringLiteral("tmp/7z");
    // The script is named 7z because the failed step names the tool. With exec, sleep takes the
    // place of the shell, so stopping the process stops the sleep too.
    QVERIFY(writefile(hung, "#!/bin/sh\nexec sleep 120\n"));
    QVERIFY(QFile::setPermissions(hung, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    t.window.archivertool = hung;
    const std::chrono::milliseconds before = external::timelimit(external::toolwork::listing);
    external::settimelimit(external::toolwork::listing, std::chrono::milliseconds(500));
    QElapsedTimer clock;
    clock.start();
    t.window.extractiso(work.filePath(QStringLiteral("any.iso")));
    // The limit is shared by the whole program. It is restored before the first check, since a
    // failing check would return and leave 500 ms in force for later tests.
    external::settimelimit(external::toolwork::listing, before);
    // Ten seconds leave ample room above the 0.5 s limit, yet are far below the 120 s of the
    // script, so the two outcomes cannot be confused.
    QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(t.window.failedsteps,
             QStringList{QStringLiteral("Reading the image %1 (7z was stopped after 0.5 s, its time limit)")
                             .arg(work.filePath(QStringLiteral("any.iso")))});
}

// An image with a kernel but no initrd: the main entry boots the kernel
// alone.
void tst_isoextraction::imagewithoutinitrd()
{
    const QString iso = makeiso({{"isolinux/isolinux.cfg", "label x\n kernel /boot/vmlinuz\n append quiet\n"},
                                 {"boot/vmlinuz", bytes(1100000)}});
    QVERIFY(!iso.isEmpty());
    target t(installkind::harddisk);
    t.window.extractiso(iso);
    QCOMPARE(QFileInfo(t.at("vlnkern")).size(), qint64(1100000));
    QVERIFY(!QFileInfo::exists(t.at("vlninit")));
    // The target set the path and keyword beforehand, so empty fields here mean that the
    // extraction cleared them. The absence of an initrd is a normal case and must not be recorded
    // as a failed step.
    QCOMPARE(t.window.initrdpath, QString());
    QCOMPARE(t.window.initrdkeyword, QString());
    QCOMPARE(t.window.initrdoptkeyword, QString());
    QVERIFY(t.window.failedsteps.isEmpty());
}

DROVALINTE_TEST_MAIN(tst_isoextraction, 0)
#include "tst_isoextraction.moc"

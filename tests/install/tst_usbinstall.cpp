// USB boot-loader set-up: the menu text, the rewriting of an image's own
// configuration, the boot loader's configuration search, the partition-table
// checks, and the window's set-up on a loop disk.  Booting the result is the
// boot tests' part (tests/system/boot-case.sh).
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "app/drovalinte.h"
#include "install/drives.h"
#include "install/usbinstall.h"
#include "support/testsupport.h"

namespace {

// Searches just these four directories, not PATH, because an ordinary PATH often lacks the sbin
// ones. The answer is an empty string when the tool is in none of them.
QString tool(const QString &name)
{
    return QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"),
                                                 QStringLiteral("/usr/bin"), QStringLiteral("/bin")});
}

// Reads the whole file, or at most count bytes when count is not negative. A file that cannot be
// opened gives an empty array, the same as an empty file. It serves plain files, block devices and
// Qt resources alike.
QByteArray readall(const QString &path, qint64 count = -1)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return count < 0 ? file.readAll() : file.read(count);
}

using testsupport::writefile;

QByteArray resource(const QString &name)
{
    return readall(QStringLiteral(":/") + name);
}

// The first line is the one place that names vesamenu.c32, so adapting the text changes that line
// and leaves "label one" to show that the rest was kept. It is plain ASCII, so the Latin-1
// conversions in nativeconfig() lose nothing.
const QString vesamenuconfig = QStringLiteral(
    "ui vesamenu.c32\n"
    "menu title Image Menu\n"
    "label one\n"
    "  kernel /boot/vmlinuz\n"
    "  append initrd=/boot/initrd.gz quiet\n");

} // namespace

class tst_usbinstall : public QObject
{
    Q_OBJECT

private slots:
    void generatedmenu_data();
    void generatedmenu();
    void configpaths_data();
    void configpaths();
    void rewritemenuline_data();
    void rewritemenuline();
    void loadedconfig_data();
    void loadedconfig();
    void activeflag_data();
    void activeflag();
    void bootsectormark();

    void initTestCase();
    void cleanupTestCase();
    void setupbootsdiskandmenu();
    void refusespartitionasdisk();
    void bootflag_data();
    void bootflag();
    void bootcodereachesdisk();
    void nativeconfig_data();
    void nativeconfig();

private:
    // Holds the disk image, the mount point and the unpacked tools. It is removed when the test
    // object goes, which is after cleanupTestCase() has unmounted the partition.
    QTemporaryDir work;
    QString loop;
    QString partition;
    QString mountpoint;

    void prepare(Drovalinte &window) const;
};

// ---- texts ----------------------------------------------------------------

void tst_usbinstall::generatedmenu_data()
{
    QTest::addColumn<QStringList>("main");  // kernel, initrd keyword, initrd, options
    QTest::addColumn<QStringList>("entry"); // kernel, initrd, title, params (empty: none)
    QTest::addColumn<QString>("text");
    // The part every generated menu begins with, so that the rows spell out just what depends on
    // their fields.
    const QString head = QStringLiteral("default menu.c32\nprompt 0\nmenu title Drovalinte\ntimeout 100\n\n"
                                        "label drovalintedefault\nmenu label Default\n");
    // The keyword and the initrd path are joined without a space, "initrd=" and "/vlninit" giving
    // "initrd=/vlninit". The options follow after one space.
    QTest::newRow("worked example")
        << QStringList{"/vlnkern", "initrd=", "/vlninit", "quiet splash"}
        << QStringList{"/casper/vmlinuz", "/casper/initrd.lz", "Safe mode", "noapic"}
        << head + "kernel /vlnkern\nappend initrd=/vlninit quiet splash\n\n"
                  "label vlnentry0\nmenu label Safe mode\nkernel /casper/vmlinuz\n"
                  "append initrd=/casper/initrd.lz noapic\n";
    QTest::newRow("no image entries")
        << QStringList{"/vlnkern", "initrd=", "/vlninit", "quiet"} << QStringList{}
        << head + "kernel /vlnkern\nappend initrd=/vlninit quiet\n";
    // A kernel given without an initrd: the initrd fields are empty.
    QTest::newRow("kernel alone")
        << QStringList{"/vlnkern", "", "", "console=ttyS0"} << QStringList{}
        << head + "kernel /vlnkern\nappend  console=ttyS0\n";
    // The separating spaces are written even around empty fields: "append", a space, nothing, a
    // space, nothing. That is why the expected line ends in two spaces.
    QTest::newRow("every field empty")
        << QStringList{"", "", "", ""} << QStringList{}
        << head + "kernel \nappend  \n";
    QTest::newRow("caret in a title stays")
        << QStringList{"/vlnkern", "", "", ""} << QStringList{"/k", "", "^Install", "x"}
        << head + "kernel /vlnkern\nappend  \n\nlabel vlnentry0\nmenu label ^Install\nkernel /k\nappend  x\n";
}

void tst_usbinstall::generatedmenu()
{
    QFETCH(QStringList, main);
    QFETCH(QStringList, entry);
    QFETCH(QString, text);
    menuentrylists extra;
    // An empty list stands for a menu without image entries. It has to be tested first, since at()
    // on an empty list is an error.
    if (!entry.isEmpty())
        extra.append(entry.at(0), entry.at(1), entry.at(2), entry.at(3));
    QCOMPARE(usbinstall::generatedmenu({main.at(0), main.at(1), main.at(2), main.at(3)}, extra), text);
}

void tst_usbinstall::configpaths_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("dir");
    QTest::addColumn<QString>("absdir");
    QTest::addColumn<QString>("name");
    // The name for a link beside the syslinux directory, without a final slash. It is empty when
    // the configuration lies at the top, where no such link is wanted.
    QTest::addColumn<QString>("extlinuxlink");
    // Whatever the configuration is called, the answer is syslinux.cfg in the same directory. For
    // "isolinux.cfg" that directory is the top, so no directory part is put in front.
    QTest::newRow("isolinux.cfg at the top") << "isolinux.cfg" << "/" << "/" << "syslinux.cfg" << "";
    QTest::newRow("extlinux.conf at the top") << "extlinux.conf" << "/" << "/" << "syslinux.cfg" << "";
    QTest::newRow("syslinux.cfg at the top") << "syslinux.cfg" << "/" << "/" << "syslinux.cfg" << "";
    QTest::newRow("syslinux directory")
        << "syslinux/syslinux.cfg" << "syslinux/" << "/syslinux/" << "syslinux/syslinux.cfg" << "extlinux";
    QTest::newRow("boot/syslinux directory")
        << "boot/syslinux/syslinux.cfg" << "boot/syslinux/" << "/boot/syslinux/" << "boot/syslinux/syslinux.cfg"
        << "boot/extlinux";
}

void tst_usbinstall::configpaths()
{
    QFETCH(QString, path);
    QFETCH(QString, dir);
    QFETCH(QString, absdir);
    QFETCH(QString, name);
    QFETCH(QString, extlinuxlink);
    QCOMPARE(usbinstall::configdir(path), dir);
    // Takes the directory in the form configdir() answers and puts the leading slash on:
    // "syslinux/" becomes "/syslinux/", while "/" stays "/".
    QCOMPARE(usbinstall::absoluteconfigdir(dir), absdir);
    QCOMPARE(usbinstall::syslinuxname(path), name);
    QCOMPARE(usbinstall::extlinuxlinkname(dir), extlinuxlink);
}

void tst_usbinstall::rewritemenuline_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("absdir");
    QTest::addColumn<QString>("rewritten");
    QTest::newRow("ui line") << "ui vesamenu.c32" << "/" << "ui /menu.c32";
    // A path in front of the module goes with it: "/isolinux/vesamenu.c32" is replaced as a whole
    // by the new directory and menu.c32, not just its last part.
    QTest::newRow("with a path") << "default /isolinux/vesamenu.c32" << "/syslinux/" << "default /syslinux/menu.c32";
    QTest::newRow("kernel line") << "  kernel boot/vesamenu.c32" << "/boot/syslinux/" << "  kernel /boot/syslinux/menu.c32";
    QTest::newRow("any character before c32") << "ui vesamenu-c32" << "/" << "ui /menu.c32";
    // Every occurrence in the line is replaced, and the path taken away reaches back no further
    // than the preceding space, so "b" survives.
    QTest::newRow("two in a line") << "a vesamenu.c32 b x/vesamenu.c32" << "/" << "a /menu.c32 b /menu.c32";
    QTest::newRow("case matters") << "UI VESAMENU.C32" << "/" << "UI VESAMENU.C32";
    QTest::newRow("no module") << "menu title vesamenu" << "/" << "menu title vesamenu";
    QTest::newRow("plain menu.c32 stays") << "ui menu.c32" << "/" << "ui menu.c32";
}

void tst_usbinstall::rewritemenuline()
{
    QFETCH(QString, line);
    QFETCH(QString, absdir);
    QFETCH(QString, rewritten);
    QCOMPARE(usbinstall::rewritemenuline(line, absdir), rewritten);
}

void tst_usbinstall::loadedconfig_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("loaded");
    // The rows fix the order of the search: the top, then boot/syslinux, then syslinux, and
    // extlinux.conf before syslinux.cfg within a directory. The order in which a row lists its
    // files has no influence.
    QTest::newRow("generated menu") << QStringList{"syslinux.cfg"} << "syslinux.cfg";
    QTest::newRow("extlinux.conf first in a directory")
        << QStringList{"syslinux.cfg", "extlinux.conf"} << "extlinux.conf";
    QTest::newRow("top before the directories")
        << QStringList{"syslinux/syslinux.cfg", "syslinux.cfg"} << "syslinux.cfg";
    QTest::newRow("boot/syslinux before syslinux")
        << QStringList{"syslinux/syslinux.cfg", "boot/syslinux/syslinux.cfg"} << "boot/syslinux/syslinux.cfg";
    QTest::newRow("an image's extlinux.conf beside its syslinux.cfg")
        << QStringList{"syslinux/syslinux.cfg", "syslinux/extlinux.conf"} << "syslinux/extlinux.conf";
    QTest::newRow("isolinux.cfg is not read") << QStringList{"isolinux.cfg", "isolinux/isolinux.cfg"} << "";
    QTest::newRow("nothing") << QStringList{} << "";
}

void tst_usbinstall::loadedconfig()
{
    QFETCH(QStringList, existing);
    QFETCH(QString, loaded);
    // The search asks a function whether a path exists, so a list can stand in for the drive here,
    // and nativeconfig() can put the same question to real files.
    QCOMPARE(usbinstall::loadedconfig([&](const QString &path) { return existing.contains(path); }), loaded);
}

void tst_usbinstall::activeflag_data()
{
    QTest::addColumn<QByteArray>("sector");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("answer"); // 1 active, 0 not, -1 nothing to say
    // A master boot record: four partition entries of 16 bytes from offset 446, each with its
    // active flag in byte 0 and its type in byte 4, and the signature 55 AA at 510. Entry 1 is
    // left inactive; entry 2, at 446 + 16 = 462, is active.
    QByteArray table(512, '\0');
    table[446 + 4] = char(0x0c);
    table[446 + 16] = char(0x80);
    table[446 + 16 + 4] = char(0x83);
    table[510] = char(0x55);
    table[511] = char(0xAA);
    // A copy of its own as soon as it is written to, so the changes here and in nosignature do not
    // reach the rows that use table.
    QByteArray gpt = table;
    gpt[446 + 4] = char(0xEE);
    QByteArray nosignature = table;
    nosignature[511] = 0;
    QTest::newRow("inactive first") << table << 1 << 0;
    QTest::newRow("active second") << table << 2 << 1;
    // The table has four entries. A fifth would begin at 446 + 4 * 16 = 510, on the signature, so
    // the number must be refused before an offset is worked out from it.
    QTest::newRow("logical partition") << table << 5 << -1;
    QTest::newRow("number zero") << table << 0 << -1;
    // Entry 2 still carries its active flag. The type of entry 1 alone makes the answer "nothing
    // to say", because on a GPT disk this table does not describe the real partitions.
    QTest::newRow("protective GPT entry") << gpt << 2 << -1;
    QTest::newRow("no boot signature") << nosignature << 2 << -1;
    QTest::newRow("short read") << table.left(100) << 1 << -1;
}

void tst_usbinstall::activeflag()
{
    QFETCH(QByteArray, sector);
    QFETCH(int, number);
    QFETCH(int, answer);
    const std::optional<bool> flag = usbinstall::activeflag(sector, number);
    // Folds the optional into one number, so that "no answer" can be told from "not active" in a
    // table column.
    QCOMPARE(flag.has_value() ? int(*flag) : -1, answer);
}

// The mark is the eight-byte name at offset 3 of the boot sector. Each name used here has eight
// characters, so replace() keeps the sector at 512 bytes.
void tst_usbinstall::bootsectormark()
{
    QByteArray sector(512, '\0');
    sector.replace(3, 8, "mkfs.fat");
    QVERIFY(!usbinstall::hassyslinuxbootsector(sector));
    sector.replace(3, 8, "SYSLINUX");
    QVERIFY(usbinstall::hassyslinuxbootsector(sector));
    sector.replace(3, 8, "EXTLINUX");
    QVERIFY(usbinstall::hassyslinuxbootsector(sector));
    // An unreadable device gives readall() an empty array, so a sector without any bytes has to
    // answer false.
    QVERIFY(!usbinstall::hassyslinuxbootsector(QByteArray()));
}

// ---- the window's set-up on a loop disk -----------------------------------

void tst_usbinstall::initTestCase()
{
    QVERIFY(work.isValid());
    const QString image = work.filePath(QStringLiteral("disk.img"));
    QFile file(image);
    // Sets the length to 48 MiB without writing data, which leaves the image sparse on file
    // systems that support it.
    QVERIFY(file.open(QIODevice::WriteOnly) && file.resize(48 * 1024 * 1024));
    file.close();
    QString out;
    // One partition of type 83 from 1 MiB to the end of the disk. It takes the first table entry,
    // which is why bootflag() asks for partition 1.
    QCOMPARE(testsupport::run(tool(QStringLiteral("sfdisk")), {QStringLiteral("-q"), image}, &out, "1M,,83\n"), 0);
    QCOMPARE(testsupport::run(QStringLiteral("losetup"), {QStringLiteral("-f"), QStringLiteral("--show"), image}, &loop), 0);
    // losetup prints the device name with a line end, which would otherwise land in the middle of
    // the partition's name.
    loop = loop.trimmed();
    // Tells the kernel about the partitions, since attaching an image with these options does not
    // by itself make it read the table.
    QCOMPARE(testsupport::run(QStringLiteral("partx"), {QStringLiteral("-a"), loop}, &out), 0);
    partition = loop + QStringLiteral("p1");
    // The device node may appear a moment after partx returns, so this polls for it instead of
    // checking once.
    QTRY_VERIFY(QFileInfo::exists(partition));
    QCOMPARE(testsupport::run(tool(QStringLiteral("mkfs.ext4")), {QStringLiteral("-q"), QStringLiteral("-F"), partition}, &out), 0);
    mountpoint = work.filePath(QStringLiteral("usb"));
    QVERIFY(QDir().mkpath(mountpoint));
    QCOMPARE(testsupport::run(QStringLiteral("mount"), {partition, mountpoint}, &out), 0);
}

void tst_usbinstall::cleanupTestCase()
{
    // Runs even when the set-up failed. An empty name means no loop device was attached, so there
    // is nothing to undo.
    if (loop.isEmpty())
        return;
    // Goes backwards through the set-up: a mounted partition is busy and cannot be removed, and
    // the loop device goes last. The results are not checked, so one failing step does not keep
    // the next from being tried.
    testsupport::run(QStringLiteral("umount"), {mountpoint});
    testsupport::run(QStringLiteral("partx"), {QStringLiteral("-d"), loop});
    testsupport::run(QStringLiteral("losetup"), {QStringLiteral("-d"), loop});
}

// Fills in what the window's controls and the earlier install steps would have set. Both installer
// paths point into the work directory, where installtousb() puts the programs. The four extra
// lists are parallel: the same index in each makes up one menu entry.
void tst_usbinstall::prepare(Drovalinte &window) const
{
    window.overwriteeverything = true;
    window.blkidtool = tool(QStringLiteral("blkid"));
    window.sfdisktool = tool(QStringLiteral("sfdisk"));
    window.syslinuxtool = work.filePath(QStringLiteral("bin/vlnsylnx"));
    window.extlinuxtool = work.filePath(QStringLiteral("bin/vlnexlnx"));
    QDir().mkpath(work.filePath(QStringLiteral("bin")));
    window.targetpartition = partition;
    window.targetdisk = drives::wholedisk(partition);
    // Ends in a slash because file names are appended to it directly.
    window.targetpath = mountpoint + QLatin1Char('/');
    window.kernelpath = QStringLiteral("/vlnkern");
    window.initrdpath = QStringLiteral("/vlninit");
    window.initrdoptkeyword = QStringLiteral("initrd=");
    window.kernelopts = QStringLiteral("console=ttyS0");
    window.extrakernels = {QStringLiteral("/boot/vmlinuz")};
    window.extrainitrds = {QStringLiteral("/boot/initrd.gz")};
    window.extratitles = {QStringLiteral("Live")};
    window.extraparams = {QStringLiteral("quiet")};
}

void tst_usbinstall::setupbootsdiskandmenu()
{
    Drovalinte window;
    prepare(window);
    // Checked before anything is installed: the whole disk worked out from the partition has to be
    // the loop device and no other disk of the machine.
    QCOMPARE(window.targetdisk, loop);
    // A stale extlinux.conf would be read before the new menu.
    QVERIFY(writefile(mountpoint + QStringLiteral("/extlinux.conf"), "default old\n"));
    // The first sector holds both the boot code and the partition table with its active flag, so
    // one comparison covers both.
    const QByteArray before = readall(loop, 512);

    const bool done = window.installtousb();

    // prepare() does not set this; installtousb() has to find it out from the ext4 partition.
    QVERIFY(window.targetisext);
    // Files in Qt resources are read-only and not executable, so the permission has to be added
    // after unpacking.
    QCOMPARE(QFileInfo(window.extlinuxtool).permissions() & QFileDevice::ExeOther, QFileDevice::ExeOther);
    QCOMPARE(readall(window.extlinuxtool), resource(QStringLiteral("vlnexlnx")));
    QCOMPARE(readall(window.syslinuxtool), resource(QStringLiteral("vlnsylnx")));

    // This machine's kernel refuses the boot-sector write to a mounted
    // partition, so extlinux fails here: the disk is then left alone, no
    // boot flag and no boot code for a partition that cannot start (the
    // boot tests see them written after an installer that succeeded).
    QCOMPARE(readall(loop, 512), before);

    const QByteArray menu = readall(mountpoint + QStringLiteral("/syslinux.cfg"));
    menuentrylists extra;
    extra.append(QStringLiteral("/boot/vmlinuz"), QStringLiteral("/boot/initrd.gz"), QStringLiteral("Live"), QStringLiteral("quiet"));
    // The file ends with one line end more than the generated text.
    QCOMPARE(QString::fromLatin1(menu),
             usbinstall::generatedmenu({"/vlnkern", "initrd=", "/vlninit", "console=ttyS0"}, extra) + "\n");
    // On an ext partition the same menu is written under both names, and the stale file from above
    // is gone.
    QCOMPARE(readall(mountpoint + QStringLiteral("/extlinux.conf")), menu);
    for (const char *module : {"menu.c32", "libutil.c32", "libcom32.c32"})
        QCOMPARE(readall(mountpoint + QLatin1Char('/') + QLatin1String(module)), resource(QLatin1String(module)));

    // The failed installer is reported.
    QVERIFY(!done);
    // The failure says which tool failed and what it said.
    QVERIFY2(window.usbinstallfailure.startsWith(
                 window.tr("Installing the boot loader to %1 (vlnexlnx ended with status ").arg(partition)),
             qPrintable(window.usbinstallfailure));
}

void tst_usbinstall::refusespartitionasdisk()
{
    Drovalinte window;
    prepare(window);
    // A disk named wrongly (a partition): nothing is written to it.
    window.targetdisk = partition;
    // With x appended, the supposed disk name is a prefix of the partition name, as in
    // /dev/loop0p1x and /dev/loop0p1. Comparing the beginnings would therefore accept the pair.
    window.targetpartition = partition + QStringLiteral("x");
    const QByteArray before = readall(partition, 512);
    QVERIFY(!window.installtousb());
    QCOMPARE(readall(partition, 512), before);
    QVERIFY2(!window.usbinstallfailure.isEmpty(), "no failure named");
}

void tst_usbinstall::bootflag_data()
{
    QTest::addColumn<bool>("withsfdisk");
    QTest::newRow("sfdisk") << true;
    QTest::newRow("fdisk, no sfdisk") << false;
}

void tst_usbinstall::bootflag()
{
    QFETCH(bool, withsfdisk);
    Drovalinte window;
    prepare(window);
    if (!withsfdisk)
        window.sfdisktool.clear();
    // Clear the flag first, straight in the table.
    {
        QFile disk(loop);
        QVERIFY(disk.open(QIODevice::ReadWrite | QIODevice::ExistingOnly));
        QVERIFY(disk.seek(446));
        QCOMPARE(disk.write(QByteArray(1, '\0')), 1);
    }
    QCOMPARE(usbinstall::activeflag(readall(loop, 512), 1), std::optional<bool>(false));
    QCOMPARE(window.setbootflag(), QString());
    QCOMPARE(usbinstall::activeflag(readall(loop, 512), 1), std::optional<bool>(true));
    // Set already: still answers success (sfdisk sets it again, fdisk leaves it).
    QCOMPARE(window.setbootflag(), QString());
    QCOMPARE(usbinstall::activeflag(readall(loop, 512), 1), std::optional<bool>(true));
}

// The disk is a loop device over disk.img: what reaches the disk is in the
// image file.  The mounted partition keeps the disk open, so nothing but
// the boot code's own flush takes it there.
void tst_usbinstall::bootcodereachesdisk()
{
    Drovalinte window;
    prepare(window);
    const QString image = work.filePath(QStringLiteral("disk.img"));
    const QByteArray code = resource(QStringLiteral("mbr.bin"));
    QCOMPARE(code.size(), 440);
    const QByteArray before = readall(image, 512);
    QVERIFY(before.left(440) != code);

    QCOMPARE(window.writebootcode(), QString());
    const QByteArray after = readall(image, 512);
    QCOMPARE(after.left(440), code);
    QCOMPARE(after.mid(440), before.mid(440)); // the partition table is kept

    // A disk that is not there: the system's reason.
    window.targetdisk = work.filePath(QStringLiteral("no-such-disk"));
    QCOMPARE(window.writebootcode(), QStringLiteral("No such file or directory"));
    QVERIFY(!QFileInfo::exists(window.targetdisk));
}

void tst_usbinstall::nativeconfig_data()
{
    QTest::addColumn<bool>("ext");
    QTest::addColumn<QStringList>("paths");         // nativecfgpaths
    QTest::addColumn<QStringList>("imagefiles");    // other configurations the image brings
    QTest::addColumn<QStringList>("adapted");       // files that must read /<dir>/menu.c32
    QTest::addColumn<QStringList>("untouched");     // files left as the image had them
    // An empty string is the top of the drive; the others end in a slash, so a module name can
    // follow directly.
    QTest::addColumn<QStringList>("moduledirs");    // where menu.c32 and its libraries go
    QTest::newRow("isolinux.cfg at the top, FAT")
        << false << QStringList{"isolinux.cfg"} << QStringList{} << QStringList{"syslinux.cfg"}
        << QStringList{"isolinux.cfg"} << QStringList{""};
    // Compared with the FAT row, an ext drive gets the configuration under extlinux.conf as well.
    // The image's isolinux.cfg is the source and stays as it was.
    QTest::newRow("isolinux.cfg at the top, ext")
        << true << QStringList{"isolinux.cfg"} << QStringList{}
        << QStringList{"syslinux.cfg", "extlinux.conf"} << QStringList{"isolinux.cfg"} << QStringList{""};
    // The third path is the second file again, reached through the link extlinux that points to
    // the syslinux directory.
    QTest::newRow("syslinux directory, ext")
        << true << QStringList{"syslinux/syslinux.cfg"} << QStringList{}
        << QStringList{"syslinux/syslinux.cfg", "syslinux/extlinux.conf", "extlinux/extlinux.conf"}
        << QStringList{} << QStringList{"syslinux/"};
    // The extlinux.conf is not among the paths given to the window, but the boot loader reads it
    // before syslinux.cfg, so it must be adapted too.
    QTest::newRow("image's extlinux.conf beside it, FAT")
        << false << QStringList{"syslinux/syslinux.cfg"} << QStringList{"syslinux/extlinux.conf"}
        << QStringList{"syslinux/syslinux.cfg", "syslinux/extlinux.conf"} << QStringList{} << QStringList{"syslinux/"};
    // Each file must name the directory it lies in, and each of the two directories needs its own
    // set of modules.
    QTest::newRow("boot/syslinux and the top")
        << false << QStringList{"boot/syslinux/syslinux.cfg", "syslinux.cfg"} << QStringList{}
        << QStringList{"boot/syslinux/syslinux.cfg", "syslinux.cfg"} << QStringList{}
        << QStringList{"boot/syslinux/", ""};
}

void tst_usbinstall::nativeconfig()
{
    QFETCH(bool, ext);
    QFETCH(QStringList, paths);
    QFETCH(QStringList, imagefiles);
    QFETCH(QStringList, adapted);
    QFETCH(QStringList, untouched);
    QFETCH(QStringList, moduledirs);
    QTemporaryDir drive;
    QVERIFY(drive.isValid());
    for (const QString &path : paths + imagefiles)
        QVERIFY(writefile(drive.filePath(path), vesamenuconfig.toLatin1()));

    Drovalinte window;
    window.overwriteeverything = true;
    window.targetpath = drive.path() + QLatin1Char('/');
    // Set by hand, because this test skips installtousb() and its directory is not a partition
    // whose type could be looked up.
    window.targetisext = ext;
    window.nativecfgpaths = paths;
    window.adaptnativeconfig();

    for (const QString &path : adapted) {
        // A file reached through the extlinux link names the syslinux directory.
        QString absdir = usbinstall::absoluteconfigdir(usbinstall::configdir(path));
        // For extlinux/extlinux.conf the directory works out as /extlinux/, but the text was
        // written for /syslinux/. The other paths have no "extlinux" in their directory and stay
        // unchanged.
        absdir.replace(QStringLiteral("extlinux"), QStringLiteral("syslinux"));
        const QString text = QString::fromLatin1(readall(drive.filePath(path)));
        QVERIFY2(text.startsWith(QStringLiteral("ui %1menu.c32\n").arg(absdir)),
                 qPrintable(path + ": " + text));
        QVERIFY2(text.contains(QStringLiteral("label one")), qPrintable(path));
    }
    for (const QString &path : untouched)
        QCOMPARE(QString::fromLatin1(readall(drive.filePath(path))), vesamenuconfig);
    for (const QString &dir : moduledirs) {
        for (const char *module : {"menu.c32", "libutil.c32", "libcom32.c32"})
            QCOMPARE(readall(drive.filePath(dir + QLatin1String(module))), resource(QLatin1String(module)));
    }
    // Whatever the boot loader reads first is one of the adapted files.
    const QString loaded = usbinstall::loadedconfig([&](const QString &p) { return QFile::exists(drive.filePath(p)); });
    // Also fails when the search finds nothing, since the empty answer is not in the list.
    QVERIFY2(adapted.contains(loaded), qPrintable(loaded));
}

DROVALINTE_TEST_MAIN(tst_usbinstall, testsupport::PrivateMounts)
#include "tst_usbinstall.moc"

// Drives and devices: the parsers on real tool output, and the window's
// members on loop-device partitions listed through a private /dev/disk/by-id/.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "app/drovalinte.h"
#include "install/drives.h"
#include "support/testsupport.h"

namespace {

// The search covers just these four directories, in this order, and not PATH, so tools kept in the
// sbin directories are found for a caller whose PATH lacks them. The result is empty when none of
// them holds the program.
QString tool(const QString &name)
{
    return QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"),
                                                 QStringLiteral("/usr/bin"), QStringLiteral("/bin")});
}

// An empty result stands for a failed run as well as for a run that printed nothing, so callers
// that need an answer check for emptiness. Trimming drops the final line feed, which lets the
// answer be used as a path at once: "/dev/loop7\n" becomes "/dev/loop7", ready for "p1".
QString runok(const QString &program, const QStringList &arguments)
{
    QString out;
    const int status = testsupport::run(program, arguments, &out);
    // The return value loses both the status and the output of a failed run; the warning is where
    // they can still be read.
    if (status != 0)
        qWarning("%s %s: status %d: %s", qPrintable(program), qPrintable(arguments.join(' ')), status,
                 qPrintable(out));
    return status == 0 ? out.trimmed() : QString();
}

// Leaves the type box with one item, which becomes the current one because the box was empty. The
// install kind travels as the item's data, not as its text: drivelistbyinstalltype() adds an item
// without data and gets no drives.
void selecttype(Drovalinte &window, installkind type)
{
    window.typeselect->clear();
    window.typeselect->addItem(type == installkind::usb ? window.tr("USB Drive") : window.tr("Hard Disk"), int(type));
}

} // namespace

// Qt Test runs the slots in the order of their declaration, and the device tests share one disk
// image with its labels. labelsanduuids() therefore stands before relabelling(), which overwrites
// STICK and EXTLABEL and does not put them back; tests further down read the current label instead
// of naming one. The parser tests touch no device and take all they need from their rows, or from
// a directory tree they build.
class tst_drives : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with the one of the same name ending in _data, and runs the test once
    // for each row that slot adds.
    void blkidvalue_data();
    void blkidvalue();
    void volidvalue();
    void fstypes_data();
    void fstypes();
    void mountpointcandidates_data();
    void mountpointcandidates();
    void placeinmounts_data();
    void placeinmounts();
    void mounteddevicefield_data();
    void mounteddevicefield();
    void removableidnames_data();
    void removableidnames();
    void wholedisk_data();
    void wholedisk();
    void partitionnumber_data();
    void partitionnumber();

    // Qt Test calls this before the first test although it is declared after the parser slots. If
    // it fails, the parser tests do not run either.
    void initTestCase();
    void cleanupTestCase();
    void drivelist();
    void drivelistbyinstalltype();
    void labelsanduuids();
    void emptydevicerunsnotool();
    void relabelling_data();
    void relabelling();
    void failedlabelling();
    void mountpoints();
    void volidinplace();
    void wholediskofloop();

private:
    QTemporaryDir work;
    QString loop;      // the whole loop device, e.g. /dev/loop7
    QString fatpart;   // its partition 1 (vfat, label STICK)
    QString extpart;   // partition 2 (ext4, label EXTLABEL)
    QString barepart;  // partition 3 (no file system)
    // Full path of the system's blkid, used both by the windows under test and by the test's own
    // read-back.
    QString blkid;
    // mkfs makes new UUIDs on each run, so these two are read from the fresh partitions and not
    // written down as constants.
    QString fatuuid;
    QString extuuid;

    void fillwindowtools(Drovalinte &window) const;
    // Asks blkid directly instead of going through the window, so that a mistake in the window's
    // own reading can't hide a mistake in its writing. Gives an empty string when the device has
    // no label.
    QString readbacklabel(const QString &device) const
    {
        return runok(blkid, {QStringLiteral("-s"), QStringLiteral("LABEL"), QStringLiteral("-o"), QStringLiteral("value"), device});
    }
};

// ---- parsers -------------------------------------------------------------

void tst_drives::blkidvalue_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("value");
    QTest::newRow("label") << "/dev/loop7p1: LABEL=\"STICK\" \n" << "STICK";
    QTest::newRow("uuid") << "/dev/loop7p1: UUID=\"6A1B-0C2D\" \n" << "6A1B-0C2D";
    QTest::newRow("type") << "/dev/loop7p2: TYPE=\"ext4\" \n" << "ext4";
    QTest::newRow("blank in label") << "/dev/sdb1: LABEL=\"MY STICK\" \n" << "MY STICK";
    // The value is what follows the last equals sign, less the quotes: from LABEL="a=b" there
    // remains b" and then b.
    QTest::newRow("equals in label") << "/dev/sdb1: LABEL=\"a=b\" \n" << "b";
    QTest::newRow("carriage return") << "/dev/sdb1: LABEL=\"X\"\r\n" << "X";
    QTest::newRow("no value") << "" << "";
    // Without an equals sign there is no value, and the device name in front must not be taken for
    // one.
    QTest::newRow("no equals") << "/dev/sdb1: \n" << "";
}

void tst_drives::blkidvalue()
{
    QFETCH(QString, output);
    QFETCH(QString, value);
    QCOMPARE(drives::blkidvalue(output), value);
}

// vol_id answers with the bare value, so only blanks and line ends are taken off, at both ends.
// The second check holds for a null and for an empty result, since QString compares the two as
// equal.
void tst_drives::volidvalue()
{
    QCOMPARE(drives::volidvalue(QStringLiteral(" STICK\r\n")), QStringLiteral("STICK"));
    QCOMPARE(drives::volidvalue(QStringLiteral("")), QString());
}

// Each answer is judged twice: whether the type can be a target at all, and whether it belongs to
// the ext family. Each type that is ext here is a target too; vfat is the one target that is not
// ext.
void tst_drives::fstypes_data()
{
    QTest::addColumn<QString>("answer");   // of vol_id -t, or of blkid -s TYPE
    QTest::addColumn<bool>("fromvolid");
    QTest::addColumn<bool>("target");
    QTest::addColumn<bool>("ext");
    QTest::newRow("vfat") << "vfat" << true << true << false;
    QTest::newRow("ext2") << "ext2" << true << true << true;
    QTest::newRow("ext3") << "ext3" << true << true << true;
    QTest::newRow("ext4") << "ext4" << true << true << true;
    // vol_id's answer may also come as a key and value line. The type is still recognised, with
    // the line feed at its end.
    QTest::newRow("vol_id line") << "ID_FS_TYPE=ext4\n" << true << true << true;
    QTest::newRow("ntfs") << "ntfs" << true << false << false;
    // Type names are compared with regard to case, so VFAT is no target although vfat is.
    QTest::newRow("upper case") << "VFAT" << true << false << false;
    QTest::newRow("empty") << "" << true << false << false;
    QTest::newRow("blkid vfat") << "/dev/sdb1: TYPE=\"vfat\" \n" << false << true << false;
    QTest::newRow("blkid ext4") << "/dev/sdb2: TYPE=\"ext4\" \n" << false << true << true;
    // Only the value counts, not the device blkid names first.
    QTest::newRow("blkid, device named ext4") << "/dev/mapper/ext4store: TYPE=\"vfat\" \n" << false << true
                                              << false;
    QTest::newRow("blkid, ntfs on a device named ext2") << "/dev/mapper/ext2old: TYPE=\"ntfs\" \n" << false
                                                        << false << false;
    QTest::newRow("blkid, no file system") << "/dev/mapper/ext4store: \n" << false << false << false;
    QTest::newRow("blkid, nothing") << "" << false << false << false;
}

// The raw answer is first brought down to the type by fstypeanswer(), which is told which tool
// spoke because the two formats differ. The two predicates then see the type alone.
void tst_drives::fstypes()
{
    QFETCH(QString, answer);
    QFETCH(bool, fromvolid);
    QFETCH(bool, target);
    QFETCH(bool, ext);
    const QString type = drives::fstypeanswer(answer, fromvolid);
    QCOMPARE(drives::istargetfstype(type), target);
    QCOMPARE(drives::isextfstype(type), ext);
}

// The expected lists hold the mount points in the order of the lines. The rows with odd paths fix
// where a path ends: at the first " on ", " type " or " (" inside it.
void tst_drives::mountpointcandidates_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("device");
    QTest::addColumn<QStringList>("mountpoints");
    const QString table = QStringLiteral(
        "sysfs on /sys type sysfs (rw,nosuid,nodev,noexec,relatime)\n"
        "/dev/sda1 on / type ext4 (rw,relatime,errors=remount-ro)\n"
        "/dev/sdb1 on /media/STICK type vfat (rw,nosuid,nodev,relatime,uid=1000)\n"
        "/dev/sdb10 on /media/TEN type ext4 (rw)\n"
        "/dev/sda1 on /srv/bound type ext4 (rw,relatime,errors=remount-ro)\n");
    QTest::newRow("first line of the device") << table << "/dev/sdb1" << QStringList{"/media/STICK"};
    // The device has to match as a whole word. A mere prefix test for /dev/sdb1 would also take
    // the line of /dev/sdb10.
    QTest::newRow("partition ten is not one") << table << "/dev/sdb10" << QStringList{"/media/TEN"};
    QTest::newRow("bind mount: both, in order") << table << "/dev/sda1" << QStringList{"/", "/srv/bound"};
    QTest::newRow("not mounted") << table << "/dev/sdc1" << QStringList{};
    // Tabs are turned into blanks before the line is taken apart, so a tab inside the path comes
    // back as a blank as well.
    QTest::newRow("tabs are blanks")
        << "/dev/sdb1\ton\t/media/with\ttab\ttype vfat (rw)\n" << "/dev/sdb1" << QStringList{"/media/with tab"};
    QTest::newRow("on inside the path")
        << "/dev/sdb1 on /media/a on b type vfat (rw)\n" << "/dev/sdb1" << QStringList{"/media/a"};
    QTest::newRow("parenthesis inside the path")
        << "/dev/sdb1 on /media/x (1) type vfat (rw)\n" << "/dev/sdb1" << QStringList{"/media/x"};
    QTest::newRow("type inside the path")
        << "/dev/sdb1 on /media/my type stick type vfat (rw)\n" << "/dev/sdb1" << QStringList{"/media/my"};
    QTest::newRow("device with blanks around")
        << "  /dev/sdb1  on /mnt type vfat (rw)\n" << "/dev/sdb1" << QStringList{"/mnt"};
    // This line has neither a type nor options: the path then runs to the end of the line, without
    // the carriage return.
    QTest::newRow("carriage return line") << "/dev/sdb1 on /mnt\r\n" << "/dev/sdb1" << QStringList{"/mnt"};
    QTest::newRow("empty output") << "" << "/dev/sdb1" << QStringList{};
}

// The parser returns the candidates without looking at the disk. Whether a candidate is a
// directory is decided later, in the window's mountpointof(), which mountpoints() tests.
void tst_drives::mountpointcandidates()
{
    QFETCH(QString, output);
    QFETCH(QString, device);
    QFETCH(QStringList, mountpoints);
    QCOMPARE(drives::mountpointcandidates(output, device), mountpoints);
}

// Each row asks which file system holds a path and what the path is called inside it. In a
// mountinfo line the fourth field is the directory of the file system that is mounted, the fifth
// is the mount point, and the source comes second after the lone dash.
void tst_drives::placeinmounts_data()
{
    QTest::addColumn<QString>("mountinfo");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("onfilesystem");
    // A host with a separate /boot, a bind mount, a name with a blank, and a
    // tmpfs stacked over an ext4 mount at the same place.
    const QString host = QStringLiteral(
        "22 1 0:21 / /sys rw,nosuid - sysfs sysfs rw\n"
        "25 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw,errors=remount-ro\n"
        "30 25 8:1 / /boot rw,relatime shared:9 - ext4 /dev/sda1 rw\n"
        "31 25 8:2 /srv/data /data rw,relatime shared:1 - ext4 /dev/sda2 rw\n"
        "32 25 8:17 / /media/my\\040stick rw - vfat /dev/sdb1 rw\n"
        "33 25 8:3 / /scratch rw - ext4 /dev/sda3 rw\n"
        "34 33 0:40 / /scratch rw - tmpfs tmpfs rw\n");
    QTest::newRow("on the root") << host << "/live/vmlinuz" << "/dev/sda2" << "/live/vmlinuz";
    QTest::newRow("in /boot") << host << "/boot/vmlinuz" << "/dev/sda1" << "/vmlinuz";
    // With nothing left after the mount point, the place is the root of the file system, written
    // "/" and not as an empty path.
    QTest::newRow("the mount point itself") << host << "/boot" << "/dev/sda1" << "/";
    // A mount point counts only when it ends at a slash or at the end of the path. /boot is a
    // prefix of /bootx as text, but the file lies on the root file system.
    QTest::newRow("a name that only begins like it") << host << "/bootx/vmlinuz" << "/dev/sda2" << "/bootx/vmlinuz";
    // The mount point /data is taken off, which leaves /live/vmlinuz, and the mounted directory
    // /srv/data is put in front: /srv/data/live/vmlinuz.
    QTest::newRow("bind mount") << host << "/data/live/vmlinuz" << "/dev/sda2" << "/srv/data/live/vmlinuz";
    // The kernel writes a blank as \040 in octal. It has to be decoded before the comparison, or
    // the path with a real blank would match only the root.
    QTest::newRow("escaped blank") << host << "/media/my stick/vmlinuz" << "/dev/sdb1" << "/vmlinuz";
    // Both lines have the same mount point, so its length can't decide. The later mount covers the
    // earlier one, hence tmpfs and not /dev/sda3.
    QTest::newRow("the later of two at one place") << host << "/scratch/x" << "tmpfs" << "/x";
    QTest::newRow("no root mounted") << QStringLiteral("30 25 8:1 / /boot rw - ext4 /dev/sda1 rw\n") << "/x" << ""
                                     << "";
    // Without the dash there is no source to read. The line is passed over, and both answers stay
    // empty.
    QTest::newRow("cut line") << QStringLiteral("25 1 8:2 / / rw\n") << "/x" << "" << "";
    // The number of optional fields before the dash varies, here two, so the source has to be
    // found from the dash and not by a fixed position. Its escapes are decoded like those of the
    // mount point.
    QTest::newRow("optional fields, escaped source")
        << QStringLiteral("25 1 8:2 / / rw shared:1 master:2 - ext4 /dev/disk/by-label/my\\040root rw\n") << "/x"
        << "/dev/disk/by-label/my root" << "/x";
}

void tst_drives::placeinmounts()
{
    QFETCH(QString, mountinfo);
    QFETCH(QString, path);
    QFETCH(QString, source);
    QFETCH(QString, onfilesystem);
    const drives::filesystemplace place = drives::placeinmounts(mountinfo, path);
    QCOMPARE(place.source, source);
    QCOMPARE(place.path, onfilesystem);
}

// The way back from mountpointcandidates(): a mount point is given and the device is sought. Only
// a source under /dev/ counts as a device.
void tst_drives::mounteddevicefield_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("device");
    const QString table = QStringLiteral(
        "udev on /dev type devtmpfs (rw,nosuid,relatime)\n"
        "/dev/sda2 on / type ext4 (rw,relatime)\n"
        "tmpfs on /boot/efi/x type tmpfs (rw)\n"
        "/dev/sda1 on /boot type ext4 (rw,relatime)\n"
        "/dev/mapper/vg-home on /home type ext4 (rw)\n");
    QTest::newRow("root") << table << "/" << "/dev/sda2";
    QTest::newRow("boot") << table << "/boot" << "/dev/sda1";
    QTest::newRow("mapper device") << table << "/home" << "/dev/mapper/vg-home";
    QTest::newRow("no /dev/ device on it") << table << "/boot/efi/x" << drives::notfound;
    QTest::newRow("not a mount point") << table << "/srv" << drives::notfound;
    // A directory that is no mount point itself gives the sentinel and not the device of the file
    // system around it. placeinmounts() is the one that climbs up to the enclosing mount.
    QTest::newRow("boot not separate")
        << "/dev/sda2 on / type ext4 (rw)\n" << "/boot" << drives::notfound;
    QTest::newRow("tabs") << "/dev/sdb1\ton\t/media/x\ttype vfat\n" << "/media/x" << "/dev/sdb1";
    QTest::newRow("empty output") << "" << "/" << drives::notfound;
}

void tst_drives::mounteddevicefield()
{
    QFETCH(QString, output);
    QFETCH(QString, path);
    QFETCH(QString, device);
    QCOMPARE(drives::mounteddevicefield(output, path), device);
}

// A name counts when it starts with usb- or mmc- in lower case, has at least one more character,
// and holds no white space anywhere.
void tst_drives::removableidnames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("removable");
    QTest::newRow("usb disk") << "usb-SanDisk_Cruzer_4C5300-0:0" << true;
    QTest::newRow("usb partition") << "usb-SanDisk_Cruzer_4C5300-0:0-part1" << true;
    QTest::newRow("card reader") << "mmc-SD08G_0x1234abcd-part1" << true;
    QTest::newRow("usb- alone") << "usb-" << false;
    QTest::newRow("mmc- alone") << "mmc-" << false;
    QTest::newRow("blank in name") << "usb-a b" << false;
    QTest::newRow("upper case") << "USB-stick" << false;
    QTest::newRow("ata disk") << "ata-WDC_WD10EZEX-part1" << false;
    QTest::newRow("prefix not at start") << "wwn-usb-x" << false;
    // In a Perl-style pattern a dollar sign also matches just before a final line feed. This row
    // and the next one hold that such a name is refused all the same.
    QTest::newRow("line feed at the end") << "usb-stick\n" << false;
    QTest::newRow("mmc, line feed at the end") << "mmc-card\n" << false;
    // White space outside ASCII counts as a blank too.
    QTest::newRow("no-break space in name") << QString::fromUtf8("usb-a\u00a0b") << false;
}

void tst_drives::removableidnames()
{
    QFETCH(QString, name);
    QFETCH(bool, removable);
    QCOMPARE(drives::isremovableidname(name), removable);
}

// Two answers are expected for each name: disk comes from the kernel's directories, byname from
// the spelling alone. The spelling rule takes off one last digit and a "p" right before it:
// mmcblk0p1 gives mmcblk0, but sdb10 gives sdb1 and loop3p12 gives loop3p1.
void tst_drives::wholedisk_data()
{
    QTest::addColumn<QString>("partition");
    QTest::addColumn<QString>("disk");
    QTest::addColumn<QString>("byname");
    QTest::newRow("sdb10") << "/dev/sdb10" << "/dev/sdb" << "/dev/sdb1";
    QTest::newRow("sdb1") << "/dev/sdb1" << "/dev/sdb" << "/dev/sdb";
    QTest::newRow("mmcblk0p1") << "/dev/mmcblk0p1" << "/dev/mmcblk0" << "/dev/mmcblk0";
    QTest::newRow("nvme0n1p2") << "/dev/nvme0n1p2" << "/dev/nvme0n1" << "/dev/nvme0n1";
    QTest::newRow("loop3p1") << "/dev/loop3p1" << "/dev/loop3" << "/dev/loop3";
    QTest::newRow("loop3p12") << "/dev/loop3p12" << "/dev/loop3" << "/dev/loop3p1";
    QTest::newRow("whole disk sdc") << "/dev/sdc" << "/dev/sdc" << "/dev/sdc";
    // The name rule reads "p3" of "loop3" as a partition: the kernel's answer
    // is what keeps the whole loop device whole.
    QTest::newRow("whole disk loop3") << "/dev/loop3" << "/dev/loop3" << "/dev/loo";
    // The tree built in the test has no sdx, so wholedisk() falls back on the spelling and both
    // columns agree.
    QTest::newRow("unknown to the kernel") << "/dev/sdx2" << "/dev/sdx" << "/dev/sdx";
    QTest::newRow("unknown, two digits") << "/dev/sdx12" << "/dev/sdx1" << "/dev/sdx1";
}

void tst_drives::wholedisk()
{
    QFETCH(QString, partition);
    QFETCH(QString, disk);
    QFETCH(QString, byname);
    QCOMPARE(drives::wholediskbyname(partition), byname);

    // A sysfs picture as the kernel lays it out: class entries linking to
    // partition directories inside their disk's directory.
    QTemporaryDir sys;
    QVERIFY(sys.isValid());
    const QString classdir = sys.filePath(QStringLiteral("class/block"));
    QVERIFY(QDir().mkpath(classdir));
    // Makes one device: its directory under devices/, and the link of the same name in the class
    // directory. The path given must end in the kernel's name of the device, because the link
    // takes its name from there.
    auto adddevice = [&](const QString &devicedir, bool ispartition) {
        const QString full = sys.filePath(QStringLiteral("devices/") + devicedir);
        QVERIFY(QDir().mkpath(full));
        // The file stays empty, so its presence alone marks the device as a partition. Disks get
        // none, which is how loop3 can be told from a partition.
        if (ispartition) {
            QFile number(full + QStringLiteral("/partition"));
            QVERIFY(number.open(QIODevice::WriteOnly));
        }
        QVERIFY(QFile::link(full, classdir + QLatin1Char('/') + QFileInfo(full).fileName()));
    };
    adddevice(QStringLiteral("pci0000:00/usb1/host6/block/sdb"), false);
    adddevice(QStringLiteral("pci0000:00/usb1/host6/block/sdb/sdb1"), true);
    adddevice(QStringLiteral("pci0000:00/usb1/host6/block/sdb/sdb10"), true);
    adddevice(QStringLiteral("pci0000:00/usb1/host6/block/sdc"), false);
    adddevice(QStringLiteral("platform/mmc0/block/mmcblk0"), false);
    adddevice(QStringLiteral("platform/mmc0/block/mmcblk0/mmcblk0p1"), true);
    adddevice(QStringLiteral("pci0000:00/nvme/nvme0/nvme0n1"), false);
    adddevice(QStringLiteral("pci0000:00/nvme/nvme0/nvme0n1/nvme0n1p2"), true);
    adddevice(QStringLiteral("virtual/block/loop3"), false);
    adddevice(QStringLiteral("virtual/block/loop3/loop3p1"), true);
    adddevice(QStringLiteral("virtual/block/loop3/loop3p12"), true);

    // The second argument puts the built tree in place of the system's own class directory;
    // wholediskofloop() leaves it out and asks the real one.
    QCOMPARE(drives::wholedisk(partition, classdir), disk);
}

// The number is what remains of the partition's name after the disk's name, less a leading "p":
// /dev/nvme0n1p2 without /dev/nvme0n1 leaves p2, hence 2. All its digits are kept, as in 10 and
// 12.
void tst_drives::partitionnumber_data()
{
    QTest::addColumn<QString>("partition");
    QTest::addColumn<QString>("disk");
    QTest::addColumn<QString>("number");
    QTest::newRow("sdb1") << "/dev/sdb1" << "/dev/sdb" << "1";
    QTest::newRow("sdb10") << "/dev/sdb10" << "/dev/sdb" << "10";
    QTest::newRow("mmcblk0p1") << "/dev/mmcblk0p1" << "/dev/mmcblk0" << "1";
    QTest::newRow("nvme0n1p2") << "/dev/nvme0n1p2" << "/dev/nvme0n1" << "2";
    QTest::newRow("loop3p12") << "/dev/loop3p12" << "/dev/loop3" << "12";
}

void tst_drives::partitionnumber()
{
    QFETCH(QString, partition);
    QFETCH(QString, disk);
    QFETCH(QString, number);
    QCOMPARE(drives::partitionnumber(partition, disk), number);
}

// ---- members on real devices ----------------------------------------------

void tst_drives::initTestCase()
{
    QVERIFY(work.isValid());
    blkid = tool(QStringLiteral("blkid"));
    QVERIFY2(!blkid.isEmpty(), "blkid not found");

    const QString image = work.filePath(QStringLiteral("disk.img"));
    QFile file(image);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Sets the length without writing data, so the image takes hardly any room where the file
    // system supports holes. The partitions need 1 + 36 + 20 + 8 = 65 MiB of the 80.
    QVERIFY(file.resize(80 * 1024 * 1024));
    file.close();
    QString out;
    // Each line of the input is start, size and type. With the start left empty, sfdisk places the
    // partition in the next free space, so the second and third follow the first.
    QCOMPARE(testsupport::run(tool(QStringLiteral("sfdisk")), {QStringLiteral("-q"), image}, &out,
                              "1M,36M,c\n,20M,83\n,8M,83\n"),
             0);

    // -f takes the first free loop device, and --show prints which one it was. The partition names
    // below are built on that answer.
    loop = runok(QStringLiteral("losetup"), {QStringLiteral("-f"), QStringLiteral("--show"), image});
    QVERIFY(!loop.isEmpty());
    // losetup was not asked to scan for partitions, so the kernel has to be told about them
    // separately.
    QCOMPARE(testsupport::run(QStringLiteral("partx"), {QStringLiteral("-a"), loop}, &out), 0);
    fatpart = loop + QStringLiteral("p1");
    extpart = loop + QStringLiteral("p2");
    barepart = loop + QStringLiteral("p3");
    // The device nodes may appear a little after partx has returned, so this waits instead of
    // looking once. It waits for the last of the three, before the first tool opens one.
    QTRY_VERIFY(QFileInfo::exists(barepart));
    // Nothing from an earlier use of the same numbers may remain on the third.
    QCOMPARE(testsupport::run(QStringLiteral("wipefs"), {QStringLiteral("-a"), barepart}, &out), 0);
    QCOMPARE(testsupport::run(tool(QStringLiteral("mkfs.vfat")), {QStringLiteral("-n"), QStringLiteral("STICK"), fatpart}, &out), 0);
    // -F keeps mkfs.ext4 from asking before it goes ahead; nobody is there to answer.
    QCOMPARE(testsupport::run(tool(QStringLiteral("mkfs.ext4")),
                              {QStringLiteral("-q"), QStringLiteral("-F"), QStringLiteral("-L"), QStringLiteral("EXTLABEL"), extpart}, &out),
             0);
    fatuuid = runok(blkid, {QStringLiteral("-s"), QStringLiteral("UUID"), QStringLiteral("-o"), QStringLiteral("value"), fatpart});
    extuuid = runok(blkid, {QStringLiteral("-s"), QStringLiteral("UUID"), QStringLiteral("-o"), QStringLiteral("value"), extpart});
    // An empty UUID would mean that blkid had failed, and the comparisons further down would then
    // rest on nothing.
    QVERIFY(!fatuuid.isEmpty() && !extuuid.isEmpty());

    // The by-id directory, as udev would make it, in this test's own mounts.
    QVERIFY(testsupport::mountTmpfs(QStringLiteral("/dev/disk"), QStringLiteral("1m")));
    // The fresh tmpfs over /dev/disk hides the host's own links, so the windows see only the names
    // made here.
    QVERIFY(QDir().mkpath(QStringLiteral("/dev/disk/by-id")));
    // Accepted and refused names side by side. fatpart is reachable by a usb- and by an mmc- name,
    // which is why it stands twice in the lists expected later.
    const QList<QPair<QString, QString>> links = {
        {"usb-Test_Stick_0001-0:0", loop},
        {"usb-Test_Stick_0001-0:0-part1", fatpart},
        {"usb-Test_Stick_0001-0:0-part2", extpart},
        {"usb-Test_Stick_0001-0:0-part3", barepart},
        {"mmc-Card_0x0002-part1", fatpart},
        {"ata-Host_Disk_0003-part1", fatpart},
        {"usb-", extpart},
        {"usb-Gone-part1", "/dev/no-such-device"},
    };
    for (const auto &link : links)
        QVERIFY(QFile::link(link.second, QStringLiteral("/dev/disk/by-id/") + link.first));
    // The name would pass the name rule; it must drop out because it is a directory and leads to
    // no device.
    QVERIFY(QDir().mkpath(QStringLiteral("/dev/disk/by-id/usb-Directory")));
}

void tst_drives::cleanupTestCase()
{
    // Empty when the setup ended before losetup gave a device; there is then nothing to detach.
    if (loop.isEmpty())
        return;
    // The partitions are removed before the loop device under them is let go. The results are not
    // checked, so the second step is tried even if the first one fails.
    testsupport::run(QStringLiteral("partx"), {QStringLiteral("-d"), loop});
    testsupport::run(QStringLiteral("losetup"), {QStringLiteral("-d"), loop});
}

// Gives a window known tool paths. With vol_id cleared, the window has to use blkid;
// volidinplace() fills it in again after this call.
void tst_drives::fillwindowtools(Drovalinte &window) const
{
    window.blkidtool = blkid;
    window.volidtool.clear();
    window.e2labeltool = tool(QStringLiteral("e2label"));
    window.mlabeltool = tool(QStringLiteral("mlabel"));
}

void tst_drives::drivelist()
{
    Drovalinte window;
    fillwindowtools(window);
    selecttype(window, installkind::usb);
    // Case-insensitive name order: mmc-Card..., then usb-Test...-part1, -part2;
    // the whole disk (no file system), part3 (none either), the ata- name,
    // the bare "usb-", the broken link and the directory are not listed.
    const QStringList expected = {fatpart, fatpart, extpart};
    // The link names give the order, but the list holds the devices they lead to, and a device
    // reached by two names is not merged into one entry.
    QCOMPARE(window.candidatedrives(), expected);

    QStringList shown;
    for (int i = 0; i < window.driveselect->count(); ++i)
        shown << window.driveselect->itemText(i);
    // candidatedrives() fills the drive box as well as returning the list, and both must agree in
    // order and in repeats.
    QCOMPARE(shown, expected);
    QCOMPARE(window.driveselect->currentText(), fatpart);
}

void tst_drives::drivelistbyinstalltype()
{
    Drovalinte window;
    fillwindowtools(window);
    window.blkidtool = QStringLiteral("/nonexistent/blkid");  // must not be needed
    selecttype(window, installkind::harddisk);
    // An install to the hard disk offers the root directory alone and looks at no device.
    QCOMPARE(window.candidatedrives(), QStringList{"/"});
    QCOMPARE(window.driveselect->count(), 1);
    QCOMPARE(window.driveselect->currentText(), QStringLiteral("/"));
    // An item without an install type lists no drive.
    window.typeselect->clear();
    window.typeselect->addItem(QStringLiteral("Something Else"));
    QCOMPARE(window.candidatedrives(), QStringList{});
    // The "/" from the call before must be gone: the box is emptied even when nothing is put into
    // it.
    QCOMPARE(window.driveselect->count(), 0);
}

void tst_drives::labelsanduuids()
{
    Drovalinte window;
    fillwindowtools(window);
    QCOMPARE(window.readdevlabel(fatpart), QStringLiteral("STICK"));
    QCOMPARE(window.readdevlabel(extpart), QStringLiteral("EXTLABEL"));
    QCOMPARE(window.readdevlabel(barepart), drives::nolabel);
    QCOMPARE(window.readdevuuid(fatpart), fatuuid);
    QCOMPARE(window.readdevuuid(extpart), extuuid);
    QCOMPARE(window.readdevuuid(barepart), drives::nolabel);
    QCOMPARE(window.devidentifier(fatpart), QStringLiteral("UUID=") + fatuuid);
    QCOMPARE(window.devidentifier(extpart), QStringLiteral("UUID=") + extuuid);
    // With a UUID the identifier is built from it. Without one it falls back on LABEL=, here with
    // the text that stands for a missing label.
    QCOMPARE(window.devidentifier(barepart), QStringLiteral("LABEL=None"));
}

void tst_drives::emptydevicerunsnotool()
{
    Drovalinte window;
    fillwindowtools(window);
    // blkid without a device describes every device; an empty name must
    // answer the sentinel instead of some other device's UUID.
    QCOMPARE(window.readdevuuid(QString()), drives::nolabel);
    QCOMPARE(window.readdevlabel(QString()), drives::nolabel);
    QCOMPARE(window.devidentifier(QString()), QStringLiteral("LABEL=None"));
}

// Each row sets its own starting point and leaves its label on the partition. The old identifier
// need not match the device: only its beginning decides, LABEL= being rewritten and UUID= left
// alone.
void tst_drives::relabelling_data()
{
    QTest::addColumn<bool>("flag");      // targetisext
    QTest::addColumn<bool>("extdevice"); // relabel the ext4 partition, else the FAT one
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QString>("newidentifier");
    QTest::newRow("ext, LABEL= follows") << true << true << "NEW EXT" << "LABEL=EXTLABEL" << "LABEL=NEW EXT";
    // Relabelling does not change a file system's UUID, so this identifier still finds the
    // partition and must not be touched.
    QTest::newRow("ext, UUID= stays") << true << true << "-L" << "UUID=abc" << "UUID=abc";
    // Before the set-up has looked at the target the flag is still unset;
    // the device's own type picks e2label.
    QTest::newRow("ext, flag not yet set") << false << true << "LATE EXT" << "LABEL=x" << "LABEL=LATE EXT";
    QTest::newRow("fat, LABEL= follows") << false << false << "NEW FAT" << "LABEL=STICK" << "LABEL=NEW FAT";
    QTest::newRow("fat, UUID= stays") << false << false << "-n" << "UUID=1234" << "UUID=1234";
}

void tst_drives::relabelling()
{
    QFETCH(bool, flag);
    QFETCH(bool, extdevice);
    QFETCH(QString, label);
    QFETCH(QString, identifier);
    QFETCH(QString, newidentifier);
    Drovalinte window;
    fillwindowtools(window);
    window.targetisext = flag;
    window.rootidentifier = identifier;
    const QString device = extdevice ? extpart : fatpart;
    // Tells mtools to skip its sanity checks on the disk's geometry. It is set in this process's
    // environment, from which the mlabel started by the window inherits it.
    qputenv("MTOOLS_SKIP_CHECK", "1");
    // Starts as false, so that the true checked below must have come from applydevlabel().
    bool mounted = false;
    // An empty string is the answer for success. On failure the text of the failed step comes
    // back, as failedlabelling() shows.
    QCOMPARE(window.applydevlabel(device, label, &mounted), QString());
    QVERIFY(mounted);
    QCOMPARE(window.volumelabel, label);
    QCOMPARE(window.rootidentifier, newidentifier);
    // Read back with the system's own blkid: a label that looks like an
    // option or holds a blank arrived as one argument.  FAT labels are
    // stored in upper case.
    QCOMPARE(readbacklabel(device), extdevice ? label : label.toUpper());
}

// A labelling tool that fails is a failed step, on ext as on FAT; the
// naming follows the label all the same, as the options already do.
void tst_drives::failedlabelling()
{
    for (const QString &device : {extpart, fatpart}) {
        Drovalinte window;
        fillwindowtools(window);
        // /bin/false ends with a failure whatever its arguments are. Both tools are replaced, so
        // the one chosen for either file system fails.
        window.e2labeltool = QStringLiteral("/bin/false");
        window.mlabeltool = QStringLiteral("/bin/false");
        window.rootidentifier = QStringLiteral("LABEL=None");
        QCOMPARE(window.applydevlabel(device, QStringLiteral("WANTED")),
                 Drovalinte::tr("Labelling %1 as %2").arg(device, QStringLiteral("WANTED")));
        QCOMPARE(window.rootidentifier, QStringLiteral("LABEL=WANTED"));
        // The device must still carry its old label; otherwise another tool would have done the
        // work and the reported failure would mean nothing.
        QVERIFY(readbacklabel(device) != QLatin1String("WANTED"));
    }
}

void tst_drives::mountpoints()
{
    Drovalinte window;
    const QString mnt = work.filePath(QStringLiteral("mnt"));
    const QString bound = work.filePath(QStringLiteral("bound"));
    QVERIFY(QDir().mkpath(mnt) && QDir().mkpath(bound));
    // Asked before the first mount, so a mount left over from elsewhere would show here and not
    // confuse the checks that follow.
    QCOMPARE(window.mountpointof(extpart), drives::notmounted);

    QString out;
    QCOMPARE(testsupport::run(QStringLiteral("mount"), {extpart, mnt}, &out), 0);
    QCOMPARE(window.mountpointof(extpart), mnt);
    QCOMPARE(window.deviceofmount(mnt), extpart);
    QCOMPARE(window.deviceofmount(work.filePath(QStringLiteral("nowhere"))), drives::notfound);
    // A neighbour on the same loop device stays unmounted: its name differs only in the last
    // digit.
    QCOMPARE(window.mountpointof(fatpart), drives::notmounted);

    // A bind mount shows the same device again; the first line wins.
    QCOMPARE(testsupport::run(QStringLiteral("mount"), {QStringLiteral("--bind"), mnt, bound}, &out), 0);
    QCOMPARE(window.mountpointof(extpart), mnt);
    // From the side of the mount point there is no choice to make: each of the two places names
    // the same device.
    QCOMPARE(window.deviceofmount(bound), extpart);

    QCOMPARE(testsupport::run(QStringLiteral("umount"), {bound}, &out), 0);
    QCOMPARE(testsupport::run(QStringLiteral("umount"), {mnt}, &out), 0);

    // A mount point whose directory is no longer to be seen (a tmpfs now
    // covers its parent) is passed over for the next line of the device.
    const QString hidden = work.filePath(QStringLiteral("cover/hidden"));
    // The directory has to be made before the tmpfs goes over its parent, since it could not be
    // reached afterwards. The order here is mount, bind, then cover.
    QVERIFY(QDir().mkpath(hidden));
    QCOMPARE(testsupport::run(QStringLiteral("mount"), {extpart, hidden}, &out), 0);
    QCOMPARE(testsupport::run(QStringLiteral("mount"), {QStringLiteral("--bind"), hidden, bound}, &out), 0);
    QVERIFY(testsupport::mountTmpfs(work.filePath(QStringLiteral("cover")), QStringLiteral("1m")));
    QCOMPARE(window.mountpointof(extpart), bound);
    // The cover has to go first. Until it is gone, the path of the hidden mount point can't be
    // resolved, and its own umount below would fail.
    QCOMPARE(testsupport::run(QStringLiteral("umount"), {work.filePath(QStringLiteral("cover"))}, &out), 0);
    QCOMPARE(testsupport::run(QStringLiteral("umount"), {bound}, &out), 0);
    QCOMPARE(testsupport::run(QStringLiteral("umount"), {hidden}, &out), 0);

    // A mount point whose path holds " on " is cut there and counts only
    // when the cut path is a directory.
    const QString withon = work.filePath(QStringLiteral("stick on usb"));
    QVERIFY(QDir().mkpath(withon));
    QCOMPARE(testsupport::run(QStringLiteral("mount"), {extpart, withon}, &out), 0);
    // The path read from the mount table ends at the first " on ", which leaves ".../stick". No
    // such directory exists yet, so the device counts as not mounted; once it is made below, that
    // path is the answer.
    QCOMPARE(window.mountpointof(extpart), drives::notmounted);
    QVERIFY(QDir().mkpath(work.filePath(QStringLiteral("stick"))));
    QCOMPARE(window.mountpointof(extpart), work.filePath(QStringLiteral("stick")));
    QCOMPARE(testsupport::run(QStringLiteral("umount"), {withon}, &out), 0);
}

void tst_drives::volidinplace()
{
    // No vol_id here: a stand-in answering as vol_id does (the bare value),
    // taken from blkid, which also notes the arguments it was given.
    const QString standin = work.filePath(QStringLiteral("vol_id"));
    const QString calls = work.filePath(QStringLiteral("vol_id.calls"));
    QFile script(standin);
    QVERIFY(script.open(QIODevice::WriteOnly));
    // Each call adds one line to the log with a bar after each argument, such as -l|/dev/loop7p2|.
    // Only %1 and %2 are filled in, both in a single arg() call, so a percent sign in a path is
    // not replaced again; the %s stays for printf.
    script.write(QStringLiteral("#!/bin/sh\n"
                                "printf '%s|' \"$@\" >> '%1'; echo >> '%1'\n"
                                "case \"$1\" in -l) tag=LABEL;; -u) tag=UUID;; -t) tag=TYPE;; *) exit 1;; esac\n"
                                "exec '%2' -s $tag -o value \"$2\"\n")
                     .arg(calls, blkid)
                     .toLocal8Bit());
    // Closing writes out what is still buffered. It also has to come before the first run, since
    // Linux refuses to execute a file that is open for writing.
    script.close();
    QVERIFY(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));

    Drovalinte window;
    fillwindowtools(window);
    window.volidtool = standin;
    window.blkidtool = QStringLiteral("/nonexistent/blkid");  // vol_id is preferred
    // The expected label is read at this moment, because the tests before this one have changed
    // it.
    QCOMPARE(window.readdevlabel(extpart), readbacklabel(extpart));
    QCOMPARE(window.readdevuuid(extpart), extuuid);
    QCOMPARE(window.readdevlabel(barepart), drives::nolabel);
    QCOMPARE(window.devidentifier(barepart), QStringLiteral("LABEL=None"));
    selecttype(window, installkind::usb);
    // The same list as in drivelist(), now with the file system types taken from vol_id's bare
    // answers.
    QCOMPARE(window.candidatedrives(), (QStringList{fatpart, fatpart, extpart}));

    QFile log(calls);
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromLocal8Bit(log.readAll()).split('\n', Qt::SkipEmptyParts);
    // The first call in the log is the label query made above, with the option and the device as
    // its only two arguments.
    QCOMPARE(lines.first(), QStringLiteral("-l|%1|").arg(extpart));
    // Listing the drives asks for the type of each candidate, so this line shows that the question
    // went to vol_id.
    QVERIFY(lines.contains(QStringLiteral("-t|%1|").arg(fatpart)));
}

// The same rules against the kernel's real directories. The loop device itself is the telling
// case: by its spelling alone /dev/loop7 would lose the "p7" and become /dev/loo.
void tst_drives::wholediskofloop()
{
    QCOMPARE(drives::wholedisk(fatpart), loop);
    QCOMPARE(drives::wholedisk(barepart), loop);
    QCOMPARE(drives::wholedisk(loop), loop);
    QCOMPARE(drives::partitionnumber(barepart, drives::wholedisk(barepart)), QStringLiteral("3"));
}

// The test needs its mounts kept to itself: initTestCase() covers /dev/disk, and mountpoints()
// mounts partitions.
DROVALINTE_TEST_MAIN(tst_drives, testsupport::PrivateMounts)
#include "tst_drives.moc"

// The readers over boot configurations nobody here wrote: Debian's netboot
// installer tree (pxelinux.cfg, boot-screens/*.cfg with their includes,
// grub/grub.cfg) built into an ISO image, and grub-rescue-pc's own ISO
// image.  The packages come from the fixtures that fetch them into a cache
// under the build tree (tests/fixtures/debianpackages.cmake); a missing
// package fails the test.
#include "bootcfgfixture.h"
#include "install/cfgscan.h"

using namespace bootcfgfixture;

namespace {

// The parameters of every "linux" line of a GRUB 2 file, as the file
// writes them (the words after the kernel path).
QStringList linuxparameters(const QString &path)
{
    QFile file(path);
    QStringList result;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return result;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QStringList words = line.simplified().split(QLatin1Char(' '));
        if (words.size() > 2 && words.first() == QLatin1String("linux"))
            result << words.mid(2).join(QLatin1Char(' '));
    }
    return result;
}

} // namespace

class TestDebianBootCfgs : public QObject
{
    Q_OBJECT

    QTemporaryDir work;
    QString netboot;    // the "text" installer tree of debian-installer-12-netboot-amd64
    QString netbootiso; // that tree as an ISO image
    QStringList netbootlisting;
    QString rescueiso;  // grub-rescue-pc's grub-rescue-cdrom.iso

private slots:
    void initTestCase()
    {
        QVERIFY(work.isValid());
        QString why;
        const QString installer = debianpackage(QStringLiteral("debian-installer-12-netboot-amd64"), &why);
        QVERIFY2(!installer.isEmpty(), qPrintable(why));
        const QString rescue = debianpackage(QStringLiteral("grub-rescue-pc"), &why);
        QVERIFY2(!rescue.isEmpty(), qPrintable(why));
        netboot = installer + QStringLiteral("/usr/lib/debian-installer/images/12/amd64/text");
        rescueiso = rescue + QStringLiteral("/usr/lib/grub-rescue/grub-rescue-cdrom.iso");
        QVERIFY(QFile::exists(netboot + QStringLiteral("/debian-installer/amd64/boot-screens/menu.cfg")));
        QVERIFY(QFile::exists(rescueiso));

        // The tree's links (pxelinux.cfg, pxelinux.cfg/default) become files.
        netbootiso = work.filePath(QStringLiteral("netboot.iso"));
        QString out;
        QCOMPARE(testsupport::run(QStringLiteral("xorriso"),
                                  {"-as", "mkisofs", "-f", "-R", "-J", "-o", netbootiso, netboot}, &out),
                 0);
        Drovalinte window;
        prepare(window, work.path());
        netbootlisting = window.listarchive(netbootiso).files.paths;
        QVERIFY(netbootlisting.contains(QStringLiteral("debian-installer/amd64/pxelinux.cfg/default")));
    }

    // The options field filled from a chosen file: txt.cfg's append line
    // less its initrd= option; pxelinux.cfg/default only includes others.
    void chosenfiles_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("expected");
        QTest::newRow("txt.cfg") << "debian-installer/amd64/boot-screens/txt.cfg" << "vga=788 --- quiet";
        QTest::newRow("adtxt.cfg") << "debian-installer/amd64/boot-screens/adtxt.cfg" << "priority=low vga=788 ---";
        QTest::newRow("drk.cfg") << "debian-installer/amd64/boot-screens/drk.cfg" << "vga=788 theme=dark --- quiet";
        QTest::newRow("pxelinux.cfg/default") << "debian-installer/amd64/pxelinux.cfg/default" << "";
        QTest::newRow("grub.cfg has no legacy kernel line") << "debian-installer/amd64/grub/grub.cfg" << "";
    }
    void chosenfiles()
    {
        QFETCH(QString, file);
        QFETCH(QString, expected);
        Drovalinte window;
        prepare(window, work.path());
        QCOMPARE(window.cfgfilekerneloptions(netboot + QLatin1Char('/') + file), expected);
    }

    // The syslinux menu of the installer through its includes: the entries
    // of txt.cfg, adtxt.cfg and rqtxt.cfg; the dark-theme copies carry the
    // same titles and give way; the help entry names no kernel.
    void netbootsyslinux()
    {
        QTemporaryDir temp;
        Drovalinte window;
        prepare(window, temp.path());
        const QString member = QStringLiteral("debian-installer/amd64/boot-screens/syslinux.cfg");
        scanstate state;
        const menuentrylists read =
            state.over(netbootlisting, window.imagecfgtexts(netbootiso, netbootlisting)).parsesyslinuxcfg(member);
        const QStringList titles = read.titles;
        for (const QString &title : QStringList{"^Install", "E^xpert install", "^Rescue mode", "^Automated install"})
            QCOMPARE(titles.count(title), 2); // plain and dark contrast menus

        const QString kernel = QStringLiteral("/debian-installer/amd64/linux");
        const QString initrd = QStringLiteral("/debian-installer/amd64/initrd.gz");
        const menuentrylists merged = window.extractcfgentries(netbootiso, netbootlisting);
        QCOMPARE(rows(merged).mid(0, 5),
                 (QStringList{"/vlnkern | /vlninit | ^Help | ",
                              kernel + " | " + initrd + " | ^Install | vga=788  --- quiet",
                              kernel + " | " + initrd + " | E^xpert install | priority=low vga=788  ---",
                              kernel + " | " + initrd + " | ^Rescue mode | vga=788  rescue/enable=true --- quiet",
                              kernel + " | " + initrd + " | ^Automated install | auto=true priority=critical vga=788  --- quiet"}));
        QCOMPARE(leftfiles(temp.path()), QStringList());
    }

    // grub/grub.cfg quotes its titles in single quotes, so each "linux" line
    // makes an untitled entry; kernel, initrd and parameters are the file's.
    void netbootgrub()
    {
        Drovalinte window;
        prepare(window, work.path());
        const menuentrylists merged = window.extractcfgentries(netbootiso, netbootlisting);
        const QStringList parameters =
            linuxparameters(netboot + QStringLiteral("/debian-installer/amd64/grub/grub.cfg"));
        QVERIFY(parameters.size() > 20);
        const int first = merged.titles.indexOf(QStringLiteral("Untitled Entry Grub 0"));
        QVERIFY(first > 0);
        QCOMPARE(merged.size() - first, parameters.size());
        for (int i = 0; i < parameters.size(); ++i) {
            QCOMPARE(merged.titles.at(first + i), QStringLiteral("Untitled Entry Grub %1").arg(i));
            QCOMPARE(merged.kernels.at(first + i), QStringLiteral("/debian-installer/amd64/linux"));
            QCOMPARE(merged.initrds.at(first + i), QStringLiteral("/debian-installer/amd64/initrd.gz"));
            QCOMPARE(merged.params.at(first + i), parameters.at(i));
        }
        // The environment-less x86_64-efi/grub.cfg sources /boot/grub/grub.cfg,
        // which this tree does not hold: it adds nothing.
        QCOMPARE(merged.titles.count(QStringLiteral("Untitled Entry Grub 0")), 1);
    }

    void netbootoptions()
    {
        QTemporaryDir temp;
        Drovalinte window;
        prepare(window, temp.path());
        QCOMPARE(window.getcfgkernelopts(netbootiso, netbootlisting), QStringLiteral("vga=788 --- quiet"));
        QCOMPARE(leftfiles(temp.path()), QStringList());
    }

    // grub-rescue-pc's CD image carries GRUB's sample configuration: one
    // Linux entry; the other systems' entries have no "linux" line, so
    // their titles fall on one slot, which ends with the last title.
    void rescueimage()
    {
        QTemporaryDir temp;
        Drovalinte window;
        prepare(window, temp.path());
        const QStringList listing = window.listarchive(rescueiso).files.paths;
        QVERIFY(listing.contains(QStringLiteral("boot/grub/grub.cfg")));
        QCOMPARE(window.getcfgkernelopts(rescueiso, listing), QStringLiteral("root=/dev/sda1"));
        QCOMPARE(rows(window.extractcfgentries(rescueiso, listing)),
                 (QStringList{"/vlnkern | /vlninit | GNU/Linux --id gnulinux | root=/dev/sda1",
                              "/vlnkern | /vlninit | Change the colors | "}));
        QCOMPARE(window.grubvars.value(QStringLiteral("default")), QStringLiteral("gnulinux"));
        QCOMPARE(window.grubvars.value(QStringLiteral("timeout")), QStringLiteral("30"));
        QCOMPARE(leftfiles(temp.path()), QStringList());
    }
};

DROVALINTE_TEST_MAIN(TestDebianBootCfgs, 0)
#include "tst_debianbootcfgs.moc"

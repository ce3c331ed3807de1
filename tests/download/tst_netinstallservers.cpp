// Network-installer and Ubuntu recipes against real servers: nginx and
// vsftpd on a private loopback answer for the recipes' own host names
// (tests/fixtures/mirrorservers.sh).  A Debian network install fetches the
// kernel and initrd of Debian's netboot installer from the archive's paths
// and installs them; the hard-disk-media installer leaves its note on the
// reboot page; Mandriva's installer image boots through memdisk; Ubuntu's
// release search picks its image among decoys and FTP entries at its size
// bounds.  Each run installs into a plain directory as on a hard disk
// (testsupport::directoryrun), the host's GRUB files being tmpfs mounts of
// the test's own mount namespace.
#include <QtTest>

#include <QApplication>
#include <QDir>
#include <QFile>

#include "app/drovalinte.h"
#include "download/recipes.h"
#include "install/bootcfgfixture.h"
#include "support/installruns.h"
#include "support/isoimage.h"
#include "support/testsupport.h"

namespace {

const QString work = QStringLiteral("/mnt/drovalinte-netinstallservers");
const QString serversscript = QStringLiteral(TEST_SOURCE_DIR "/fixtures/mirrorservers.sh");
// Each host the recipes name has its own web root.
const QString www = work + QStringLiteral("/www/hosts/");
const QStringList hosts{"deb.debian.org", "ftp.free.fr", "releases.ubuntu.com", "old-releases.ubuntu.com"};
const QString ftp = work + QStringLiteral("/ftp/");

using testsupport::readfile;
using testsupport::writefile;

// The request paths nginx served since the log had `from` lines.
QStringList servedpaths(qsizetype from = 0)
{
    QStringList paths;
    const QList<QByteArray> lines = readfile(work + QStringLiteral("/log/nginx-access.log")).split('\n');
    for (qsizetype i = from; i < lines.size(); ++i) {
        const QList<QByteArray> words = lines.at(i).split(' ');
        // host - - [date zone] "GET path HTTP/1.1" status ...
        if (words.size() > 8)
            paths << QString::fromLatin1(words.at(6)) + QLatin1Char(' ') + QString::fromLatin1(words.at(8));
    }
    return paths;
}

qsizetype logged()
{
    return readfile(work + QStringLiteral("/log/nginx-access.log")).count('\n');
}

bool symlinkto(const QString &target, const QString &link)
{
    QDir().mkpath(QFileInfo(link).absolutePath());
    return QFile::link(target, link);
}

const QString harddiskpage = QStringLiteral("After rebooting, select the Drovalinte menu entry to boot.");

} // namespace

class tst_netinstallservers : public QObject
{
    Q_OBJECT

    bool serversup = false;
    QString netboot;  // linux and initrd.gz of Debian's netboot installer

    // A hard-disk install of a catalogue entry into a plain directory.
    struct run : testsupport::directoryrun
    {
        run(const QString &distribution, const QString &version) : directoryrun(work + QStringLiteral("/run-XXXXXX"))
        {
            choosedistribution(distribution, version);
            window.gatherbootfiles();
        }
    };

private slots:
    void initTestCase();
    void cleanupTestCase();

    void debiannetinstall();
    void debianhdmedianote();
    void mandrivamemdisk();
    void ubuntureleaseimage();
    void ubuntureleasesizebounds();
};

void tst_netinstallservers::initTestCase()
{
    QString why;
    const QString package = bootcfgfixture::debianpackage(QStringLiteral("debian-installer-12-netboot-amd64"), &why);
    QVERIFY2(!package.isEmpty(), qPrintable(why));
    netboot = package + QStringLiteral("/usr/lib/debian-installer/images/12/amd64/text/debian-installer/amd64/");
    QVERIFY(QFileInfo(netboot + QStringLiteral("linux")).size() > 524288);
    QVERIFY(QFileInfo(netboot + QStringLiteral("initrd.gz")).size() > 524288);

    QVERIFY(testsupport::mountTmpfs(QStringLiteral("/mnt"), QStringLiteral("192m")));
    QVERIFY(QDir().mkpath(work));
    QString out;
    QVERIFY2(testsupport::run(serversscript, QStringList{QStringLiteral("start"), work} + hosts, &out) == 0,
             qPrintable(out));
    serversup = true;

    // Debian's archive: the netboot installer's own files at the paths of
    // the network installer, and (as stand-ins) at those of the hard-disk
    // media installer.
    const QString stable = www + QStringLiteral("deb.debian.org/debian/dists/stable/main/");
    const QString netinstall =
        stable + QStringLiteral("installer-amd64/current/images/netboot/debian-installer/amd64/");
    QVERIFY(symlinkto(netboot + QStringLiteral("linux"), netinstall + QStringLiteral("linux")));
    QVERIFY(symlinkto(netboot + QStringLiteral("initrd.gz"), netinstall + QStringLiteral("initrd.gz")));
    const QString hdmedia = stable + QStringLiteral("installer-i386/current/images/hd-media/");
    QVERIFY(symlinkto(netboot + QStringLiteral("linux"), hdmedia + QStringLiteral("vmlinuz")));
    QVERIFY(symlinkto(netboot + QStringLiteral("initrd.gz"), hdmedia + QStringLiteral("initrd.gz")));
}

void tst_netinstallservers::cleanupTestCase()
{
    if (serversup)
        testsupport::run(serversscript, {QStringLiteral("stop"), work});
}

// The kernel and initrd come from the archive's netboot paths, byte for
// byte, and the host's GRUB boots them; no note, no options.
void tst_netinstallservers::debiannetinstall()
{
    const qsizetype from = logged();
    const run r(QStringLiteral("Debian"), QStringLiteral("Stable_NetInstall_x64"));
    const Drovalinte &w = r.window;
    QVERIFY(!w.fetchfailed);
    const QString dir =
        QStringLiteral("/debian/dists/stable/main/installer-amd64/current/images/netboot/debian-installer/amd64/");
    QCOMPARE(servedpaths(from), (QStringList{dir + "linux 200", dir + "initrd.gz 200"}));
    QVERIFY(readfile(r.at("vlnkern")) == readfile(netboot + QStringLiteral("linux")));
    QVERIFY(readfile(r.at("vlninit")) == readfile(netboot + QStringLiteral("initrd.gz")));
    QCOMPARE(w.kernelopts, QString());
    QVERIFY(w.failedsteps.isEmpty());
    QVERIFY(r.reachedbootloader());
    const QByteArray grub = readfile(QStringLiteral("/boot/grub/grub.cfg"));
    QVERIFY2(grub.contains("\tlinux  /boot/vlnkern \n\tinitrd /boot/vlninit \n"), grub.constData());
    QCOMPARE(w.rebootmsgtext->toPlainText(), harddiskpage);
}

// Note B ends the reboot page of a hard-disk install.
void tst_netinstallservers::debianhdmedianote()
{
    const run r(QStringLiteral("Debian"), QStringLiteral("Stable_HdMedia"));
    const Drovalinte &w = r.window;
    QVERIFY(!w.fetchfailed);
    QVERIFY(w.failedsteps.isEmpty());
    QCOMPARE(QFileInfo(r.at("vlnkern")).size(), QFileInfo(netboot + QStringLiteral("linux")).size());
    QCOMPARE(
        w.rebootmsgtext->toPlainText(),
        harddiskpage
            + QStringLiteral("\n*IMPORTANT* Before rebooting, place a Debian install iso file on the root directory "
                             "of your hard drive or USB drive. These can be obtained from cdimage.debian.org"));
}

// memdisk becomes the kernel and the installer image, from the FTP
// mirror's copy of the distribution's server, the initrd.
void tst_netinstallservers::mandrivamemdisk()
{
    QByteArray image(1474560, '\0');
    for (int i = 0; i < image.size(); ++i)
        image[i] = char(i * 7 % 251);
    QVERIFY(writefile(
        ftp + QStringLiteral("mirrors/ftp.mandriva.com/MandrivaLinux/official/2008.1/x86_64/install/images/all.img"),
        image));
    const run r(QStringLiteral("Mandriva"), QStringLiteral("2008.1_NetInstall_x64"));
    const Drovalinte &w = r.window;
    QVERIFY(!w.fetchfailed);
    QVERIFY(w.failedsteps.isEmpty());
    QFile memdisk(QStringLiteral(":/memdisk"));
    QVERIFY(memdisk.open(QIODevice::ReadOnly));
    QVERIFY(readfile(r.at("vlnkern")) == memdisk.readAll());
    QVERIFY(readfile(r.at("vlninit")) == image);
    QCOMPARE(w.kernelopts, QString());
    QVERIFY(
        readfile(QStringLiteral("/boot/grub/grub.cfg")).contains("\tlinux  /boot/vlnkern \n\tinitrd /boot/vlninit \n"));
    QCOMPARE(w.rebootmsgtext->toPlainText(), harddiskpage);
}

// Among an image of another architecture, one of another kind, one of
// another release (four of six) and names that only begin like an image,
// the release search takes the desktop image of the release and the
// architecture from the first directory, lists no other, and the image is
// laid out on the target.
void tst_netinstallservers::ubuntureleaseimage()
{
    const QString tree = work + QStringLiteral("/image");
    QVERIFY(testsupport::writetreefile(tree, QStringLiteral("casper/vmlinuz"), QByteArray(700000, 'k')));
    QVERIFY(testsupport::writetreefile(tree, QStringLiteral("casper/initrd.lz"), QByteArray(200000, 'i')));
    QVERIFY(testsupport::writetreefile(tree, QStringLiteral("chosen.txt"), "ubuntu-16.04.1-desktop-amd64\n"));
    const QString dir = www + QStringLiteral("releases.ubuntu.com/16.04/");
    QVERIFY(QDir().mkpath(dir));
    QVERIFY(testsupport::buildiso(tree, dir + QStringLiteral("ubuntu-16.04.1-desktop-amd64.iso")));
    for (const char *decoy :
         {"ubuntu-16.04.1-desktop-i386.iso", "ubuntu-16.04.1-server-amd64.iso", "ubuntu-14.04.5-desktop-amd64.iso",
          "ubuntu-16.04.1-desktop-amd64.iso.zsync", "ubuntu-16.04.1-desktop-amd64.list"})
        QVERIFY(writefile(dir + QLatin1String(decoy), "decoy\n"));
    // A full match in the second directory would also end the search.
    QVERIFY(writefile(www + QStringLiteral("releases.ubuntu.com/releases/16.04/ubuntu-16.04-desktop-amd64.iso"),
                      "second\n"));

    const qsizetype from = logged();
    const run r(QStringLiteral("Ubuntu"), QStringLiteral("16.04_Live_x64"));
    QVERIFY(!r.window.fetchfailed);
    QCOMPARE(r.window.archword, QStringLiteral("amd64"));
    QCOMPARE(servedpaths(from), (QStringList{"/16.04/ 200", "/16.04/ubuntu-16.04.1-desktop-amd64.iso 200"}));
    QCOMPARE(readfile(r.at("chosen.txt")), QByteArray("ubuntu-16.04.1-desktop-amd64\n"));
    QVERIFY(readfile(r.at("vlnkern")) == QByteArray(700000, 'k'));
    QVERIFY(readfile(r.at("vlninit")) == QByteArray(200000, 'i'));
    QVERIFY(r.reachedbootloader());
}

// A release the release server has handed to the server for old releases:
// its two HTTP directories there offer nothing better than two of six, so
// the FTP pool decides, where only entries strictly inside the size bounds
// are candidates (sparse files: their size is all that is listed).
void tst_netinstallservers::ubuntureleasesizebounds()
{
    QVERIFY(
        writefile(www + QStringLiteral("old-releases.ubuntu.com/releases/12.04/ubuntu-12.04.5-server-amd64.iso"), "x"));
    const QString pool = ftp + QStringLiteral("releases/.pool");
    QVERIFY(testsupport::truncatedfile(pool, QStringLiteral("ubuntu-12.04-desktop-amd64.iso"), 524288000));
    QVERIFY(testsupport::truncatedfile(pool, QStringLiteral("ubuntu-12.04.4-desktop-amd64.iso"), 524288001));
    QVERIFY(testsupport::truncatedfile(pool, QStringLiteral("ubuntu-12.04.5-desktop-amd64.iso"), 1048576000));
    QVERIFY(testsupport::truncatedfile(pool, QStringLiteral("ubuntu-12.04.9-desktop-amd64.iso"), 1048575999));
    QVERIFY(testsupport::truncatedfile(pool, QStringLiteral("ubuntu-14.04-desktop-amd64.iso"), 600000000));

    const QList<recipes::recipeplan> plans =
        recipes::plansfor(QStringLiteral("Ubuntu"), testsupport::recipewordsof(QStringLiteral("12.04_Live_x64")));
    QCOMPARE(plans.size(), 1);
    Drovalinte w;
    const qsizetype from = logged();
    // Later names win ties: 12.04.9 (one byte inside the upper bound)
    // over 12.04.4 (one byte inside the lower); the bounds themselves are out.
    QCOMPARE(w.searchplan(plans.first().imagesearch),
             QStringLiteral("ftp://old-releases.ubuntu.com/releases/.pool/ubuntu-12.04.9-desktop-amd64.iso"));
    QCOMPARE(servedpaths(from), (QStringList{"/12.04/ 404", "/releases/12.04/ 200"}));
}

DROVALINTE_TEST_MAIN(tst_netinstallservers, testsupport::PrivateMounts | testsupport::PrivateNetwork)
#include "tst_netinstallservers.moc"

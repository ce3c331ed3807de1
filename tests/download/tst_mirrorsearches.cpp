// The mirror-search recipes carried out against real servers on a private
// loopback, where the recipes' own host names resolve to nginx (autoindex
// pages) and vsftpd, or for a few of them to apache2 (its index pages):
// directories laid out as each recipe expects them, with candidates that
// the search must take or pass over, and what was downloaded and extracted.
// Then one download test per recipe, a run of the program itself, and the
// names of a listing that must stay paths on the listing's host.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include "app/drovalinte.h"
#include "download/recipehosts.h"
#include "download/recipes.h"
#include "download/transfer.h"
#include "support/isoimage.h"
#include "support/installruns.h"
#include "support/testsupport.h"

namespace {

const QString work = QStringLiteral("/mnt/drovalinte-mirrorsearches");
const QString serversscript = QStringLiteral(TEST_SOURCE_DIR "/fixtures/mirrorservers.sh");

using testsupport::readfile;
using testsupport::writefile;

// The hosts whose HTTP directories apache2 lists; nginx lists the others.
const QStringList apachehosts{
    QLatin1String(recipehosts::elive1),      // Elive's first mirror
    QLatin1String(recipehosts::mepis4),      // MEPIS's fourth
    QLatin1String(recipehosts::linuxmint2),  // also Arch Linux's first and gNewSense's third
    QLatin1String(recipehosts::sabayon1),    // Sabayon's own server
};

// A host that no listed name may lead to.
const QString elsewhere = QStringLiteral("elsewhere.test");

// The catalogue entries whose hosts the servers answer for.
const char *const distributions[] = {"Arch Linux", "Damn Small Linux", "Dreamlinux", "Dr.Web AntiVirus",
                                     "Elive", "gNewSense", "Kaspersky Rescue Disk", "Linux Mint",
                                     "MEPIS", "Puppy Linux", "Sabayon Linux", "SliTaz"};

recipes::recipeplan planof(const QString &distribution, const QString &version)
{
    return recipes::plansfor(distribution, testsupport::recipewordsof(version)).value(0);
}

// Where the server of an address (a directory and a name, as the search
// answers it) keeps the file: FTP below WORK/ftp for every host, HTTP below
// the host's own document root.
QString servedfile(const QString &url)
{
    const QUrl parsed(url);
    if (parsed.scheme() == QLatin1String("ftp"))
        return work + QStringLiteral("/ftp") + parsed.path();
    const QString root = apachehosts.contains(parsed.host()) ? QStringLiteral("/www/apachehosts/")
                                                               : QStringLiteral("/www/hosts/");
    return work + root + parsed.host() + parsed.path();
}

bool isapache(const QString &url)
{
    const QUrl parsed(url);
    return parsed.scheme() == QLatin1String("http") && apachehosts.contains(parsed.host());
}

// "HOST URI" of the requests a web server logged since it had logged
// before bytes.
QStringList requests(const QString &log, qsizetype before)
{
    QStringList lines;
    const QList<QByteArray> logged = readfile(work + QStringLiteral("/log/") + log).mid(before).split('\n');
    for (const QByteArray &line : logged) {
        const QList<QByteArray> words = line.split(' ');
        if (words.size() == 3)
            lines << QString::fromLatin1(words.at(0) + ' ' + words.at(1));
    }
    return lines;
}

qsizetype logsize(const QString &log)
{
    return readfile(work + QStringLiteral("/log/") + log).size();
}

QString hostandpath(const QString &url)
{
    const QUrl parsed(url);
    return parsed.host() + QLatin1Char(' ') + parsed.path();
}

// Empties what the servers serve (directories of hosts and of FTP paths),
// keeping their roots.
void clearserved()
{
    for (const char *root : {"/www/hosts/", "/www/apachehosts/", "/ftp/"}) {
        const QString dir = work + QLatin1String(root);
        for (const QString &entry : QDir(dir).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            QDir(dir + entry).removeRecursively();
    }
}

// One file a directory of a recipe offers.
struct candidate
{
    candidate() = default;
    candidate(int d, const char *n, qint64 s = 0, const char *l = "")
        : dir(d), name(QString::fromUtf8(n)), size(s), linkto(QString::fromUtf8(l))
    {
    }
    int dir = 0;      // index in the recipe's directory list
    QString name;     // empty: the directory itself, made and left empty
    qint64 size = 0;  // 0: an image of its own; > 0: that image padded to size bytes;
                      // < 0: no image, a sparse file of -size bytes
    QString linkto;   // not empty: a symbolic link to this name instead
};
using candidates = QList<candidate>;

} // namespace

Q_DECLARE_METATYPE(candidate)
Q_DECLARE_METATYPE(candidates)

class tst_mirrorsearches : public QObject
{
    Q_OBJECT

    QMap<QString, QByteArray> images;  // the ISO of each label, built once

    // A live image with a menu, a kernel and an initrd, whose which.txt
    // holds label.
    QByteArray image(const QString &label)
    {
        if (!images.contains(label)) {
            QTemporaryDir tree(work + QStringLiteral("/tree-XXXXXX"));
            const QString iso = tree.path() + QStringLiteral(".iso");
            if (!testsupport::writetreefile(tree.path(), QStringLiteral("which.txt"), label.toUtf8())
                || !testsupport::writetreefile(
                    tree.path(), QStringLiteral("isolinux/isolinux.cfg"),
                    "label live\n kernel /live/vmlinuz\n append initrd=/live/initrd.img quiet\n")
                || !testsupport::writetreefile(tree.path(), QStringLiteral("live/vmlinuz"), QByteArray(700000, 'k'))
                || !testsupport::writetreefile(tree.path(), QStringLiteral("live/initrd.img"), QByteArray(200000, 'i'))
                || !testsupport::buildiso(tree.path(), iso))
                return {};
            images.insert(label, readfile(iso));
            QFile::remove(iso);
        }
        return images.value(label);
    }

    // Lays out the candidates in the directories of plan.
    bool layout(const recipes::recipeplan &plan, const candidates &files)
    {
        for (const candidate &c : files) {
            const QFileInfo path(servedfile(plan.imagesearch.dirs.value(c.dir) + c.name));
            QDir().mkpath(path.absolutePath());
            bool laid = true;
            if (c.name.isEmpty())
                continue;
            if (!c.linkto.isEmpty())
                laid = QFile::link(c.linkto, path.filePath());
            else if (c.size < 0)
                laid = testsupport::truncatedfile(path.absolutePath(), path.fileName(), -c.size);
            else
                laid = writefile(path.filePath(), image(c.name))
                       && (c.size == 0 || testsupport::truncatedfile(path.absolutePath(), path.fileName(), c.size));
            if (!laid)
                return false;
        }
        return true;
    }

    // A run of a catalogue entry into a plain directory.
    struct run : testsupport::directoryrun
    {
        run(const QString &distribution, const QString &version) : directoryrun(work + QStringLiteral("/run-XXXXXX"))
        {
            choosedistribution(distribution, version);
        }
    };

private slots:
    void initTestCase();
    void cleanupTestCase();
    void searches_data();
    void searches();
    void linksonlywhenoffered();
    void nothingfound();
    void downloadtests_data();
    void downloadtests();
    void listednames_data();
    void listednames();
    void markupinalistedname();
};

void tst_mirrorsearches::initTestCase()
{
    QVERIFY(testsupport::mountTmpfs(QStringLiteral("/mnt"), QStringLiteral("512m")));
    QVERIFY(testsupport::mountTmpfs(QStringLiteral("/etc/xdg"), QStringLiteral("4m")));
    QVERIFY(testsupport::mountTmpfs(QStringLiteral("/boot"), QStringLiteral("8m")));
    QVERIFY(QDir().mkpath(work));

    // Every host of the twelve recipes (no version changes a host).
    QStringList hosts;
    for (const char *distribution : distributions) {
        for (const QString &dir : planof(QLatin1String(distribution), QStringLiteral("Latest_Live")).imagesearch.dirs) {
            const QString host = QUrl(dir).host();
            hosts << (apachehosts.contains(host) ? QStringLiteral("apache:") + host : host);
        }
    }
    hosts << elsewhere;
    hosts.removeDuplicates();
    QString out;
    const int rc = testsupport::run(serversscript, QStringList{QStringLiteral("start"), work} + hosts, &out);
    QVERIFY2(rc == 0, qPrintable(out));
    download::curltransfer::stalltimeoutms = 5000;
}

void tst_mirrorsearches::cleanupTestCase()
{
    testsupport::run(serversscript, {QStringLiteral("stop"), work});
}

void tst_mirrorsearches::searches_data()
{
    QTest::addColumn<QString>("distribution");
    QTest::addColumn<QString>("version");
    QTest::addColumn<candidates>("files");
    QTest::addColumn<int>("winnerdir");
    QTest::addColumn<QString>("winner");
    QTest::addColumn<QString>("image");   // the label of the image it holds
    QTest::addColumn<int>("listed");      // the directories listed, from the first
    QTest::addColumn<int>("complaints");  // invalid patterns named on standard error

    // The first FTP directory's full match lies on the lower bound, so it is
    // no candidate; its other name is, and the HTTP twin's equal one does
    // not displace it; the full match of the fourth directory ends it.
    QTest::newRow("Damn Small Linux: FTP bounds, then a full match ends the search")
        << "Damn Small Linux" << "Latest_Live"
        << candidates{{0, "dsl-4.4.10-initrd.iso", -3072000},
                      {0, "dsl-4.4.10.iso", 3072001},
                      {1, "dsl-4.4.10.iso"},
                      {3, "dsl-4.4.10-initrd.iso"},
                      {5, "dsl-4.4.11-initrd.iso"}}
        << 3 << "dsl-4.4.10-initrd.iso" << "dsl-4.4.10-initrd.iso" << 4 << 0;

    // No name matches all three patterns: two of three beat one, the
    // earlier of two equal ones stays, and the full matches of the FTP
    // directories lie on their bounds (mirrors 1 and 3 share one FTP tree
    // here, so both list it).
    QTest::newRow("MEPIS x64: the best score, the earlier of equal ones, FTP files on the bounds skipped")
        << "MEPIS" << "SimplyMEPIS_x64"
        << candidates{{0, "SimplyMEPIS-11.0.12_64.iso", -1048576000},
                      {0, "SimplyMEPIS-11.0.10_64.iso", -61440000},
                      {1, "README-first.iso"},
                      {3, "SimplyMEPIS-11.0.12_32.iso"},
                      {4, "SimplyMEPIS-11.0.3_32.iso", 61440001},
                      {5, "SimplyMEPIS-DVD-11.0_i586.iso"}}
        << 3 << "SimplyMEPIS-11.0.12_32.iso" << "SimplyMEPIS-11.0.12_32.iso" << 6 << 0;

    QTest::newRow("Dr.Web AntiVirus: the symbolic link of any size")
        << "Dr.Web AntiVirus" << "Latest_Live"
        << candidates{{0, "drweb-livecd-602.iso", -9288000},
                      {0, "drweb-image.iso"},
                      {0, "DrWeb-LiveCD.iso", 0, "drweb-image.iso"}}
        << 0 << "DrWeb-LiveCD.iso" << "drweb-image.iso" << 1 << 0;

    QTest::newRow("Elive: an empty first mirror, then a full match")
        << "Elive" << "Stable_Live"
        << candidates{{0, ""}, {1, "elive_2.0_topaz.iso"}, {1, "elive_2.0_topaz.iso.md5", -10}, {2, "elive_1.9.iso"}}
        << 1 << "elive_2.0_topaz.iso" << "elive_2.0_topaz.iso" << 2 << 0;

    // Four of five at best: the later of two equal names within a listing,
    // the first mirror over equal ones of the second and the nineteenth
    // directory, and the first mirror listed again as the seventeenth.
    QTest::newRow("Linux Mint 17.1 x64: no full match, all 29 listed")
        << "Linux Mint" << "17.1_Live_x64"
        << candidates{{0, "linuxmint-17.1-cinnamon-64bit-nocodecs.iso"},
                      {0, "linuxmint-17.1-mate-64bit.iso"},
                      {1, "linuxmint-17.1-xfce-64bit.iso"},
                      {18, "linuxmint-17.1-kde-64bit.iso"}}
        << 0 << "linuxmint-17.1-mate-64bit.iso" << "linuxmint-17.1-mate-64bit.iso" << 29 << 0;

    // A version whose key is no valid expression (the window's list can
    // hold any text): that pattern matches nothing, is named once, and the
    // search goes on with the other four.
    QTest::newRow("Arch Linux: an invalid word's pattern matches nothing")
        << "Arch Linux" << "core(_x64"
        << candidates{{0, "archlinux-2011.08.19-core(-x86_64.iso"},
                      {1, "archlinux-2011.08.19-core-x86_64.iso"},
                      {2, "archlinux-2011.08.19-netinstall-i686.iso"}}
        << 0 << "archlinux-2011.08.19-core(-x86_64.iso" << "archlinux-2011.08.19-core(-x86_64.iso" << 3 << 1;

    QTest::newRow("Sabayon Linux 5.2 x64: five of eight, then all eight")
        << "Sabayon Linux" << "5.2_x64"
        << candidates{{0, "Sabayon_Linux_5.2_x86_K.iso"}, {1, "Sabayon_Linux_5.2_amd64_K.iso"},
                      {2, "Sabayon_Linux_5.2_amd64_G.iso"}}
        << 1 << "Sabayon_Linux_5.2_amd64_K.iso" << "Sabayon_Linux_5.2_amd64_K.iso" << 2 << 0;
}

void tst_mirrorsearches::searches()
{
    QFETCH(QString, distribution);
    QFETCH(QString, version);
    QFETCH(candidates, files);
    QFETCH(int, winnerdir);
    QFETCH(QString, winner);
    QFETCH(QString, image);
    QFETCH(int, listed);
    QFETCH(int, complaints);

    const recipes::recipeplan plan = planof(distribution, version);
    const QStringList &dirs = plan.imagesearch.dirs;
    clearserved();
    QVERIFY(layout(plan, files));

    const qsizetype nginxbefore = logsize(QStringLiteral("nginx-hosts.log"));
    const qsizetype apachebefore = logsize(QStringLiteral("apache-hosts.log"));
    run r(distribution, version);
    const QByteArray said = testsupport::standarderrorof([&] { r.window.gatherbootfiles(); });

    QVERIFY2(!r.window.fetchfailed, qPrintable(r.window.rebootmsgtext->toPlainText()));
    const QString address = dirs.at(winnerdir) + winner;
    QCOMPARE(readfile(r.at(QStringLiteral("which.txt"))), image.toUtf8());
    QVERIFY(readfile(r.window.downloadediso) == readfile(servedfile(address)));
    QCOMPARE(readfile(r.at(QStringLiteral("vlnkern"))), QByteArray(700000, 'k'));
    QCOMPARE(readfile(r.at(QStringLiteral("vlninit"))), QByteArray(200000, 'i'));
    QVERIFY(r.reachedbootloader());
    QCOMPARE(r.window.acceptlinks, plan.acceptlinks);
    QCOMPARE(r.window.archword, plan.archword);
    QCOMPARE(said.count("is not a pattern the search can read"), qsizetype(complaints));

    // The web servers saw the HTTP directories listed in order, up to the
    // one that ended the search, then the download.
    QStringList nginx, apache;
    for (int i = 0; i < listed; ++i) {
        if (QUrl(dirs.at(i)).scheme() == QLatin1String("http"))
            (isapache(dirs.at(i)) ? apache : nginx) << hostandpath(dirs.at(i));
    }
    if (QUrl(address).scheme() == QLatin1String("http"))
        (isapache(address) ? apache : nginx) << hostandpath(address);
    QCOMPARE(requests(QStringLiteral("nginx-hosts.log"), nginxbefore), nginx);
    QCOMPARE(requests(QStringLiteral("apache-hosts.log"), apachebefore), apache);
}

// Without links offered, the same directory has nothing within the bounds.
void tst_mirrorsearches::linksonlywhenoffered()
{
    recipes::recipeplan plan = planof(QStringLiteral("Dr.Web AntiVirus"), QStringLiteral("Latest_Live"));
    clearserved();
    QVERIFY(layout(plan, {{0, "drweb-livecd-602.iso", -9288000},
                          {0, "drweb-image.iso"},
                          {0, "DrWeb-LiveCD.iso", 0, "drweb-image.iso"}}));
    plan.acceptlinks = false;
    run r(QStringLiteral("Dr.Web AntiVirus"), QStringLiteral("Latest_Live"));
    QVERIFY(r.window.preparetargets());
    r.window.runplan(plan);
    QVERIFY(r.window.fetchfailed);
    QVERIFY(!QFileInfo::exists(r.window.downloadediso));
    QVERIFY(!QFileInfo::exists(r.at(QStringLiteral("which.txt"))));

    plan.acceptlinks = true;
    r.window.fetchfailed = false;
    r.window.runplan(plan);
    QVERIFY(!r.window.fetchfailed);
    QCOMPARE(readfile(r.at(QStringLiteral("which.txt"))), QByteArray("drweb-image.iso"));
}

// Nothing anywhere: the download of an empty address fails, nothing is
// extracted and the run stops before the boot loader.
void tst_mirrorsearches::nothingfound()
{
    clearserved();
    const recipes::recipeplan plan = planof(QStringLiteral("SliTaz"), QStringLiteral("Stable_Live"));
    QVERIFY(layout(plan, {{0, "readme.txt", -10}}));
    run r(QStringLiteral("SliTaz"), QStringLiteral("Stable_Live"));
    r.window.gatherbootfiles();
    QVERIFY(r.window.fetchfailed);
    QCOMPARE(r.window.rebootmsgtext->toPlainText(),
             QStringLiteral("Download of SliTaz Stable from  failed. Please try downloading the ISO file from the "
                            "website directly and supply it via the diskimage option."));
    QVERIFY(!QFileInfo::exists(r.at(QStringLiteral("vlnfilel.txt"))));
    QVERIFY(!r.reachedbootloader());
}

void tst_mirrorsearches::downloadtests_data()
{
    QTest::addColumn<QString>("distribution");
    QTest::addColumn<QString>("version");
    QTest::addColumn<candidate>("file");
    QTest::addColumn<QString>("request");  // "scheme HOST PATH" of the download

    namespace h = recipehosts;
    const auto request = [](const char *scheme, const char *host, const QString &path) {
        return QStringLiteral("%1 %2 %3").arg(QLatin1String(scheme), QLatin1String(host), path);
    };
    QTest::newRow("Arch Linux") << "Arch Linux" << "core_x64"
        << candidate{0, "archlinux-2011.08.19-core-x86_64.iso"}
        << request("http", h::archlinux1, "/archlinux/iso/latest/archlinux-2011.08.19-core-x86_64.iso");
    QTest::newRow("Damn Small Linux") << "Damn Small Linux" << "Latest_Live"
        << candidate{0, "dsl-4.4.10-initrd.iso", 3100000}
        << request("ftp", h::damnsmall1, "/pub/Linux/distributions/damnsmall/current/dsl-4.4.10-initrd.iso");
    QTest::newRow("Dreamlinux") << "Dreamlinux" << "Latest_Live" << candidate{1, "DL3.5_20092009.iso"}
        << request("http", h::dreamlinux1, "/pub/os/Linux/distr/dreamlinux/stable/DL3.5_20092009.iso");
    QTest::newRow("Dr.Web AntiVirus") << "Dr.Web AntiVirus" << "Latest_Live"
        << candidate{0, "drweb-livecd-602.iso", 9300000}
        << request("ftp", h::drweb, "/pub/drweb/livecd/drweb-livecd-602.iso");
    QTest::newRow("Elive") << "Elive" << "Stable_Live" << candidate{0, "elive_2.0_topaz.iso"}
        << request("http", h::elive1, "/isos/stable/elive_2.0_topaz.iso");
    QTest::newRow("gNewSense") << "gNewSense" << "Latest_Live"
        << candidate{0, "gnewsense-livecd-deltah-i386-2.3.iso"}
        << request("http", h::gnewsense1, "/gnewsense-livecd-deltah-i386-2.3.iso");
    QTest::newRow("Kaspersky Rescue Disk 10") << "Kaspersky Rescue Disk" << "10_Live"
        << candidate{0, "kav_rescue_10.iso"}
        << request("http", h::kaspersky1, "/devbuilds/RescueDisk10/kav_rescue_10.iso");
    QTest::newRow("Kaspersky Rescue Disk 8, over FTP") << "Kaspersky Rescue Disk" << "8_Live"
        << candidate{2, "kav_rescue_8.iso", 9300000}
        << request("ftp", h::kaspersky2, "/devbuilds/RescueDisk/kav_rescue_8.iso");
    QTest::newRow("Linux Mint") << "Linux Mint" << "17.2_Live" << candidate{0, "linuxmint-17.2-cinnamon-32bit.iso"}
        << request("http", h::linuxmint1,
                   "/pub/" + QLatin1String(h::linuxmintdomain) + "/stable/17.2/linuxmint-17.2-cinnamon-32bit.iso");
    QTest::newRow("MEPIS AntiX") << "MEPIS" << "AntiX" << candidate{1, "antiX-M11-686.iso"}
        << request("http", h::mepis2, "/pub/linux/distributions/mepis/released/antix/antiX-M11-686.iso");
    QTest::newRow("MEPIS SimplyMEPIS x64, in the last directory") << "MEPIS" << "SimplyMEPIS_x64"
        << candidate{5, "SimplyMEPIS-11.0.12_64.iso"}
        << request("http", h::mepis6, "/pub/MEPIS/SimplyMEPIS-11.0.12_64.iso");
    QTest::newRow("Puppy Linux") << "Puppy Linux" << "Latest_Live" << candidate{3, "puppy-4.3.1.iso"}
        << request("http", h::puppy3, "/ftp/pub/os/Linux/distr/puppylinux/puppy-4.3.1.iso");
    QTest::newRow("Sabayon Linux") << "Sabayon Linux" << "5.1" << candidate{0, "Sabayon_Linux_5.1_x86_K.iso"}
        << request("http", h::sabayon1, "/iso/Sabayon_Linux_5.1_x86_K.iso");
    QTest::newRow("SliTaz Cooking") << "SliTaz" << "Cooking_Live" << candidate{0, "slitaz-cooking.iso"}
        << request("http", h::slitaz, "/iso/cooking/slitaz-cooking.iso");
}

void tst_mirrorsearches::downloadtests()
{
    QFETCH(QString, distribution);
    QFETCH(QString, version);
    QFETCH(candidate, file);
    QFETCH(QString, request);

    const recipes::recipeplan plan = planof(distribution, version);
    clearserved();
    // Bytes of its own, and no image: a run that went on past the download
    // would have nothing to extract onto the hard disk.
    const QString served = servedfile(plan.imagesearch.dirs.value(file.dir) + file.name);
    QVERIFY(writefile(served, QByteArray(600000, 'd') + file.name.toUtf8()));
    if (file.size > 0)
        QVERIFY(testsupport::truncatedfile(QFileInfo(served).absolutePath(), QFileInfo(served).fileName(), file.size));
    const QStringList parts = request.split(QLatin1Char(' '));
    const QString address = parts.at(0) + QStringLiteral("://") + parts.at(1) + parts.at(2);
    QCOMPARE(address, plan.imagesearch.dirs.at(file.dir) + file.name);

    const bool ftp = parts.at(0) == QLatin1String("ftp");
    const QString log = ftp                ? QStringLiteral("vsftpd.log")
                        : isapache(address) ? QStringLiteral("apache-hosts.log")
                                            : QStringLiteral("nginx-hosts.log");
    const qsizetype before = logsize(log);
    QTemporaryDir tempdir(work + QStringLiteral("/temp-XXXXXX"));
    int exitcode = -1;
    QCOMPARE(testsupport::unattendedrun({QStringLiteral("distribution=") + distribution,
                                         QStringLiteral("version=") + version, QStringLiteral("testingdownload=y")},
                                        &exitcode, tempdir.path()),
             QByteArray("exitstatus:downloadcomplete\n"));
    QCOMPARE(exitcode, 0);

    // The run ended inside the download of that path.
    if (ftp) {
        const QByteArray transfers = readfile(work + QStringLiteral("/log/vsftpd.log")).mid(before);
        QCOMPARE(transfers.count("OK DOWNLOAD"), qsizetype(1));
        QVERIFY2(transfers.contains("\", \"" + parts.at(2).toUtf8() + "\", "),
                 transfers.constData());
    } else {
        const QStringList logged = requests(log, before);
        QVERIFY(!logged.isEmpty());
        QCOMPARE(logged.last(), parts.at(1) + QLatin1Char(' ') + parts.at(2));
    }
}

// Whatever a listing names, the download goes to the listing's own host:
// a name that is an address, or begins with "//", stays a path there, and
// bytes that cannot stand in a request go escaped.
void tst_mirrorsearches::listednames_data()
{
    QTest::addColumn<QString>("link");    // as the page (or the FTP directory) lists it
    QTest::addColumn<QString>("served");  // where the host's server finds the file
    QTest::addColumn<QString>("request"); // the request path as sent

    QTest::newRow("an address") << "http://elsewhere.test/slitaz-a.iso"
                                << "/iso/stable/http:/elsewhere.test/slitaz-a.iso"
                                << "/iso/stable/http://elsewhere.test/slitaz-a.iso";
    QTest::newRow("an FTP address") << "ftp://elsewhere.test/slitaz-b.iso"
                                    << "/iso/stable/ftp:/elsewhere.test/slitaz-b.iso"
                                    << "/iso/stable/ftp://elsewhere.test/slitaz-b.iso";
    QTest::newRow("a host-relative address") << "//elsewhere.test/slitaz-c.iso" << "/elsewhere.test/slitaz-c.iso"
                                             << "//elsewhere.test/slitaz-c.iso";
    QTest::newRow("a user and host") << "x@elsewhere.test/slitaz-d.iso" << "/iso/stable/x@elsewhere.test/slitaz-d.iso"
                                     << "/iso/stable/x@elsewhere.test/slitaz-d.iso";
    QTest::newRow("a control character") << "slitaz-\x01" "e.iso" << "/iso/stable/slitaz-\x01" "e.iso"
                                         << "/iso/stable/slitaz-%01e.iso";
    QTest::newRow("FTP: blanks in a name") << "dsl 4.4 -initrd.iso" << "dsl 4.4 -initrd.iso" << "";
}

void tst_mirrorsearches::listednames()
{
    QFETCH(QString, link);
    QFETCH(QString, served);
    QFETCH(QString, request);

    clearserved();
    const bool ftp = request.isEmpty();
    const QString distribution = ftp ? QStringLiteral("Damn Small Linux") : QStringLiteral("SliTaz");
    const QString version = ftp ? QStringLiteral("Latest_Live") : QStringLiteral("Stable_Live");
    const recipes::recipeplan plan = planof(distribution, version);
    const QString dir = plan.imagesearch.dirs.first();
    const QString host = QUrl(dir).host();
    QString file;
    if (ftp) {
        file = servedfile(dir) + served;
        QVERIFY(writefile(file, image(link)));
        QVERIFY(testsupport::truncatedfile(QFileInfo(file).absolutePath(), QFileInfo(file).fileName(), 3100000));
    } else {
        file = work + QStringLiteral("/www/hosts/") + host + served;
        QVERIFY(writefile(file, image(link)));
        QVERIFY(writefile(servedfile(dir) + QStringLiteral("index.html"),
                          "<html><body><a href=\"" + link.toLatin1() + "\">image</a></body></html>\n"));
        // The same names on the other host, which must never be asked.
        QVERIFY(writefile(work + QStringLiteral("/www/hosts/") + elsewhere + served, image(link)));
    }

    const qsizetype before = logsize(QStringLiteral("nginx-hosts.log"));
    run r(distribution, version);
    r.window.gatherbootfiles();
    QVERIFY2(!r.window.fetchfailed, qPrintable(r.window.rebootmsgtext->toPlainText()));
    QCOMPARE(readfile(r.window.downloadediso), readfile(file));
    QCOMPARE(readfile(r.at(QStringLiteral("which.txt"))), link.toUtf8());
    const QStringList logged = requests(QStringLiteral("nginx-hosts.log"), before);
    for (const QString &line : logged)
        QVERIFY2(!line.startsWith(elsewhere), qPrintable(line));
    if (!ftp)
        QCOMPARE(logged, (QStringList{host + QStringLiteral(" /iso/stable/"), host + QLatin1Char(' ') + request}));
}

// A listed name with markup in it: the progress page and the failure page
// show the address as the text it is.  (A link whose target is gone: it is
// listed, and its download fails.)
void tst_mirrorsearches::markupinalistedname()
{
    const recipes::recipeplan plan = planof(QStringLiteral("Dr.Web AntiVirus"), QStringLiteral("Latest_Live"));
    clearserved();
    const char *name = "DrWeb-<b>live\"&amp;.iso";
    QVERIFY(layout(plan, {{0, name, 0, "gone.iso"}}));
    run r(QStringLiteral("Dr.Web AntiVirus"), QStringLiteral("Latest_Live"));
    r.window.gatherbootfiles();
    QVERIFY(r.window.fetchfailed);
    const QString address = plan.imagesearch.dirs.first() + QLatin1String(name);
    QCOMPARE(r.window.rebootmsgtext->toPlainText(),
             QStringLiteral("Download of Dr.Web AntiVirus Latest from %1 failed. Please try downloading the ISO file "
                            "from the website directly and supply it via the diskimage option.")
                 .arg(address));
    QCOMPARE(r.window.pdesc3->text(),
             QStringLiteral("<b>Source:</b> <a href=\"%1\">%1</a>").arg(address.toHtmlEscaped()));
}

DROVALINTE_TEST_MAIN(tst_mirrorsearches, testsupport::PrivateMounts | testsupport::PrivateNetwork)
#include "tst_mirrorsearches.moc"

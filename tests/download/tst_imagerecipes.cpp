// The image, memdisk, kernel and kernel-search recipes and a custom build's
// recipes carried out end to end against real servers (nginx, vsftpd and
// the quirks server) on a private loopback, where the recipes' real host
// names resolve to those servers: what lands on the target, the members a
// recipe sets, and where a failed download ends the run.  Runs that must end
// the process (a download test, an unattended failure) are runs of the
// program itself.
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTranslator>
#include <QUrl>
#include <QtTest>

#include "app/customcatalogue.h"
#include "app/drovalinte.h"
#include "download/recipes.h"
#include "download/transfer.h"
#include "support/installruns.h"
#include "support/isoimage.h"
#include "support/promptanswerer.h"
#include "support/testsupport.h"

namespace {

const QString work = QStringLiteral("/mnt/drovalinte-imagerecipes");
const QString serversscript = QStringLiteral(TEST_SOURCE_DIR "/fixtures/mirrorservers.sh");

using testsupport::readfile;
using testsupport::writefile;

QString www(const QString &host, const QString &path)
{
    return work + QStringLiteral("/www/hosts/") + host + path;
}

// Where the server of a recipe address keeps its file.
QString servedfile(const QString &url)
{
    const QUrl parsed(url);
    if (parsed.scheme() == QLatin1String("ftp"))
        return work + QStringLiteral("/ftp") + parsed.path();
    return www(parsed.host(), parsed.path());
}

// The only plan of a catalogue recipe.
recipes::recipeplan planof(const QString &distribution, const QString &version)
{
    return recipes::plansfor(distribution, testsupport::recipewordsof(version)).value(0);
}

QStringList hostsof(const recipes::recipeplan &plan)
{
    QStringList hosts;
    for (const QString &url : plan.imagesearch.dirs + QStringList{plan.imageurl, plan.kernelurl, plan.initrdurl})
        if (!url.isEmpty())
            hosts << QUrl(url).host();
    return hosts;
}

// The request paths nginx logged since it had logged before bytes.
QStringList requestedsince(qsizetype before)
{
    QStringList paths;
    const QList<QByteArray> lines = readfile(work + QStringLiteral("/log/nginx-access.log")).mid(before).split('\n');
    for (const QByteArray &line : lines) {
        const QList<QByteArray> quoted = line.split('"');
        if (quoted.size() > 1)
            paths << QString::fromLatin1(quoted.at(1).split(' ').value(1));
    }
    return paths;
}

qsizetype accesslogsize()
{
    return readfile(work + QStringLiteral("/log/nginx-access.log")).size();
}

// The catalogue versions the end-to-end runs use.
struct recipecase
{
    const char *distribution;
    const char *version;
};
const recipecase servedrecipes[] = {
    {"CloneZilla", "1.1.0-8"},   {"FreeDOS", "1.0"},      {"Gujin", "2.4"},
    {"Smart Boot Manager", "3.7"}, {"NTPasswd", "2008.05.26"}, {"NTPasswd", "2011.05.11"},
    {"Frugalware", "Testing_x64"}, {"Zenwalk", "5.2"},
};

const QByteArray memdiskimage = QByteArray(600000, 'f');

} // namespace

class tst_imagerecipes : public QObject
{
    Q_OBJECT

    QByteArray imagebytes;  // the ISO that the image recipes serve

    // A run of a catalogue entry into a plain directory.
    struct run : testsupport::directoryrun
    {
        run(const QString &distribution, const QString &version) : directoryrun(work + QStringLiteral("/run-XXXXXX"))
        {
            choosedistribution(distribution, version);
        }
    };

    static void freshboot()
    {
        testsupport::run(QStringLiteral("umount"), {QStringLiteral("/boot")});
        QVERIFY(testsupport::mountTmpfs(QStringLiteral("/boot"), QStringLiteral("16m")));
    }

private slots:
    void initTestCase();
    void cleanupTestCase();
    void imagerecipe();
    void imagerecipeoverftp();
    void memdiskrecipe_data();
    void memdiskrecipe();
    void memdiskloaderkept();
    void kernelrecipewithfailedkernel();
    void frugalwaresearch();
    void testingdownload_data();
    void testingdownload();
    void testingdownloadwithoutdrive();
    void unattendedfailedkernel();
    void customrecipes_data();
    void customrecipes();
    void requestline();
};

void tst_imagerecipes::initTestCase()
{
    QVERIFY(testsupport::mountTmpfs(QStringLiteral("/mnt"), QStringLiteral("256m")));
    QVERIFY(testsupport::mountTmpfs(QStringLiteral("/etc/xdg"), QStringLiteral("4m")));
    QVERIFY(QDir().mkpath(work));
    QStringList hosts;
    for (const recipecase &c : servedrecipes)
        hosts += hostsof(planof(QLatin1String(c.distribution), QLatin1String(c.version)));
    hosts << QStringLiteral("distro1.example.com") << QStringLiteral("distro2.example.com");
    hosts.removeDuplicates();
    QString out;
    const int rc = testsupport::run(serversscript, QStringList{QStringLiteral("start"), work} + hosts, &out);
    QVERIFY2(rc == 0, qPrintable(out));
    download::curltransfer::stalltimeoutms = 5000;

    // An image with a menu, a kernel and an initrd.
    const QString tree = work + QStringLiteral("/tree");
    QVERIFY(testsupport::writetreefile(tree, "isolinux/isolinux.cfg",
                                       "label live\n kernel /live/vmlinuz\n append initrd=/live/initrd.img quiet\n"));
    QVERIFY(testsupport::writetreefile(tree, "live/vmlinuz", QByteArray(700000, 'k')));
    QVERIFY(testsupport::writetreefile(tree, "live/initrd.img", QByteArray(300000, 'i')));
    const QString iso = work + QStringLiteral("/image.iso");
    QVERIFY(testsupport::buildiso(tree, iso));
    imagebytes = readfile(iso);
    QVERIFY(imagebytes.size() >= recipes::minimumdownload);

    QVERIFY(writefile(servedfile(planof("CloneZilla", "1.1.0-8").imageurl), imagebytes));
    QVERIFY(writefile(servedfile(planof("Zenwalk", "5.2").imageurl), imagebytes));
    QVERIFY(writefile(servedfile(planof("FreeDOS", "1.0").imageurl), memdiskimage));
    // Gujin's image needs 81920 bytes, every other one 524288.
    QVERIFY(writefile(servedfile(planof("Gujin", "2.4").imageurl), QByteArray(81920, 'g')));
    QVERIFY(writefile(servedfile(planof("Smart Boot Manager", "3.7").imageurl), QByteArray(81920, 's')));
    // 2008.05.26 has no kernel on the server; 2011.05.11 has both files.
    QVERIFY(writefile(servedfile(planof("NTPasswd", "2008.05.26").initrdurl), QByteArray(530000, 'i')));
    QVERIFY(writefile(servedfile(planof("NTPasswd", "2011.05.11").kernelurl), QByteArray(600000, 'k')));
    QVERIFY(writefile(servedfile(planof("NTPasswd", "2011.05.11").initrdurl), QByteArray(530000, 'i')));

    // Frugalware's mirrors, in search order: mirror 1 by FTP lists a kernel
    // below the kernel's lower bound, a kernel of the other architecture
    // and the initrd that matches all its patterns; mirror 1 by HTTP the
    // kernel that matches all of its.
    const QStringList dirs = planof("Frugalware", "Testing_x64").imagesearch.dirs;
    QCOMPARE(QUrl(dirs.at(0)).scheme(), QStringLiteral("ftp"));
    QCOMPARE(QUrl(dirs.at(1)).scheme(), QStringLiteral("http"));
    const QString ftp1 = servedfile(dirs.at(0));
    const QString http1 = servedfile(dirs.at(1));
    const QString http2 = servedfile(dirs.at(3));
    QVERIFY(writefile(ftp1 + "vmlinuz-0.9-x86_64", QByteArray(300000, 'a')));
    QVERIFY(writefile(ftp1 + "vmlinuz-0.9-i686", QByteArray(600000, 'b')));
    QVERIFY(writefile(ftp1 + "initrd-x86_64.img.gz", QByteArray(3200000, 'c')));
    QVERIFY(writefile(ftp1 + "initrd-i686.img.gz", QByteArray(3200000, 'd')));
    QVERIFY(writefile(http1 + "vmlinuz-0.9-x86_64", QByteArray(650000, 'e')));
    QVERIFY(writefile(http1 + "initrd-x86_64.img.gz", QByteArray(10, 'f')));
    QVERIFY(writefile(http2 + "vmlinuz-1.0-x86_64", QByteArray(660000, 'g')));
}

void tst_imagerecipes::cleanupTestCase()
{
    testsupport::run(serversscript, {QStringLiteral("stop"), work});
}

void tst_imagerecipes::imagerecipe()
{
    run r(QStringLiteral("CloneZilla"), QStringLiteral("1.1.0-8"));
    r.window.gatherbootfiles();
    QVERIFY(!r.window.fetchfailed);
    QCOMPARE(readfile(r.window.downloadediso), imagebytes);
    QCOMPARE(QFileInfo(r.at("vlnkern")).size(), qint64(700000));
    QCOMPARE(QFileInfo(r.at("vlninit")).size(), qint64(300000));
    QVERIFY(QFileInfo::exists(r.at("isolinux/isolinux.cfg")));
    QVERIFY(QFileInfo::exists(r.at("vlnfilel.txt")));
    QCOMPARE(r.window.kernelopts, QStringLiteral("quiet"));
    QVERIFY(r.window.archword.isEmpty());
    QVERIFY(r.reachedbootloader());

    // An image that is not there: nothing extracted, no boot loader.
    run missing(QStringLiteral("CloneZilla"), QStringLiteral("9.9"));
    missing.window.gatherbootfiles();
    QVERIFY(missing.window.fetchfailed);
    QVERIFY(!QFileInfo::exists(missing.at("vlnfilel.txt")));
    QVERIFY(!QFileInfo::exists(missing.at("vlnkern")));
    QVERIFY(!missing.reachedbootloader());
    QVERIFY(missing.window.rebootmsgtext->toPlainText().contains(
        QStringLiteral("Download of CloneZilla 9.9 from %1 failed.").arg(planof("CloneZilla", "9.9").imageurl)));
}

void tst_imagerecipes::imagerecipeoverftp()
{
    run r(QStringLiteral("Zenwalk"), QStringLiteral("5.2"));
    r.window.gatherbootfiles();
    QVERIFY(!r.window.fetchfailed);
    QCOMPARE(QFileInfo(r.at("vlnkern")).size(), qint64(700000));
    QVERIFY(r.reachedbootloader());
}

void tst_imagerecipes::memdiskrecipe_data()
{
    QTest::addColumn<QString>("distribution");
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("succeeds");
    QTest::addColumn<qint64>("imagesize");
    QTest::newRow("FreeDOS") << "FreeDOS" << "1.0" << true << qint64(memdiskimage.size());
    QTest::newRow("Gujin: 81920 bytes are enough") << "Gujin" << "2.4" << true << qint64(81920);
    QTest::newRow("Smart Boot Manager: 81920 bytes are too few") << "Smart Boot Manager" << "3.7" << false << qint64(-1);
    QTest::newRow("missing image: the loader stays") << "FreeDOS" << "0.9" << false << qint64(-1);
}

void tst_imagerecipes::memdiskrecipe()
{
    QFETCH(QString, distribution);
    QFETCH(QString, version);
    QFETCH(bool, succeeds);
    QFETCH(qint64, imagesize);
    run r(distribution, version);
    r.window.gatherbootfiles();
    QCOMPARE(r.window.fetchfailed, !succeeds);
    QCOMPARE(readfile(r.at("vlnkern")), readfile(QStringLiteral(":/memdisk")));
    QVERIFY(readfile(r.at("vlnkern")).contains("MEMDISK"));
    QCOMPARE(QFileInfo(r.at("vlninit")).exists() ? QFileInfo(r.at("vlninit")).size() : qint64(-1), imagesize);
    QVERIFY(r.window.kernelopts.isEmpty());
    QVERIFY(!QFileInfo::exists(r.window.downloadediso));
    QCOMPARE(r.reachedbootloader(), succeeds);
}

// "No" to both overwrite questions for a kernel file already there (at the
// run's start and before the loader is written): it stays, and the image
// is still downloaded.
void tst_imagerecipes::memdiskloaderkept()
{
    run r(QStringLiteral("FreeDOS"), QStringLiteral("1.0"));
    r.window.overwriteeverything = false;
    QVERIFY(writefile(r.at("vlnkern"), "a kernel of the user's"));
    testsupport::PromptAnswerer answerer({QMessageBox::No, QMessageBox::No});
    r.window.gatherbootfiles();
    QCOMPARE(answerer.titles.size(), 2);
    QVERIFY(!r.window.fetchfailed);
    QCOMPARE(readfile(r.at("vlnkern")), QByteArray("a kernel of the user's"));
    QCOMPARE(readfile(r.at("vlninit")), memdiskimage);
}

void tst_imagerecipes::kernelrecipewithfailedkernel()
{
    const recipes::recipeplan plan = planof("NTPasswd", "2008.05.26");
    const qsizetype before = accesslogsize();
    run r(QStringLiteral("NTPasswd"), QStringLiteral("2008.05.26"));
    r.window.gatherbootfiles();
    QVERIFY(r.window.fetchfailed);
    QCOMPARE(requestedsince(before), (QStringList{QUrl(plan.kernelurl).path(), QUrl(plan.initrdurl).path()}));
    QVERIFY(!QFileInfo::exists(r.at("vlnkern")));
    QCOMPARE(readfile(r.at("vlninit")), QByteArray(530000, 'i'));
    QCOMPARE(r.window.kernelopts, QStringLiteral("rw vga=1 init=/linuxrc"));
    QVERIFY(!r.reachedbootloader());
    QVERIFY(r.window.rebootmsgtext->toPlainText().contains(plan.kernelurl));
}

void tst_imagerecipes::frugalwaresearch()
{
    const recipes::recipeplan plan = planof("Frugalware", "Testing_x64");
    run r(QStringLiteral("Frugalware"), QStringLiteral("Testing_x64"));
    const qsizetype before = accesslogsize();
    r.window.gatherbootfiles();
    QVERIFY(!r.window.fetchfailed);
    QCOMPARE(readfile(r.at("vlnkern")), QByteArray(650000, 'e'));
    QCOMPARE(readfile(r.at("vlninit")), QByteArray(3200000, 'c'));
    QCOMPARE(r.window.archword, QStringLiteral("x86_64"));
    QCOMPARE(r.window.kernelopts,
             QStringLiteral("load_ramdisk=1 prompt_ramdisk=0 ramdisk_size=100000 rw root=/dev/ram quiet vga=791"));
    // The kernel search stops at the HTTP directory whose kernel matched
    // every pattern; the initrd search at the FTP one before it.
    const QString http1 = QUrl(plan.imagesearch.dirs.at(1)).path();
    QCOMPARE(requestedsince(before), (QStringList{http1, http1 + "vmlinuz-0.9-x86_64"}));
    QVERIFY(r.reachedbootloader());
}

void tst_imagerecipes::testingdownload_data()
{
    QTest::addColumn<QString>("distribution");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QByteArray>("kernel");  // what /boot/vlnkern holds then
    QTest::newRow("memdisk: the loader, then the image ends the run")
        << "FreeDOS" << "1.0" << readfile(QStringLiteral(":/memdisk"));
    QTest::newRow("kernel: the kernel ends the run") << "NTPasswd" << "2011.05.11" << QByteArray(600000, 'k');
}

void tst_imagerecipes::testingdownload()
{
    QFETCH(QString, distribution);
    QFETCH(QString, version);
    QFETCH(QByteArray, kernel);
    freshboot();
    int exitcode = -1;
    const QByteArray out = testsupport::unattendedrun({"distribution=" + distribution, "version=" + version, "testingdownload=y"}, &exitcode);
    QCOMPARE(out, QByteArray("exitstatus:downloadcomplete\n"));
    QCOMPARE(exitcode, 0);
    QCOMPARE(readfile(QStringLiteral("/boot/vlnkern")), kernel);
    if (distribution == QLatin1String("FreeDOS"))
        QCOMPARE(readfile(QStringLiteral("/boot/vlninit")), memdiskimage);
    else
        QVERIFY(!QFileInfo::exists(QStringLiteral("/boot/vlninit")));
}

// A download can be tested with no drive at all: it lands in the run's own
// temporary place, and nothing is made anywhere else.
void tst_imagerecipes::testingdownloadwithoutdrive()
{
    freshboot();
    QTemporaryDir temporary(work + QStringLiteral("/tmp-XXXXXX"));
    QVERIFY(temporary.isValid());
    const QStringList before = QDir::current().entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    int exitcode = -1;
    const QByteArray out = testsupport::unattendedrun(
        {"distribution=NTPasswd", "version=2011.05.11", "installtype=USB", "testingdownload=y"}, &exitcode,
        temporary.path());
    QCOMPARE(out, QByteArray("exitstatus:downloadcomplete\n"));
    QCOMPARE(exitcode, 0);
    QCOMPARE(QDir::current().entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
    QCOMPARE(QDir(QStringLiteral("/boot")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    // The run's own temporary directory, and the download in it, went with
    // the run.
    QCOMPARE(QDir(temporary.path()).entryList({QStringLiteral("drovalinte-*")}, QDir::AllEntries), QStringList());
}

void tst_imagerecipes::unattendedfailedkernel()
{
    freshboot();
    const recipes::recipeplan plan = planof("NTPasswd", "2008.05.26");
    const qsizetype before = accesslogsize();
    int exitcode = -1;
    const QByteArray out = testsupport::unattendedrun({"distribution=NTPasswd", "version=2008.05.26"}, &exitcode);
    QCOMPARE(out, QByteArray("exitstatus:downloadfailed\n"));
    QCOMPARE(exitcode, 0);
    // The run ended inside the kernel's download: the initrd was never asked for.
    QCOMPARE(requestedsince(before), QStringList{QUrl(plan.kernelurl).path()});
    QVERIFY(!QFileInfo::exists(QStringLiteral("/boot/vlninit")));
}

void tst_imagerecipes::customrecipes_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("memdisk");
    QTest::newRow("image: the untranslated template") << "iso" << "1.0" << false;
    QTest::newRow("memdisk: a disk image") << "floppy.img" << "2.0_x64" << true;
}

void tst_imagerecipes::customrecipes()
{
    QFETCH(QString, format);
    QFETCH(QString, version);
    QFETCH(bool, memdisk);
    // Entry 1 keeps its untranslated address template; entry 2's is
    // translated.
    const QString template2 = QStringLiteral("http://distro2.example.com/images/%1/disk-%2.img");
    const QString qm = work + QStringLiteral("/custom-%1.qm").arg(memdisk);
    QVERIFY(testsupport::makecatalogue(qm, {{"customver", "iscustomver-no", "iscustomver-yes"},
                                            {"customver", "Distro Name 2", "Custom Two"},
                                            {"customver", "distro2format-iso", format},
                                            {"customver", customcatalogue::addresssource(2), template2}}));
    QTranslator translator;
    QVERIFY(translator.load(qm));
    QVERIFY(QCoreApplication::installTranslator(&translator));
    QVERIFY(writefile(www("distro1.example.com", "/distro-release-1.0/distro-architecturei386.iso"), imagebytes));
    QVERIFY(writefile(www("distro2.example.com", "/images/2.0/disk-amd64.img"), memdiskimage));

    const QString name = memdisk ? QStringLiteral("Custom Two") : QStringLiteral("Distro Name 1");
    run r(name, version);
    r.window.gatherbootfiles();
    QCoreApplication::removeTranslator(&translator);
    QVERIFY(!r.window.fetchfailed);
    if (memdisk) {
        QCOMPARE(readfile(r.at("vlnkern")), readfile(QStringLiteral(":/memdisk")));
        QCOMPARE(readfile(r.at("vlninit")), memdiskimage);
        QCOMPARE(r.window.archword, QStringLiteral("amd64"));
    } else {
        QCOMPARE(readfile(r.window.downloadediso), imagebytes);
        QCOMPARE(QFileInfo(r.at("vlnkern")).size(), qint64(700000));
        QCOMPARE(QFileInfo(r.at("vlninit")).size(), qint64(300000));
        QCOMPARE(r.window.archword, QStringLiteral("i386"));
    }
    QVERIFY(r.reachedbootloader());
}

// Words that a custom build's translations put into an address (blanks, a
// line break, a tab, a second "?") are escaped in the request line, which
// stays one line with the same fields.
void tst_imagerecipes::requestline()
{
    const QString qm = work + QStringLiteral("/custom-requestline.qm");
    QVERIFY(testsupport::makecatalogue(
        qm, {{"customver", "iscustomver-no", "iscustomver-yes"},
             {"customver", "amd64", "amd 64\r\nX-Arch: 1"},
             {"customver", customcatalogue::addresssource(1), "http://quirks.test/capture/rel %1/arch?a=%2?b\tc"}}));
    QTranslator translator;
    QVERIFY(translator.load(qm));
    QVERIFY(QCoreApplication::installTranslator(&translator));
    const QString logfile = work + QStringLiteral("/log/quirks.log");
    const qsizetype before = readfile(logfile).size();
    run r(QStringLiteral("Distro Name 1"), QStringLiteral("1.0 Beta?x=y\r\nHost: elsewhere_x64"));
    r.window.gatherbootfiles();
    QCoreApplication::removeTranslator(&translator);
    // The page is too small for an image: the download fails, after the request.
    QVERIFY(r.window.fetchfailed);

    QList<QByteArray> requests;
    for (const QByteArray &line : readfile(logfile).mid(before).split('\n')) {
        if (!line.isEmpty())
            requests << QJsonDocument::fromJson(line).object().value(QStringLiteral("raw")).toString().toLatin1();
    }
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first(),
             QByteArray("GET /capture/rel%201.0%20beta?x=y%0D%0Ahost:%20elsewhere/arch?a=amd%2064%0D%0AX-Arch:%201?b%09c HTTP/1.1\r\n"
                        "HOST: quirks.test\r\nUser-Agent: Drovalinte/1.1.1\r\nAccept: */*\r\nConnection: Keep-Alive\r\n\r\n"));
}

DROVALINTE_TEST_MAIN(tst_imagerecipes, testsupport::PrivateMounts | testsupport::PrivateNetwork)
#include "tst_imagerecipes.moc"

// Downloads and listings against real servers (nginx, vsftpd, apache2 and a
// small quirks server of our own) on a private loopback: the test runs in
// fresh network and mount namespaces where test host names resolve to
// 127.0.0.x and a test CA stands in for the system's.
#include <QtTest>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <sys/resource.h>
#include <sys/stat.h>

#include "app/drovalinte.h"
#include "download/fetch.h"
#include "download/mirrorsearch.h"
#include "download/recipes.h"
#include "support/testsupport.h"

namespace {

// Root of the whole setup: the server script gets it as its argument, and logs, served trees,
// downloads and temporary files all hang below it. It lies under /mnt because initTestCase covers
// exactly that directory with a tmpfs.
const QString work = QStringLiteral("/mnt/drovalinte-fetchservers");
const QString serversscript = QStringLiteral(TEST_SOURCE_DIR "/fixtures/mirrorservers.sh");
// Smallest size a download may have, given in bytes. exact.bin has this size and must succeed, a
// body of 524287 bytes must fail, and the 600000 bytes of bigfile lie 75712 above it.
constexpr int minimum = 524288;

// QVERIFY and QCOMPARE return from this helper, not from its caller: a failed write is recorded as
// a test failure, yet the calling function runs on.
void writefile(const QString &path, const QByteArray &content, int mode = 0644)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(content), qint64(content.size()));
    // Closing flushes the buffered bytes before anyone reads the file. The mode is then set by
    // chmod, so the umask has no say in it and 0600 or 0644 holds exactly.
    file.close();
    ::chmod(QFile::encodeName(path).constData(), mode_t(mode));
}

using testsupport::readfile;

// A page of exactly size bytes whose first line is line.
QByteArray pageofsize(const QByteArray &line, int size)
{
    // The line break counts towards the size, and the padding fills what remains. size must be
    // larger than the length of line, otherwise there is nothing to pad and the page comes out
    // longer than asked.
    QByteArray page = line + '\n';
    page.append(size - page.size(), ' ');
    return page;
}

// Requests the quirks server got on one of its listeners, raw.
QList<QByteArray> quirksrequests(const QString &listener)
{
    // The log is read afresh on each call and grows over the whole run, so callers take a count
    // before their request and compare it with the count after.
    QList<QByteArray> requests;
    const QList<QByteArray> lines = readfile(work + QStringLiteral("/log/quirks.log")).split('\n');
    for (const QByteArray &line : lines) {
        // The piece after the last line break is empty. It parses to a null document and so to an
        // empty object, whose missing address matches no listener, so it needs no check of its
        // own.
        const QJsonObject entry = QJsonDocument::fromJson(line).object();
        if (entry.value(QStringLiteral("local")).toString() == listener)
            requests.append(entry.value(QStringLiteral("raw")).toString().toLatin1());
    }
    return requests;
}

// Looks at the directory itself, not below it. Tests use it both to find the temporary file during
// a transfer and to prove that none is left afterwards.
QStringList tmpfilesin(const QString &dir)
{
    return QDir(dir).entryList({QStringLiteral("*.tmp")}, QDir::Files);
}

// User plus system time of the whole process, all threads included. The difference of two calls
// tells waiting from spinning, which elapsed time can't.
double cpuseconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

const QByteArray bigfile = QByteArray(600000, 'A');

} // namespace

// The servers, the fixture files and one window are set up once and shared by all tests. A typical
// test takes its row from the _data function of the same name, puts the window back into a known
// state, lets it fetch or list, and then compares files on disk, labels in the window and server
// logs. Because window and logs carry over from test to test, state has to be reset and logs
// compared by difference.
class tst_fetchservers : public QObject
{
    Q_OBJECT

    Drovalinte *window = nullptr;
    // Ends in a slash, which target() relies on: it appends the name without adding a separator.
    QString downloads;  // where downloads go
    QString usbdrive;   // a file system of its own, like a USB drive
    // Becomes true only after the script's start succeeded, so cleanupTestCase doesn't try to stop
    // servers that never came up.
    bool serversup = false;

    // Undoes what an earlier download left in the shared window. A failed one sets fetchfailed,
    // disables and hides the progress layer, shows the reboot layer and fills its text.
    void resetwindow(installkind installtype = installkind::harddisk)
    {
        window->installtype = installtype;
        // download() takes its result from this flag, so it has to be false before the fetch
        // starts.
        window->fetchfailed = false;
        // With either of these two flags set a fetch can end the process, which here would be the
        // test itself. processEnds tries them in a child process instead.
        window->quitwhendone = false;
        window->testingdownload = false;
        window->acceptlinks = false;
        // Name and version turn up in the failure message that failurePage compares word for word.
        window->chosendistro = QStringLiteral("Testdistro");
        window->chosenversion = QStringLiteral("1.0");
        window->progresslayer->setEnabled(true);
        window->progresslayer->show();
        window->rebootlayer->hide();
        window->rebootmsgtext->clear();
    }

    QString target(const QString &name) const { return downloads + name; }

    // Downloads url into a fresh target; answers whether it succeeded.
    bool download(const QString &url, const QString &name, int minbytes = minimum)
    {
        // With the old file gone, whatever lies at the target afterwards came from this download.
        // Tests about an existing target therefore call fetchtofile directly.
        QFile::remove(target(name));
        resetwindow();
        // Returns only when the transfer has ended, although the event loop runs meanwhile, so the
        // flag can be read on the next line.
        window->fetchtofile(url, target(name), minbytes);
        return !window->fetchfailed;
    }

private slots:
    void initTestCase();
    void cleanupTestCase();

    void requestBytes_data();
    void requestBytes();
    void redirects_data();
    void redirects();
    void refreshPages_data();
    void refreshPages();
    void outcome_data();
    void outcome();
    void failurePage();
    void existingTargetKept();
    void temporaryFiles_data();
    void temporaryFiles();
    void tls();
    void environmentProxiesIgnored();
    void ftpDownload_data();
    void ftpDownload();
    void ftpListing_data();
    void ftpListing();
    void htmlListing_data();
    void htmlListing();
    void pageText();
    void listingBounds_data();
    void listingBounds();
    void filesUnbounded();
    void mirrorSearch_data();
    void mirrorSearch();
    void processEnds_data();
    void processEnds();
};

// The order matters: the tmpfs has to be mounted before anything is written below work, or it
// would hide those files. If a check fails here, Qt Test skips the tests but still calls
// cleanupTestCase.
void tst_fetchservers::initTestCase()
{
    // A private tmpfs: nothing the test writes shows outside its namespace.
    // Not over /tmp, where the build tree under test may lie.
    QVERIFY(testsupport::mountTmpfs(QStringLiteral("/mnt"), QStringLiteral("256m")));
    QVERIFY(QDir().mkpath(work));
    QString out;
    // The script's output is kept so that a failed start shows its reason in the test log.
    const int rc = testsupport::run(serversscript, {QStringLiteral("start"), work}, &out);
    QVERIFY2(rc == 0, qPrintable(out));
    serversup = true;
    // Shortened for the whole run so that rows against the stalling server end quickly. The
    // message expected in outcome() quotes this value as 1.5 s, so the two have to change
    // together.
    download::curltransfer::stalltimeoutms = 1500;

    const QString www = work + QStringLiteral("/www/");
    writefile(www + "mirror-a/big.bin", bigfile);
    writefile(www + "mirror-a/exact.bin", QByteArray(minimum, 'E'));
    // The two markers differ only in their quotes; both spellings have to be recognised as a
    // refresh page.
    const QByteArray doublemarker = "<meta http-equiv=\"refresh\" content=\"0;url=http://mirror-a.test/big.bin\">";
    const QByteArray singlemarker = "<meta http-equiv='refresh' content='0;url=http://mirror-a.test/big.bin'>";
    // Same marker, one byte apart: the page of 4096 bytes is followed to big.bin, the one of 4097
    // bytes is itself the download.
    writefile(www + "mirror-a/refresh-4096.html", pageofsize(doublemarker, 4096));
    writefile(www + "mirror-a/refresh-4097.html", pageofsize(doublemarker, 4097));
    writefile(www + "mirror-a/refresh-single.html", pageofsize(singlemarker, 300));
    // A delay of 5 instead of 0 is what keeps this page from being followed. The next page has the
    // right delay but an address without a host, which makes the download fail.
    writefile(www + "mirror-a/refresh-delay.html", "<meta content=\"5;url=http://mirror-a.test/big.bin\">\n");
    writefile(www + "mirror-a/refresh-relative.html", "<meta content=\"0;url=/big.bin\">\n");
    // Listing directories: a subdirectory, files, capital tags.
    writefile(www + "mirror-a/list/sub/inner.iso", "x");
    writefile(www + "mirror-a/list/image-1.0-amd64.iso", "x");
    writefile(www + "mirror-a/list/notes.txt", "x");
    // Upper-case tags, both kinds of quotes, a parent link and a sorting link on one page.
    // pageText expects just BOOT.IMG and single.iso from it.
    writefile(www + "mirror-a/caps.html", "<HTML><BODY><A HREF=\"../\">up</A><A HREF=\"BOOT.IMG\">BOOT.IMG</A>"
                                          "<a href='single.iso'>s</a><A HREF=\"?C=N;O=D\">sort</A></BODY></HTML>");
    writefile(www + "apache/pub/live-2.0-amd64.iso", "x");
    writefile(www + "apache/pub/readme.txt", "x");
    // Makes the directory older appear in Apache's listing, where it has to be dropped like the
    // parent directory.
    writefile(www + "apache/pub/older/x.iso", "x");
    // Mirror search: two directories per host.
    writefile(www + "mirror-a/s/two/distro-amd64.img", "x");
    // Meets all three search patterns (distro, amd64 and a name ending in .iso), while
    // distro-amd64.img in the directory two misses the last one.
    writefile(www + "mirror-a/s/three/distro-amd64.iso", "x");
    writefile(www + "mirror-a/s/none/readme.txt", "x");
    writefile(www + "mirror-b/s/two/other-amd64.img", "x");
    writefile(www + "mirror-b/s/three/distro-amd64-final.iso", "x");
    // Served in place of a generated listing. Its link starts at the root, so joining it to
    // /s/abs/ would give a wrong address; it has to follow the host directly.
    writefile(www + "mirror-b/s/abs/index.html", "<a href=\"/s/three/distro-amd64-final.iso\">f</a>");
    writefile(www + "secure/big.bin", bigfile);

    const QString ftp = work + QStringLiteral("/ftp/");
    writefile(ftp + "pub/big.bin", bigfile);
    // Sizes on and just inside the bounds 1000 and 2000 that ftpListing passes. Only 1001 and 1999
    // may be listed, which shows that both bounds are exclusive.
    for (int size : {1000, 1001, 1999, 2000})
        writefile(ftp + QStringLiteral("sizes/file-%1.iso").arg(size), QByteArray(size, 'f'));
    // Its 1500 bytes lie within the bounds, so it is the mode 0600 that must keep this file out of
    // the listing.
    writefile(ftp + "sizes/private-1500.iso", QByteArray(1500, 'p'), 0600);
    QDir().mkpath(ftp + "sizes/subdir");
    // Appears in a listing only when acceptlinks is set.
    QFile::link(QStringLiteral("file-1001.iso"), ftp + "sizes/link.iso");
    // Both files fit the size bounds of mirrorSearch, so the amd64 pattern has to decide between
    // them.
    writefile(ftp + "search/distro-amd64.iso", QByteArray(1500, 's'));
    writefile(ftp + "search/distro-i386.iso", QByteArray(1500, 's'));

    downloads = work + QStringLiteral("/downloads/");
    QDir().mkpath(downloads);
    usbdrive = work + QStringLiteral("/usbdrive/");
    // A mount of its own, because a rename can't cross file systems: a download finished in
    // tempdir has to reach this drive by copying.
    QVERIFY(testsupport::mountTmpfs(usbdrive, QStringLiteral("8m")));
    QDir().mkpath(work + QStringLiteral("/temp"));
    window = new Drovalinte;
    // Assigned after construction, so it prevails over whatever the constructor chose and
    // temporary files stay inside the private tmpfs.
    window->tempdir = work + QStringLiteral("/temp/");
    window->show();
}

// Also runs after a failed initTestCase. The window may then still be null, which delete accepts.
// It goes before the servers do.
void tst_fetchservers::cleanupTestCase()
{
    delete window;
    if (serversup)
        testsupport::run(serversscript, {QStringLiteral("stop"), work});
}

void tst_fetchservers::requestBytes_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("pagefetch");
    QTest::addColumn<QByteArray>("request");
    // The expected bytes are complete, header order and capitals included, so an added, missing or
    // reordered header fails the comparison.
    const auto request = [](const QByteArray &path) {
        return "GET " + path + " HTTP/1.1\r\nHOST: quirks.test\r\nUser-Agent: Drovalinte/1.1.1\r\n"
                               "Accept: */*\r\nConnection: Keep-Alive\r\n\r\n";
    };
    // The mixed-case host is sent in lower case, port 8080 gives way to port 80 and the fragment
    // is dropped. The escapes stay untouched: %41 is not turned into the letter it stands for.
    QTest::newRow("download: query and escapes as written, port ignored")
        << "http://Quirks.Test:8080/capture/a%20b/c?x=1&y=%41#part" << false << request("/capture/a%20b/c?x=1&y=%41");
    // Carriage return and line feed are sent as %0D%0A and blanks as %20. Sent raw, they would end
    // the request line and turn the rest of the address into a header.
    QTest::newRow("line break in an address stays in the path")
        << "http://quirks.test/capture/a b\r\nX-Evil: 1" << false << request("/capture/a%20b%0D%0AX-Evil:%201");
    QTest::newRow("page fetch") << "http://quirks.test/capture/page?sort=a" << true << request("/capture/page?sort=a");
    // Unlike a download, a page fetch doesn't choose its protocol by the scheme: this ftp address
    // arrives at the HTTP listener on port 80.
    QTest::newRow("page fetch of an ftp address speaks HTTP") << "ftp://quirks.test/capture/ftp" << true << request("/capture/ftp");
}

void tst_fetchservers::requestBytes()
{
    QFETCH(QString, url);
    QFETCH(bool, pagefetch);
    QFETCH(QByteArray, request);
    // Earlier rows and tests have left requests in the same log, so only the growth counts.
    const qsizetype before = quirksrequests(QStringLiteral("127.0.0.6:80")).size();
    if (pagefetch)
        QCOMPARE(window->fetchpagetext(url), QStringLiteral("captured request"));
    else
        QVERIFY(download(url, QStringLiteral("captured"), 1));
    const QList<QByteArray> requests = quirksrequests(QStringLiteral("127.0.0.6:80"));
    // Exactly one more request: neither a probe before the fetch nor a repeat after it would pass.
    // It also makes the last entry the one this row caused.
    QCOMPARE(requests.size(), before + 1);
    QCOMPARE(requests.last(), request);
}

void tst_fetchservers::redirects_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("succeeds");
    QTest::addColumn<QByteArray>("content");
    const QString to = QStringLiteral("http://mirror-a.test/big.bin");
    // Four codes times three spellings of the header name give twelve rows, since HTTP header
    // names don't depend on case.
    for (int code : {301, 302, 303, 307}) {
        for (const char *name : {"Location", "location", "LOCATION"})
            QTest::addRow("%d %s", code, name)
                << QStringLiteral("http://quirks.test/redirect?code=%1&name=%2&to=%3").arg(code).arg(QLatin1String(name), to)
                << true << bigfile;
    }
    QTest::newRow("to ftp") << "http://quirks.test/redirect?code=302&to=ftp://ftp.test/pub/big.bin" << true << bigfile;
    // With no address to go to, the body of the 302 answer counts as the file itself.
    QTest::newRow("3xx without Location is the download") << "http://quirks.test/noloc?code=302&size=600000" << true << QByteArray(600000, 'n');
    // A Location without scheme and host is not resolved against the current address. Failing rows
    // expect empty content because download() removed the target beforehand and a failure must not
    // create it.
    QTest::newRow("relative Location fails") << "http://quirks.test/redirect?code=302&to=/big.bin" << false << QByteArray();
    // Ten redirects are the most that are followed, and this row and the next sit on either side
    // of that limit. The endless loop ends by the same limit.
    QTest::newRow("ten in a row") << "http://quirks.test/chain/10" << true << QByteArray(600000, 'c');
    QTest::newRow("eleven in a row fail") << "http://quirks.test/chain/11" << false << QByteArray();
    QTest::newRow("endless loop fails") << "http://quirks.test/chain/1000000" << false << QByteArray();
}

void tst_fetchservers::redirects()
{
    QFETCH(QString, url);
    QFETCH(bool, succeeds);
    QFETCH(QByteArray, content);
    QCOMPARE(download(url, QStringLiteral("redirected")), succeeds);
    QCOMPARE(readfile(target(QStringLiteral("redirected"))), content);
    QVERIFY(tmpfilesin(downloads).isEmpty());
}

void tst_fetchservers::refreshPages_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("minbytes");
    QTest::addColumn<bool>("succeeds");
    QTest::addColumn<qint64>("size");
    QTest::newRow("4096 bytes: followed") << "refresh-4096.html" << minimum << true << qint64(bigfile.size());
    // The minimum drops to 1 here, since 4097 bytes would otherwise fail as too small and say
    // nothing about the refresh limit.
    QTest::newRow("4097 bytes: kept as it is") << "refresh-4097.html" << 1 << true << qint64(4097);
    QTest::newRow("single-quote marker") << "refresh-single.html" << minimum << true << qint64(bigfile.size());
    // A size of -1 stands for the length of the page on disk, which the test looks up.
    QTest::newRow("other delay: not followed") << "refresh-delay.html" << 1 << true << qint64(-1);
    // QFileInfo gives 0 as the size of a file that doesn't exist, so the 0 here means that no
    // target was written.
    QTest::newRow("relative refresh fails") << "refresh-relative.html" << minimum << false << qint64(0);
}

void tst_fetchservers::refreshPages()
{
    QFETCH(QString, page);
    QFETCH(int, minbytes);
    QFETCH(bool, succeeds);
    QFETCH(qint64, size);
    QCOMPARE(download(QStringLiteral("http://mirror-a.test/") + page, QStringLiteral("refreshed"), minbytes), succeeds);
    if (size < 0)  // the page itself
        size = QFileInfo(work + QStringLiteral("/www/mirror-a/") + page).size();
    QCOMPARE(QFileInfo(target(QStringLiteral("refreshed"))).size(), size);
}

void tst_fetchservers::outcome_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("succeeds");
    // 524288 bytes pass and 524287 in the next row fail, so the minimum itself is still allowed.
    QTest::newRow("exactly minbytes") << "http://mirror-a.test/exact.bin" << true;
    QTest::newRow("one byte less") << QStringLiteral("http://quirks.test/body?size=%1").arg(minimum - 1) << false;
    // Far above the minimum, so only the status can make this row and the next one fail.
    QTest::newRow("error answer above the minimum") << "http://quirks.test/body?size=600000&status=404" << false;
    QTest::newRow("server error") << "http://quirks.test/body?size=600000&status=500" << false;
    QTest::newRow("missing file") << "http://mirror-a.test/missing.bin" << false;
    QTest::newRow("truncated body") << "http://quirks.test/truncated" << false;
    // A length no 64-bit count holds is no length curl counts to; the body
    // still falls short of it.
    QTest::newRow("length of 2^63") << "http://quirks.test/overstated?length=9223372036854775808&size=600000"
                                    << false;
    QTest::newRow("length of 30 digits") << "http://quirks.test/overstated?length=" + QString(30, '9') + "&size=600000"
                                         << false;
    // The one of these three lengths that a signed 64-bit count can still hold. The download has
    // to fail all the same, since 600000 bytes fall short of it.
    QTest::newRow("largest 64-bit length") << "http://quirks.test/overstated?length=9223372036854775807&size=600000"
                                           << false;
    // Counterpart to the rows above: the same server path succeeds once the stated length and the
    // body agree.
    QTest::newRow("stated length met") << "http://quirks.test/overstated?length=600000&size=600000" << true;
    QTest::newRow("stalled answer") << "http://stall.test/stall" << false;
    QTest::newRow("unknown host") << "http://nowhere.test/big.bin" << false;
    QTest::newRow("refused connection") << "http://127.0.0.9/big.bin" << false;
}

void tst_fetchservers::outcome()
{
    QFETCH(QString, url);
    QFETCH(bool, succeeds);
    QElapsedTimer clock;
    clock.start();
    bool downloaded = false;
    // The helper returns what was written to standard error, so the result of the download leaves
    // the lambda through a captured variable.
    const QByteArray said = testsupport::standarderrorof([&] { downloaded = download(url, QStringLiteral("outcome")); });
    QCOMPARE(downloaded, succeeds);
    // Leaves ample room above the stall time of 1.5 s, but catches a transfer that hangs.
    QVERIFY(clock.elapsed() < 10000);
    // A download that stalled says so; the others fail on the page alone.
    QCOMPARE(QString::fromLocal8Bit(said).trimmed(),
             url.contains(QLatin1String("stall.test"))
                 ? QStringLiteral("Download of %1 stopped: nothing arrived for 1.5 s").arg(url)
                 : QString());
    // The target exists exactly when the download succeeded; a partial or refused body must not be
    // left under the final name.
    QCOMPARE(QFile::exists(target(QStringLiteral("outcome"))), succeeds);
    QVERIFY(tmpfilesin(downloads).isEmpty());
    // After a success the labels and the progress bar are back at their empty state. After a
    // failure the reboot layer has taken the place of the progress layer and names the address.
    if (succeeds) {
        QVERIFY(window->pdesc1->text().isEmpty());
        QVERIFY(window->pdesc4->text().isEmpty());
        QCOMPARE(window->tprogress->value(), 0);
    } else {
        QVERIFY(!window->rebootlayer->isHidden());
        QVERIFY(window->progresslayer->isHidden());
        QVERIFY(window->rebootmsgtext->toPlainText().contains(url));
    }
}

void tst_fetchservers::failurePage()
{
    resetwindow();
    writefile(target(QStringLiteral("kept")), "old");
    // An empty address fails as well, and its empty text accounts for the two blanks in a row in
    // the expected message.
    window->fetchtofile(QString(), target(QStringLiteral("kept")), minimum);
    QVERIFY(window->fetchfailed);
    QVERIFY(!window->rebootlayer->isHidden());
    QVERIFY(!window->progresslayer->isEnabled());
    QCOMPARE(window->rebootmsgtext->toPlainText(),
             QStringLiteral("Download of Testdistro 1.0 from  failed. Please try downloading the ISO file "
                            "from the website directly and supply it via the diskimage option."));
    QCOMPARE(readfile(target(QStringLiteral("kept"))), QByteArray("old"));
}

void tst_fetchservers::existingTargetKept()
{
    // Both kinds run because they keep the unfinished file in different places, in tempdir for a
    // USB drive and beside the target for a hard disk.
    for (const installkind type : {installkind::harddisk, installkind::usb}) {
        writefile(target(QStringLiteral("existing")), "old content");
        resetwindow(type);
        window->fetchtofile(QStringLiteral("http://mirror-a.test/missing.bin"), target(QStringLiteral("existing")), minimum);
        QVERIFY(window->fetchfailed);
        QCOMPARE(readfile(target(QStringLiteral("existing"))), QByteArray("old content"));
        // Clears the failure just provoked, so that the flag checked below speaks for the second
        // download alone.
        resetwindow(type);
        window->fetchtofile(QStringLiteral("http://mirror-a.test/big.bin"), target(QStringLiteral("existing")), minimum);
        QVERIFY(!window->fetchfailed);
        // The old content was shorter than the new one and must be replaced as a whole.
        QCOMPARE(readfile(target(QStringLiteral("existing"))), bigfile);
        QVERIFY(tmpfilesin(downloads).isEmpty());
        QVERIFY(tmpfilesin(window->tempdir).isEmpty());
    }
}

void tst_fetchservers::temporaryFiles_data()
{
    QTest::addColumn<QString>("installtype");
    QTest::newRow("USB drive: in tempdir") << "USB Drive";
    QTest::newRow("hard disk: beside the target") << "Hard Disk";
}

void tst_fetchservers::temporaryFiles()
{
    QFETCH(QString, installtype);
    const bool usb = installtype == QLatin1String("USB Drive");
    // A USB drive is a file system of its own, so the finished download
    // crosses file systems on its way from tempdir.
    const QString drive = usb ? usbdrive : downloads;
    const QString file = drive + QStringLiteral("slow.bin");
    // Content to be found unchanged halfway through the transfer, which proves that the target is
    // replaced only at the end.
    writefile(file, "previous");
    resetwindow(usb ? installkind::usb : installkind::harddisk);

    // Look at the files while the transfer runs; the ticks also show that
    // the event loop keeps running (the window repaints) meanwhile.
    QStringList intemp, beside, lines, counters;
    QByteArray targetduring;
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&] {
        counters.append(window->pdesc1->text());
        // Ten ticks of 50 ms are about half a second into a transfer of 1.5 s, so the temporary
        // file exists and the target must still be the old one.
        if (++ticks == 10) {
            intemp = tmpfilesin(window->tempdir);
            beside = tmpfilesin(drive);
            targetduring = readfile(file);
            lines = QStringList{window->pdesc5->text(), window->pdesc4->text(), window->pdesc3->text(),
                                window->pdesc2->text()};
        }
    });
    // The timer lives in the thread that calls fetchtofile, so it can fire only if that call keeps
    // the event loop running.
    ticker.start(50);
    const double cpubefore = cpuseconds();
    const QString url = QStringLiteral("http://quirks.test/slow?size=600000&seconds=1.5");
    window->fetchtofile(url, file, minimum);
    const double cpu = cpuseconds() - cpubefore;
    ticker.stop();

    QVERIFY(!window->fetchfailed);
    // 1.5 s hold about 30 ticks of 50 ms; asking for 20 leaves room for a busy machine.
    QVERIFY2(ticks >= 20, qPrintable(QString::number(ticks)));
    // Waiting costs hardly any processor time, whereas a loop that polled without pause would use
    // about as much as the 1.5 s the transfer lasts.
    QVERIFY2(cpu < 0.5, qPrintable(QString::number(cpu)));
    QCOMPARE(targetduring, QByteArray("previous"));
    // The list holds the labels from pdesc5 down to pdesc2, in the order in which the tick
    // collected them. The first of them has to be empty.
    QCOMPARE(lines, (QStringList{QString(), QStringLiteral("Downloading files, please wait..."),
                                 QStringLiteral("<b>Source:</b> <a href=\"%1\">%1</a>").arg(url.toHtmlEscaped()),
                                 QStringLiteral("<b>Destination:</b> %1").arg(file)}));
    QCOMPARE(counters.first(), QStringLiteral("<b>Downloaded:</b> 0 bytes"));
    // The total is rounded down: 600000 / 1024 is 585.9 and shows as 585 KB. One matching tick is
    // enough, as the count before KB differs from run to run.
    QVERIFY2(!counters.filter(QRegularExpression(QStringLiteral("^<b>Downloaded:</b> \\d+ KB of 585 KB$"))).isEmpty(),
             qPrintable(counters.join(QLatin1Char('|'))));
    // Exactly one temporary file in the expected place and none in the other, for both kinds of
    // installation.
    QCOMPARE(intemp.size(), usb ? 1 : 0);
    QCOMPARE(beside.size(), usb ? 0 : 1);
    // value(0) gives an empty string for an empty list, so a missing file fails the pattern check
    // below instead of stopping the program.
    const QString temporary = usb ? intemp.value(0) : beside.value(0);
    QVERIFY2(QRegularExpression(QStringLiteral("^(vl)?\\d+\\.tmp$")).match(temporary).hasMatch(), qPrintable(temporary));
    QCOMPARE(QFileInfo(file).size(), qint64(600000));
    QVERIFY(tmpfilesin(window->tempdir).isEmpty());
    QVERIFY(tmpfilesin(drive).isEmpty());
}

void tst_fetchservers::tls()
{
    // Counts what reaches this listener on the unencrypted port. The number must not change, which
    // shows that neither the accepted nor the refused https addresses were asked for there in
    // clear text.
    const qsizetype clearbefore = quirksrequests(QStringLiteral("127.0.0.5:80")).size();
    QVERIFY(download(QStringLiteral("https://secure.test/big.bin"), QStringLiteral("secure")));
    QCOMPARE(readfile(target(QStringLiteral("secure"))), bigfile);
    QVERIFY(window->fetchpagetext(QStringLiteral("https://secure.test/")).contains(QLatin1String("big.bin")));
    // The certificate must be refused for files and for pages alike; a page fetch reports this as
    // empty text.
    QVERIFY(!download(QStringLiteral("https://untrusted.test/big.bin"), QStringLiteral("untrusted")));
    QVERIFY(window->fetchpagetext(QStringLiteral("https://untrusted.test/")).isEmpty());
    QCOMPARE(quirksrequests(QStringLiteral("127.0.0.5:80")).size(), clearbefore);
}

void tst_fetchservers::environmentProxiesIgnored()
{
    const QByteArray proxy = "http://127.0.0.6:80";  // the quirks server would log a proxied request
    const QList<QByteArray> names{"http_proxy", "https_proxy", "ftp_proxy", "all_proxy", "HTTPS_PROXY", "ALL_PROXY"};
    for (const QByteArray &name : names)
        qputenv(name.constData(), proxy);
    const qsizetype before = quirksrequests(QStringLiteral("127.0.0.6:80")).size();
    // The results are kept and checked only after the variables are gone. A QVERIFY that failed
    // here would return at once and leave the proxies set for later tests and for the child
    // process of processEnds.
    const bool http = download(QStringLiteral("http://mirror-a.test/big.bin"), QStringLiteral("proxied"));
    const bool https = download(QStringLiteral("https://secure.test/big.bin"), QStringLiteral("proxied"));
    const bool ftp = download(QStringLiteral("ftp://ftp.test/pub/big.bin"), QStringLiteral("proxied"));
    for (const QByteArray &name : names)
        qunsetenv(name.constData());
    QVERIFY(http);
    QVERIFY(https);
    QVERIFY(ftp);
    // Success alone doesn't prove that the proxy was left out; the unchanged count at the proxy's
    // address does.
    QCOMPARE(quirksrequests(QStringLiteral("127.0.0.6:80")).size(), before);
}

void tst_fetchservers::ftpDownload_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("succeeds");
    QTest::newRow("file") << "ftp://ftp.test/pub/big.bin" << true;
    // As with HTTP, the port in the address gives way to the standard one, so this row must fetch
    // the same file as the first.
    QTest::newRow("port ignored") << "ftp://ftp.test:2121/pub/big.bin" << true;
    QTest::newRow("missing file") << "ftp://ftp.test/pub/missing.bin" << false;
    // The file exists and arrives, but its 2000 bytes are below the minimum of 524288.
    QTest::newRow("below the minimum") << "ftp://ftp.test/sizes/file-2000.iso" << false;
    QTest::newRow("server that never greets") << "ftp://stall.test/pub/big.bin" << false;
}

void tst_fetchservers::ftpDownload()
{
    QFETCH(QString, url);
    QFETCH(bool, succeeds);
    QCOMPARE(download(url, QStringLiteral("ftp.bin")), succeeds);
    if (succeeds)
        QCOMPARE(readfile(target(QStringLiteral("ftp.bin"))), bigfile);
}

void tst_fetchservers::ftpListing_data()
{
    QTest::addColumn<QString>("dir");
    QTest::addColumn<bool>("acceptlinks");
    QTest::addColumn<QStringList>("entries");
    // The directory also holds a link, a subdirectory and a file with mode 0600, none of which may
    // be listed here.
    QTest::newRow("bounds exclusive at both ends") << "ftp://ftp.test/sizes/" << false << QStringList{"file-1001.iso", "file-1999.iso"};
    // The address lacks its final slash on purpose of this row too, and must still be listed as a
    // directory.
    QTest::newRow("links with acceptlinks") << "ftp://ftp.test/sizes" << true << QStringList{"file-1001.iso", "file-1999.iso", "link.iso"};
    QTest::newRow("missing directory") << "ftp://ftp.test/nothing/" << false << QStringList();
    QTest::newRow("server that never greets") << "ftp://stall.test/sizes/" << false << QStringList();
}

void tst_fetchservers::ftpListing()
{
    QFETCH(QString, dir);
    QFETCH(bool, acceptlinks);
    QFETCH(QStringList, entries);
    resetwindow();
    window->acceptlinks = acceptlinks;
    QStringList listed = window->listremotedir(dir, 1000, 2000);
    // Sorted because the order in which a server lists its files is not what is tested.
    listed.sort();
    QCOMPARE(listed, entries);
}

void tst_fetchservers::htmlListing_data()
{
    QTest::addColumn<QString>("dir");
    QTest::addColumn<QStringList>("links");
    QTest::newRow("nginx: parent and subdirectory dropped") << "http://mirror-a.test/list" << QStringList{"image-1.0-amd64.iso", "notes.txt"};
    QTest::newRow("apache: sorting links dropped") << "http://apache.test/pub/" << QStringList{"live-2.0-amd64.iso", "readme.txt"};
    QTest::newRow("missing directory") << "http://mirror-a.test/nothing/" << QStringList();
}

void tst_fetchservers::htmlListing()
{
    QFETCH(QString, dir);
    QFETCH(QStringList, links);
    // Exclusive bounds of 0 and 0 would let no file through. The files are listed all the same, so
    // sizes play no part for HTML listings.
    QStringList listed = window->listremotedir(dir, 0, 0);
    listed.sort();
    QCOMPARE(listed, links);
}

void tst_fetchservers::pageText()
{
    // Not sorted here: links come in page order and keep their capitals as written.
    QCOMPARE(window->listpagelinks(QStringLiteral("http://mirror-a.test/caps.html")),
             (QStringList{"BOOT.IMG", "single.iso"}));
    QCOMPARE(window->fetchpagetext(QStringLiteral("http://quirks.test/redirect?code=301&to=http://mirror-a.test/caps.html")),
             QString::fromLatin1(readfile(work + QStringLiteral("/www/mirror-a/caps.html"))));
    // A redirect loop, an error status and a stalled answer all end in empty text, so a caller
    // can't tell them apart by the text.
    QVERIFY(window->fetchpagetext(QStringLiteral("http://quirks.test/chain/1000000")).isEmpty());
    QVERIFY(window->fetchpagetext(QStringLiteral("http://quirks.test/body?size=10&status=404")).isEmpty());
    QVERIFY(window->fetchpagetext(QStringLiteral("http://stall.test/stall")).isEmpty());
}

void tst_fetchservers::listingBounds_data()
{
    QTest::addColumn<QString>("dir");
    QTest::addColumn<int>("expectedsize"); // -1: no page
    QTest::addColumn<QString>("reason");   // on standard error, after the directory
    const QString cap = QString::number(download::listingcapbytes);
    // The cap itself is still allowed, as the next row with one more byte shows.
    QTest::newRow("page at the cap") << "http://quirks.test/body?size=" + cap << int(download::listingcapbytes) << "";
    QTest::newRow("one byte over the cap")
        << "http://quirks.test/body?size=" + QString::number(download::listingcapbytes + 1) << -1
        << "the listing is larger than 16 MiB";
    // Every chunk comes well within the stall time, the whole too late.
    QTest::newRow("still arriving at its time limit") << "http://quirks.test/slow?size=100&seconds=5" << -1
                                                      << "the listing was still arriving after 60 s";
    // Each answer alone comes in time, the page at the end of them too late.
    QTest::newRow("redirects count against the same limit")
        << "http://quirks.test/redirect?code=302&delay=1.2&to=http://quirks.test/slow?size%3D100%26seconds%3D1.5"
        << -1 << "the listing was still arriving after 60 s";
    QTest::newRow("within its time limit") << "http://quirks.test/slow?size=100&seconds=1" << 100 << "";
}

void tst_fetchservers::listingBounds()
{
    QFETCH(QString, dir);
    QFETCH(int, expectedsize);
    QFETCH(QString, reason);
    download::curltransfer::listingtimeoutms = 2500;
    download::fetchedtext page;
    // The deadline is made inside the lambda, so its time starts with the fetch.
    const QByteArray errors = testsupport::standarderrorof(
        [&] { page = window->fetchpage(dir, QDeadlineTimer(download::curltransfer::listingtimeoutms)); });
    QCOMPARE(errors, QByteArray()); // the page fetch itself names nothing
    // A page that was cut off comes back empty, not shortened: the -1 of such rows becomes an
    // expected size of 0.
    QCOMPARE(page.text.size(), qMax(expectedsize, 0));
    if (expectedsize < 0)
        QCOMPARE(int(page.why), int(reason.contains(QLatin1String("MiB")) ? download::cutoff::toolarge
                                                                       : download::cutoff::toolong));
    // The listing names the directory and why it was not listed.
    const QByteArray said = testsupport::standarderrorof([&] { window->listpagelinks(dir); });
    download::curltransfer::listingtimeoutms = int(std::chrono::milliseconds(download::listingtimelimit).count());
    QCOMPARE(QString::fromLocal8Bit(said).trimmed(),
             reason.isEmpty() ? QString() : QStringLiteral("Could not list %1: %2").arg(dir, reason));
}

// Files written to disk keep the stall rule alone: neither the cap nor the
// time limit of listings applies to them.
void tst_fetchservers::filesUnbounded()
{
    // A limit of 1 s against a download of 3 s: if files obeyed it, this one would be cut off.
    download::curltransfer::listingtimeoutms = 1000;
    const bool slow = download(QStringLiteral("http://quirks.test/slow?size=600000&seconds=3"), QStringLiteral("slow"));
    // Set back before the first check, because a failing QVERIFY returns and would leave the short
    // limit in force for later tests.
    download::curltransfer::listingtimeoutms = int(std::chrono::milliseconds(download::listingtimelimit).count());
    QVERIFY(slow);
    QCOMPARE(QFileInfo(target(QStringLiteral("slow"))).size(), 600000);
    // One MiB above the cap for listings, so the same body would be refused as a page.
    const qint64 large = download::listingcapbytes + 1048576;
    QVERIFY(download(QStringLiteral("http://quirks.test/body?size=%1").arg(large), QStringLiteral("large")));
    QCOMPARE(QFileInfo(target(QStringLiteral("large"))).size(), large);
}

void tst_fetchservers::mirrorSearch_data()
{
    QTest::addColumn<QStringList>("dirs");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QStringList>("listed");  // paths the nginx log shows, in order
    const QStringList regexes{"distro", "amd64", "\\.iso$"};
    // The first address has no final slash, yet the log must show /s/two/: the slash is added
    // before the request.
    QTest::newRow("second matches all")
        << QStringList{"http://mirror-a.test/s/two", "http://mirror-b.test/s/three/"}
        << "http://mirror-b.test/s/three/distro-amd64-final.iso" << QStringList{"/s/two/", "/s/three/"};
    QTest::newRow("equal scores: the earlier, both listed")
        << QStringList{"http://mirror-a.test/s/two/", "http://mirror-b.test/s/two/"}
        << "http://mirror-a.test/s/two/distro-amd64.img" << QStringList{"/s/two/", "/s/two/"};
    // A name that matches all patterns can't be beaten, so the search stops and the second host
    // gets no request.
    QTest::newRow("first matches all: second never listed")
        << QStringList{"http://mirror-a.test/s/three/", "http://mirror-b.test/s/three/"}
        << "http://mirror-a.test/s/three/distro-amd64.iso" << QStringList{"/s/three/"};
    QTest::newRow("absolute link goes after the host")
        << QStringList{"http://mirror-b.test/s/abs/"}
        << "http://mirror-b.test/s/three/distro-amd64-final.iso" << QStringList{"/s/abs/"};
    // No path is expected in the nginx log: the ftp directory already holds a full match, so the
    // http one isn't asked.
    QTest::newRow("ftp and http")
        << QStringList{"ftp://ftp.test/search/", "http://mirror-b.test/s/three/"}
        << "ftp://ftp.test/search/distro-amd64.iso" << QStringList();
    QTest::newRow("nothing matches") << QStringList{"http://mirror-a.test/s/none/"} << "" << QStringList{"/s/none/"};
    QTest::newRow("no directories") << QStringList() << "" << QStringList();
}

void tst_fetchservers::mirrorSearch()
{
    QFETCH(QStringList, dirs);
    QFETCH(QString, result);
    QFETCH(QStringList, listed);
    const QList<download::namepattern> patterns =
        recipes::searchpatterns({QStringLiteral("distro"), QStringLiteral("amd64"), QStringLiteral("\\.iso$")});
    const QString accesslog = work + QStringLiteral("/log/nginx-access.log");
    // Length of the log before the search. Reading on from this offset leaves out the requests of
    // earlier tests.
    const qsizetype logbefore = readfile(accesslog).size();
    resetwindow();
    // The HTTP fixtures are one byte long and still found with bounds of 1000 and 2000; the bounds
    // matter for the ftp directory.
    QCOMPARE(window->searchremotedirs(dirs, 1000, 2000, patterns), result);

    QStringList requested;
    const QList<QByteArray> lines = readfile(accesslog).mid(logbefore).split('\n');
    for (const QByteArray &line : lines) {
        // The piece after the first quote is the request line, such as GET /s/two/ HTTP/1.1, and
        // its second word is the path. The empty piece after the last line break has no quotes and
        // is skipped.
        const QList<QByteArray> quoted = line.split('"');
        if (quoted.size() > 1)
            requested.append(QString::fromLatin1(quoted.at(1).split(' ').value(1)));
    }
    QCOMPARE(requested, listed);
    // Without directories nothing is searched, so the label isn't checked in that case.
    if (!dirs.isEmpty())
        QVERIFY(window->pdesc1->text().startsWith(QStringLiteral("Searching in <a href=")));
}

// The flags decide whether fetchtofile ends its process or returns. The line returned stands for
// the second case, the exitstatus lines for the first.
void tst_fetchservers::processEnds_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("flag");
    QTest::addColumn<QByteArray>("output");
    QTest::newRow("testingdownload ends after a complete download")
        << "http://mirror-a.test/big.bin" << "testingdownload" << QByteArray("exitstatus:downloadcomplete\n");
    QTest::newRow("testingdownload: a failure ends it too")
        << "http://mirror-a.test/missing.bin" << "testingdownload" << QByteArray("exitstatus:downloadfailed\n");
    QTest::newRow("quitwhendone: failure") << "http://mirror-a.test/missing.bin" << "quitwhendone" << QByteArray("exitstatus:downloadfailed\n");
    QTest::newRow("quitwhendone: success carries on") << "http://mirror-a.test/big.bin" << "quitwhendone" << QByteArray("returned\n");
}

void tst_fetchservers::processEnds()
{
    QFETCH(QString, url);
    QFETCH(QString, flag);
    QFETCH(QByteArray, output);
    // A process of its own, since the behaviour under test is that the process ends.
    QProcess probe;
    probe.start(QStringLiteral(FETCH_PROBE), {url, target(QStringLiteral("probe.bin")), QString::number(minimum), flag});
    QVERIFY(probe.waitForFinished(30000));
    QCOMPARE(probe.readAllStandardOutput(), output);
    // The probe exits with 3 after fetchtofile has returned and with 0 when the fetch ended it,
    // even after a failed download. The outcome is told by the output, not by the exit code.
    QCOMPARE(probe.exitCode(), output == "returned\n" ? 3 : 0);
}

DROVALINTE_TEST_MAIN(tst_fetchservers, testsupport::PrivateMounts | testsupport::PrivateNetwork)
#include "tst_fetchservers.moc"

// The rules of downloads and listings that need no server: the request we
// send, addresses, redirects, refresh pages, FTP listing lines, HTML links,
// scoring and the directory loop.
#include <QtTest>

#include <limits>

#include "download/fetch.h"
#include "download/mirrorsearch.h"
#include "download/recipes.h"
#include "support/testsupport.h"

using download::curltransfer;
using download::ftplistentry;

// Both types travel through QVariant between the test tables and the test bodies, and
// QTest::addColumn and QFETCH compile only for types known to the meta-type system. The
// declarations have to stand at global scope and before the first table that uses them.
Q_DECLARE_METATYPE(curltransfer::kind)
Q_DECLARE_METATYPE(download::headerfields)

namespace {

// A page of exactly size bytes: the given line, then filler lines.
QByteArray pageofsize(const QByteArray &line, int size)
{
    // The line feed keeps the marker line apart from the filler, so a search for the marker sees
    // its line unchanged.
    QByteArray page = line + '\n';
    // qMin shortens the last piece, which makes the size exact. A 66-byte line with its line feed
    // leaves 4029 bytes of a 4096-byte page: 67 pieces of 60, then one of 9. A line already longer
    // than size would come back whole, since the loop would not run.
    while (page.size() < size)
        page += QByteArray(qMin(60, size - int(page.size())), 'x');
    return page;
}

} // namespace

// Qt Test finds the tests through the private slots, and pairs them by name: a slot ending in
// _data fills a table, and the slot without that ending runs once for each of its rows. Renaming
// only one of a pair leaves QFETCH without data. requestBytes and stagingDirectory have no table
// and run once. Because the Q_OBJECT class lives in a .cpp file, its generated moc code has to be
// included at the end.
class tst_fetchrules : public QObject
{
    Q_OBJECT

private slots:
    void requestBytes();
    void requestPath_data();
    void requestPath();
    void fetchAddress_data();
    void fetchAddress();
    void curlFtpPath_data();
    void curlFtpPath();
    void redirectTarget_data();
    void redirectTarget();
    void statedLength_data();
    void statedLength();
    void refreshTarget_data();
    void refreshTarget();
    void downloadVerdict_data();
    void downloadVerdict();
    void stagingDirectory();
    void listLine_data();
    void listLine();
    void listStore_data();
    void listStore();
    void pageLinks_data();
    void pageLinks();
    void scoring_data();
    void scoring();
    void linkBase_data();
    void linkBase();
    void directoryLoop_data();
    void directoryLoop();
};

// Compares the request as one byte string, so field order, spelling, CRLF line ends and the
// closing empty line are all fixed. The version in User-Agent is part of it, so a new version
// number needs a change here too.
void tst_fetchrules::requestBytes()
{
    // The escape %41 must go out as written and not as "A", and "?", "=" and "&" must stay
    // unescaped, or the server would be asked for a different address.
    const vlngetrequestheader header(QStringLiteral("mirror.example.org"), "/pub/x.iso?a=1&b=%41");
    QCOMPARE(header.toByteArray(), QByteArray("GET /pub/x.iso?a=1&b=%41 HTTP/1.1\r\n"
                                              "HOST: mirror.example.org\r\n"
                                              "User-Agent: Drovalinte/1.1.1\r\n"
                                              "Accept: */*\r\n"
                                              "Connection: Keep-Alive\r\n"
                                              "\r\n"));
    // The count covers the fields only: the request line and the empty line at the end are not
    // among them.
    QCOMPARE(header.fieldlines().size(), 4);
    // Nothing in an address can end the request line or add a field.
    QCOMPARE(vlngetrequestheader(QStringLiteral("h"), "/x\r\nEvil: 1 \xc3\xa9").path(), QByteArray("/x%0D%0AEvil:%201%20%C3%A9"));
}

// The path is expected as it was typed, neither decoded nor normalised. Decoding "c%2Fd" would
// turn one path component into two, and resolving "/a/../b" would ask for another file. Scheme,
// user info, host and port go, and so does the fragment, which is not sent to servers.
void tst_fetchrules::requestPath_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QByteArray>("path");
    QTest::newRow("query kept") << "http://h.example/a/b.iso?x=1&y=2" << QByteArray("/a/b.iso?x=1&y=2");
    QTest::newRow("escapes as written") << "http://h.example/a%20b/c%2Fd" << QByteArray("/a%20b/c%2Fd");
    QTest::newRow("port skipped") << "http://h.example:8080/pub/f" << QByteArray("/pub/f");
    QTest::newRow("ftp with port") << "ftp://h.example:2121/pub/f.iso" << QByteArray("/pub/f.iso");
    QTest::newRow("no path") << "http://h.example" << QByteArray("/");
    // A request needs a path before its query, so a slash is put in: "?q=1" becomes "/?q=1".
    QTest::newRow("query without path") << "http://h.example?q=1" << QByteArray("/?q=1");
    QTest::newRow("fragment dropped") << "http://h.example/a#part" << QByteArray("/a");
    QTest::newRow("dots kept") << "http://h.example/a/../b" << QByteArray("/a/../b");
    // The blank stays raw at this stage. Escaping belongs to the next step, vlngetrequestheader
    // for HTTP and curlftppath for FTP, and doing it here as well would escape FTP paths twice.
    QTest::newRow("blank as written") << "ftp://h.example/a b" << QByteArray("/a b");
    QTest::newRow("user info skipped") << "ftp://anonymous@h.example/f" << QByteArray("/f");
}

void tst_fetchrules::requestPath()
{
    QFETCH(QString, url);
    QFETCH(QByteArray, path);
    QCOMPARE(download::requestpathof(url), path);
}

// Two results come from one address: the protocol to speak and the host. The httponly flag changes
// just one of the cases listed, an ftp address, which is then fetched over HTTP; an https address
// keeps TLS with the flag set.
void tst_fetchrules::fetchAddress_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("httponly");
    QTest::addColumn<curltransfer::kind>("how");
    QTest::addColumn<QString>("host");
    QTest::newRow("http, host lower-cased") << "http://Mirror.Example.ORG/x" << false << curltransfer::kind::http << "mirror.example.org";
    QTest::newRow("https is TLS") << "https://h.example/x" << false << curltransfer::kind::https << "h.example";
    QTest::newRow("ftp") << "ftp://h.example/x" << false << curltransfer::kind::ftp << "h.example";
    QTest::newRow("ftp scheme in capitals") << "FTP://h.example/x" << false << curltransfer::kind::ftp << "h.example";
    QTest::newRow("page fetch speaks HTTP to ftp") << "ftp://h.example/x" << true << curltransfer::kind::http << "h.example";
    QTest::newRow("page fetch keeps TLS") << "https://h.example/x" << true << curltransfer::kind::https << "h.example";
    QTest::newRow("other scheme is HTTP") << "gopher://h.example/x" << false << curltransfer::kind::http << "h.example";
    // An address without a host still yields a protocol, HTTP, so a caller has to look at the
    // empty host to notice that there is nothing to connect to.
    QTest::newRow("relative has no host") << "/pub/x.iso" << false << curltransfer::kind::http << "";
}

void tst_fetchrules::fetchAddress()
{
    QFETCH(QString, url);
    QFETCH(bool, httponly);
    QFETCH(curltransfer::kind, how);
    QFETCH(QString, host);
    const download::fetchaddress address = download::fetchaddressof(url, httponly);
    QCOMPARE(address.how, how);
    QCOMPARE(address.host, host);
}

// In curl's FTP URLs a path is relative to the login directory unless it starts with an escaped
// slash. That is why the first slash becomes %2F while later ones stay plain, as they separate the
// directories.
void tst_fetchrules::curlFtpPath_data()
{
    QTest::addColumn<QByteArray>("path");
    QTest::addColumn<QByteArray>("escaped");
    QTest::newRow("absolute stays absolute") << QByteArray("/pub/f.iso") << QByteArray("%2Fpub/f.iso");
    QTest::newRow("directory") << QByteArray("/pub/dir/") << QByteArray("%2Fpub/dir/");
    QTest::newRow("url syntax escaped") << QByteArray("/a b?c#d;type=a") << QByteArray("%2Fa%20b%3Fc%23d%3Btype=a");
    // curl decodes the path once before using it. Escaping the percent sign to %25 makes the
    // decoded name "/p%41" again; left alone, it would become "/pA".
    QTest::newRow("percent as written") << QByteArray("/p%41") << QByteArray("%2Fp%2541");
    QTest::newRow("line feed cannot pass raw") << QByteArray("/a\r\nDELE b") << QByteArray("%2Fa%0D%0ADELE%20b");
}

void tst_fetchrules::curlFtpPath()
{
    QFETCH(QByteArray, path);
    QFETCH(QByteArray, escaped);
    QCOMPARE(download::curlftppath(path), escaped);
}

void tst_fetchrules::statedLength_data()
{
    using fields = download::headerfields;
    QTest::addColumn<fields>("headers");
    QTest::addColumn<qint64>("received");
    // The column is called "short", a C++ keyword, so the test body cannot fetch it into a
    // variable with QFETCH and reads it through QTEST instead.
    QTest::addColumn<bool>("short");
    QTest::newRow("met") << fields{{"Content-Length", "600000"}} << qint64(600000) << false;
    QTest::newRow("one byte short") << fields{{"Content-Length", "600000"}} << qint64(599999) << true;
    QTest::newRow("field name in any case") << fields{{"content-LENGTH", "10"}} << qint64(9) << true;
    // The value counts, not the number of digits: a long run of leading zeros before 10 is still
    // 10 and must not be taken for an overflow.
    QTest::newRow("leading zeros") << fields{{"Content-Length", "00000000000000000000010"}} << qint64(10) << false;
    QTest::newRow("largest 64-bit count") << fields{{"Content-Length", "9223372036854775807"}} << qint64(600000)
                                          << true;
    // 2^63 is one more than a qint64 can hold. Even the largest possible received count is below
    // it, so the answer is "short"; a parser that gave up on overflow and treated the length as
    // unstated would answer false here.
    QTest::newRow("2^63") << fields{{"Content-Length", "9223372036854775808"}}
                          << std::numeric_limits<qint64>::max() << true;
    QTest::newRow("30 digits") << fields{{"Content-Length", QByteArray(30, '9')}} << qint64(600000) << true;
    // Without a usable length there is nothing to fall short of. A missing field, trailing letters
    // and a negative number therefore all give false, even with zero bytes received.
    QTest::newRow("none stated") << fields{{"Content-Type", "text/html"}} << qint64(0) << false;
    QTest::newRow("not a number") << fields{{"Content-Length", "12abc"}} << qint64(0) << false;
    QTest::newRow("negative") << fields{{"Content-Length", "-1"}} << qint64(0) << false;
    // With a chunked body the Content-Length does not describe what arrives, so 5 bytes against a
    // stated 100 are not short.
    QTest::newRow("chunked body") << fields{{"Transfer-Encoding", "chunked"}, {"Content-Length", "100"}} << qint64(5)
                                  << false;
}

void tst_fetchrules::statedLength()
{
    QFETCH(download::headerfields, headers);
    QFETCH(qint64, received);
    // QTEST compares the result with the table column of the given name, without a local variable
    // for it.
    QTEST(download::shortofstatedlength(headers, received), "short");
}

// A redirect needs both a status from 300 to 399 and a Location field. The rows at 299 and 400
// mark the edges of that range, and the field name matches in any case.
void tst_fetchrules::redirectTarget_data()
{
    using fields = download::headerfields;
    QTest::addColumn<long>("status");
    QTest::addColumn<fields>("headers");
    QTest::addColumn<bool>("redirects");
    QTest::addColumn<QString>("target");
    const fields location{{"Content-Length", "0"}, {"Location", "http://b.example/x"}};
    for (long status : {300L, 301L, 302L, 303L, 307L, 308L, 399L})
        QTest::addRow("%ld with Location", status) << status << location << true << "http://b.example/x";
    QTest::newRow("lower-case name") << 302L << fields{{"location", "http://b.example/y"}} << true << "http://b.example/y";
    QTest::newRow("capital name") << 301L << fields{{"LOCATION", "ftp://c.example/z"}} << true << "ftp://c.example/z";
    // The target is handed back as the server wrote it; resolving a relative one against the
    // current address is not part of this function.
    QTest::newRow("relative kept unchanged") << 302L << fields{{"Location", "/other/x.iso"}} << true << "/other/x.iso";
    // An empty Location and a missing one are different results: the first is a redirect to an
    // empty address, the second is no redirect at all. The optional return value keeps them apart,
    // so a caller must test has_value and not whether the text is empty.
    QTest::newRow("empty Location still redirects") << 302L << fields{{"Location", ""}} << true << "";
    QTest::newRow("3xx without Location") << 302L << fields{{"Content-Type", "text/html"}} << false << "";
    QTest::newRow("200 with Location") << 200L << location << false << "";
    QTest::newRow("299") << 299L << location << false << "";
    QTest::newRow("400") << 400L << location << false << "";
    QTest::newRow("no answer") << 0L << fields{} << false << "";
}

void tst_fetchrules::redirectTarget()
{
    QFETCH(long, status);
    QFETCH(download::headerfields, headers);
    QFETCH(bool, redirects);
    QFETCH(QString, target);
    const std::optional<QString> found = download::redirecttarget(status, headers);
    QCOMPARE(found.has_value(), redirects);
    // An empty optional must not be dereferenced, so the target is compared only for rows that
    // expect a redirect.
    if (redirects)
        QCOMPARE(*found, target);
}

// The marker is matched letter for letter, including the zero delay and the lower-case "url";
// another delay or other capitals give an empty string, which stands for "no refresh".
void tst_fetchrules::refreshTarget_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("target");
    const QByteArray doubleline = "<meta http-equiv=\"refresh\" content=\"0;url=http://a.example/f.iso\">";
    QTest::newRow("double quote") << doubleline << "http://a.example/f.iso";
    QTest::newRow("single quote") << QByteArray("<meta http-equiv='refresh' content='0;url=http://a.example/g'>") << "http://a.example/g";
    // Within one line the double-quoted form wins, even when the single-quoted one comes first.
    QTest::newRow("both forms: the double one") << QByteArray("content='0;url=http://s.example/' content=\"0;url=http://d.example/\"") << "http://d.example/";
    // The address ends at the kind of quote that opened it, so a double quote inside the
    // single-quoted form belongs to the address.
    QTest::newRow("single form up to its quote") << QByteArray("x content='0;url=http://s.example/a\"b'>") << "http://s.example/a\"b";
    QTest::newRow("no closing quote") << QByteArray("content=\"0;url=http://a.example/rest of line") << "http://a.example/rest of line";
    // Between lines the order decides, not the quote: the single-quoted marker on the second line
    // beats the double-quoted one on the third. The preference for double quotes holds only within
    // a line.
    QTest::newRow("first marker line wins") << QByteArray("text\ncontent='0;url=http://one/'\ncontent=\"0;url=http://two/\"") << "http://one/";
    QTest::newRow("CRLF lines") << QByteArray("<html>\r\ncontent=\"0;url=http://a/crlf\"\r\n") << "http://a/crlf";
    QTest::newRow("other delay") << QByteArray("content=\"5;url=http://a/\"") << "";
    QTest::newRow("Content in capitals") << QByteArray("Content=\"0;url=http://a/\"") << "";
    QTest::newRow("URL in capitals") << QByteArray("content=\"0;URL=http://a/\"") << "";
    QTest::newRow("relative kept") << QByteArray("content=\"0;url=/local/x\"") << "/local/x";
    // These two rows hold the same marker line and differ by one byte of filler, which shows that
    // the limit is on the size of the whole content and not on where the marker stands.
    QTest::newRow("4096 bytes scanned") << pageofsize(doubleline, 4096) << "http://a.example/f.iso";
    QTest::newRow("4097 bytes not") << pageofsize(doubleline, 4097) << "";
    QTest::newRow("nothing") << QByteArray() << "";
}

void tst_fetchrules::refreshTarget()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, target);
    QCOMPARE(download::refreshtarget(content), target);
}

// The rows fix the order of the checks as well as their results. For HTTP and HTTPS a redirect is
// taken first, then a broken transfer or an error status fails, and only then do size and refresh
// page matter. The minimum size is 524288 in every row.
void tst_fetchrules::downloadVerdict_data()
{
    using fields = download::headerfields;
    QTest::addColumn<curltransfer::kind>("how");
    QTest::addColumn<long>("status");
    QTest::addColumn<download::headerfields>("headers");
    QTest::addColumn<bool>("completed");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("verdict"); // keep, fail, or the address followed
    const fields location{{"Location", "http://b.example/x"}};
    const QByteArray refresh = "<meta http-equiv=\"refresh\" content=\"0;url=http://r.example/f.iso\">";
    const auto http = curltransfer::kind::http;
    const auto ftp = curltransfer::kind::ftp;
    QTest::newRow("whole file") << http << 200L << fields{} << true << qint64(600000) << QByteArray() << "keep";
    QTest::newRow("exactly the minimum") << http << 200L << fields{} << true << qint64(524288) << QByteArray() << "keep";
    QTest::newRow("below the minimum") << http << 200L << fields{} << true << qint64(524287) << QByteArray() << "fail";
    QTest::newRow("redirect") << http << 302L << location << true << qint64(0) << QByteArray() << "http://b.example/x";
    // A redirect is followed even when its transfer broke off, because the address is in the
    // headers and the body is not needed.
    QTest::newRow("redirect of a broken transfer") << curltransfer::kind::https << 301L << location << false
                                                   << qint64(0) << QByteArray() << "http://b.example/x";
    // Without a Location there is nowhere to go, so the answer is judged like an ordinary one, and
    // its 600000 bytes are enough to keep it.
    QTest::newRow("3xx without Location") << http << 302L << fields{} << true << qint64(600000) << QByteArray() << "keep";
    QTest::newRow("broken off") << http << 200L << fields{} << false << qint64(600000) << QByteArray() << "fail";
    QTest::newRow("error answer, however big") << http << 404L << fields{} << true << qint64(600000) << QByteArray()
                                               << "fail";
    // The status is looked at before the content: the same refresh line that is followed in a 200
    // answer is ignored in a 500 one.
    QTest::newRow("error answer holding a refresh") << http << 500L << fields{} << true << qint64(refresh.size())
                                                    << refresh << "fail";
    // The page is far below the minimum size and would fail as a file, but its refresh line turns
    // it into a next address.
    QTest::newRow("refresh page") << http << 200L << fields{} << true << qint64(refresh.size()) << refresh
                                  << "http://r.example/f.iso";
    QTest::newRow("small page without a refresh") << http << 200L << fields{} << true << qint64(12)
                                                  << QByteArray("<html></html>") << "fail";
    // For FTP neither the Location field nor the reply code takes part in the verdict; a completed
    // transfer and its size are enough. Refresh pages still count, as the last row shows.
    QTest::newRow("FTP: no redirects, no status") << ftp << 226L << location << true << qint64(600000) << QByteArray()
                                                  << "keep";
    QTest::newRow("FTP broken off") << ftp << 226L << fields{} << false << qint64(600000) << QByteArray() << "fail";
    QTest::newRow("FTP refresh page") << ftp << 226L << fields{} << true << qint64(refresh.size()) << refresh
                                      << "http://r.example/f.iso";
}

void tst_fetchrules::downloadVerdict()
{
    QFETCH(curltransfer::kind, how);
    QFETCH(long, status);
    QFETCH(download::headerfields, headers);
    QFETCH(bool, completed);
    QFETCH(qint64, size);
    QFETCH(QByteArray, content);
    QFETCH(QString, verdict);
    using outcome = download::fetchverdict::outcome;
    const download::fetchverdict found = download::judgedownload(how, status, headers, completed, size, content, 524288);
    // Folds outcome and address into one string, so that one table column can hold either. Any
    // outcome other than keep and fail shows as the address to follow.
    const QString seen = found.what == outcome::keep ? QStringLiteral("keep")
                         : found.what == outcome::fail ? QStringLiteral("fail")
                                                      : found.next;
    QCOMPARE(seen, verdict);
}

void tst_fetchrules::stagingDirectory()
{
    // A USB drive sees nothing before the download is whole; a hard disk
    // gets it beside its place, on the same file system.
    QCOMPARE(download::stagingdir(true, "/tmp/drovalinte-x/", "/media/stick/vlnkern"), QString("/tmp/drovalinte-x/"));
    // For a hard disk the directory is cut from the target path and keeps its closing slash, as
    // the temporary directory does; the temporary directory given is ignored.
    QCOMPARE(download::stagingdir(false, "/tmp/drovalinte-x/", "/boot/vlnkern"), QString("/boot/"));
}

// Unix and DOS style lines lead to the same fields. What a line lacks gets a fixed value: a DOS
// line has no mode column and counts as readable, and a DOS directory has size 0.
void tst_fetchrules::listLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QString>("kind");  // f(ile), d(ir), l(ink), -
    QTest::addColumn<bool>("readable");
    QTest::newRow("file") << "-rw-r--r--    1 0        0         1048576 Dec 27 12:00 image.iso" << true << "image.iso" << qint64(1048576) << "f" << true;
    // 4700000000 is more than 32 bits can hold, so this row would break if the size were parsed as
    // an int.
    QTest::newRow("large file") << "-rw-r--r--    1 ftp      ftp    4700000000 Jan 02  2025 dvd.iso" << true << "dvd.iso" << qint64(4700000000LL) << "f" << true;
    // The name is everything after the date, with runs of blanks kept. Splitting the line at
    // blanks and joining it again would lose the second blank before "c.txt".
    QTest::newRow("blanks in name") << "-rw-r--r--    1 0        0              12 Mar  3 09:15 a b  c.txt" << true << "a b  c.txt" << qint64(12) << "f" << true;
    // Readable refers to the last group of the mode, the rights of others. "-rw-r-----" gives
    // false although owner and group may read, and "-------r--" in the next row gives true
    // although they may not.
    QTest::newRow("owner only") << "-rw-r-----    1 0        0             100 Dec 27 12:00 secret" << true << "secret" << qint64(100) << "f" << false;
    QTest::newRow("other only") << "-------r--    1 0        0             100 Dec 27 12:00 open" << true << "open" << qint64(100) << "f" << true;
    QTest::newRow("directory") << "drwxr-xr-x    2 0        0            4096 Dec 27 12:00 pub" << true << "pub" << qint64(4096) << "d" << true;
    // The name stops before " -> ", so the link's target is not part of it.
    QTest::newRow("link") << "lrwxrwxrwx    1 0        0               9 Dec 27 12:00 current -> image.iso" << true << "current" << qint64(9) << "l" << true;
    QTest::newRow("no group column") << "-rw-r--r--  1 owner  7 Dec 27 2024 short" << true << "short" << qint64(7) << "f" << true;
    QTest::newRow("DOS file") << "12-27-26  01:02PM            524288 boot.img" << true << "boot.img" << qint64(524288) << "f" << true;
    QTest::newRow("DOS directory") << "12-27-2026  13:02       <DIR>          images" << true << "images" << qint64(0) << "d" << true;
    // A line that is no entry leaves an empty name, size 0 and all flags false, so callers have to
    // check valid before using the rest.
    QTest::newRow("total line") << "total 12" << false << "" << qint64(0) << "-" << false;
    QTest::newRow("empty") << "" << false << "" << qint64(0) << "-" << false;
    QTest::newRow("line feed left on a line") << "-rw-r--r--    1 0        0         1048576 Dec 27 12:00 image.iso\n"
                                              << true << "image.iso" << qint64(1048576) << "f" << true;
}

void tst_fetchrules::listLine()
{
    QFETCH(QString, line);
    QFETCH(bool, valid);
    QFETCH(QString, name);
    QFETCH(qint64, size);
    QFETCH(QString, kind);
    QFETCH(bool, readable);
    const ftplistentry entry = download::parselistline(line);
    QCOMPARE(entry.valid, valid);
    QCOMPARE(entry.name, name);
    QCOMPARE(entry.size, size);
    // Each row checks all three kind flags, so an entry that counted as two kinds at once would
    // fail. The kind "-" expects none of them.
    QCOMPARE(entry.isfile, kind == QLatin1String("f"));
    QCOMPARE(entry.isdir, kind == QLatin1String("d"));
    QCOMPARE(entry.issymlink, kind == QLatin1String("l"));
    QCOMPARE(entry.readable, readable);
}

// Both size bounds are exclusive: with 1000 and 2000, the sizes 1001 to 1999 pass. The rows at
// 1000 and 2000 would change first if a comparison were loosened.
void tst_fetchrules::listStore_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("acceptlinks");
    QTest::addColumn<bool>("accepted");
    // Builds a listing line in which only size and mode vary, so each row differs from an accepted
    // one in the point it tests.
    const auto file = [](int size, const char *mode = "-rw-r--r--") {
        return QStringLiteral("%1 1 0 0 %2 Dec 27 12:00 f.iso").arg(QLatin1String(mode)).arg(size);
    };
    QTest::newRow("at the lower bound") << file(1000) << false << false;
    QTest::newRow("just above it") << file(1001) << false << true;
    QTest::newRow("just below the upper") << file(1999) << false << true;
    QTest::newRow("at the upper bound") << file(2000) << false << false;
    QTest::newRow("unreadable") << file(1500, "-rw-------") << false << false;
    QTest::newRow("directory") << file(1500, "drwxr-xr-x") << true << false;
    QTest::newRow("link without acceptlinks") << file(1500, "lrwxrwxrwx") << false << false;
    // The size listed for a link is not that of the file it points to, so the bounds do not apply:
    // 5 bytes pass here. The read right still does, as the next row shows.
    QTest::newRow("link of any size") << file(5, "lrwxrwxrwx") << true << true;
    QTest::newRow("unreadable link") << file(5, "lrwx------") << true << false;
    QTest::newRow("no entry") << "total 8" << true << false;
}

void tst_fetchrules::listStore()
{
    QFETCH(QString, line);
    QFETCH(bool, acceptlinks);
    QFETCH(bool, accepted);
    // The limits have to be set before the entry is appended, because the store filters on arrival
    // and keeps only the names that pass.
    nDirListStor store;
    store.minbytes = 1000;
    store.maxbytes = 2000;
    store.acceptlinks = acceptlinks;
    store.sAppendSelfUrlInfoList(download::parselistline(line));
    QCOMPARE(store.entries, accepted ? QStringList{QStringLiteral("f.iso")} : QStringList());
}

// Only links that can be files come back. Targets ending in a slash, such as "../" and "sub/", are
// dropped, and so are the "?C=N;O=D" sorting links of an index page.
void tst_fetchrules::pageLinks_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QStringList>("links");
    QTest::newRow("directory index") << "<html><body><h1>Index of /pub/</h1><hr><pre><a href=\"../\">../</a>\n"
                                        "<a href=\"sub/\">sub/</a>   27-Dec-2026 12:00   -\n"
                                        "<a href=\"f.iso\">f.iso</a>   27-Dec-2026 12:00   1048576\n</pre></body></html>"
                                     << QStringList{"f.iso"};
    QTest::newRow("sorting links") << "<tr><th><a href=\"?C=N;O=D\">Name</a></th><th><a href=\"?C=M;O=A\">Last modified</a></th></tr>"
                                      "<tr><td><a href=\"/pub/\">Parent Directory</a></td></tr><tr><td><a href=\"k.img\">k.img</a></td></tr>"
                                   << QStringList{"k.img"};
    QTest::newRow("capital tag") << "<A HREF=\"BIG.ISO\">BIG</A><a HrEf=\"mixed.iso\">m</a>" << QStringList{"BIG.ISO", "mixed.iso"};
    // Double-quoted links are gathered before single-quoted ones, so the result is not in page
    // order: "two.iso" comes first although it is second on the page. This matters later, since
    // scorecandidates lets the later of two equal names win.
    QTest::newRow("single quotes after double") << "<a href='one.iso'>1</a><a href=\"two.iso\">2</a><a href='three.iso'>3</a>"
                                                << QStringList{"two.iso", "one.iso", "three.iso"};
    QTest::newRow("absolute and full links") << "<a href=\"/abs/x.iso\">x</a><a href=\"http://o.example/y.iso\">y</a>"
                                             << QStringList{"/abs/x.iso", "http://o.example/y.iso"};
    // href has to be the only attribute: one before it or after it makes the link go unseen.
    QTest::newRow("other attributes") << "<a class=\"l\" href=\"a.iso\">a</a><a href=\"b.iso\" title=\"b\">b</a>" << QStringList();
    QTest::newRow("blank in target") << "<a href=\"a b.iso\">a</a>" << QStringList();
    QTest::newRow("duplicates stay") << "<a href=\"d.iso\">d</a> <a href=\"d.iso\">again</a>" << QStringList{"d.iso", "d.iso"};
    QTest::newRow("empty target") << "<a href=\"\">none</a>" << QStringList();
    // No link ends in a line feed, so a search pattern's "$" means its end.
    QTest::newRow("line feed in target") << "<a href=\"x.iso\n\">x</a><a href='y.iso\r\n'>y</a>" << QStringList();
    QTest::newRow("empty page") << "" << QStringList();
}

void tst_fetchrules::pageLinks()
{
    QFETCH(QString, page);
    QFETCH(QStringList, links);
    QCOMPARE(download::pagelinks(page), links);
}

// A name scores one point for each expression that matches it. Of the three patterns,
// "live-amd64.iso" matches all and gets 3, "amd64.iso" misses "^live" and gets 2, and "a.txt" gets
// 0.
void tst_fetchrules::scoring_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("patterns");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("score");
    const QStringList patterns{"\\.iso$", "amd64", "^live"};
    QTest::newRow("best entry") << QStringList{"a.txt", "live-amd64.iso", "amd64.iso"} << patterns << "live-amd64.iso" << 3;
    QTest::newRow("later wins a tie") << QStringList{"x-amd64.iso", "y-amd64.iso", "z.txt"} << patterns << "y-amd64.iso" << 2;
    // Directories are left out of the matching: "live/x-amd64.iso" is tested as "x-amd64.iso", so
    // "^live" fails and it gets 2. The winner is still returned with its full path.
    QTest::newRow("last component only") << QStringList{"live/x-amd64.iso", "/pub/live-amd64.iso"} << patterns << "/pub/live-amd64.iso" << 3;
    QTest::newRow("case-insensitive") << QStringList{"LIVE-AMD64.ISO"} << patterns << "LIVE-AMD64.ISO" << 3;
    QTest::newRow("each expression once") << QStringList{"amd64-amd64-amd64"} << patterns << "amd64-amd64-amd64" << 1;
    // The later-wins rule holds at score 0 too, so a name comes back even when nothing matched. A
    // caller has to check the score to know whether it is a real find.
    QTest::newRow("no match: the last, 0") << QStringList{"a", "b"} << patterns << "b" << 0;
    QTest::newRow("empty list") << QStringList() << patterns << "" << 0;
    QTest::newRow("no expressions") << QStringList{"a", "b"} << QStringList() << "b" << 0;
}

void tst_fetchrules::scoring()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, patterns);
    QFETCH(QString, name);
    QFETCH(int, score);
    const QPair<QString, int> best = download::scorecandidates(names, recipes::searchpatterns(patterns));
    QCOMPARE(best.first, name);
    QCOMPARE(best.second, score);
}

// The base is what a link name is put behind. A plain name needs the whole directory address; a
// name starting with a slash needs scheme and host only, without a closing slash, because the name
// brings its own.
void tst_fetchrules::linkBase_data()
{
    QTest::addColumn<QString>("dir");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("base");
    QTest::newRow("plain name") << "http://m.example/pub/" << "f.iso" << "http://m.example/pub/";
    QTest::newRow("absolute link") << "http://m.example/pub/sub/" << "/other/f.iso" << "http://m.example";
    QTest::newRow("short host") << "http://m/pub/" << "/f" << "http://m";
    QTest::newRow("one-letter ftp host") << "ftp://m/pub/sub/" << "/f" << "ftp://m";
    // Put behind this base, the name gives a path below /pub/ on the same server, so a listing
    // cannot lead the download to another host this way.
    QTest::newRow("an address as a name stays a path") << "http://m.example/pub/" << "http://evil.example/f.iso"
                                                        << "http://m.example/pub/";
    QTest::newRow("a host-relative address keeps the host") << "http://m.example/pub/" << "//evil.example/f.iso"
                                                             << "http://m.example";
    QTest::newRow("empty name") << "ftp://m.example/pub/" << "" << "ftp://m.example/pub/";
}

void tst_fetchrules::linkBase()
{
    QFETCH(QString, dir);
    QFETCH(QString, name);
    QFETCH(QString, base);
    QCOMPARE(download::linkbase(dir, name), base);
}

// A directory replaces the best so far only with a higher score, so the earlier one wins a tie,
// the reverse of scorecandidates. The loop ends as soon as a score reaches the number of
// expressions, here 3: {3, 3} lists one directory, while {2, 2} lists both.
void tst_fetchrules::directoryLoop_data()
{
    QTest::addColumn<QList<int>>("scores");  // best score of directory i, of 3 expressions
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("listed");
    QTest::newRow("second is complete") << QList<int>{2, 3} << "dir1/f" << 2;
    QTest::newRow("equal: the earlier, both listed") << QList<int>{2, 2} << "dir0/f" << 2;
    QTest::newRow("first complete: second not listed") << QList<int>{3, 3} << "dir0/f" << 1;
    QTest::newRow("higher later") << QList<int>{1, 0, 2} << "dir2/f" << 3;
    // A best score of 0 gives an empty result, although the directory did offer a name.
    QTest::newRow("nothing matches") << QList<int>{0} << "" << 1;
    QTest::newRow("no directories") << QList<int>{} << "" << 0;
}

void tst_fetchrules::directoryLoop()
{
    QFETCH(QList<int>, scores);
    QFETCH(QString, result);
    QFETCH(int, listed);
    QStringList dirs;
    for (int i = 0; i < scores.size(); ++i)
        dirs.append(QStringLiteral("dir%1/").arg(i));
    int calls = 0;
    // The callback stands in for listing a directory: it offers the name "f" there with the score
    // from the table. The lookup by indexOf works because the generated names are distinct and the
    // loop passes them on unchanged.
    const QString found = download::bestacrossdirs(dirs, 3, [&](const QString &dir) {
        ++calls;
        return QPair<QString, int>(dir + QLatin1Char('f'), scores.at(dirs.indexOf(dir)));
    });
    QCOMPARE(found, result);
    // The result alone would not show a needless listing; the number of calls proves that the loop
    // stopped early.
    QCOMPARE(calls, listed);
}

DROVALINTE_TEST_MAIN(tst_fetchrules, 0)
#include "tst_fetchrules.moc"

// Unattended runs of the real program ("testingdownload=y": a run ends with
// its first download) whose mirror search meets servers that misbehave: an
// index page or an FTP listing far too large, one that never ends, names of
// thousands of characters, and listings of 100,000 entries that must be read
// whole.  Every run must end by itself within two minutes, print exactly one
// status line and stay below 512 MiB at its peak (the child's maximum
// resident size as wait4 reports it).  A refused directory is named on
// standard error with its reason, and the search goes on to a later
// directory whose file is then downloaded whole.
//
// The runs go at once, each in this test's own network and mount
// namespaces, where the recipes' host names resolve to loopback servers
// (tests/fixtures/mirrorservers.sh): nginx and vsftpd serve what real
// servers can serve, tests/fixtures/listingquirks.py the listings that no
// real server sends (generated, endless, or with names no file system
// holds).
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcessEnvironment>
#include <QUrl>
#include <QtTest>

#include <functional>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "download/recipes.h"
#include "support/installruns.h"
#include "support/testsupport.h"

namespace {

using testsupport::readfile;
using testsupport::writefile;

const QString work = QStringLiteral("/mnt/drovalinte-misbehavingmirrors");
const QString serversscript = QStringLiteral(TEST_SOURCE_DIR "/fixtures/mirrorservers.sh");

// What each run must keep to.
constexpr qint64 runlimitms = 120000;
constexpr long peaklimitkib = 512 * 1024;

const QString larger = QStringLiteral("the listing is larger than 16 MiB");
const QString slower = QStringLiteral("the listing was still arriving after 60 s");

QString withslash(const QString &dir)
{
    return dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
}

// The servers a host name can stand for (see mirrorservers.sh).
enum serverset {
    plainhost = 1,  // nginx and vsftpd
    quirkftp = 2,   // nginx, and FTP listings from listingquirks.py
    quirkhttp = 4,  // HTTP listings from listingquirks.py
};

// What the servers are to serve, laid out before they start.
class mirrors
{
public:
    QStringList problems;

    // A file nginx (HTTP) or vsftpd (FTP) serves as dir + name: content,
    // made a sparse file of size bytes when size is larger.
    void file(const QString &dir, const QString &name, const QByteArray &content, qint64 size = 0)
    {
        const QString path = served(dir) + name;
        QFile out(path);
        if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !out.open(QIODevice::WriteOnly)
            || out.write(content) != content.size() || (size > content.size() && !out.resize(size)))
            problems << QStringLiteral("cannot write ") + path;
    }

    // An index page nginx serves for dir: head, then line again and again
    // up to bytes.
    void page(const QString &dir, const QByteArray &head, const QByteArray &line = {}, qint64 bytes = 0)
    {
        const QString path = served(dir) + QStringLiteral("index.html");
        QFile out(path);
        bool written = QDir().mkpath(QFileInfo(path).absolutePath()) && out.open(QIODevice::WriteOnly)
                       && out.write(head) == head.size();
        if (bytes > 0) {
            QByteArray block;
            while (block.size() < (1 << 20))
                block += line;
            for (qint64 left = bytes; written && left > 0; left -= block.size())
                written = out.write(block.left(qMin<qint64>(left, block.size()))) > 0;
        }
        if (!written)
            problems << QStringLiteral("cannot write ") + path;
    }

    // A directory that lists nothing (an index page of nginx's own, an
    // empty FTP directory).
    void emptydir(const QString &dir)
    {
        if (!QDir().mkpath(served(dir)))
            problems << QStringLiteral("cannot make ") + served(dir);
    }

    // A listing from listingquirks.py (see there) for dir.
    void listing(const QString &dir, const QJsonObject &spec)
    {
        const QUrl url(dir);
        const QString path = withslash(url.path());
        if (url.scheme() == QLatin1String("ftp")) {
            need(url.host(), quirkftp);
            ftp.insert(path, spec);
        } else {
            need(url.host(), quirkhttp);
            http.insert(url.host() + QLatin1Char(' ') + path, spec);
        }
    }

    // Every host the searches ask, so that none leaves this network.
    void ask(const QString &dir) { need(QUrl(dir).host(), plainhost | quirkftp | quirkhttp); }

    // The host arguments of mirrorservers.sh; the listings' table is
    // written first.
    QStringList hostarguments()
    {
        if (!writefile(work + QStringLiteral("/etc/listings.json"),
                       QJsonDocument(QJsonObject{{QStringLiteral("http"), http}, {QStringLiteral("ftp"), ftp}}).toJson()))
            problems << QStringLiteral("cannot write the listings' table");
        QStringList arguments;
        for (auto host = hosts.cbegin(); host != hosts.cend(); ++host) {
            if (host.value() & plainhost)
                arguments << host.key();
            else if (host.value() & quirkftp)
                arguments << QStringLiteral("quirkftp:") + host.key();
            else
                arguments << QStringLiteral("quirkhttp:") + host.key();
        }
        return arguments;
    }

private:
    QMap<QString, int> hosts;  // host name -> the server sets it can stand for
    QJsonObject http, ftp;

    void need(const QString &host, int sets)
    {
        const int left = hosts.value(host, plainhost | quirkftp | quirkhttp) & sets;
        if (left == 0)
            problems << QStringLiteral("%1 cannot be served by one set of servers").arg(host);
        hosts.insert(host, left);
    }

    // Where nginx or vsftpd finds what dir holds.
    QString served(const QString &dir)
    {
        const QUrl url(dir);
        if (url.scheme() == QLatin1String("ftp")) {
            need(url.host(), plainhost);
            return work + QStringLiteral("/ftp") + withslash(url.path());
        }
        need(url.host(), plainhost | quirkftp);
        return work + QStringLiteral("/www/hosts/") + url.host() + withslash(url.path());
    }
};

QString ftpline(qint64 size, const QString &name)
{
    return QStringLiteral("-rw-r--r--    1 0        0     %1 Jan 01 12:00 %2").arg(size).arg(name);
}

QByteArray link(const QString &name)
{
    return "<a href=\"" + name.toUtf8() + "\">image</a>\n";
}

// A file of the search's own, the one each run must download.
QByteArray goodbytes(const QString &name)
{
    return QByteArray(600000, 'g') + name.toUtf8();
}

// text repeated until it is at least length characters long.
QString repeated(const QString &text, int length)
{
    return text.repeated((length + int(text.size()) - 1) / int(text.size()));
}

// One run and its servers.
struct misbehaviour
{
    const char *tag;
    const char *distribution;
    const char *version;
    // Lays out what the servers serve, for the search's directories.
    std::function<void(mirrors &, const QStringList &dirs)> lay;
    // The directories refused (their index in the search) and why.
    QList<QPair<int, QString>> refused;
    int downloaddir;           // where the file the run must download lies
    const char *downloadname;
    qint64 downloadsize;       // its size in bytes; 0: goodbytes as they are
    int linesafter = -1;       // >= 0: the file's name has that many lines after it in its listing
};

const QList<misbehaviour> &cases()
{
    static const QList<misbehaviour> table{
        // Links that would all win, 200 MB of them.
        {"an index page of 200 MB at full speed", "Kaspersky Rescue Disk", "10_Live",
         [](mirrors &m, const QStringList &dirs) {
             m.page(dirs[0], "<html><body>\n", link(QStringLiteral("kav_rescue_oversize.iso")), 200000000);
             m.file(dirs[1], QStringLiteral("kav_rescue_10.iso"), goodbytes(QStringLiteral("kav_rescue_10.iso")));
         },
         {{0, larger}}, 1, "kav_rescue_10.iso", 0},

        // Entries that would all win, within the FTP bounds, 1 GiB of them.
        {"an FTP listing of 1 GiB at full speed", "Damn Small Linux", "Latest_Live",
         [](mirrors &m, const QStringList &dirs) {
             m.listing(dirs[0], {{"repeat", ftpline(4000000, QStringLiteral("dsl-9.9-oversize-initrd.iso"))},
                                 {"bytes", double(qint64(1) << 30)}});
             m.emptydir(dirs[1]);
             m.file(dirs[2], QStringLiteral("dsl-4.4.10-initrd.iso"), goodbytes(QStringLiteral("dsl-4.4.10-initrd.iso")),
                    3100000);
         },
         {{0, larger}}, 2, "dsl-4.4.10-initrd.iso", 3100000},

        // A link that would win, every 2 s, for longer than any run lasts.
        {"an index page that sends one more line every 2 s", "Arch Linux", "core_x64",
         [](mirrors &m, const QStringList &dirs) {
             m.listing(dirs[0], {{"lines", QJsonArray{QStringLiteral("<html><body>")}},
                                 {"repeat", QString::fromUtf8(link(QStringLiteral("archlinux-2099.01.01-core-x86_64.iso"))
                                                                  .trimmed())},
                                 {"every", 2},
                                 {"seconds", 300}});
             m.file(dirs[1], QStringLiteral("archlinux-2011.08.19-core-x86_64.iso"),
                    goodbytes(QStringLiteral("archlinux-2011.08.19-core-x86_64.iso")));
         },
         {{0, slower}}, 1, "archlinux-2011.08.19-core-x86_64.iso", 0},

        {"an FTP listing that sends one more line every 2 s", "Dreamlinux", "Latest_Live",
         [](mirrors &m, const QStringList &dirs) {
             m.listing(dirs[0], {{"repeat", ftpline(600000000, QStringLiteral("DL9.9_drip.iso"))},
                                 {"every", 2},
                                 {"seconds", 300}});
             m.emptydir(dirs[1]);
             m.emptydir(dirs[2]);
             m.file(dirs[3], QStringLiteral("DL3.5_20092009.iso"), goodbytes(QStringLiteral("DL3.5_20092009.iso")));
         },
         {{0, slower}}, 3, "DL3.5_20092009.iso", 0},

        // Names that make the recipe's nested patterns backtrack for many
        // seconds each (2,000 of them), and one that would win outright
        // were a name of 328 bytes tried at all.
        {"index pages whose names are thousands of characters long", "Sabayon Linux", "5.2_x64",
         [](mirrors &m, const QStringList &dirs) {
             const QByteArray slow = link(QStringLiteral("Sabayon") + repeated(QStringLiteral("Linux5.2"), 3000)
                                          + QStringLiteral("-"));
             const QByteArray winner =
                 link(QStringLiteral("Sabayon_Linux_5.2_amd64_") + QString(300, QLatin1Char('K')) + QStringLiteral(".iso"));
             m.page(dirs[0], "<html><body>\n" + winner, slow, qint64(slow.size()) * 1000);
             m.page(dirs[1], "<html><body>\n", slow, qint64(slow.size()) * 1000);
             m.file(dirs[2], QStringLiteral("Sabayon_Linux_5.2_amd64_K.iso"),
                    goodbytes(QStringLiteral("Sabayon_Linux_5.2_amd64_K.iso")));
         },
         {}, 2, "Sabayon_Linux_5.2_amd64_K.iso", 0},

        // The same over FTP (and a page before it): 3,000 names each that
        // run the pattern matcher to its limits, and a long winner.
        {"an FTP listing whose names are thousands of characters long", "Ubuntu", "16.04_Live_x64",
         [](mirrors &m, const QStringList &dirs) {
             const QString slow = QStringLiteral("ubuntu") + repeated(QStringLiteral("16.04desktopamd64"), 3000)
                                  + QStringLiteral(".isox");
             const QString winner =
                 QStringLiteral("ubuntu-16.04-") + QString(300, QLatin1Char('x')) + QStringLiteral("-desktop-amd64.iso");
             m.page(dirs[0], "<html><body>\n", link(slow), qint64(link(slow).size()) * 3000);
             m.emptydir(dirs[1]);
             m.listing(dirs[2], {{"lines", QJsonArray{ftpline(600000000, winner)}},
                                 {"repeat", ftpline(600000000, slow)},
                                 {"count", 3000}});
             m.file(dirs[3], QStringLiteral("ubuntu-16.04.1-desktop-amd64.iso"),
                    goodbytes(QStringLiteral("ubuntu-16.04.1-desktop-amd64.iso")));
         },
         {}, 3, "ubuntu-16.04.1-desktop-amd64.iso", 0},

        // 100,000 names; only the one near the end matches both patterns.
        {"an index page of 100,000 links", "Elive", "Stable_Live",
         [](mirrors &m, const QStringList &dirs) {
             QByteArray page = "<html><body>\n";
             for (int i = 0; i < 100000; ++i)
                 page += link(i == 99990 ? QStringLiteral("elive_2.0_topaz.iso")
                                         : QStringLiteral("readme-%1.iso").arg(i, 6, 10, QLatin1Char('0')));
             m.page(dirs[0], page);
             m.file(dirs[0], QStringLiteral("elive_2.0_topaz.iso"), goodbytes(QStringLiteral("elive_2.0_topaz.iso")));
         },
         {}, 0, "elive_2.0_topaz.iso", 0, 9},

        // vsftpd lists by name: 99,990 names sort before the one that
        // matches both patterns, nine after it.
        {"an FTP listing of 100,000 entries", "Dr.Web AntiVirus", "Latest_Live",
         [](mirrors &m, const QStringList &dirs) {
             for (int i = 0; i < 99999; ++i) {
                 const QString name = i < 99990 ? QStringLiteral("a-%1.iso").arg(i, 6, 10, QLatin1Char('0'))
                                                : QStringLiteral("z-%1.iso").arg(i);
                 m.file(dirs[0], name, {}, 9300000);
             }
             m.file(dirs[0], QStringLiteral("drweb-livecd-602.iso"), goodbytes(QStringLiteral("drweb-livecd-602.iso")),
                    9300000);
         },
         {}, 0, "drweb-livecd-602.iso", 9300000, 9},
    };
    return table;
}

QStringList searchdirs(const misbehaviour &c)
{
    const QList<recipes::recipeplan> plans =
        recipes::plansfor(QLatin1String(c.distribution), testsupport::recipewordsof(QLatin1String(c.version)));
    return plans.size() == 1 ? plans.first().imagesearch.dirs : QStringList();
}

// A run of the program, started at once and waited for later.
struct programrun
{
    pid_t pid = -1;
    QString dir;             // its output files and temporary directory
    QElapsedTimer clock;
    bool ended = false;
    bool killed = false;     // stopped at the time limit
    bool lost = false;       // wait4 failed: nothing is known of its end
    int status = 0;          // as wait4 gives it
    long peakkib = 0;        // the maximum resident size
    qint64 elapsed = 0;
};

bool start(programrun &run, const QString &dir, const QStringList &arguments)
{
    run.dir = dir;
    if (!QDir().mkpath(dir + QStringLiteral("/tmp")))
        return false;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("TMPDIR"), dir + QStringLiteral("/tmp"));
    QByteArrayList environ8, arguments8{QFile::encodeName(testsupport::drovalinteBinary())};
    for (const QString &pair : environment.toStringList())
        environ8 << pair.toLocal8Bit();
    for (const QString &argument : arguments)
        arguments8 << argument.toLocal8Bit();
    QList<char *> envp, argv;
    for (QByteArray &pair : environ8)
        envp << pair.data();
    for (QByteArray &argument : arguments8)
        argv << argument.data();
    envp << nullptr;
    argv << nullptr;

    const QByteArray out = QFile::encodeName(dir + QStringLiteral("/stdout"));
    const QByteArray err = QFile::encodeName(dir + QStringLiteral("/stderr"));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    run.clock.start();
    const int failed = posix_spawn(&run.pid, argv.first(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0)
        run.pid = -1;
    return failed == 0;
}

// Takes the run's end if it has come, and stops a run at the time limit.
void reap(programrun &run)
{
    if (run.ended || run.pid < 0)
        return;
    struct rusage usage = {};
    pid_t ended = ::wait4(run.pid, &run.status, WNOHANG, &usage);
    if (ended == 0 && run.clock.elapsed() >= runlimitms) {
        ::kill(run.pid, SIGKILL);
        ended = ::wait4(run.pid, &run.status, 0, &usage);
        run.killed = true;
    }
    if (ended == 0 || (ended < 0 && errno == EINTR))
        return;
    run.lost = ended < 0;
    run.elapsed = run.clock.elapsed();
    run.peakkib = usage.ru_maxrss;
    run.ended = true;
}

// Waits for one run to end; the others' ends are taken as they come, so
// that each one's time is its own.
void finish(QList<programrun> &runs, programrun &run)
{
    for (;;) {
        for (programrun &each : runs)
            reap(each);
        if (run.ended || run.pid < 0)
            return;
        ::usleep(20000);
    }
}

// The lines of text that name a directory the search could not list.
QStringList unlistable(const QByteArray &errors)
{
    QStringList lines;
    for (const QString &line : QString::fromLocal8Bit(errors).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("Could not list ")) && (line.endsWith(larger) || line.endsWith(slower)))
            lines << line;
    }
    return lines;
}

// Whether the server logged the whole file at address as sent.
bool sentwhole(const QString &address, qint64 size)
{
    const QUrl url(address);
    if (url.scheme() == QLatin1String("ftp"))
        return readfile(work + QStringLiteral("/log/vsftpd.log"))
            .contains("\"" + url.path().toUtf8() + "\", " + QByteArray::number(size) + " bytes");
    const QByteArray line = url.host().toUtf8() + ' ' + url.path().toUtf8() + " 200 " + QByteArray::number(size) + " OK";
    return readfile(work + QStringLiteral("/log/nginx-sent.log")).split('\n').contains(line);
}

} // namespace

class tst_misbehavingmirrors : public QObject
{
    Q_OBJECT

    QList<programrun> runs;  // one for each case, in table order
    bool serving = false;

private slots:
    void initTestCase();
    void cleanupTestCase();
    void boundedruns_data();
    void boundedruns();
};

void tst_misbehavingmirrors::initTestCase()
{
    QVERIFY(testsupport::mountTmpfs(QStringLiteral("/mnt"), QStringLiteral("1g")));
    // Whatever USB drives this machine has are hidden from the runs.
    if (QFileInfo(QStringLiteral("/dev/disk")).isDir())
        QVERIFY(testsupport::mountTmpfs(QStringLiteral("/dev/disk"), QStringLiteral("1m")));

    mirrors served;
    for (const misbehaviour &c : cases()) {
        const QStringList dirs = searchdirs(c);
        QVERIFY2(dirs.size() > c.downloaddir, c.tag);
        for (const QString &dir : dirs)
            served.ask(dir);
        c.lay(served, dirs);
    }
    const QStringList hosts = served.hostarguments();
    QVERIFY2(served.problems.isEmpty(), qPrintable(served.problems.join(QLatin1Char('\n'))));
    QString out;
    const int rc = testsupport::run(serversscript, QStringList{QStringLiteral("start"), work} + hosts, &out);
    QVERIFY2(rc == 0, qPrintable(out));
    serving = true;

    for (const misbehaviour &c : cases()) {
        runs.append(programrun());
        QVERIFY2(start(runs.last(), work + QStringLiteral("/runs/") + QString::number(runs.size()),
                       {QStringLiteral("rootcheck=no"), QStringLiteral("method=distribution"),
                        QStringLiteral("installtype=USB"), QStringLiteral("distribution=") + QLatin1String(c.distribution),
                        QStringLiteral("version=") + QLatin1String(c.version), QStringLiteral("testingdownload=y"),
                        QStringLiteral("autoinstall=y")}),
                 c.tag);
    }
}

void tst_misbehavingmirrors::cleanupTestCase()
{
    for (programrun &run : runs) {
        if (!run.ended && run.pid > 0) {
            ::kill(run.pid, SIGKILL);
            finish(runs, run);
        }
    }
    if (serving)
        testsupport::run(serversscript, {QStringLiteral("stop"), work});
}

void tst_misbehavingmirrors::boundedruns_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < cases().size(); ++i)
        QTest::newRow(cases().at(i).tag) << i;
}

void tst_misbehavingmirrors::boundedruns()
{
    QFETCH(int, index);
    QVERIFY(index < runs.size());
    const misbehaviour &c = cases().at(index);
    programrun &run = runs[index];
    finish(runs, run);
    const QByteArray output = readfile(run.dir + QStringLiteral("/stdout"));
    const QByteArray errors = readfile(run.dir + QStringLiteral("/stderr"));
    const QString seen = QStringLiteral("after %1 ms, peak %2 MiB; standard output: \"%3\"; standard error ends: %4")
                             .arg(run.elapsed)
                             .arg(run.peakkib / 1024)
                             .arg(QString::fromLocal8Bit(output).trimmed(),
                                  QString::fromLocal8Bit(errors.right(1500)));

    qInfo("%lld ms, peak %ld MiB", run.elapsed, run.peakkib / 1024);
    QVERIFY2(!run.lost, c.tag);
    QVERIFY2(!run.killed, qPrintable(QStringLiteral("still running at the time limit, ") + seen));
    QVERIFY2(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0, qPrintable(seen));
    QVERIFY2(run.peakkib < peaklimitkib, qPrintable(seen));
    QVERIFY2(output == "exitstatus:downloadcomplete\n", qPrintable(seen));

    const QStringList dirs = searchdirs(c);
    QStringList refused;
    for (const auto &dir : c.refused)
        refused << QStringLiteral("Could not list %1: %2").arg(withslash(dirs.at(dir.first)), dir.second);
    QCOMPARE(unlistable(errors), refused);

    // The file of the later directory, whole.  (The run's temporary
    // directory, where it went, went with the run.)
    const QString address = withslash(dirs.at(c.downloaddir)) + QLatin1String(c.downloadname);
    const qint64 size = c.downloadsize > 0 ? c.downloadsize : goodbytes(QLatin1String(c.downloadname)).size();
    QTRY_VERIFY2_WITH_TIMEOUT(sentwhole(address, size), qPrintable(address), 5000);

    if (c.linesafter >= 0) {
        // The listing as the server sends it: the name lies near its end.
        QString listing;
        QCOMPARE(testsupport::run(QStringLiteral("curl"), {QStringLiteral("-sS"), withslash(dirs.at(c.downloaddir))},
                                  &listing),
                 0);
        QStringList lines = listing.split(QLatin1Char('\n'));
        while (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        QVERIFY2(lines.size() >= 100000, qPrintable(QString::number(lines.size())));
        qsizetype at = lines.size() - 1;
        while (at >= 0 && !lines.at(at).contains(QLatin1String(c.downloadname)))
            --at;
        QVERIFY(at >= 0);
        QCOMPARE(lines.size() - 1 - at, qsizetype(c.linesafter));
    }
}

DROVALINTE_TEST_MAIN(tst_misbehavingmirrors, testsupport::PrivateMounts | testsupport::PrivateNetwork)
#include "tst_misbehavingmirrors.moc"

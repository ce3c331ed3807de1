// The progress page, the copy thread with progress, and the prompts of a
// full target.
//
// A stand-in "sync" put first on PATH counts the syncs the copy runs (and
// can slow each down); the modal boxes are answered from a timer; full file
// systems are small tmpfs mounts of a private mount namespace.
#include "support/testsupport.h"
#include "app/drovalinte.h"
#include "app/external.h"
#include "app/progress.h"
#include "app/prompts.h"
#include "runtimehelpers.h"


#include <QDateTime>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <new>

#include <sys/mman.h>

namespace {

// The fixed seed makes the sequence the same on every run, so a failed comparison can be repeated.
// The array starts uninitialized because the loop overwrites each byte; a size of 0 gives an empty
// array.
QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(42);
    for (char &byte : bytes)
        byte = char(generator.generate());
    return bytes;
}

// What the copy's child process counts for the test, in memory it shares
// with the test (the child's own memory is a copy).
struct flushcounts
{
    std::atomic<int> chunks{0};
    std::atomic<int> files{0};
};

// The copy thread, counting its flushes and, when asked, slowed down after
// each chunk as a slow drive would.
class countingcopyT : public copyfileT
{
public:
    countingcopyT()
        : counts(new (::mmap(nullptr, sizeof(flushcounts), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0))
                     flushcounts)
    {
    }
    ~countingcopyT() override { ::munmap(counts, sizeof(flushcounts)); }
    int chunkflushes() const { return counts->chunks; }
    int fileflushes() const { return counts->files; }
    unsigned long chunkdelayms = 0;

protected:
    bool flushchunk(int destination, qint64 offset, qint64 length) override
    {
        ++counts->chunks;
        if (chunkdelayms)
            QThread::msleep(chunkdelayms);
        return copyfileT::flushchunk(destination, offset, length);
    }
    bool flushall(int destination) override
    {
        ++counts->files;
        return copyfileT::flushall(destination);
    }

private:
    flushcounts *counts;
};

// A drive that stops taking data after a few chunks: the flush of chunk
// stopat waits for holdms, or (holdms 0) for ever, until the copy's child
// is killed.
class stallingcopyT : public copyfileT
{
public:
    // A chunk index counted from 0, so 3 lets chunks 0, 1 and 2 through and stops at the fourth.
    // Offsets are not negative, so -1 matches no chunk and switches the stop off.
    int stopat = 3;
    unsigned long holdms = 0;
    unsigned long chunkdelayms = 0;

protected:
    bool flushchunk(int destination, qint64 offset, qint64 length) override
    {
        if (offset / progress::copychunkbytes == stopat) {
            if (holdms)
                QThread::msleep(holdms);
            while (!holdms)
                QThread::msleep(20);
        }
        QThread::msleep(chunkdelayms);
        return copyfileT::flushchunk(destination, offset, length);
    }
};

} // namespace

class TestProgress : public QObject
{
    Q_OBJECT

    QTemporaryDir work;
    QString dir; // ends in "/"
    QString syncLog;

    // The stub appends one line to the log for each call, so the number of newlines is the number
    // of syncs.
    int syncCount() const { return readAll(syncLog).count('\n'); }

    // Mounts a 1 MiB tmpfs under the work directory and fills it up. Answers the mount point, or
    // an empty string when the mount fails, which callers check before going on. Unmounting is
    // left to the caller.
    QString mountFull(const QString &name)
    {
        const QString mount = dir + name;
        if (!testsupport::mountTmpfs(mount, QStringLiteral("1m")))
            return {};
        // /dev/zero has no end, so dd stops with an error once the file system is full. That
        // failure is the aim, which is why the exit status is not looked at.
        testsupport::run(QStringLiteral("dd"), {QStringLiteral("if=/dev/zero"), QStringLiteral("of=") + mount + QStringLiteral("/filler"),
                                                QStringLiteral("bs=64k")});
        return mount;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(work.isValid());
        dir = work.path() + QLatin1Char('/');
        QVERIFY(QDir(dir).mkdir(QStringLiteral("bin")));
        syncLog = dir + QStringLiteral("sync.log");
        // The stub ends by running the real sync through its absolute path. The bare name would
        // find the stub again, as its directory comes first on PATH, and it would call itself
        // without end.
        QVERIFY(writeFile(dir + QStringLiteral("bin/sync"),
                          "#!/bin/sh\necho sync >> \"$SYNC_LOG\"\n[ -n \"$SYNC_DELAY\" ] && sleep \"$SYNC_DELAY\"\nexec /usr/bin/sync\n"));
        QVERIFY(QFile::setPermissions(dir + QStringLiteral("bin/sync"), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        // The old PATH is kept behind the stub directory so that dd, umount and the other tools
        // are still found. Child processes inherit both variables, so they must be set before a
        // test starts one.
        qputenv("PATH", (dir + QStringLiteral("bin:")).toLocal8Bit() + qgetenv("PATH"));
        qputenv("SYNC_LOG", syncLog.toLocal8Bit());
    }

    // Qt Test calls this before each test function and again before each data row, so syncCount()
    // starts from 0 in every row.
    void init()
    {
        QFile::remove(syncLog);
        qunsetenv("SYNC_DELAY");
    }

    // A unit is kept up to 9999 and the division drops the fraction. 10000 / 1024 is 9.8 and shows
    // as 9 KB; 10239999 bytes are still 9999 KB, while one byte more makes 10000 KB and moves on
    // to 9 MB. MB is the largest unit, so 5 GiB reads 5120 MB. The last row is 2^64 - 1, which
    // divided by 2^20 gives 2^44 - 1.
    void formatbytesize_data()
    {
        QTest::addColumn<quint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << quint64(0) << "0 B";
        QTest::newRow("9999") << quint64(9999) << "9999 B";
        QTest::newRow("10000") << quint64(10000) << "9 KB";
        QTest::newRow("10239999") << quint64(10239999) << "9999 KB";
        QTest::newRow("10240000") << quint64(10240000) << "9 MB";
        QTest::newRow("5 GiB") << (quint64(5) << 30) << "5120 MB";
        QTest::newRow("-1 widened") << quint64(qint64(-1)) << "17592186044415 MB";
    }

    void formatbytesize()
    {
        QFETCH(quint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(progress::formatbytesize(bytes), text);
    }

    // The bar takes int values, so larger totals are scaled down by a power of two, and done by
    // the same factor. 4 GiB halved once is 2^31, one more than INT_MAX, so it is divided by 4 and
    // 3 GiB becomes 805306368 of 1073741824. 1 TiB needs a factor of 1024. A done beyond the total
    // is cut to the total, and a total of 0 or less gives 0 of 0.
    void scaledbar_data()
    {
        QTest::addColumn<qint64>("done");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("maximum");
        const qint64 gib = qint64(1) << 30;
        QTest::newRow("small") << qint64(5) << qint64(10) << 5 << 10;
        QTest::newRow("int range") << qint64(INT_MAX) << qint64(INT_MAX) << INT_MAX << INT_MAX;
        QTest::newRow("3 of 4 GiB") << 3 * gib << 4 * gib << int(3 * gib / 4) << int(gib);
        QTest::newRow("1 of 1 TiB") << gib << 1024 * gib << int(gib >> 10) << int(gib);
        QTest::newRow("done beyond total") << qint64(20) << qint64(10) << 10 << 10;
        QTest::newRow("unknown total") << qint64(20) << qint64(0) << 0 << 0;
        QTest::newRow("negative total") << qint64(20) << qint64(-1) << 0 << 0;
    }

    void scaledbar()
    {
        QFETCH(qint64, done);
        QFETCH(qint64, total);
        QFETCH(int, value);
        QFETCH(int, maximum);
        const progress::barposition position = progress::scaledbar(done, total);
        QCOMPARE(position.value, value);
        QCOMPARE(position.maximum, maximum);
    }

    void stepMarks()
    {
        const QString current = QStringLiteral("(Current)");
        const QString done = QStringLiteral("(Done)");
        const QString step = QStringLiteral("1. Downloading Files");
        // markdone() works on text that markcurrent() has made: it takes the bold tags off and
        // swaps one marker for the other. markdonedirectly() is for a step that was not marked
        // current, so it starts from the plain text.
        const QString marked = progress::markcurrent(step, current);
        QCOMPARE(marked, QStringLiteral("<b>1. Downloading Files (Current)</b>"));
        QCOMPARE(progress::markdone(marked, current, done), QStringLiteral("1. Downloading Files (Done)"));
        QCOMPARE(progress::markdonedirectly(step, done), QStringLiteral("1. Downloading Files (Done)"));

        Drovalinte w;
        // The markers are set by hand so that the expected label texts do not depend on what the
        // window would use by itself.
        w.currentmarker = current;
        w.donemarker = done;
        w.makestepcurrent(w.sdesc2);
        QCOMPARE(w.sdesc2->text(), QStringLiteral("<b>2. Extracting and Copying Files (Current)</b>"));
        w.markstepdone(w.sdesc2);
        QCOMPARE(w.sdesc2->text(), QStringLiteral("2. Extracting and Copying Files (Done)"));
        w.markstepdonedirectly(w.sdesc3);
        QCOMPARE(w.sdesc3->text(), QStringLiteral("3. Installing Bootloader (Done)"));
    }

    // Root is measured by the free blocks and other users by the available ones, so 50 reserved
    // blocks count as room for root alone. The last two rows bracket the limit: 512 bytes left is
    // still full, 1024 bytes is not.
    void outofspace_data()
    {
        QTest::addColumn<quint64>("blocksize");
        QTest::addColumn<quint64>("freeblocks");
        QTest::addColumn<quint64>("availableblocks");
        QTest::addColumn<bool>("privileged");
        QTest::addColumn<bool>("full");
        QTest::newRow("empty disk") << quint64(4096) << quint64(1000) << quint64(900) << true << false;
        QTest::newRow("nothing left") << quint64(4096) << quint64(0) << quint64(0) << true << true;
        QTest::newRow("reserve left, root") << quint64(4096) << quint64(50) << quint64(0) << true << false;
        QTest::newRow("reserve left, user") << quint64(4096) << quint64(50) << quint64(0) << false << true;
        QTest::newRow("one small block") << quint64(512) << quint64(1) << quint64(1) << true << true;
        QTest::newRow("two small blocks") << quint64(512) << quint64(2) << quint64(2) << true << false;
    }

    void outofspace()
    {
        QFETCH(quint64, blocksize);
        QFETCH(quint64, freeblocks);
        QFETCH(quint64, availableblocks);
        QFETCH(bool, privileged);
        QFETCH(bool, full);
        QCOMPARE(progress::outofspace(blocksize, freeblocks, availableblocks, privileged), full);
    }

    // A refresh is due when the second differs from the remembered one, not when it is larger;
    // otherwise 59 to 0 would stop the display. A remembered 0 therefore also swallows a refresh
    // that falls in second 0.
    void refreshRule_data()
    {
        QTest::addColumn<int>("remembered");
        QTest::addColumn<int>("second");
        QTest::addColumn<bool>("due");
        QTest::newRow("same second") << 7 << 7 << false;
        QTest::newRow("next second") << 7 << 8 << true;
        QTest::newRow("over the minute") << 59 << 0 << true;
        QTest::newRow("first refresh in second 0") << 0 << 0 << false;
    }

    void refreshRule()
    {
        QFETCH(int, remembered);
        QFETCH(int, second);
        QFETCH(bool, due);
        // refreshdue() takes this by reference and stores the new second in it, so the variable
        // must end up equal to second in every row, due or not.
        int kept = remembered;
        QCOMPARE(progress::refreshdue(kept, second), due);
        QCOMPARE(kept, second);
    }

    void slotsRefreshOncePerSecond()
    {
        Drovalinte w;
        int second = 12;
        // The slots read the time through this function, so the test decides when a second passes
        // and does not have to wait for the real clock.
        w.progressclock = [&second] { return second; };
        w.dlprogressupdate(10, 100);
        QCOMPARE(w.pdesc1->text(), QStringLiteral("<b>Downloaded:</b> 10 B of 100 B"));
        QCOMPARE(w.tprogress->maximum(), 100);
        QCOMPARE(w.tprogress->value(), 10);
        w.dlprogressupdate(20, 100); // same second: nothing changes
        QCOMPARE(w.pdesc1->text(), QStringLiteral("<b>Downloaded:</b> 10 B of 100 B"));
        QCOMPARE(w.tprogress->value(), 10);
        w.cpprogressupdate64(30, 100); // another slot keeps its own second
        QCOMPARE(w.pdesc1->text(), QStringLiteral("<b>Copied:</b> 30 B of 100 B"));
        w.dlprogressupdate64(40, 100);
        QCOMPARE(w.pdesc1->text(), QStringLiteral("<b>Downloaded:</b> 40 B of 100 B"));
        // The call before this one used up second 12 for this slot, so 45 is dropped and the bar
        // stays at 40.
        w.dlprogressupdate64(45, 100);
        QCOMPARE(w.tprogress->value(), 40);

        second = 13;
        // QProgressBar ignores a value outside its range. Were the value set while the maximum is
        // still 100, 50000 would be lost. The text is rounded down: 50000 / 1024 is 48.8 and
        // 100000 / 1024 is 97.7.
        w.dlprogressupdate(50000, 100000); // beyond the old maximum: range first
        QCOMPARE(w.tprogress->maximum(), 100000);
        QCOMPARE(w.tprogress->value(), 50000);
        QCOMPARE(w.pdesc1->text(), QStringLiteral("<b>Downloaded:</b> 48 KB of 97 KB"));
    }

    void largeCountsFitTheBar()
    {
        Drovalinte w;
        int second = 1;
        // The clock moves on at each reading, so no update is held back as a repeat. It starts at
        // 1 because second 0 can be taken for the remembered one.
        w.progressclock = [&second] { return second++; };
        const qint64 gib = qint64(1) << 30;
        // 5 GiB must be divided by 4 to fit an int, as half of it is still above INT_MAX. The bar
        // then stands at 0.75 GiB of 1.25 GiB, which keeps the ratio of 0.6.
        w.cpprogressupdate64(3 * gib, 5 * gib);
        QCOMPARE(w.pdesc1->text(), QStringLiteral("<b>Copied:</b> 3072 MB of 5120 MB"));
        QVERIFY(w.tprogress->maximum() > 0);
        QCOMPARE(double(w.tprogress->value()) / w.tprogress->maximum(), 0.6);
        w.dlprogressupdate64(5 * gib, 5 * gib);
        QCOMPARE(w.tprogress->value(), w.tprogress->maximum());
    }

    // Each report carries the running total and not the size of the chunk: 262145 bytes give
    // 262144 and then 262145. An empty file gives no report, though the copy must still finish and
    // succeed.
    void copyThreadChunks_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QList<qint64>>("reports");
        QTest::newRow("empty") << qint64(0) << QList<qint64>{};
        QTest::newRow("one byte") << qint64(1) << QList<qint64>{1};
        QTest::newRow("one chunk") << qint64(262144) << QList<qint64>{262144};
        QTest::newRow("a chunk and a byte") << qint64(262145) << QList<qint64>{262144, 262145};
    }

    void copyThreadChunks()
    {
        QFETCH(qint64, size);
        QFETCH(QList<qint64>, reports);
        const QByteArray content = randomBytes(size);
        QVERIFY(writeFile(dir + QStringLiteral("source"), content));
        QVERIFY(writeFile(dir + QStringLiteral("destination"), "older and longer content"));

        countingcopyT copier;
        copier.sourcepath = dir + QStringLiteral("source");
        copier.destpath = dir + QStringLiteral("destination");
        QList<qint64> seen;
        int finished = 0;
        QList<qint64> totals;
        connect(&copier, &copyfileT::datacopied64, &copier, [&](qint64 done, qint64 total) {
            seen << done;
            totals << total;
        }, Qt::DirectConnection);
        connect(&copier, &copyfileT::finished, &copier, [&] { ++finished; }, Qt::DirectConnection);
        copier.start();
        QVERIFY(copier.wait(30000));
        QCOMPARE(seen, reports);
        QCOMPARE(totals, QList<qint64>(reports.size(), size));
        QCOMPARE(finished, 1);
        // Only the destination is flushed: once for each chunk, once at the
        // end; the other file systems are left alone.
        QCOMPARE(syncCount(), 0);
        QCOMPARE(copier.chunkflushes(), reports.size());
        QCOMPARE(copier.fileflushes(), 1);
        QVERIFY(copier.succeeded);
        QCOMPARE(readAll(copier.destpath), content);
    }

    void copyThreadFailures()
    {
        // A missing source: nothing to report, the destination is left empty.
        copyfileT missing;
        missing.sourcepath = dir + QStringLiteral("no-such-source");
        missing.destpath = dir + QStringLiteral("destination");
        int reports = 0;
        connect(&missing, &copyfileT::datacopied64, &missing, [&] { ++reports; }, Qt::DirectConnection);
        missing.start();
        QVERIFY(missing.wait(30000));
        QCOMPARE(reports, 0);
        QCOMPARE(readAll(missing.destpath), QByteArray());

        // A destination that cannot be opened: the source is still read through.
        QVERIFY(writeFile(dir + QStringLiteral("source"), randomBytes(3 * 262144)));
        copyfileT nowhere;
        nowhere.sourcepath = dir + QStringLiteral("source");
        nowhere.destpath = dir + QStringLiteral("no-such-dir/destination");
        connect(&nowhere, &copyfileT::datacopied64, &nowhere, [&] { ++reports; }, Qt::DirectConnection);
        nowhere.start();
        QVERIFY(nowhere.wait(30000));
        // The counter was not reset, but the first half has just shown it to be 0, so these 3
        // reports are the 3 chunks of the second source.
        QCOMPARE(reports, 3);
        QVERIFY(!QFileInfo::exists(nowhere.destpath));
    }

    // A copy that does not reach the drive is reported as failed: a file
    // system that is full at once, and one that takes the writes into its
    // cache but cannot flush them (ext4 on a loop device whose backing file
    // lies on a tmpfs too small for it).
    void copyThatDoesNotReachTheDriveFails_data()
    {
        QTest::addColumn<bool>("fullatonce");
        QTest::newRow("full file system") << true;
        QTest::newRow("flush refused") << false;
    }

    void copyThatDoesNotReachTheDriveFails()
    {
        QFETCH(bool, fullatonce);
        const QString source = dir + QStringLiteral("copy-source");
        // 24 MiB is more than the 1 MiB tmpfs and the 12 MiB backing can hold, yet fits the 64 MiB
        // ext4 image. So the first target fails while writing, and the second accepts the data and
        // fails when it is flushed.
        QVERIFY(writeFile(source, randomBytes(24 * 1024 * 1024)));
        QString target;
        QString loop;
        const QString backing = dir + QStringLiteral("backing");
        if (fullatonce) {
            target = mountFull(QStringLiteral("full-copy"));
        } else {
            QVERIFY(testsupport::mountTmpfs(backing, QStringLiteral("12m")));
            target = dir + QStringLiteral("unflushable");
            loop = testsupport::mountextimage(backing + QStringLiteral("/ext4.img"), QStringLiteral("64m"), target);
            QVERIFY2(!loop.isEmpty(), "no ext4 file system on a loop device");
        }
        QVERIFY(!target.isEmpty());
        Drovalinte w;
        const bool copied = w.copywithprogress(source, target + QStringLiteral("/copy.bin"));
        // The mounts are taken down before the result is checked, because a failed check returns
        // at once. The image goes first: its backing file lies on the other tmpfs, which stays
        // busy while the loop device uses it.
        testsupport::unmountextimage(loop, target);
        if (!fullatonce)
            testsupport::run(QStringLiteral("umount"), {backing});
        QVERIFY(!copied);
        QCOMPARE(syncCount(), 0);
    }

    // A copy whose drive stops taking data is given up at the stall time:
    // its child is killed, and the thread that waited for it ends at once,
    // however long the drive would hold the child; a given-up copy writes
    // nothing more; a slow copy that goes on is no stall.
    void copyWithoutProgressIsGivenUp_data()
    {
        QTest::addColumn<int>("stopat");
        QTest::addColumn<int>("holdms");
        QTest::addColumn<int>("chunkdelayms");
        QTest::addColumn<bool>("copied");
        QTest::newRow("stops for ever") << 3 << 0 << 0 << false;
        QTest::newRow("stops past the grace") << 3 << 6000 << 0 << false;
        QTest::newRow("slow but steady") << -1 << 0 << 400 << true;
    }

    void copyWithoutProgressIsGivenUp()
    {
        QFETCH(int, stopat);
        QFETCH(int, holdms);
        QFETCH(int, chunkdelayms);
        QFETCH(bool, copied);
        const QByteArray content = randomBytes(8 * int(progress::copychunkbytes));
        const QString source = dir + QStringLiteral("stall-source");
        QVERIFY(writeFile(source, content));
        stallingcopyT copier;
        copier.sourcepath = source;
        copier.destpath = dir + QStringLiteral("stall-copy");
        copier.stopat = stopat;
        copier.holdms = holdms;
        copier.chunkdelayms = chunkdelayms;
        const std::chrono::milliseconds before = external::stalllimit();
        external::setstalllimit(std::chrono::milliseconds(1000));
        Drovalinte w;
        QElapsedTimer clock;
        clock.start();
        const bool result = w.runcopythread(copier);
        const qint64 elapsed = clock.elapsed();
        const bool running = copier.isRunning();
        external::setstalllimit(before);
        copier.wait(); // the test's copier lives on the stack
        QCOMPARE(result, copied);
        QCOMPARE(bool(copier.stalled), !copied);
        QVERIFY2(!running, "the thread that waited for the copy was still running");
        if (copied) {
            QCOMPARE(readAll(copier.destpath), content);
        } else {
            QVERIFY2(elapsed >= 1000 && elapsed < 1000 + progress::stallgracems + 2000,
                     qPrintable(QString::number(elapsed)));
            QVERIFY(!copier.succeeded);
            // Past the time the drive held the copy, nothing more came.
            QTest::qWait(qMax(0, holdms + 500 - int(clock.elapsed())));
            QVERIFY(QFileInfo(copier.destpath).size() <= (stopat + 1) * progress::copychunkbytes);
        }
    }

    void copyWithProgressShowsItOnThePage()
    {
        const QByteArray content = randomBytes(6 * 1024 * 1024 + 1234);
        const QString source = dir + QStringLiteral("image.iso");
        const QString destination = dir + QStringLiteral("rescue.iso");
        QVERIFY(writeFile(source, content));
        countingcopyT copier; // 25 chunks of 0.1 s: the copy spans a few seconds
        copier.sourcepath = source;
        copier.destpath = destination;
        copier.chunkdelayms = 100;

        Drovalinte w;
        w.pdesc5->setText(QStringLiteral("left from an earlier step"));
        QList<qint64> refreshSeconds;
        QStringList titles;
        connect(w.tprogress, &QProgressBar::valueChanged, &w, [&](int value) {
            if (value == 0)
                return; // the reset at the end
            refreshSeconds << QDateTime::currentSecsSinceEpoch();
            titles << w.pdesc5->text() + QLatin1Char('|') + w.pdesc4->text() + QLatin1Char('|') + w.pdesc3->text()
                          + QLatin1Char('|') + w.pdesc2->text();
        });
        QVERIFY(w.runcopythread(copier));

        QCOMPARE(readAll(destination), content);
        QCOMPARE(copier.chunkflushes(), 25);
        QCOMPARE(syncCount(), 0);
        QVERIFY2(refreshSeconds.size() >= 2, qPrintable(QString::number(refreshSeconds.size())));
        for (int i = 1; i < refreshSeconds.size(); ++i)
            QVERIFY2(refreshSeconds[i] > refreshSeconds[i - 1], "two refreshes within one second");
        QCOMPARE(titles.first(), QStringLiteral("|Copying file, please wait...|<b>Source:</b> <a href=\"%1\">%1</a>"
                                                "|<b>Destination:</b> %2")
                                     .arg(source, destination));
        for (QLabel *line : {w.pdesc5, w.pdesc4, w.pdesc3, w.pdesc2, w.pdesc1})
            QCOMPARE(line->text(), QString());
        QCOMPARE(w.tprogress->value(), 0);
    }

    // What standard error gets of a box in rich text is its plain text.
    void reportOfARichBox()
    {
        prompts::question q;
        q.title = QStringLiteral("Must run as root");
        q.text = QStringLiteral("Drovalinte must be run as root.<br/><b>sudo QT_X11_NO_MITSHM=1 /usr/bin/a&amp;b</b>");
        q.format = Qt::RichText;
        // In rich text the line break tag becomes a newline, the bold tags go and the entity turns
        // into a plain ampersand. With the plain format below, the same string must come out
        // untouched, tags included.
        QCOMPARE(prompts::reporttext(q),
                 QStringLiteral("Must run as root\nDrovalinte must be run as root.\nsudo QT_X11_NO_MITSHM=1 /usr/bin/a&b\n"));
        q.format = Qt::PlainText;
        QCOMPARE(prompts::reporttext(q), q.title + QLatin1Char('\n') + q.text + QLatin1Char('\n'));
    }

    void outOfSpacePrompt_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("asks");
        QTest::newRow("full tmpfs") << QStringLiteral("full") << true;
        QTest::newRow("full, non-ASCII mount point") << QStringLiteral("plein \u00e9t\u00e9 \u2603") << true;
        // The empty name leaves the work directory itself as the target, which has room.
        QTest::newRow("room left") << QString() << false;
        QTest::newRow("no such directory") << QStringLiteral("no-such-dir") << false;
    }

    void outOfSpacePrompt()
    {
        QFETCH(QString, where);
        QFETCH(bool, asks);
        QString target = dir + where;
        if (asks) {
            target = mountFull(where);
            QVERIFY(!target.isEmpty());
        }
        Drovalinte w;
        // The answerer has to exist before the check starts, since the box is modal and
        // lowspacecheck() does not return until it is answered.
        ObservedAnswerer answerer({QMessageBox::No});
        w.lowspacecheck(target);
        QCOMPARE(answerer.seen(), asks ? 1 : 0);
        // Answering No passes over this one box; later checks must still ask.
        QVERIFY(!w.skipspacechecks);
        if (asks) {
            answerer.compareLastBox(QStringLiteral("%1 is out of space, abort installation?").arg(target),
                                    QStringLiteral("The directory %1 is out of space. Press 'Yes' to abort installation, "
                                                   "'No' to ignore this error and attempt to continue installation, and "
                                                   "'No to All' to ignore all out-of-space errors.")
                                        .arg(target),
                                    QMessageBox::Yes | QMessageBox::No | QMessageBox::NoToAll);
            // A failed comparison inside the helper returns from the helper alone, so the test has
            // to look for the failure and stop by itself.
            if (QTest::currentTestFailed())
                return;
            QCOMPARE(testsupport::run(QStringLiteral("umount"), {target}), 0);
        }
    }

    void noToAllEndsTheChecks()
    {
        const QString full = mountFull(QStringLiteral("full-again"));
        QVERIFY(!full.isEmpty());
        Drovalinte w;
        ObservedAnswerer answerer({QMessageBox::NoToAll});
        w.lowspacecheck(full);
        QCOMPARE(answerer.seen(), 1);
        QVERIFY(w.skipspacechecks);
        // The file system is still full, so the unchanged count shows that the flag, and not new
        // space, kept the second box away.
        w.lowspacecheck(full);
        QCOMPARE(answerer.seen(), 1);
        QCOMPARE(testsupport::run(QStringLiteral("umount"), {full}), 0);
    }

    void yesAbandonsTheInstall()
    {
        const QString full = mountFull(QStringLiteral("full-abandon"));
        QVERIFY(!full.isEmpty());
        const QString marker = dir + QStringLiteral("went-on");
        // This runs in a process of its own because abandoning the install may end the process,
        // which here would end the test run. The outcome is read from the exit status, which must
        // be 0, and from the absence of the marker file.
        QCOMPARE(testsupport::run(QStringLiteral(RUNTIME_PROBE), {QStringLiteral("outofspace"), full, marker}), 0);
        QVERIFY(!QFileInfo::exists(marker));
        QCOMPARE(testsupport::run(QStringLiteral("umount"), {full}), 0);
    }
};

// The private mount namespace keeps the tmpfs mounts out of the rest of the system. A mount left
// behind by a check that returned early goes away with the namespace when its last process ends.
DROVALINTE_TEST_MAIN(TestProgress, testsupport::PrivateMounts)
#include "tst_progress.moc"

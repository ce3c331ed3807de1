// Work done in a child process that the program can leave behind: how the
// child's answers and counts come back, a child given up is killed and
// waited for no longer, a child keeps none of the program's descriptors,
// and watched work is given up at the stall time.
#include "support/testsupport.h"
#include "app/drivework.h"
#include "app/external.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace {

// A body that tells its process id and then waits for ever (until killed).
int toldpidthenwait(const drivework::channel &told)
{
    told.advance(::getpid());
    for (;;)
        ::pause();
}

bool processexists(qint64 pid)
{
    return ::kill(pid_t(pid), 0) == 0 || errno != ESRCH;
}

} // namespace

class tst_drivework : public QObject
{
    Q_OBJECT

private slots:
    void answers_data()
    {
        QTest::addColumn<int>("answer");  // what the body answers; -1: it is killed instead
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("failure");
        QTest::newRow("done") << 0 << int(drivework::end::done) << QString();
        QTest::newRow("failed") << EIO << int(drivework::end::failed) << QStringLiteral("Input/output error");
        QTest::newRow("no space") << ENOSPC << int(drivework::end::failed) << QStringLiteral("No space left on device");
        QTest::newRow("killed") << -1 << int(drivework::end::crashed)
                                << QStringLiteral("the writing process ended without an answer");
    }

    // Every count arrives, in order, before the answer; the last count is
    // kept with it.
    void answers()
    {
        QFETCH(int, answer);
        QFETCH(int, end);
        QFETCH(QString, failure);
        QList<qint64> seen;
        const drivework::outcome result = drivework::run(
            [answer](const drivework::channel &told) {
                for (qint64 count = 1; count <= 5000; ++count)
                    told.advance(count);
                if (answer < 0)
                    ::raise(SIGKILL);
                return answer;
            },
            [&seen](qint64 count) { seen << count; }, [] { return false; });
        QCOMPARE(int(result.end), end);
        QCOMPARE(result.failure(), failure);
        QCOMPARE(seen.size(), 5000);
        for (int i = 0; i < seen.size(); ++i)
            QCOMPARE(seen.at(i), qint64(i + 1));
        QCOMPARE(result.count, qint64(5000));
    }

    // Given up, the child is killed at once and the thread goes on.
    void givenUpChildIsKilled()
    {
        qint64 pid = 0;
        QElapsedTimer clock;
        clock.start();
        const drivework::outcome result =
            drivework::run(toldpidthenwait, [&pid](qint64 count) { pid = count; }, [&pid] { return pid != 0; });
        QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(int(result.end), int(drivework::end::givenup));
        QCOMPARE(result.failure(), QStringLiteral("stopped"));
        QVERIFY(pid > 0 && pid != ::getpid());
        QVERIFY2(!processexists(pid), "the child given up is still there");
    }

    // A child left behind holds nothing of the program's: the null device
    // as its standard input and output, its pipe, no other descriptor (not
    // the program's pipes, not its files).
    void childKeepsNoDescriptorOfTheProgram()
    {
        int programpipe[2];
        QCOMPARE(::pipe(programpipe), 0);
        QTemporaryDir dir;
        const int programfile = ::open(QFile::encodeName(dir.filePath(QStringLiteral("held"))).constData(),
                                       O_WRONLY | O_CREAT, 0600);
        QVERIFY(programfile >= 0);
        QStringList descriptors;
        QStringList targets;
        qint64 pid = 0;
        const drivework::outcome result = drivework::run(
            toldpidthenwait,
            [&](qint64 count) {
                pid = count;
                const QString fds = QStringLiteral("/proc/%1/fd").arg(pid);
                descriptors = QDir(fds).entryList(QDir::System | QDir::NoDotAndDotDot, QDir::Name);
                for (const QString &fd : std::as_const(descriptors))
                    targets << QFile::symLinkTarget(fds + QLatin1Char('/') + fd);
            },
            [&pid] { return pid != 0; });
        ::close(programpipe[0]);
        ::close(programpipe[1]);
        ::close(programfile);
        QCOMPARE(int(result.end), int(drivework::end::givenup));
        QCOMPARE(descriptors, (QStringList{"0", "1", "2", "3"}));
        QCOMPARE(targets.mid(0, 3), (QStringList{"/dev/null", "/dev/null", "/dev/null"}));
        QVERIFY2(QFileInfo(targets.at(3)).fileName().startsWith(QLatin1String("pipe:")), qPrintable(targets.at(3)));
    }

    // Watched work that makes no progress, and whose drive takes nothing,
    // is given up at the stall time.
    void watchedWorkIsGivenUpAtTheStallTime()
    {
        const std::chrono::milliseconds before = external::stalllimit();
        external::setstalllimit(std::chrono::milliseconds(1000));
        QElapsedTimer clock;
        clock.start();
        const drivework::outcome result = drivework::runwatched([](const drivework::channel &) {
            for (;;)
                ::pause();
            return 0;
        });
        const qint64 elapsed = clock.elapsed();
        external::setstalllimit(before);
        QCOMPARE(int(result.end), int(drivework::end::givenup));
        QVERIFY2(elapsed >= 1000 && elapsed < 1000 + 2000 + 2000, qPrintable(QString::number(elapsed)));
    }

    // What a child writes is there when it has answered.
    void watchedWorkIsDone()
    {
        QTemporaryDir dir;
        const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("written")));
        const drivework::outcome result = drivework::runwatched([&path](const drivework::channel &) {
            return drivework::writefile(path.constData(), O_CREAT | O_EXCL, "content", 7, true, true);
        });
        QVERIFY(result.done());
        QCOMPARE(testsupport::readfile(QFile::decodeName(path)), QByteArray("content"));
        // The name is taken now: a new file is not made over it.
        const drivework::outcome again = drivework::runwatched([&path](const drivework::channel &) {
            return drivework::writefile(path.constData(), O_CREAT | O_EXCL, "other", 5, true, true);
        });
        QCOMPARE(int(again.end), int(drivework::end::failed));
        QCOMPARE(again.failure(), QStringLiteral("File exists"));
        QCOMPARE(testsupport::readfile(QFile::decodeName(path)), QByteArray("content"));
    }
};

DROVALINTE_TEST_MAIN(tst_drivework, 0)
#include "tst_drivework.moc"

// Closing the window while an install runs: the window asks whether to stop.
// "Yes" ends the running tool and then the program, with a failure status;
// "No" lets the install go on to its result page.  The program runs in a
// probe (closeprobe.cpp) that presses OK, closes the window once the tool
// runs and answers the question; the tool is a stand-in for 7-Zip that
// takes its time.  The USB stick is an ext4 file system on a loop device of
// this test's own, mounted in its own mount namespace.
//
// And a drive that stops taking data while the window is open: the step is
// given up at the stall time, the result page names it, and nothing more of
// the install runs.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "support/testsupport.h"

class tst_closeduringinstall : public QObject
{
    Q_OBJECT

    QTemporaryDir work;
    QString stick, stickdir;

private slots:
    void initTestCase()
    {
        QVERIFY(work.isValid());
        stickdir = work.filePath(QStringLiteral("stick"));
        stick = testsupport::mountextimage(work.filePath(QStringLiteral("stick.ext4")), QStringLiteral("8M"), stickdir);
        QVERIFY(!stick.isEmpty());
        QVERIFY(testsupport::writefile(work.filePath(QStringLiteral("image.iso")), QByteArray(4096, 'x')));
    }

    void closeasks_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QByteArray>("tool");    // the stand-in's body, after it notes its pid
        QTest::addColumn<int>("exitcode");
        QTest::addColumn<QStringList>("after");  // the probe's events after the question
        QTest::addColumn<bool>("toolfinished");
        QTest::newRow("stop") << "yes" << QByteArray("exec sleep 300\n") << 1 << QStringList() << false;
        QTest::newRow("go on") << "no" << QByteArray("sleep 2\necho done > \"$PROBE_DIR/tool.done\"\nexit 2\n") << 0
                               << QStringList{"result"} << true;
    }

    void closeasks()
    {
        QFETCH(QString, answer);
        QFETCH(QByteArray, tool);
        QFETCH(int, exitcode);
        QFETCH(QStringList, after);
        QFETCH(bool, toolfinished);

        QTemporaryDir probedir;
        const QString bin = probedir.filePath(QStringLiteral("bin"));
        QVERIFY(testsupport::writefile(bin + QStringLiteral("/7z"),
                                       "#!/bin/sh\necho $$ > \"$PROBE_DIR/tool.pid\"\n" + tool));
        QVERIFY(QFile::setPermissions(bin + QStringLiteral("/7z"), QFileDevice::ReadOwner | QFileDevice::ExeOwner));

        QProcess probe;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PATH"), bin + QStringLiteral(":/usr/sbin:/usr/bin:/sbin:/bin"));
        env.insert(QStringLiteral("PROBE_DIR"), probedir.path());
        env.insert(QStringLiteral("PROBE_ANSWER"), answer);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        probe.setProcessEnvironment(env);
        probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer clock;
        clock.start();
        probe.start(QStringLiteral(CLOSEPROBE), {"rootcheck=no", "targetdrive=" + stick,
                                                 "isofile=" + work.filePath(QStringLiteral("image.iso"))});
        const bool ended = probe.waitForFinished(120000);
        if (!ended) {
            probe.kill();
            probe.waitForFinished();
        }
        QVERIFY2(ended, "the program did not end");
        QVERIFY2(clock.elapsed() < 60000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
        QCOMPARE(probe.exitCode(), exitcode);

        const QStringList events = QString::fromUtf8(testsupport::readfile(probedir.filePath(QStringLiteral("events"))))
                                       .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        const QStringList asked{"ok", "close",
                                "box\tStop the installation?\tThe installation is still running. Stop it now? The drive "
                                "will not be bootable."};
        QCOMPARE(events, asked + after);

        // A stopped tool is gone when the program has ended; one let be has
        // had its time.
        const QString pid = QString::fromLatin1(testsupport::readfile(probedir.filePath(QStringLiteral("tool.pid")))).trimmed();
        QVERIFY(!pid.isEmpty());
        QVERIFY2(!QFileInfo::exists(QStringLiteral("/proc/") + pid), "the tool still runs");
        QCOMPARE(QFileInfo::exists(probedir.filePath(QStringLiteral("tool.done"))), toolfinished);
    }

    void drivestops()
    {
        // A stand-in for 7-Zip that lists a kernel and, asked to take it
        // out, shows a little progress and then none: a drive that stopped.
        QTemporaryDir probedir;
        const QString bin = probedir.filePath(QStringLiteral("bin"));
        const QString image = work.filePath(QStringLiteral("image.iso"));
        QVERIFY(testsupport::writefile(bin + QStringLiteral("/7z"), R"(#!/bin/sh
echo "$*" >> "$PROBE_DIR/tool.log"
case " $* " in
*" l "*) printf -- '----------\nPath = vmlinuz\nFolder = -\nSize = 4000000\n\nPath = data.bin\nFolder = -\nSize = 9000\n' ;;
*) echo $$ > "$PROBE_DIR/tool.pid"; echo ' 10% - vmlinuz'; exec sleep 300 ;;
esac
)"));
        QVERIFY(QFile::setPermissions(bin + QStringLiteral("/7z"), QFileDevice::ReadOwner | QFileDevice::ExeOwner));

        QProcess probe;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PATH"), bin + QStringLiteral(":/usr/sbin:/usr/bin:/sbin:/bin"));
        env.insert(QStringLiteral("PROBE_DIR"), probedir.path());
        env.insert(QStringLiteral("PROBE_STALLMS"), QStringLiteral("1500"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        probe.setProcessEnvironment(env);
        probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        probe.start(QStringLiteral(CLOSEPROBE), {"rootcheck=no", "targetdrive=" + stick, "isofile=" + image});
        const bool ended = probe.waitForFinished(60000);
        if (!ended) {
            probe.kill();
            probe.waitForFinished();
        }
        QVERIFY2(ended, "the program did not end");
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);

        const QStringList events = QString::fromUtf8(testsupport::readfile(probedir.filePath(QStringLiteral("events"))))
                                       .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(events.size(), 2);
        QCOMPARE(events.first(), QStringLiteral("ok"));
        QCOMPARE(events.last(),
                 QStringLiteral("result\tThe installation did not complete. Failed: Extracting vmlinuz from the image "
                                "to %1 (no progress writing to %2 for 1.5 s)")
                     .arg(QDir(stickdir).canonicalPath(), stick));
        // The listing, the one extraction given up, and nothing after it.
        const QStringList runs = QString::fromUtf8(testsupport::readfile(probedir.filePath(QStringLiteral("tool.log"))))
                                     .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(runs.size(), 2);
        const QString pid = QString::fromLatin1(testsupport::readfile(probedir.filePath(QStringLiteral("tool.pid")))).trimmed();
        QVERIFY(!pid.isEmpty());
        QVERIFY2(!QFileInfo::exists(QStringLiteral("/proc/") + pid), "the tool still runs");
        QVERIFY(!QFileInfo::exists(stickdir + QStringLiteral("/syslinux.cfg")));
    }

    void cleanupTestCase()
    {
        testsupport::unmountextimage(stick, stickdir);
    }
};

DROVALINTE_TEST_MAIN(tst_closeduringinstall, testsupport::PrivateMounts)
#include "tst_closeduringinstall.moc"

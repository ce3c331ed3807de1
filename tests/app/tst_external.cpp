// Running tool programs on worker threads, against real programs.
#include "support/testsupport.h"
#include "app/external.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Writes an executable shell script.
QString writeScript(const QString &path, const QByteArray &body)
{
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly))
        return {};
    script.write("#!/bin/sh\n" + body);
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

QString highBytesText()
{
    QString text;
    for (int code = 0x80; code <= 0xff; ++code)
        text += QChar(code);
    return text;
}

} // namespace

class TestExternal : public QObject
{
    Q_OBJECT

    QTemporaryDir stubs;
    QString argEcho;

private slots:
    void initTestCase()
    {
        QVERIFY(stubs.isValid());
        QVERIFY(QDir(stubs.path()).mkdir(QStringLiteral("dir with blanks")));
        argEcho = writeScript(stubs.filePath(QStringLiteral("dir with blanks/echo args")),
                              "for a in \"$@\"; do printf '%s\\n' \"$a\"; done\n");
        QVERIFY(!argEcho.isEmpty());

        // Bytes 0x80 to 0xff, a zero byte, and text after it.
        QByteArray bytes = highBytesText().toLatin1();
        bytes += QByteArray("\0after the zero", 15);
        QFile data(stubs.filePath(QStringLiteral("bytes.bin")));
        QVERIFY(data.open(QIODevice::WriteOnly));
        data.write(bytes);
    }

    void syncRunsWithoutArguments()
    {
        QCOMPARE(runexternal(QStringLiteral("sync")), QString());
        QCOMPARE(runexternal(argEcho), QString()); // no arguments at all, not one empty one
    }

    void argumentsArriveUnchanged_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("one with blanks") << QStringList{QStringLiteral("two words")};
        QTest::newRow("two words") << QStringList{QStringLiteral("two"), QStringLiteral("words")};
        QTest::newRow("double quotes") << QStringList{QStringLiteral("a\"b"), QStringLiteral("\"\"\""),
                                                      QStringLiteral("\" -x \"")};
        QTest::newRow("list-file and wildcards")
            << QStringList{QStringLiteral("@list"), QStringLiteral("*"), QStringLiteral("a?b*[c]")};
        QTest::newRow("shell words") << QStringList{QStringLiteral("$HOME"), QStringLiteral("$(id)"),
                                                    QStringLiteral("`id`"), QStringLiteral("a;b|c&d")};
        QTest::newRow("switch-like") << QStringList{QStringLiteral("-o/etc"), QStringLiteral("--"),
                                                    QStringLiteral("-")};
        QTest::newRow("single quote and backslash") << QStringList{QStringLiteral("it's"), QStringLiteral("a\\b")};
    }

    void argumentsArriveUnchanged()
    {
        QFETCH(QStringList, arguments);
        QCOMPARE(runexternal(argEcho, arguments), arguments.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    }

    void outputIsLatin1UpToTheFirstZeroByte()
    {
        const QString printer = writeScript(stubs.filePath(QStringLiteral("print bytes")),
                                            "exec cat \"$(dirname \"$0\")/bytes.bin\"\n");
        QCOMPARE(runexternal(printer), highBytesText());
    }

    void stdinIsWrittenAndClosed_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("received");
        const QString commands = QStringLiteral("o\nn\np\n1\n\n\nw\n");
        QTest::newRow("fdisk commands") << commands << commands;
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("Latin-1 and beyond") << (highBytesText() + QStringLiteral("\u20ac"))
                                            << (highBytesText() + QStringLiteral("?"));
        QTest::newRow("cut at zero") << QStringLiteral("before").append(QChar(0)).append(QStringLiteral("after"))
                                     << QStringLiteral("before");
        QTest::newRow("large") << QString(300000, QLatin1Char('x')) << QString(300000, QLatin1Char('x'));
    }

    void stdinIsWrittenAndClosed()
    {
        QFETCH(QString, text);
        QFETCH(QString, received);
        // cat ends only once it has seen the end of its input.
        QCOMPARE(runexternalwithinput(QStringLiteral("cat"), {}, text), received);
    }

    void missingProgramGivesEmptyOutput_data()
    {
        QTest::addColumn<QString>("program");
        QTest::newRow("not on PATH") << QStringLiteral("no-such-program-drovalinte");
        QTest::newRow("absolute path") << QStringLiteral("/nonexistent/dir/prog");
        QTest::newRow("not executable") << stubs.filePath(QStringLiteral("bytes.bin"));
    }

    void missingProgramGivesEmptyOutput()
    {
        QFETCH(QString, program);
        QCOMPARE(runexternal(program, {QStringLiteral("x")}), QString());
        QCOMPARE(runexternalwithinput(program, {}, QStringLiteral("input\n")), QString());
    }

    void exitStatusAndStandardErrorAreIgnored()
    {
        QCOMPARE(runexternal(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("echo out; echo err >&2; exit 3")}),
                 QStringLiteral("out\n"));
    }

    void exitCodeOnRequest_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitcode");
        QTest::newRow("success") << QStringLiteral("true") << QStringList() << 0;
        QTest::newRow("failure") << QStringLiteral("sh") << QStringList{QStringLiteral("-c"), QStringLiteral("exit 3")} << 3;
        QTest::newRow("crash") << QStringLiteral("sh") << QStringList{QStringLiteral("-c"), QStringLiteral("kill -SEGV $$")}
                               << -1;
        QTest::newRow("missing") << QStringLiteral("no-such-program-drovalinte") << QStringList() << -1;
    }

    void exitCodeOnRequest()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(int, exitcode);
        int seen = 12345;
        runexternal(program, arguments, &seen);
        QCOMPARE(seen, exitcode);
        seen = 12345;
        runexternalwithinput(program, arguments, QStringLiteral("input\n"), &seen);
        QCOMPARE(seen, exitcode);
    }

    void callerKeepsProcessingEvents()
    {
        bool fired = false;
        QTimer::singleShot(100, this, [&fired] { fired = true; });
        QElapsedTimer clock;
        clock.start();
        runexternal(QStringLiteral("sleep"), {QStringLiteral("0.6")});
        QVERIFY(clock.elapsed() >= 500);
        QVERIFY(fired);
    }

    void runsFromAWorkerThreadToo()
    {
        // The copy thread runs sync this way, many times over; a thread object
        // destroyed while still running would abort the test.
        QStringList outputs;
        QThread *worker = QThread::create([&outputs] {
            for (int i = 0; i < 20; ++i)
                outputs << runexternal(QStringLiteral("echo"), {QString::number(i)});
        });
        worker->start();
        QVERIFY(worker->wait(60000));
        delete worker;
        QCOMPARE(outputs.size(), 20);
        QCOMPARE(outputs.last(), QStringLiteral("19\n"));
    }
};

DROVALINTE_TEST_MAIN(TestExternal, 0)
#include "tst_external.moc"

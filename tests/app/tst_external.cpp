// Running tool programs on worker threads, against real programs.
#include "support/testsupport.h"
#include "app/external.h"

using external::toolend;
using external::toolwork;

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Writes an executable shell script.
QString writeScript(const QString &path, const QByteArray &body)
{
    // An empty result means the script could not be opened for writing, and callers that must have
    // the script check for that.
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly))
        return {};
    // The body follows the interpreter line as it stands, so it has to bring its own line ends.
    script.write("#!/bin/sh\n" + body);
    // Closing comes before the script is used, because Linux can refuse to execute a file that is
    // still open for writing.
    script.close();
    // The shell has to read the script as well as execute it. Write permission stays because the
    // tests with data rows write the same path again for each row.
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

QString highBytesText()
{
    // Gives 128 characters whose code points equal their Latin-1 byte values. The same string
    // therefore serves as the source of the raw bytes and as the text expected after decoding.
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
    // Path of a script that prints each of its arguments on a line of its own. The path has blanks
    // in both the directory and the file name, so each run of it also shows that the program name
    // is not split.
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
        // The length is given because the data starts with a zero byte, where a plain C string
        // would end: one zero and 14 characters of text make 15. The file then holds 128 + 15 =
        // 143 bytes.
        bytes += QByteArray("\0after the zero", 15);
        QFile data(stubs.filePath(QStringLiteral("bytes.bin")));
        QVERIFY(data.open(QIODevice::WriteOnly));
        // The data reaches the disk when the file object is destroyed at the end of this function,
        // before any test reads it. The file gets no execute permission, which
        // missingProgramGivesEmptyOutput relies on.
        data.write(bytes);
    }

    void syncRunsWithoutArguments()
    {
        QCOMPARE(runexternal(QStringLiteral("sync"), {}, toolwork::sync).output, QString());
        // no arguments at all, not one empty one
        QCOMPARE(runexternal(argEcho, {}, toolwork::query).output, QString());
    }

    void argumentsArriveUnchanged_data()
    {
        QTest::addColumn<QStringList>("arguments");
        // This row and the next differ only in where the arguments are divided: the script prints
        // "two words" on one line here and on two lines there. Joining the list into one command
        // string would make them alike.
        QTest::newRow("one with blanks") << QStringList{QStringLiteral("two words")};
        QTest::newRow("two words") << QStringList{QStringLiteral("two"), QStringLiteral("words")};
        QTest::newRow("double quotes") << QStringList{QStringLiteral("a\"b"), QStringLiteral("\"\"\""),
                                                      QStringLiteral("\" -x \"")};
        QTest::newRow("list-file and wildcards")
            << QStringList{QStringLiteral("@list"), QStringLiteral("*"), QStringLiteral("a?b*[c]")};
        // If a shell came between, these would be expanded, run or taken as separators instead of
        // arriving as text.
        QTest::newRow("shell words") << QStringList{QStringLiteral("$HOME"), QStringLiteral("$(id)"),
                                                    QStringLiteral("`id`"), QStringLiteral("a;b|c&d")};
        QTest::newRow("switch-like") << QStringList{QStringLiteral("-o/etc"), QStringLiteral("--"),
                                                    QStringLiteral("-")};
        QTest::newRow("single quote and backslash") << QStringList{QStringLiteral("it's"), QStringLiteral("a\\b")};
    }

    void argumentsArriveUnchanged()
    {
        QFETCH(QStringList, arguments);
        // The script ends each argument with a line feed, so the list "two", "words" has to come
        // back as "two\nwords\n".
        QCOMPARE(runexternal(argEcho, arguments, toolwork::query).output,
                 arguments.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    }

    void outputIsLatin1UpToTheFirstZeroByte()
    {
        const QString printer = writeScript(stubs.filePath(QStringLiteral("print bytes")),
                                            "exec cat \"$(dirname \"$0\")/bytes.bin\"\n");
        // The file holds 143 bytes, but only the 128 before the zero byte are expected. Read as
        // UTF-8, these bytes would not give the same characters.
        QCOMPARE(runexternal(printer, {}, toolwork::query).output, highBytesText());
    }

    void stdinIsWrittenAndClosed_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("received");
        const QString commands = QStringLiteral("o\nn\np\n1\n\n\nw\n");
        QTest::newRow("fdisk commands") << commands << commands;
        QTest::newRow("empty") << QString() << QString();
        // The euro sign has no Latin-1 code, so it reaches the tool as a question mark, while the
        // 128 characters before it pass unchanged.
        QTest::newRow("Latin-1 and beyond") << (highBytesText() + QStringLiteral("\u20ac"))
                                            << (highBytesText() + QStringLiteral("?"));
        QTest::newRow("cut at zero") << QStringLiteral("before").append(QChar(0)).append(QStringLiteral("after"))
                                     << QStringLiteral("before");
        // This is more than a pipe holds by default on Linux (64 KiB). cat writes while it reads,
        // so output has to be collected while input is still being sent, or both sides would wait
        // for each other.
        QTest::newRow("large") << QString(300000, QLatin1Char('x')) << QString(300000, QLatin1Char('x'));
    }

    void stdinIsWrittenAndClosed()
    {
        QFETCH(QString, text);
        QFETCH(QString, received);
        // cat ends only once it has seen the end of its input.
        QCOMPARE(runexternalwithinput(QStringLiteral("cat"), {}, text, toolwork::change).output, received);
    }

    void missingProgramGivesEmptyOutput_data()
    {
        QTest::addColumn<QString>("program");
        QTest::newRow("not on PATH") << QStringLiteral("no-such-program-drovalinte");
        QTest::newRow("absolute path") << QStringLiteral("/nonexistent/dir/prog");
        // This file exists but has no execute permission, so the start fails for another reason
        // than a missing path.
        QTest::newRow("not executable") << stubs.filePath(QStringLiteral("bytes.bin"));
    }

    void missingProgramGivesEmptyOutput()
    {
        QFETCH(QString, program);
        const external::toolresult plain = runexternal(program, {QStringLiteral("x")}, toolwork::query);
        QCOMPARE(plain.output, QString());
        QCOMPARE(plain.end, toolend::notstarted);
        // The failure names the program without its directory: "/nonexistent/dir/prog" gives "prog
        // could not be started".
        QCOMPARE(plain.failure(), QFileInfo(program).fileName() + QStringLiteral(" could not be started"));
        // Having input to send must not change the outcome or leave the call waiting for a process
        // that never began.
        const external::toolresult fed = runexternalwithinput(program, {}, QStringLiteral("input\n"), toolwork::change);
        QCOMPARE(fed.output, QString());
        QCOMPARE(fed.end, toolend::notstarted);
    }

    // Standard error is kept apart from the output, and a failure names the
    // tool, its status and the last thing it said there.
    void standardErrorIsKept()
    {
        const external::toolresult run = runexternal(
            QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("echo out; echo first >&2; echo 'no room' >&2; exit 3")},
            toolwork::query);
        QCOMPARE(run.output, QStringLiteral("out\n"));
        QCOMPARE(run.errors, QStringLiteral("first\nno room\n"));
        QVERIFY(!run.succeeded());
        // Of the two lines on standard error only the last is quoted, without its line feed. The
        // full text stays in the errors field.
        QCOMPARE(run.failure(), QStringLiteral("sh ended with status 3: no room"));
        QCOMPARE(runexternal(QStringLiteral("true"), {}, toolwork::query).failure(), QString());
    }

    // What a failed step says of its tool is translated, and catalogued.
    void failureTextsAreTranslatable()
    {
        testsupport::recordingtranslator translator;
        QCoreApplication::installTranslator(&translator);
        translator.asked.clear(); // the application's own look-up on installing
        QStringList said;
        // Each way a run can end is put into a result by hand, so no tool has to be run to get its
        // text. The texts are collected while the translator is installed, since they would
        // otherwise lack its mark.
        for (const toolend end : {toolend::exited, toolend::notstarted, toolend::crashed, toolend::timedout,
                                  toolend::stalled, toolend::stopped}) {
            external::toolresult result;
            result.program = QStringLiteral("/usr/bin/tool");
            result.end = end;
            result.exitcode = 2;
            said << result.failure();
        }
        QCoreApplication::removeTranslator(&translator);
        // The opening guillemet marks a text that went through the translator. The tool's name
        // must still appear, which shows that it is filled into the translated text.
        for (const QString &text : said)
            QVERIFY2(text.startsWith(QChar(0x00ab)) && text.contains(QLatin1String("tool")), qPrintable(text));
        // Six endings must cause exactly six look-ups, one each. Each source text asked for must
        // then be in the catalogue, or a translation could not be supplied for it.
        QCOMPARE(translator.asked.size(), 6);
        const QSet<QString> catalogued = testsupport::cataloguedtexts();
        for (const QString &asked : translator.asked)
            QVERIFY2(catalogued.contains(asked), qPrintable(asked));
    }

    void exitCodeOnRequest_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitcode");
        QTest::newRow("success") << QStringLiteral("true") << QStringList() << 0;
        QTest::newRow("failure") << QStringLiteral("sh") << QStringList{QStringLiteral("-c"), QStringLiteral("exit 3")} << 3;
        // The shell ends itself with a signal and so has no exit status; -1 stands in for it. A
        // program that never started gives -1 too, so the exit code alone does not tell the two
        // apart.
        QTest::newRow("crash") << QStringLiteral("sh") << QStringList{QStringLiteral("-c"), QStringLiteral("kill -SEGV $$")}
                               << -1;
        QTest::newRow("missing") << QStringLiteral("no-such-program-drovalinte") << QStringList() << -1;
    }

    void exitCodeOnRequest()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(int, exitcode);
        QCOMPARE(runexternal(program, arguments, toolwork::query).exitcode, exitcode);
        // These programs end without reading their input. Text that nobody takes must not alter
        // the exit code reported.
        QCOMPARE(runexternalwithinput(program, arguments, QStringLiteral("input\n"), toolwork::change).exitcode, exitcode);
    }

    // Nothing a tool reads from its standard input can keep it waiting: it
    // reads the end of the null device at once.
    void toolsNeverWaitForInput_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("output");
        QTest::newRow("cat reads to the end") << QStringLiteral("cat") << QStringList() << QString();
        // At the end of input, read leaves the variable empty and returns 1, which the echo then
        // shows as "got [] 1". The prompt has no line feed, so both parts stand on one line.
        QTest::newRow("a question") << QStringLiteral("sh")
                                    << QStringList{QStringLiteral("-c"), QStringLiteral("printf 'Password? '; read answer; "
                                                                                       "echo \"got [$answer] $?\"")}
                                    << QStringLiteral("Password? got [] 1\n");
        QTest::newRow("head waits for a byte") << QStringLiteral("head") << QStringList{QStringLiteral("-c1")} << QString();
    }

    void toolsNeverWaitForInput()
    {
        QFETCH(QString, program);
        QFETCH(QStringList, arguments);
        QFETCH(QString, output);
        QElapsedTimer clock;
        clock.start();
        const external::toolresult run = runexternal(program, arguments, toolwork::query);
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
        // The clock alone would not show that the tool ended by itself; this rules out that a
        // limit stopped it.
        QCOMPARE(run.end, toolend::exited);
        QCOMPARE(run.output, output);
    }

    // A tool that outlasts its time limit is ended (asked first, killed when
    // it does not listen), and the failure says which tool and why.
    void toolPastItsLimitIsStopped_data()
    {
        QTest::addColumn<QByteArray>("body");
        // exec puts sleep in the shell's place under the same process id, so the id noted in the
        // file is that of the process to be ended.
        QTest::newRow("sleeps") << QByteArray("exec sleep 120\n");
        // The script ignores the polite request to end, so only a kill stops it. Its sleeps are
        // short, so one left behind is gone after a tenth of a second.
        QTest::newRow("does not listen") << QByteArray("trap '' TERM\nwhile :; do sleep 0.1; done\n");
    }

    void toolPastItsLimitIsStopped()
    {
        QFETCH(QByteArray, body);
        const QString pidfile = stubs.filePath(QStringLiteral("slow.pid"));
        // An id left by the previous row would otherwise pass for this run's, even if the new
        // script never got as far as writing one.
        QFile::remove(pidfile);
        const QString slow = writeScript(stubs.filePath(QStringLiteral("slow tool")),
                                         "echo $$ > \"" + pidfile.toLocal8Bit() + "\"\n" + body);
        const std::chrono::milliseconds before = external::timelimit(toolwork::format);
        external::settimelimit(toolwork::format, std::chrono::milliseconds(400));
        QElapsedTimer clock;
        clock.start();
        const external::toolresult run = runexternal(slow, {}, toolwork::format);
        const qint64 elapsed = clock.elapsed();
        // The limit goes back before the checks, because a failed check returns from the function
        // at once and would leave 400 ms in force for later tests.
        external::settimelimit(toolwork::format, before);
        // The lower bound shows that the tool was not ended early. The upper one leaves time for
        // the request to end and the kill after it, yet is far below the 120 s sleep.
        QVERIFY2(elapsed >= 400 && elapsed < 10000, qPrintable(QString::number(elapsed)));
        QCOMPARE(run.end, toolend::timedout);
        QVERIFY(!run.succeeded());
        QCOMPARE(run.failure(), QStringLiteral("slow tool was stopped after 0.4 s, its time limit"));
        const QByteArray pid = testsupport::readfile(pidfile).trimmed();
        QVERIFY(!pid.isEmpty());
        // A process keeps its entry under /proc until its parent has collected it, so this also
        // fails for one that is dead but not yet waited for.
        QVERIFY2(!QFileInfo::exists(QStringLiteral("/proc/") + QString::fromLatin1(pid)), "the tool still runs");
    }

    // A watched tool (one that writes to the drive) that stops showing any
    // progress is ended at the stall time and named; one whose output, own
    // writing or reading goes on runs to its end, however long.
    void toolWithoutProgressIsStopped_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("end");
        QTest::addColumn<bool>("streamed");
        QTest::newRow("progress, then none") << QByteArray("echo ' 10% 3 - a'\necho ' 20% 4 - b'\nexec sleep 120\n")
                                             << int(toolend::stalled) << true;
        QTest::newRow("no progress at all, not streamed") << QByteArray("exec sleep 120\n") << int(toolend::stalled)
                                                           << false;
        // Twelve steps of 0.25 s take about 3 s, twice the stall time of 1.5 s, but no gap between
        // two signs of progress comes near it.
        QTest::newRow("progress all along")
            << QByteArray("for i in 1 2 3 4 5 6 7 8 9 10 11 12; do echo \" $i%\"; sleep 0.25; done\n")
            << int(toolend::exited) << true;
        // Nothing appears on standard output here. The script appends to a file beside itself, and
        // that writing alone has to count as progress.
        QTest::newRow("writes without a word")
            << QByteArray("for i in 1 2 3 4 5 6 7 8 9 10 11 12; do echo data >> \"$0.out\"; sleep 0.25; done\n")
            << int(toolend::exited) << false;
    }

    void toolWithoutProgressIsStopped()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, end);
        QFETCH(bool, streamed);
        const QString tool = writeScript(stubs.filePath(QStringLiteral("quiet tool")), body);
        const std::chrono::milliseconds before = external::stalllimit();
        external::setstalllimit(std::chrono::milliseconds(1500));
        QElapsedTimer clock;
        clock.start();
        QStringList pieces;
        // Both calls use the same kind of work, so the stall watch must act the same whether or
        // not the output is handed on in pieces.
        const external::toolresult run =
            streamed ? runexternalstreamed(tool, {}, toolwork::extraction,
                                           [&pieces](const QStringList &more) { pieces << more; })
                     : runexternal(tool, {}, toolwork::extraction);
        const qint64 elapsed = clock.elapsed();
        external::setstalllimit(before);
        QCOMPARE(int(run.end), end);
        if (end == int(toolend::stalled)) {
            QVERIFY2(elapsed >= 1500 && elapsed < 10000, qPrintable(QString::number(elapsed)));
            QCOMPARE(run.failure(), QStringLiteral("quiet tool made no progress for 1.5 s"));
        } else {
            QVERIFY(run.succeeded());
            QVERIFY2(elapsed >= 2900, qPrintable(QString::number(elapsed))); // it ran well past the stall time
        }
        // A query is not watched: its time limit alone ends it.
        if (!streamed && end == int(toolend::stalled)) {
            const std::chrono::milliseconds limit = external::timelimit(toolwork::query);
            // With a stall time of 300 ms and a time limit of 1200 ms, a watched run would end as
            // stalled first. Ending as timed out shows that the stall time played no part.
            external::setstalllimit(std::chrono::milliseconds(300));
            external::settimelimit(toolwork::query, std::chrono::milliseconds(1200));
            const external::toolresult query = runexternal(tool, {}, toolwork::query);
            external::settimelimit(toolwork::query, limit);
            external::setstalllimit(before);
            QCOMPARE(query.end, toolend::timedout);
        }
    }

    void callerKeepsProcessingEvents()
    {
        bool fired = false;
        QTimer::singleShot(100, this, [&fired] { fired = true; });
        QElapsedTimer clock;
        clock.start();
        runexternal(QStringLiteral("sleep"), {QStringLiteral("0.6")}, toolwork::query);
        QVERIFY(clock.elapsed() >= 500);
        // Nothing handles events between the call's return and this check, so the 100 ms timer can
        // only have fired while the 0.6 s run was in progress.
        QVERIFY(fired);
    }

    // Output in pieces: split at line feeds, carriage returns and
    // backspaces, an unfinished piece kept for the next bytes.
    void outputPieces_data()
    {
        QTest::addColumn<QList<QByteArray>>("chunks");
        QTest::addColumn<QStringList>("pieces");
        QTest::newRow("lines") << QList<QByteArray>{"a\nb\n"} << QStringList{"a", "b"};
        // Backspaces in a row leave empty pieces, which are dropped, but the four blanks that wipe
        // the old figure are a piece of their own and are kept.
        QTest::newRow("redrawn progress") << QList<QByteArray>{"  0%\b\b\b\b    \b\b\b\b 25% - x\b\b"}
                                          << QStringList{"  0%", "    ", " 25% - x"};
        QTest::newRow("carriage returns") << QList<QByteArray>{"10%\r20%\r\n"} << QStringList{"10%", "20%"};
        // "ab" waits in pending, "c\nd" completes "abc" and leaves "d", and the final "e" makes
        // "de", which is given out without a separator because it is the last chunk.
        QTest::newRow("a piece over two reads") << QList<QByteArray>{"ab", "c\nd", "e"} << QStringList{"abc", "de"};
        QTest::newRow("bytes above 127") << QList<QByteArray>{"caf\xe9\n"} << QStringList{QStringLiteral("caf\u00e9")};
    }

    void outputPieces()
    {
        QFETCH(QList<QByteArray>, chunks);
        QByteArray pending;
        QStringList pieces;
        for (int i = 0; i < chunks.size(); ++i)
            pieces += external::splitpieces(pending, chunks.at(i), i == chunks.size() - 1);
        QTEST(pieces, "pieces");
        QVERIFY(pending.isEmpty());
    }

    // A streamed run hands its pieces over while the tool still runs, in
    // order, and keeps the whole output too.
    void streamedOutputComesAsItIsWritten()
    {
        // The pieces become complete at about 0, 0.5 and 1 s. "three" is written together with
        // "two" but has to wait for its line feed half a second later.
        const QString tool = writeScript(stubs.filePath(QStringLiteral("talks slowly")),
                                         "printf 'one\\n'; sleep 0.5; printf 'two\\rthree'; sleep 0.5; printf '\\n'\n");
        QVERIFY(!tool.isEmpty());
        QElapsedTimer clock;
        clock.start();
        QStringList pieces;
        QList<qint64> when;
        const external::toolresult run =
            runexternalstreamed(tool, {}, toolwork::query, [&](const QStringList &arrived) {
                pieces += arrived;
                when << clock.elapsed();
            });
        const qint64 end = clock.elapsed();
        QVERIFY(run.succeeded());
        QCOMPARE(run.output, QStringLiteral("one\ntwo\rthree\n"));
        QCOMPARE(pieces, (QStringList{"one", "two", "three"}));
        QVERIFY(when.size() >= 2);
        // The whole run takes at least about 1 s, so the first piece must come within roughly its
        // first 400 ms. Pieces handed over only at the end would fail this.
        QVERIFY2(when.first() < end - 600, qPrintable(QStringLiteral("%1 of %2 ms").arg(when.first()).arg(end)));
    }

    void runsFromAWorkerThreadToo()
    {
        // The copy thread runs sync this way, many times over; a thread object
        // destroyed while still running would abort the test.
        QStringList outputs;
        QThread *worker = QThread::create([&outputs] {
            for (int i = 0; i < 20; ++i)
                outputs << runexternal(QStringLiteral("echo"), {QString::number(i)}, toolwork::query).output;
        });
        worker->start();
        // This thread blocks here without handling events, so the runs on the worker cannot depend
        // on its event loop. The list is read only after the wait, when the worker no longer
        // writes to it.
        QVERIFY(worker->wait(60000));
        delete worker;
        QCOMPARE(outputs.size(), 20);
        QCOMPARE(outputs.last(), QStringLiteral("19\n"));
    }
};

// No mount option is passed, as these tests need only a temporary directory and ordinary programs.
DROVALINTE_TEST_MAIN(TestExternal, 0)
#include "tst_external.moc"

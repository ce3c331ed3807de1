// The root check and the re-launch, in real processes: the start-up probe
// (the program's start-up with a watcher, see startupprobe.cpp) runs with a
// stub whoami and stub su front-ends first on its search path.  A stub
// front-end runs the command line it is given through the shell, as a real
// one does, so the second instance is really started by the bash script the
// program wrote.
//
// The test runs in a private mount namespace with empty file systems over
// /boot and the system settings directory, so no instance can see or touch an
// install record of this machine.
#include "support/testsupport.h"
#include "app/startup.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// What one instance of the probe received and saw.
struct Instance
{
    QList<QByteArray> arguments;
    QByteArray mitshm;
    QStringList events;
    bool returned = false; // start-up returned instead of ending the process
};

QByteArray readall(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writescript(const QString &path, const QByteArray &text)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
}

// A su front-end: notes its name and how many arguments it got, and with
// STUB_RUN set runs its one argument as a shell command line.
const QByteArray frontendstub = "#!/bin/sh\n"
                                "basename \"$0\" >> \"$PROBE_DIR/frontend.log\"\n"
                                "echo \"$#\" >> \"$PROBE_DIR/frontend.argc\"\n"
                                "printf '%s' \"$1\" > \"$PROBE_DIR/frontend.arg\"\n"
                                "[ -n \"$STUB_RUN\" ] && exec /bin/sh -c \"$1\"\n"
                                "exit 0\n";

// whoami: notes the call and prints STUB_WHOAMI as given (escapes allowed).
const QByteArray whoamistub = "#!/bin/sh\n"
                              "echo called >> \"$PROBE_DIR/whoami.log\"\n"
                              "printf \"$STUB_WHOAMI\"\n";

} // namespace

class TestRelaunch : public QObject
{
    Q_OBJECT

    QTemporaryDir work;
    QString stubs;
    QString probedir;

    // Fresh stub directory holding whoami and the named front-ends, and a
    // fresh directory for the probes' records.
    void prepare(const QStringList &frontends)
    {
        static int round = 0;
        ++round;
        stubs = work.filePath(QStringLiteral("stubs%1").arg(round));
        probedir = work.filePath(QStringLiteral("probe%1").arg(round));
        QVERIFY(QDir().mkpath(stubs) && QDir().mkpath(probedir));
        writescript(stubs + QLatin1String("/whoami"), whoamistub);
        for (const QString &name : frontends)
            writescript(stubs + QLatin1Char('/') + name, frontendstub);
    }

    // Runs program with arguments to its end; answers its exit status.
    int runprobe(const QString &program, const QStringList &arguments, const QString &whoami,
                 bool frontendsrun = true, QByteArray *output = nullptr, QByteArray *errors = nullptr)
    {
        QProcess probe;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PATH"), stubs + QLatin1String(":/usr/bin:/bin"));
        env.insert(QStringLiteral("PROBE_DIR"), probedir);
        env.insert(QStringLiteral("STUB_WHOAMI"), whoami);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.remove(QStringLiteral("QT_X11_NO_MITSHM"));
        if (frontendsrun)
            env.insert(QStringLiteral("STUB_RUN"), QStringLiteral("1"));
        probe.setProcessEnvironment(env);
        if (!output)
            probe.setStandardOutputFile(QProcess::nullDevice());
        if (!errors)
            probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        probe.start(program, arguments);
        if (!probe.waitForFinished(60000)) {
            probe.kill();
            probe.waitForFinished();
            return -1;
        }
        if (output)
            *output = probe.readAllStandardOutput();
        if (errors)
            *errors = probe.readAllStandardError();
        return probe.exitStatus() == QProcess::NormalExit ? probe.exitCode() : -1;
    }

    QList<Instance> instances() const
    {
        QList<Instance> found;
        const QStringList argfiles = QDir(probedir).entryList({QStringLiteral("args.*")}, QDir::Files, QDir::Name);
        for (const QString &argfile : argfiles) {
            const QString pid = argfile.mid(5);
            Instance instance;
            QByteArray args = readall(probedir + QLatin1String("/args.") + pid);
            if (!args.isEmpty()) {
                args.chop(1); // the last argument's terminator
                instance.arguments = args.split('\0');
            }
            instance.mitshm = readall(probedir + QLatin1String("/env.") + pid);
            const QString events = QString::fromUtf8(readall(probedir + QLatin1String("/events.") + pid));
            instance.events = events.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            instance.returned = QFile::exists(probedir + QLatin1String("/exit.") + pid);
            found.append(instance);
        }
        return found;
    }

    // Waits until count instances exist and the last one has shown its window.
    bool waitforwindows(int count)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 30000) {
            const QList<Instance> seen = instances();
            int windows = 0;
            for (const Instance &instance : seen)
                windows += instance.events.contains(QStringLiteral("window"));
            if (seen.size() >= count && windows >= 1)
                return true;
            QTest::qWait(50);
        }
        return false;
    }

    int whoamicalls() const
    {
        return readall(probedir + QLatin1String("/whoami.log")).count('\n');
    }

private slots:
    void initTestCase()
    {
        QVERIFY(work.isValid());
        qunsetenv("XDG_CONFIG_DIRS");
        QVERIFY(testsupport::mountTmpfs(QStringLiteral("/etc/xdg"), QStringLiteral("1m")));
        QVERIFY(testsupport::mountTmpfs(QStringLiteral("/boot"), QStringLiteral("1m")));
        for (const char *frontend : {"gksu", "kdesu", "gnomesu", "kdesudo"}) {
            if (QFile::exists(QStringLiteral("/usr/bin/%1").arg(QLatin1String(frontend)))
                || QFile::exists(QStringLiteral("/bin/%1").arg(QLatin1String(frontend))))
                QSKIP("a real su front-end is installed on this machine; the stubs cannot stand in for it");
        }
    }

    // The second instance receives every argument byte for byte, whatever
    // it holds, and so does the program's own path.
    void relaunchpassesargumentsunchanged()
    {
        prepare({QStringLiteral("gksu")});
        const QString odddir = work.filePath(QStringLiteral("it's \"odd\" $HOME `id` \\ dir"));
        QVERIFY(QDir().mkpath(odddir));
        const QString program = odddir + QLatin1String("/drovalinte");
        QVERIFY(QFile::copy(QStringLiteral(STARTUPPROBE), program));
        QVERIFY(QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::ExeOwner));

        const QStringList arguments{
            QStringLiteral("it's"), QStringLiteral("say \"hi\""), QStringLiteral("$HOME and ${PATH}"),
            QStringLiteral("`id` $(id)"), QStringLiteral("two  blanks "), QStringLiteral("line one\nline two"),
            QStringLiteral("back\\slash\\"), QStringLiteral("'"), QStringLiteral("'\\''"), QString(),
            QStringLiteral("*"), QStringLiteral("; exit 3 #"), QStringLiteral("distribution=Linux Mint"),
            QStringLiteral("kernelopts=root=/dev/sda1 ro"), QStringLiteral("gr\u00fc\u00dfe")};
        QCOMPARE(runprobe(program, arguments, QStringLiteral("tester\\n")), 0);
        QVERIFY2(waitforwindows(2), "the re-launched instance did not show its window");

        const QList<Instance> seen = instances();
        QCOMPARE(seen.size(), 2);
        QList<QByteArray> expected;
        for (const QString &argument : arguments)
            expected.append(argument.toUtf8());
        // The first instance is the one whose arguments lack rootcheck=no.
        const int second = seen[0].arguments == expected ? 1 : 0;
        QCOMPARE(seen[1 - second].arguments, expected);
        QVERIFY(seen[1 - second].events.isEmpty()); // it ended without a box or window
        QVERIFY(seen[1 - second].returned);
        expected.append("rootcheck=no");
        QCOMPARE(seen[second].arguments, expected);
        QCOMPARE(seen[second].mitshm, QByteArray("1"));
        QCOMPARE(seen[second].events, QStringList{QStringLiteral("window")});
        // Only the first instance asked whoami; the front-end got one argument.
        QCOMPARE(whoamicalls(), 1);
        QCOMPARE(readall(probedir + QLatin1String("/frontend.argc")), QByteArray("1\n"));
        QCOMPARE(QString::fromUtf8(readall(probedir + QLatin1String("/frontend.arg"))),
                 startup::relaunchcommandline(program, arguments));
    }

    void frontendorder_data()
    {
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QString>("used");
        QTest::newRow("all four") << QStringList{"gksu", "kdesu", "gnomesu", "kdesudo"} << "gksu";
        QTest::newRow("no gksu") << QStringList{"kdesu", "gnomesu", "kdesudo"} << "kdesu";
        QTest::newRow("gnomesu and kdesudo") << QStringList{"kdesudo", "gnomesu"} << "gnomesu";
        QTest::newRow("kdesudo only") << QStringList{"kdesudo"} << "kdesudo";
    }

    void frontendorder()
    {
        QFETCH(QStringList, installed);
        prepare(installed);
        QCOMPARE(runprobe(QStringLiteral(STARTUPPROBE), {}, QStringLiteral("tester\\n"), false), 0);
        // The front-end is started detached: it may note its name only after
        // the program has ended (and the file may stand empty for a moment
        // before its line arrives).
        QTRY_VERIFY_WITH_TIMEOUT(readall(probedir + QLatin1String("/frontend.log")).endsWith('\n'), 10000);
        QTEST(QString::fromUtf8(readall(probedir + QLatin1String("/frontend.log"))).trimmed(), "used");
        const QList<Instance> seen = instances();
        QCOMPARE(seen.size(), 1);
        QVERIFY(seen[0].events.isEmpty()); // ended at once: no box, no window
    }

    // No re-launch for root, and none at all when the check is switched off.
    void noneneeded_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("whoami");
        QTest::addColumn<int>("whoamicalls");
        QTest::newRow("root") << QStringList() << "root\\n" << 1;
        QTest::newRow("root with carriage return") << QStringList() << "root\\r\\n" << 1;
        QTest::newRow("rootcheck=no") << QStringList{"rootcheck=no"} << "tester\\n" << 0;
        QTest::newRow("rootcheck=N") << QStringList{"RootCheck=N"} << "tester\\n" << 0;
    }

    void noneneeded()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, whoami);
        prepare({QStringLiteral("gksu")});
        // The window's Cancel-like close ends the process with status 0.
        QCOMPARE(runprobe(QStringLiteral(STARTUPPROBE), arguments, whoami), 0);
        QTEST(whoamicalls(), "whoamicalls");
        QVERIFY(!QFile::exists(probedir + QLatin1String("/frontend.log")));
        const QList<Instance> seen = instances();
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].events, QStringList{QStringLiteral("window")});
        QVERIFY(!seen[0].returned); // closing the window ended the process
    }

    // An unattended install starts the OK button's work as soon as the
    // window is up: here its first check finds no USB drive.  Nobody is there
    // to answer its box: the box goes to standard error, and the run ends
    // as a failed one at once.
    void unattendedinstallpressesok()
    {
        prepare({});
        QByteArray output, errors;
        QCOMPARE(runprobe(QStringLiteral(STARTUPPROBE), {QStringLiteral("rootcheck=no"), QStringLiteral("autoinstall=yes")},
                          QStringLiteral("tester\\n"), true, &output, &errors),
                 1);
        const QList<Instance> seen = instances();
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].events.filter(QRegularExpression(QStringLiteral("^box\t"))), QStringList());
        QVERIFY2(errors.contains("Insert a USB flash drive\nNo USB flash drives were found."), errors.constData());
        QVERIFY2(!errors.contains("Must run as root") && !errors.contains("Uninstall"), errors.constData());
        QCOMPARE(output, QByteArray("exitstatus:failed\n"));
    }

    // With no front-end the user is told how to start the program as root,
    // and start-up goes on to the window.
    void nofrontendwarns_data()
    {
        QTest::addColumn<QString>("directory"); // empty: the probe where it was built
        QTest::addColumn<QString>("shown");     // the path as the box shows it
        QTest::newRow("plain path") << "" << "";
        QTest::newRow("markup in the path") << "a<b>&c" << "a&lt;b&gt;&amp;c";
    }

    void nofrontendwarns()
    {
        QFETCH(QString, directory);
        QFETCH(QString, shown);
        prepare({});
        QString program = QStringLiteral(STARTUPPROBE);
        if (!directory.isEmpty()) {
            QVERIFY(QDir().mkpath(work.filePath(directory)));
            const QString copy = work.filePath(directory + QLatin1String("/drovalinte"));
            QVERIFY(QFile::exists(copy) || QFile::copy(program, copy));
            program = copy;
            shown = work.filePath(shown + QLatin1String("/drovalinte"));
        } else {
            shown = program;
        }
        QCOMPARE(runprobe(program, {}, QStringLiteral("tester\\n")), 0);
        const QList<Instance> seen = instances();
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].events.size(), 2);
        const QStringList box = seen[0].events[0].split(QLatin1Char('\t'));
        QCOMPARE(box.value(0), QStringLiteral("box"));
        QCOMPARE(box.value(1), QStringLiteral("Must run as root"));
        // The path is shown as it is, markup and all.
        QCOMPARE(box.value(2),
                 QStringLiteral("Drovalinte must be run as root. Close it, and re-run using either:<br/>"
                                "<b>sudo QT_X11_NO_MITSHM=1 %1</b><br/>or:<br/><b>su -c 'QT_X11_NO_MITSHM=1 %1'</b>")
                     .arg(shown));
        QCOMPARE(seen[0].events[1], QStringLiteral("window"));
    }
};

DROVALINTE_TEST_MAIN(TestRelaunch, testsupport::PrivateMounts)
#include "tst_relaunch.moc"

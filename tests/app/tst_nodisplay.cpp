// The program on a machine without a display, as a script or a shell over
// the network meets it: the listings and unattended runs work on the
// offscreen platform and end with their usual output and status; a window
// run ends at once with one line that says why.  The same with a display
// that cannot be reached, and, for contrast, with one that can (Xvfb): there
// the window opens on it.  No run may end by a signal.
//
// The test has its own network namespace (X servers' abstract sockets are
// per namespace) and mount namespace: /tmp/.X11-unix is empty but for the
// Xvfb it starts, and /etc/xdg holds no install record.
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <QtTest>

#include "support/testsupport.h"

namespace {

struct outcome
{
    bool normalexit = false; // ended by itself, not by a signal or the test
    int exitcode = -1;
    QStringList output;      // standard output, line by line
    QStringList errors;      // standard error, line by line
};

QStringList linesof(const QByteArray &bytes)
{
    return QString::fromUtf8(bytes).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QProcessEnvironment environmentwith(const QString &display)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_RUNTIME_DIR", "XAUTHORITY"})
        environment.remove(QLatin1String(name));
    if (!display.isEmpty())
        environment.insert(QStringLiteral("DISPLAY"), display);
    return environment;
}

// Runs the program to its end (at most a minute).
outcome runprogram(const QString &display, const QStringList &arguments)
{
    QProcess program;
    program.setProcessEnvironment(environmentwith(display));
    program.start(testsupport::drovalinteBinary(), arguments);
    outcome seen;
    if (!program.waitForFinished(60000)) {
        program.kill();
        program.waitForFinished();
        return seen;
    }
    seen.normalexit = program.exitStatus() == QProcess::NormalExit;
    seen.exitcode = program.exitCode();
    seen.output = linesof(program.readAllStandardOutput());
    seen.errors = linesof(program.readAllStandardError());
    return seen;
}

// The distribution names of the golden catalogue list, in order.
QStringList goldennames()
{
    QStringList names;
    const QString text = QString::fromUtf8(testsupport::readfile(QStringLiteral(TEST_SOURCE_DIR "/app/catalogue.golden")));
    for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (!line.startsWith(QLatin1Char('#')) && !line.startsWith(QLatin1Char(' ')))
            names << line;
    }
    return names;
}

const QString displayline = QStringLiteral(
    "Drovalinte needs a graphical display, and none could be reached; autoinstall=y runs it without one.");

} // namespace

class tst_nodisplay : public QObject
{
    Q_OBJECT

    QProcess xserver;
    QString livedisplay; // the Xvfb of this test, e.g. ":3"

private slots:
    void initTestCase()
    {
        QVERIFY(testsupport::mountTmpfs(QStringLiteral("/etc/xdg"), QStringLiteral("1m")));
        QVERIFY(testsupport::mountTmpfs(QStringLiteral("/tmp/.X11-unix"), QStringLiteral("1m")));
        QVERIFY(QFile::setPermissions(QStringLiteral("/tmp/.X11-unix"),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                          | QFileDevice::ReadOther | QFileDevice::WriteOther
                                          | QFileDevice::ExeOther));
        // Xvfb writes the number of the display it took, once it listens.
        xserver.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                               QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                               QStringLiteral("-screen"), QStringLiteral("0"),
                                               QStringLiteral("800x600x24")});
        QVERIFY2(xserver.waitForStarted(), "Xvfb (package xvfb) is needed");
        QElapsedTimer clock;
        clock.start();
        while (!xserver.canReadLine() && clock.elapsed() < 20000)
            xserver.waitForReadyRead(200);
        const QString number = QString::fromLatin1(xserver.readLine()).trimmed();
        QVERIFY2(!number.isEmpty(), "Xvfb did not say which display it took");
        livedisplay = QLatin1Char(':') + number;
    }

    void cleanupTestCase()
    {
        xserver.terminate();
        xserver.waitForFinished();
    }

    void runsWithoutADisplay_data()
    {
        QTest::addColumn<QString>("display");
        QTest::newRow("no display") << QString();
        // No X server listens there in this test's namespaces.
        QTest::newRow("unreachable display") << QStringLiteral(":97");
    }

    void runsWithoutADisplay()
    {
        QFETCH(QString, display);

        const outcome listing = runprogram(display, {QStringLiteral("action=listdistros")});
        QVERIFY2(listing.normalexit, "the listing did not end by itself");
        QCOMPARE(listing.exitcode, 0);
        QCOMPARE(listing.output, goldennames());

        const outcome versions = runprogram(display, {QStringLiteral("distribution=Debian"),
                                                      QStringLiteral("action=listversions")});
        QVERIFY(versions.normalexit);
        QCOMPARE(versions.exitcode, 0);
        QVERIFY(versions.output.contains(QStringLiteral("Stable_NetInstall")));

        const outcome unattended = runprogram(
            display, {QStringLiteral("rootcheck=no"), QStringLiteral("method=diskimage"),
                      QStringLiteral("isofile=/nonexistent/image.iso"), QStringLiteral("installtype=USB"),
                      QStringLiteral("targetdrive=/dev/nonexistent1"), QStringLiteral("autoinstall=y")});
        QVERIFY2(unattended.normalexit, "the unattended run did not end by itself");
        QCOMPARE(unattended.exitcode, 1);
        QCOMPARE(unattended.output, QStringList{QStringLiteral("exitstatus:failed")});
        QVERIFY(!unattended.errors.isEmpty()); // the box that stopped it

        const outcome window = runprogram(display, {QStringLiteral("rootcheck=no")});
        QVERIFY2(window.normalexit, "the window run did not end by itself");
        QCOMPARE(window.exitcode, 1);
        QVERIFY(window.output.isEmpty());
        QCOMPARE(window.errors, QStringList{displayline});
    }

    // With a display the window opens there, and the listings still work.
    void opensTheWindowOnADisplay()
    {
        const outcome listing = runprogram(livedisplay, {QStringLiteral("action=listdistros")});
        QVERIFY(listing.normalexit);
        QCOMPARE(listing.exitcode, 0);
        QCOMPARE(listing.output, goldennames());

        QProcess program;
        program.setProcessEnvironment(environmentwith(livedisplay));
        program.start(testsupport::drovalinteBinary(), {QStringLiteral("rootcheck=no")});
        QVERIFY(program.waitForStarted());
        // The window shows within a fraction of a second here; a machine that
        // is busy with the rest of the suite gets two minutes.
        bool shown = false;
        QString tree;
        int listed = -1;
        QElapsedTimer clock;
        clock.start();
        while (!shown && program.state() == QProcess::Running && clock.elapsed() < 120000) {
            listed = testsupport::run(QStringLiteral("xwininfo"),
                                      {QStringLiteral("-display"), livedisplay, QStringLiteral("-root"),
                                       QStringLiteral("-tree")},
                                      &tree);
            shown = tree.contains(QLatin1String("\"Drovalinte\""));
            if (!shown)
                QThread::msleep(200);
        }
        // Where the program was, should the window not have come: each of its
        // threads' waits in the kernel, and the display's windows.
        QString waits;
        const QString tasks = QStringLiteral("/proc/%1/task").arg(program.processId());
        for (const QString &task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            waits += QStringLiteral(" %1:%2").arg(task, QString::fromLatin1(testsupport::readfile(tasks + "/" + task + "/wchan")));
        const QByteArray errors = program.readAllStandardError();
        const bool running = program.state() == QProcess::Running;
        program.kill();
        program.waitForFinished();
        QVERIFY2(shown, qPrintable(QStringLiteral("no window after %1 ms; the program %2; its threads wait in%3; "
                                                  "xwininfo ended with %4: %5; standard error: %6")
                                       .arg(clock.elapsed())
                                       .arg(running ? QStringLiteral("runs") : QStringLiteral("ended"))
                                       .arg(waits)
                                       .arg(listed)
                                       .arg(tree.left(2000), QString::fromLocal8Bit(errors))));
        QVERIFY(!QString::fromUtf8(errors).contains(displayline));
    }
};

DROVALINTE_TEST_MAIN(tst_nodisplay, testsupport::PrivateMounts | testsupport::PrivateNetwork)
#include "tst_nodisplay.moc"

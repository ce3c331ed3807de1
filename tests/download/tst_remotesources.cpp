// The install run's remote sources: an ISO image and a kernel and initrd
// given as http:// addresses, fetched from a web server on this test's own
// loopback and laid out in a target directory; a download that fails is
// not extracted and ends the run before the boot-loader step.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include "app/drovalinte.h"
#include "support/installruns.h"
#include "support/isoimage.h"
#include "support/testsupport.h"

namespace {

using testsupport::readfile;

} // namespace

class tst_remotesources : public QObject
{
    Q_OBJECT

    QTemporaryDir work;
    // Web root below work, set by initTestCase(). The tests also read it as the reference copy for
    // byte comparisons.
    QString served;
    // Declared after work, so it is destroyed first and the directory outlives the process serving
    // it.
    QProcess server;

    // A run into a plain directory, with both disk-image types listed.
    struct run : testsupport::directoryrun
    {
        run()
        {
            // Clearing first leaves exactly these two entries whatever the window listed before,
            // with ISO at index 0.
            window.diskimagetypeselect->clear();
            window.diskimagetypeselect->addItems({Drovalinte::tr("ISO"), Drovalinte::tr("Floppy")});
        }
    };

private slots:
    void initTestCase();
    void cleanupTestCase();
    void remoteimage();
    void faileddownload();
    void remotekernelandinitrd();
};

void tst_remotesources::initTestCase()
{
    served = work.filePath(QStringLiteral("www"));
    const QString tree = work.filePath(QStringLiteral("tree"));
    QVERIFY(testsupport::writetreefile(tree, "isolinux/isolinux.cfg",
                                       "label live\n kernel /live/vmlinuz\n append initrd=/live/initrd.img quiet\n"));
    // Kernel and initrd differ in size and fill byte, so a mix-up of the two shows in the checks.
    QVERIFY(testsupport::writetreefile(tree, "live/vmlinuz", QByteArray(1100000, 'k')));
    QVERIFY(testsupport::writetreefile(tree, "live/initrd.img", QByteArray(300000, 'i')));
    QVERIFY(QDir().mkpath(served));
    QVERIFY(testsupport::buildiso(tree, served + "/live.iso"));
    // The server delivers this file normally; at 1000 bytes it is what faileddownload() expects
    // the run to reject.
    QVERIFY(testsupport::writetreefile(served, "small.iso", QByteArray(1000, 's')));
    QVERIFY(testsupport::writetreefile(served, "vmlinuz", QByteArray(600000, 'k')));
    QVERIFY(testsupport::writetreefile(served, "initrd.gz", QByteArray(530000, 'i')));

    server.setStandardErrorFile(QProcess::nullDevice()); // its request log
    server.start(QStringLiteral("/usr/bin/python3"),
                 {"-m", "http.server", "80", "--bind", "127.0.0.1", "--directory", served});
    // This only proves that the process exists; the port may not be listening yet, hence the
    // connection attempts below.
    QVERIFY(server.waitForStarted());
    for (int i = 0; i < 100; ++i) {
        // bash opens a TCP connection through /dev/tcp and exits with 0 once it is accepted. With
        // 100 tries and 50 ms pauses, the wait is at least 5 seconds before the suite fails.
        if (testsupport::run(QStringLiteral("bash"), {"-c", "exec 3<>/dev/tcp/127.0.0.1/80"}) == 0)
            return;
        QThread::msleep(50);
    }
    QFAIL("the web server did not come up");
}

void tst_remotesources::cleanupTestCase()
{
    // Qt Test calls this even when initTestCase() failed; killing a process that is not running
    // does nothing.
    server.kill();
    server.waitForFinished();
}

void tst_remotesources::remoteimage()
{
    run r;
    r.window.radioFloppy->setChecked(true);
    r.window.FloppyPath->setText(QStringLiteral("http://127.0.0.1/live.iso"));
    r.window.gatherbootfiles();
    QVERIFY(!r.window.fetchfailed);
    // The downloaded image must still exist after the run for this comparison.
    QCOMPARE(readfile(r.window.downloadediso), readfile(served + "/live.iso"));
    // 1100000 bytes is the size of live/vmlinuz inside the image, so the kernel named in
    // isolinux.cfg was the one installed.
    QCOMPARE(QFileInfo(r.at("vlnkern")).size(), qint64(1100000));
    QCOMPARE(QFileInfo(r.at("vlninit")).size(), qint64(300000));
    QVERIFY(QFileInfo::exists(r.at("isolinux/isolinux.cfg")));
    QVERIFY(r.window.failedsteps.isEmpty());
    QCOMPARE(r.window.sdesc3->text(), QStringLiteral("3. Installing Bootloader (Done)"));
}

void tst_remotesources::faileddownload()
{
    run r;
    r.window.radioFloppy->setChecked(true);
    r.window.FloppyPath->setText(QStringLiteral("http://127.0.0.1/small.iso"));
    r.window.gatherbootfiles();
    QVERIFY(r.window.fetchfailed);
    QVERIFY(!QFileInfo::exists(r.at("vlnfilel.txt")));
    QVERIFY(!QFileInfo::exists(r.at("vlnkern")));
    // The label without "(Done)" shows that the boot-loader step did not complete.
    QCOMPARE(r.window.sdesc3->text(), QStringLiteral("3. Installing Bootloader"));
    QVERIFY(r.window.rebootlayer->isEnabled());
}

void tst_remotesources::remotekernelandinitrd()
{
    run r;
    r.window.radioManual->setChecked(true);
    r.window.KernelPath->setText(QStringLiteral("http://127.0.0.1/vmlinuz"));
    r.window.InitrdPath->setText(QStringLiteral("http://127.0.0.1/initrd.gz"));
    r.window.OptionEnter->setText(QStringLiteral("console=ttyS0"));
    r.window.gatherbootfiles();
    QVERIFY(!r.window.fetchfailed);
    // Whole contents are compared here, since both files should arrive unaltered under their new
    // names.
    QCOMPARE(readfile(r.at("vlnkern")), readfile(served + "/vmlinuz"));
    QCOMPARE(readfile(r.at("vlninit")), readfile(served + "/initrd.gz"));
    QCOMPARE(r.window.kernelopts, QStringLiteral("console=ttyS0"));
}

// The private network leaves port 80 free on loopback, which the addresses without a port number
// rely on.
DROVALINTE_TEST_MAIN(tst_remotesources, testsupport::PrivateMounts | testsupport::PrivateNetwork)
#include "tst_remotesources.moc"

// The previous-install test and the uninstaller of a hard-disk install.
//
// Everything happens in a private mount namespace with empty file systems
// over /boot and over /etc/xdg (where the system-wide settings live), so the
// files of this machine are never seen or touched.
#include "support/testsupport.h"
#include "app/startup.h"

#include <QAbstractButton>
#include <QDir>
#include <QMessageBox>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// The path QSettings gives for the system scope with this organisation name; recordinstall checks
// that the two agree before it writes anything.
const QString settingsfile = QStringLiteral("/etc/xdg/Drovalinte.conf");
const QString ownentrygrub2 = QStringLiteral("menuentry \"Drovalinte\" {\n\tset root=(hd0,1)\n}\n");
const QString ownentrylegacy = QStringLiteral("title Drovalinte\nroot (hd0,0)\nboot\n");

// Writes a file along with any parent directories it needs, replacing earlier content. The data
// reaches the disk when the QFile goes out of scope, so callers can read it back at once.
void writefile(const QString &path, const QByteArray &content)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(content);
}

// A file that cannot be opened reads as "<missing>", which keeps it apart from an empty one. The
// rows of grubbackup use the same word for a file that should not exist.
QByteArray readfile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Location is the key that marks an install. Other is there so that a test can tell whether the
// whole record goes or just that key. The sync puts the record on disk, where a separately started
// program can read it.
void recordinstall()
{
    QSettings settings(QSettings::SystemScope, QStringLiteral("Drovalinte"));
    QCOMPARE(settings.fileName(), settingsfile);
    settings.setValue(QStringLiteral("Location"), QStringLiteral("/"));
    settings.setValue(QStringLiteral("Other"), 1);
    settings.sync();
    QCOMPARE(settings.status(), QSettings::NoError);
}

bool installrecorded()
{
    return QSettings(QSettings::SystemScope, QStringLiteral("Drovalinte")).contains(QStringLiteral("Location"));
}

// Answers the message boxes that appear while removeprevinstall runs and
// notes their titles and texts.
class BoxAnswerer : public QObject
{
public:
    QStringList seen;

    BoxAnswerer()
    {
        // A message box runs its own event loop while removeprevinstall waits for it, and the
        // timer keeps firing inside that loop. With no modal box open the cast gives null and the
        // tick does nothing.
        connect(&timer, &QTimer::timeout, this, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                seen << box->windowTitle() + QLatin1Char('|') + box->text();
                box->button(QMessageBox::Ok)->click();
            }
        });
        timer.start(20);
    }

private:
    // Being a member, the timer ends with the object, so no polling outlives the call it was made
    // for.
    QTimer timer;
};

} // namespace

// The slots are independent: each starts from an empty /boot and no install record, because
// cleanup clears both after every test and every data row. Removal is tested in two ways, by
// calling removeprevinstall in this process and by starting the program as a child, which inherits
// the private mounts and so sees the same files.
class TestUninstaller : public QObject
{
    Q_OBJECT

    QTemporaryDir work;

    // Empties /boot without removing the directory itself, which is a mount point. The settings
    // file may be gone already, so the result of removing it is not checked.
    void cleanall()
    {
        QDir boot(QStringLiteral("/boot"));
        for (const QString &entry : boot.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
            QVERIFY(QFileInfo(boot.filePath(entry)).isDir() ? QDir(boot.filePath(entry)).removeRecursively()
                                                            : QFile::remove(boot.filePath(entry)));
        QFile::remove(settingsfile);
    }

    // The answerer has to exist before the removal starts, since the call does not return until
    // its box is closed.
    QStringList uninstall()
    {
        BoxAnswerer answerer;
        startup::removeprevinstall();
        return answerer.seen;
    }

    // Runs the program's start-up (with the test probe's watcher) to its
    // end; answers its exit status and leaves what it saw in *events.
    int startprogram(const QString &answer, QStringList *events)
    {
        const QString probedir = work.filePath(QStringLiteral("probe-") + answer);
        // Events of an earlier run with the same answer would otherwise be read as this run's.
        QDir(probedir).removeRecursively();
        QDir().mkpath(probedir);
        QProcess probe;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("PROBE_DIR"), probedir);
        env.insert(QStringLiteral("PROBE_ANSWER"), answer);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        probe.setProcessEnvironment(env);
        probe.start(QStringLiteral(STARTUPPROBE), {QStringLiteral("rootcheck=no")});
        // Fails on a start that did not work as well as on a run longer than a minute; *events is
        // then left as it was.
        if (!probe.waitForFinished(60000))
            return -1;
        events->clear();
        // Joins the events files in name order into one list with a line per entry; the empty part
        // after a final line feed is dropped.
        for (const QString &name : QDir(probedir).entryList({QStringLiteral("events.*")}))
            *events << QString::fromUtf8(readfile(probedir + QLatin1Char('/') + name)).split('\n', Qt::SkipEmptyParts);
        // A crash also answers -1, so its code cannot pass for a normal exit status.
        return probe.exitStatus() == QProcess::NormalExit ? probe.exitCode() : -1;
    }

    // A complete hard-disk install: kernel, initrd, GRUB files with their
    // backups, extracted files and directories with their lists, the record.
    void makeinstall()
    {
        writefile("/boot/vlnkern", "kernel");
        writefile("/boot/vlninit", "initrd");
        writefile("/boot/grub/grub.cfg.bak", "host grub2\n");
        // The backup's text followed by our entry, so a restored file is told from an untouched
        // one by its content.
        writefile("/boot/grub/grub.cfg", ("host grub2\n\n\n" + ownentrygrub2).toUtf8());
        writefile("/boot/grub/menu.lst.bak", "host legacy\n");
        writefile("/boot/grub/menu.lst", ("host legacy\n\n\n" + ownentrylegacy).toUtf8());
        writefile("/boot/image/casper/vmlinuz", "x");
        writefile("/boot/image/README", "x");
        writefile("/boot/kept/host-file", "x");
        // The paths are written without a leading slash, relative to the root. boot/image/gone was
        // never created: a listed file that is missing must not keep README, after it, from being
        // removed.
        writefile("/boot/vlnfilel.txt", "boot/image/casper/vmlinuz\nboot/image/gone\nboot/image/README\n");
        // Innermost first; a directory holding other files stays.
        writefile("/boot/vlnpathl.txt", "boot/image/casper\nboot/kept\nboot/image\n");
        recordinstall();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(work.isValid());
        // This variable would move the system-wide settings away from /etc/xdg, so it is cleared
        // before any QSettings is made.
        qunsetenv("XDG_CONFIG_DIRS");
        QVERIFY(testsupport::mountTmpfs(QStringLiteral("/etc/xdg"), QStringLiteral("1m")));
        QVERIFY(testsupport::mountTmpfs(QStringLiteral("/boot"), QStringLiteral("4m")));
    }

    void cleanup()
    {
        cleanall();
    }

    void removeseverything()
    {
        makeinstall();
        const QStringList boxes = uninstall();
        QCOMPARE(boxes, QStringList{QStringLiteral("Uninstallation Complete|Drovalinte has been uninstalled.")});
        // /boot/image being gone shows that both lists were worked through, the files first and
        // then the directories.
        for (const char *gone : {"/boot/vlnkern", "/boot/vlninit", "/boot/grub/grub.cfg.bak", "/boot/grub/menu.lst.bak",
                                 "/boot/image", "/boot/vlnfilel.txt", "/boot/vlnpathl.txt"})
            QVERIFY2(!QFileInfo::exists(QLatin1String(gone)), gone);
        QCOMPARE(readfile("/boot/grub/grub.cfg"), QByteArray("host grub2\n"));
        QCOMPARE(readfile("/boot/grub/menu.lst"), QByteArray("host legacy\n"));
        QVERIFY(QFile::exists("/boot/kept/host-file"));
        QVERIFY(!installrecorded());
        // The key named Other has to go too, not just Location.
        QVERIFY(QSettings(QSettings::SystemScope, QStringLiteral("Drovalinte")).allKeys().isEmpty());
    }

    void nothinginstalled()
    {
        // removeprevinstall does not ask whether an install was recorded; that question belongs to
        // the start-up.
        QCOMPARE(uninstall().size(), 1); // the completion box all the same
        QVERIFY(QDir(QStringLiteral("/boot")).isEmpty());
    }

    // The backup comes back only while the file still holds our entry: a
    // configuration the host regenerated since is newer than the backup.
    void grubbackup_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("current"); // "<missing>" for none
        QTest::addColumn<bool>("restored");

        const QByteArray host = "host regenerated\nmenuentry \"Debian\" {\n}\n";
        QTest::newRow("grub.cfg with our entry") << "grub.cfg" << ("old\n" + ownentrygrub2.toUtf8()) << true;
        // Blanks before the entry and after its brace do not keep it from being recognised.
        QTest::newRow("grub.cfg indented entry") << "grub.cfg" << QByteArray("  menuentry \"Drovalinte\" {  \n}\n") << true;
        QTest::newRow("grub.cfg regenerated") << "grub.cfg" << host << false;
        // The title has to match as a whole, so "Drovalinte 2" is somebody else's entry and the
        // file stays.
        QTest::newRow("grub.cfg other entry") << "grub.cfg" << QByteArray("menuentry \"Drovalinte 2\" {\n}\n") << false;
        // With no file there is nothing newer to protect, so the backup is put in its place.
        QTest::newRow("grub.cfg gone") << "grub.cfg" << QByteArray("<missing>") << true;
        QTest::newRow("menu.lst with our entry") << "menu.lst" << ("old\n" + ownentrylegacy.toUtf8()) << true;
        QTest::newRow("menu.lst regenerated") << "menu.lst" << QByteArray("title Debian\n") << false;
        QTest::newRow("menu.lst gone") << "menu.lst" << QByteArray("<missing>") << true;
    }

    void grubbackup()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, current);
        QFETCH(bool, restored);
        const QString path = QStringLiteral("/boot/grub/") + file;
        writefile(path + QLatin1String(".bak"), "backup\n");
        if (current != "<missing>")
            writefile(path, current);
        uninstall();
        // An unrestored file must be unchanged byte for byte. The backup is gone in both cases,
        // used or not.
        QCOMPARE(readfile(path), restored ? QByteArray("backup\n") : current);
        QVERIFY(!QFile::exists(path + QLatin1String(".bak")));
    }

    // Our entry alone does not lead to a change: with no backup to bring back, the file is left as
    // it is, entry included.
    void withoutbackupthefilestays()
    {
        writefile("/boot/grub/grub.cfg", ownentrygrub2.toUtf8());
        uninstall();
        QCOMPARE(readfile("/boot/grub/grub.cfg"), ownentrygrub2.toUtf8());
    }

    // The rows describe a relative path whose parts between slashes are neither empty nor "." nor
    // "..". A leading, doubled or final slash fails because it yields an empty part: "boot//x"
    // splits into "boot", "" and "x".
    void listlines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("usable");
        QTest::newRow("plain") << "boot/image/a" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("parent inside") << "boot/../etc/passwd" << false;
        QTest::newRow("parent first") << "../x" << false;
        QTest::newRow("parent last") << "boot/image/.." << false;
        // Dots are refused only when they make up a whole part; "a..b" and "...c" are ordinary
        // names.
        QTest::newRow("dots in a name") << "boot/a..b/...c" << true;
        // A single blank is a legal file name, so the line is usable even if no such file exists.
        QTest::newRow("blank") << " " << true;
        QTest::newRow("absolute") << "/etc/x" << false;
        QTest::newRow("doubled slash first") << "//etc/x" << false;
        QTest::newRow("doubled slash inside") << "boot//x" << false;
        QTest::newRow("dot component") << "boot/./x" << false;
        QTest::newRow("final slash") << "boot/x/" << false;
    }

    void listlines()
    {
        QFETCH(QString, line);
        QTEST(startup::usablelistline(line), "usable");
    }

    // A damaged list reaches nothing through "..", as an absolute or
    // doubled-slash path, or through a symbolic link (the install recorded
    // where its files really landed), and a line that fails does not stop
    // the lines after it.  A listed link itself goes, not what it names.
    void damagedlists()
    {
        writefile("/boot/keep.txt", "x");
        writefile("/boot/a/file", "x");
        writefile("/boot/b/file", "x");
        writefile("/boot/outside/x", "x");
        writefile("/boot/outside/y", "x");
        // Empty directories, which a plain removal would succeed on; if they survive, it is
        // because the line was refused and not because they held something.
        QVERIFY(QDir().mkpath("/boot/outside/e") && QDir().mkpath("/boot/outside/g"));
        QVERIFY(QFile::link("/boot/outside", "/boot/a/linkdir"));
        QVERIFY(QFile::link("/boot/outside/y", "/boot/a/linkfile"));
        QVERIFY(QDir().mkpath("/boot/e") && QDir().mkpath("/boot/d") && QDir().mkpath("/boot/f"));
        // Four bad spellings of keep.txt come first, then a path through the linked directory,
        // then the link linkfile itself. The empty line, boot/missing and the blank line lead to
        // no removal, yet the files listed after them must still go.
        writefile("/boot/vlnfilel.txt", "boot/a/../keep.txt\n/boot/keep.txt\n//boot/keep.txt\nboot//keep.txt\n"
                                        "boot/a/linkdir/x\nboot/a/linkfile\n\nboot/missing\nboot/a/file\n \nboot/b/file");
        // boot/e is reached only by refused lines, through ".." and as an absolute path, while
        // boot/d and boot/f are listed properly after them. The two linkdir lines would land in
        // /boot/outside.
        writefile("/boot/vlnpathl.txt", "boot/d/../e\n/boot/e\nboot/a/linkdir/e\nboot/a/linkdir/g/\n\nboot/notthere\n"
                                        "boot/d\nboot/f");
        uninstall();
        QVERIFY(QFile::exists("/boot/keep.txt"));
        QVERIFY(QFile::exists("/boot/outside/x"));
        QVERIFY(QFile::exists("/boot/outside/y"));
        // isSymLink looks at the link itself; its target y is checked separately above.
        QVERIFY(!QFileInfo("/boot/a/linkfile").isSymLink());
        QVERIFY(QFileInfo::exists("/boot/outside/e") && QFileInfo::exists("/boot/outside/g"));
        QVERIFY(QFileInfo::exists("/boot/e"));
        QVERIFY(!QFile::exists("/boot/a/file"));
        QVERIFY(!QFile::exists("/boot/b/file")); // last line without a line feed
        QVERIFY(!QFileInfo::exists("/boot/d"));
        QVERIFY(!QFileInfo::exists("/boot/f"));
        QVERIFY(!QFile::exists("/boot/vlnfilel.txt") && !QFile::exists("/boot/vlnpathl.txt"));
    }

    // Start-up with an install record only offers to remove it and ends;
    // no window is shown either way.
    void startupoffer_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("removed");
        QTest::newRow("OK") << "ok" << true;
        QTest::newRow("Cancel") << "cancel" << false;
    }

    void startupoffer()
    {
        QFETCH(QString, answer);
        QFETCH(bool, removed);
        makeinstall();
        QStringList events;
        // The exit status is 0 for either answer, so declining the removal is not treated as an
        // error.
        QCOMPARE(startprogram(answer, &events), 0);
        // Each event is a line of fields parted by tabs: the kind, then the box's title and text.
        QStringList expected{QStringLiteral("box\tDrovalinte Uninstaller\tDrovalinte is currently installed. "
                                            "Remove the existing version?")};
        if (removed)
            expected << QStringLiteral("box\tUninstallation Complete\tDrovalinte has been uninstalled.");
        QCOMPARE(events, expected);
        QCOMPARE(QFile::exists("/boot/vlnkern"), !removed);
        // This holds whether the removal deletes the settings file or only empties it, since
        // "<missing>" does not contain the key either.
        QCOMPARE(readfile(settingsfile).contains("Location"), !removed);
    }

    // Relies on cleanup having removed any earlier record. The answer "ok" goes unused, because
    // the only event is the window appearing and no box comes first.
    void startupwithoutrecordshowswindow()
    {
        QStringList events;
        QCOMPARE(startprogram(QStringLiteral("ok"), &events), 0);
        QCOMPARE(events, QStringList{QStringLiteral("window")});
    }
};

DROVALINTE_TEST_MAIN(TestUninstaller, testsupport::PrivateMounts)
#include "tst_uninstaller.moc"

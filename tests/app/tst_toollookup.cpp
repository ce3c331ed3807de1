// The tool look-up of the window preparation, with tools hidden: standard
// paths hidden by overlay mounts of this process's own mount namespace,
// and a search path narrowed to a directory the test fills.
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include "app/drovalinte.h"
#include "app/options.h"
#include "support/promptanswerer.h"
#include "support/testsupport.h"

namespace {

// Builds the expected text of a warning. All three values go into one arg call, which fills the
// places in a single pass, so a percent sign inside a value could not be taken for a further
// place.
QString warning(const QString &program, const QString &mode, const QString &package)
{
    return QStringLiteral("%1 not found. This is required for %2 install mode.\n"
                          "Install the \"%3\" package or your distribution's equivalent.")
        .arg(program, mode, package);
}

// What the warnings of a look-up said, each closed with its OK button.
struct Lookup
{
    QStringList titles;
    QStringList texts;
};

// Runs a step while an answerer deals with its boxes, then copies out what they said. Twenty OK
// answers are queued, well above the seven boxes of the longest case, so an unexpected extra box
// shows up in the comparison of titles. The titles are taken only after the step, because the
// answerer gathers them while it runs.
template <typename Step>
Lookup answered(Step step)
{
    testsupport::PromptAnswerer answerer(QList<QMessageBox::StandardButton>(20, QMessageBox::Ok));
    Lookup seen;
    answerer.onprompt = [&seen](QMessageBox *box) {
        seen.texts << box->text();
        // A box of the wrong kind adds an entry of its own, so the list of texts grows longer than
        // expected and a comparison of texts fails.
        if (box->icon() != QMessageBox::Warning || box->standardButtons() != QMessageBox::Ok)
            seen.texts << "(not a warning with one OK button)";
    };
    step();
    seen.titles = answerer.titles;
    return seen;
}

Lookup lookup(Drovalinte &window)
{
    return answered([&window] { window.lookuptools(); });
}

} // namespace

// The slots run in the order they are declared and build on each other. The first needs the real
// standard paths; everythingMissing hides them, and they stay hidden until cleanupTestCase.
// foundThroughTheSearchPath then fills searchdir with programs, which the two slots after it still
// rely on. Moving or dropping a slot therefore changes what the later ones find.
class TestToolLookup : public QObject
{
    Q_OBJECT

    QTemporaryDir scratch;
    QString searchdir;
    QByteArray originalpath;
    QStringList mounts;  // newest last

    // Puts a small script into the search directory. The permissions are set explicitly after
    // writing, so the process's umask has no say in them. A failing QVERIFY leaves only this
    // helper, not the calling slot.
    void writeprogram(const QString &name, QFile::Permissions permissions)
    {
        QFile file(searchdir + "/" + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\nexit 0\n");
        file.close();
        QVERIFY(file.setPermissions(permissions));
    }

    // Hides the standard paths of the tool table (and 7z) behind overlays
    // that hold a whiteout for each name.
    void hidestandardpaths()
    {
        // Grouped by canonical directory, so that two spellings of one directory share an overlay.
        // Where /sbin is a link to /usr/sbin, for example, /sbin/blkid is entered as blkid under
        // /usr/sbin.
        QMap<QString, QStringList> namesbydir;
        QStringList paths = {"/usr/bin/7z"};
        for (const options::Tool &tool : options::tooltable())
            paths << tool.standardpath;
        for (const QString &path : paths) {
            const QFileInfo info(path);
            const QString dir = info.absoluteDir().canonicalPath();
            // canonicalPath is empty for a directory that does not exist, and a tool this machine
            // lacks needs no whiteout.
            if (!dir.isEmpty() && info.exists())
                namesbydir[dir] << info.fileName();
        }
        // An overlay needs its upper and work directories on the same file system, so one small
        // tmpfs holds both for every overlay. It is recorded first in mounts and thus unmounted
        // last.
        const QString layers = scratch.filePath("layers");
        QVERIFY(testsupport::mountTmpfs(layers, "1m"));
        mounts << layers;
        int n = 0;
        for (auto it = namesbydir.cbegin(); it != namesbydir.cend(); ++it, ++n) {
            const QString upper = QString("%1/upper%2").arg(layers).arg(n);
            const QString work = QString("%1/work%2").arg(layers).arg(n);
            QVERIFY(QDir().mkpath(upper) && QDir().mkpath(work));
            // A character device numbered 0/0 in the upper layer is overlayfs's whiteout: the file
            // of that name in the lower layer disappears from the merged view.
            for (const QString &name : it.value())
                QCOMPARE(::mknod(QFile::encodeName(upper + "/" + name).constData(), S_IFCHR, makedev(0, 0)), 0);
            // The directory serves as both lower layer and mount point, so its other programs stay
            // visible and only the whiteouts' names vanish.
            const QString options = QString("lowerdir=%1,upperdir=%2,workdir=%3").arg(it.key(), upper, work);
            QCOMPARE(testsupport::run("mount", {"-t", "overlay", "overlay", "-o", options, it.key()}), 0);
            mounts << it.key();
        }
        for (const QString &path : paths)
            QVERIFY2(!QFile::exists(path), qPrintable(path));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(scratch.isValid());
        searchdir = scratch.filePath("bin");
        QVERIFY(QDir().mkpath(searchdir));
        // The look-up asks which, and the later slots narrow PATH to this directory alone, so
        // which itself must be reachable here.
        QVERIFY(QFile::link(QStandardPaths::findExecutable("which"), searchdir + "/which"));
        originalpath = qgetenv("PATH");
    }

    // Runs first, before anything is hidden: a tool at its standard path
    // is taken from there without a warning (7z, which has none, through
    // the search path).
    void standardPathsWhenPresent()
    {
        Drovalinte window;
        const Lookup seen = lookup(window);
        for (const options::Tool &tool : options::tooltable()) {
            // Rows without a window member have no result to compare.
            if (!tool.member)
                continue;
            const QString path = window.*tool.member;
            const QString standard = QString::fromLatin1(tool.standardpath);
            // A Fixed path is expected whether or not the file exists, a Tested one only when it
            // does, and None means the result of a plain PATH search. A Tested tool that is absent
            // here is left uncompared.
            if (tool.standard == options::Tool::Fixed
                || (tool.standard == options::Tool::Tested && QFile::exists(standard)))
                QCOMPARE(path, standard);
            else if (tool.standard == options::Tool::None)
                QCOMPARE(path, QStandardPaths::findExecutable(QString::fromLatin1(tool.program)));
        }
        QCOMPARE(seen.titles, QStringList{});
    }

    void everythingMissing()
    {
        hidestandardpaths();
        // Narrowed only after the hiding, which starts mount by its bare name.
        qputenv("PATH", QFile::encodeName(searchdir));
        Drovalinte window;
        const Lookup seen = lookup(window);
        QCOMPARE(seen.titles, (QStringList{"fdisk not found", "df not found", "blkid not found", "mke2fs not found",
                                           "e2label not found", "mlabel not found", "7z not found"}));
        QCOMPARE(seen.texts, (QStringList{
                                 warning("fdisk", "either", "util-linux"),
                                 warning("df", "either", "util-linux"),
                                 warning("blkid", "either", "e2fsprogs"),
                                 warning("mke2fs", "LiveUSB persistence", "e2fsprogs"),
                                 warning("e2label", "Arch Linux", "e2fsprogs"),
                                 warning("mlabel", "Arch Linux", "mtools"),
                                 warning("7z", "either", "p7zip-full"),
                             }));
        // A missing tool is named bare; sfdisk and vol_id stay empty, quietly.
        QCOMPARE(window.sfdisktool, QString());
        QCOMPARE(window.volidtool, QString());
        QCOMPARE(window.blkidtool, QString("blkid"));
        QCOMPARE(window.mke2fstool, QString("mke2fs"));
        QCOMPARE(window.e2labeltool, QString("e2label"));
        QCOMPARE(window.mlabeltool, QString("mlabel"));
        QCOMPARE(window.archivertool, QString("7z"));
    }

    void foundThroughTheSearchPath()
    {
        qputenv("PATH", QFile::encodeName(searchdir));
        const auto executable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
        writeprogram("fdisk", executable);
        writeprogram("vol_id", executable);
        writeprogram("7z", executable);
        writeprogram("sfdisk", executable);
        writeprogram("mlabel", QFile::ReadOwner | QFile::WriteOwner);  // not executable: which skips it
        Drovalinte window;
        const Lookup seen = lookup(window);
        // With vol_id found, blkid's standard path is taken untested and
        // nothing warns about blkid.
        QCOMPARE(seen.titles, (QStringList{"df not found", "mke2fs not found", "e2label not found",
                                           "mlabel not found"}));
        QCOMPARE(window.sfdisktool, searchdir + "/sfdisk");
        QCOMPARE(window.volidtool, searchdir + "/vol_id");
        QCOMPARE(window.blkidtool, QString("/sbin/blkid"));
        // The path was taken although the overlay hides the file, which proves that nobody tested
        // it.
        QVERIFY(!QFile::exists(window.blkidtool));
        QCOMPARE(window.archivertool, searchdir + "/7z");
        QCOMPARE(window.mlabeltool, QString("mlabel"));
    }

    // Covers the three outcomes: a found program gives its full path, the package "silent" gives
    // an empty string without a box, and any other package warns and gives the bare name. "Silent"
    // with a capital still warns, so the comparison minds case. The fdisk found here was written
    // by the slot before.
    void requirecommandAlone()
    {
        qputenv("PATH", QFile::encodeName(searchdir));
        Drovalinte window;
        const Lookup seen = answered([&] {
            QCOMPARE(window.requirecommand("fdisk", "either", "util-linux"), searchdir + "/fdisk");
            QCOMPARE(window.requirecommand("nosuchtool", "either", "silent"), QString());
            QCOMPARE(window.requirecommand("nosuchtool", "some mode", "Silent"), QString("nosuchtool"));
        });
        QCOMPARE(seen.titles, QStringList{"nosuchtool not found"});
        QCOMPARE(seen.texts, QStringList{warning("nosuchtool", "some mode", "Silent")});
    }

    void preparationWarnsBeforeTheWindowShows()
    {
        qputenv("PATH", QFile::encodeName(searchdir));
        // Without vol_id the warning about blkid returns, between those for df and mke2fs. The
        // other programs written earlier are still found.
        QFile::remove(searchdir + "/vol_id");
        Drovalinte window;
        const Lookup seen = answered([&window] { window.preparemainform({}); });
        QCOMPARE(seen.titles, (QStringList{"df not found", "blkid not found", "mke2fs not found",
                                           "e2label not found", "mlabel not found"}));
        QVERIFY(!window.isVisible());
    }

    void cleanupTestCase()
    {
        qputenv("PATH", originalpath);
        // Newest first, so the overlays go before the tmpfs that holds their upper layers. PATH is
        // restored beforehand because umount is started by name.
        while (!mounts.isEmpty())
            testsupport::run("umount", {mounts.takeLast()});
    }
};

DROVALINTE_TEST_MAIN(TestToolLookup, testsupport::PrivateMounts)
#include "tst_toollookup.moc"

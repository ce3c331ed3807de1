// Temporary names, deletion and the overwrite question, resources, text
// rewriting and sub-directories, on real file systems (tmpfs mounts of a
// private mount namespace).
#include "support/testsupport.h"
#include "app/drovalinte.h"
#include "app/fileroutines.h"
#include "app/prompts.h"
#include "runtimehelpers.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Fills the file system holding dir until no byte more fits.
void fillUp(const QString &dir)
{
    // The filler stays behind after the return, so a later listing of the directory has to expect
    // it next to the caller's own files. Unbuffered matters here: with Qt's buffer in between,
    // write() could report bytes as taken before the file system had refused them.
    QFile filler(dir + QStringLiteral("/filler"));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return;
    const QByteArray block(4096, 'f');
    // Whole blocks do the bulk of the work. A short or failed write ends this loop, and the single
    // bytes below then use up what is left of the last block.
    while (filler.write(block) == block.size()) {
    }
    while (filler.write("f", 1) == 1) {
    }
}

} // namespace

// All tests share one temporary directory, which init() empties, so a test may assume that dir
// holds nothing but what it made itself.
class TestFileRoutines : public QObject
{
    Q_OBJECT

    QTemporaryDir work;
    // Set in init(), not on construction. Tests append a bare file name to it, so the slash at the
    // end must stay.
    QString dir; // work's path ending in "/"

    // Hidden entries are listed too, so a temporary file with a leading dot would also show up in
    // the checks for leftovers.
    QStringList entries() const { return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden); }

private slots:
    // Qt Test calls this before each test function and before each data row, so rows that reuse a
    // file name such as syslinux.cfg do not see each other's files.
    void init()
    {
        QVERIFY(work.isValid());
        dir = work.path() + QLatin1Char('/');
        // The list is taken once before the loop, so removing entries does not disturb the
        // iteration. Directories need removeRecursively(), as QFile::remove() only handles files.
        for (const QString &name : entries())
            QVERIFY(QFileInfo(dir + name).isDir() ? QDir(dir + name).removeRecursively() : QFile::remove(dir + name));
    }

    void privateTempDirIsOursAlone()
    {
        const QString tmp = privatetempdir();
        QVERIFY(tmp.endsWith(QLatin1Char('/')));
        // The slash after the temporary path matters: without it a sibling that merely begins with
        // the same letters would pass.
        QVERIFY(tmp.startsWith(QDir::tempPath() + QLatin1Char('/')));
        QCOMPARE(privatetempdir(), tmp); // one directory for the whole run
        struct stat st;
        // lstat() does not follow links, so a symbolic link standing in for the directory would
        // fail the S_ISDIR check below.
        QCOMPARE(::lstat(QFile::encodeName(tmp).constData(), &st), 0);
        QVERIFY(S_ISDIR(st.st_mode));
        // The mask drops the file type but keeps the set-uid, set-gid and sticky bits, so the mode
        // has to be exactly 0700 with none of those set.
        QCOMPARE(st.st_mode & 07777, mode_t(0700));
        QCOMPARE(st.st_uid, ::geteuid());
    }

    // The directory lasts as long as the process that asked for it, so its removal can only be
    // watched from outside: a probe program prints its directory and ends, and this test then
    // looks for it.
    void privateTempDirGoesAtExit()
    {
        QString tmp;
        QCOMPARE(testsupport::run(QStringLiteral(RUNTIME_PROBE), {QStringLiteral("tempdir")}, &tmp), 0);
        // Trimming comes first, because the newline at the end of the output would otherwise make
        // the last piece of the split empty.
        tmp = tmp.trimmed().split(QLatin1Char('\n')).last(); // after any warnings
        // Guards the next check: a warning or an empty line taken for the path would not exist
        // either, and the test would pass for the wrong reason.
        QVERIFY(tmp.startsWith(QDir::tempPath() + QLatin1Char('/')));
        QVERIFY2(!QFileInfo::exists(tmp), qPrintable(tmp));
    }

    // The first name depends on the current second, so the second form only appears when both
    // calls fall within the same one. The test reads the clock around the two calls and tries
    // again if it moved on.
    void uniqueNameFollowsThePatterns()
    {
        // For example vl123.cfg fits the first pattern, and 123.cfg, without the letters, fits
        // only the further one.
        const QRegularExpression first(QStringLiteral("^vl\\d{1,6}\\.cfg$"));
        const QRegularExpression further(QStringLiteral("^\\d{1,6}\\.cfg$"));
        for (int attempt = 0; attempt < 3; ++attempt) {
            const qint64 second = QDateTime::currentSecsSinceEpoch();
            const QString name = uniquetempname(dir, QStringLiteral("cfg"));
            QVERIFY(name.startsWith(dir));
            QVERIFY2(first.match(name.mid(dir.size())).hasMatch(), qPrintable(name));
            QVERIFY(!QFile::exists(name));
            // The function only proposes a name and creates nothing, so the file has to be made
            // here for the next call to find the name taken.
            QVERIFY(writeFile(name, "taken"));
            // Same second, same first number: now taken, so the next form.
            const QString next = uniquetempname(dir, QStringLiteral("cfg"));
            QVERIFY(!QFile::exists(next));
            // An equal second before the first call and after the second proves that both ran
            // within it. Otherwise the form of the second name proves nothing and is not judged.
            if (QDateTime::currentSecsSinceEpoch() == second) {
                QVERIFY2(further.match(next.mid(dir.size())).hasMatch(), qPrintable(next));
                return;
            }
        }
        QFAIL("the clock moved on during every attempt");
    }

    void randtmpfileCreatesNothingUntilOpened()
    {
        // Declared outside the block because the file is read again after the object that named it
        // is gone.
        QString name;
        {
            randtmpfile file(dir, QStringLiteral("iso"));
            name = file.fileName();
            QVERIFY(name.startsWith(dir + QStringLiteral("vl")));
            QVERIFY(name.endsWith(QStringLiteral(".iso")));
            // Checked between construction and open(): the constructor has picked a name but left
            // the directory empty.
            QVERIFY(entries().isEmpty());
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("data");
        }
        QCOMPARE(readAll(name), QByteArray("data")); // closed, left on disk
    }

    void deletionRemovesReadOnlyFiles()
    {
        Drovalinte w;
        const QString path = dir + QStringLiteral("read-only");
        QVERIFY(writeFile(path, "x"));
        // Mode 0400. The second half of the test uses 0004, where the owner may not even read the
        // file.
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
        w.deletefilepath(path);
        QVERIFY(!QFileInfo::exists(path));

        QVERIFY(writeFile(path, "y"));
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOther));
        QFile object(path);
        // This variant takes a file object that was never opened and works from its name.
        w.deletefileobj(object);
        QVERIFY(!QFileInfo::exists(path));
        w.deletefilepath(dir + QStringLiteral("never-there")); // nothing to do, nothing breaks
    }

    // Changing permissions through a link acts on its target, so a deletion that first makes the
    // file writable could alter a file it was never asked to touch.
    void deletionLeavesTheModeOfALinkTarget()
    {
        Drovalinte w;
        const QString target = dir + QStringLiteral("target");
        QVERIFY(writeFile(target, "kept"));
        // Mode 0604 is unusual on purpose of the check: a reset to a common mode such as 0644 or
        // 0600 would be noticed.
        QVERIFY(QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
        QVERIFY(QFile::link(target, dir + QStringLiteral("link")));
        w.deletefilepath(dir + QStringLiteral("link"));
        // isSymLink() looks at the link itself, whereas exists() would follow it and answer for
        // the target.
        QVERIFY(!QFileInfo(dir + QStringLiteral("link")).isSymLink());
        struct stat st;
        // Also proves that the target is still there, since stat() fails on a missing file.
        QCOMPARE(::stat(QFile::encodeName(target).constData(), &st), 0);
        QCOMPARE(st.st_mode & 07777, mode_t(0604));
    }

    // Each row gives a file's bytes before and after. Rewritten lines end in a plain newline,
    // whatever ended them before, and bytes outside the matches must come back unchanged.
    void rewriteReplacesEveryMatch_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<QByteArray>("after");
        // The leading part takes in any path before the name, so /boot/vesamenu.c32 is replaced as
        // a whole. It may also be empty, so a bare vesamenu.c32 matches too.
        const QString menu = QStringLiteral("\\S{0,}vesamenu.c32");
        QTest::newRow("CRLF and last line without end")
            << QByteArray("ui vesamenu.c32\r\nlabel a\r\n  kernel /boot/vesamenu.c32 x\r\nlast")
            << menu << QStringLiteral("/menu.c32")
            << QByteArray("ui /menu.c32\nlabel a\n  kernel /menu.c32 x\nlast\n");
        QTest::newRow("no match") << QByteArray("a\n\nb\n") << menu << QStringLiteral("x") << QByteArray("a\n\nb\n");
        // The group holds the a, so each ab becomes that a followed by c, and both matches on the
        // line change.
        QTest::newRow("two per line, backreference")
            << QByteArray("ab ab\n") << QStringLiteral("(a)b") << QStringLiteral("\\1c") << QByteArray("ac ac\n");
        // Only a carriage return directly before the newline belongs to the line end. The one
        // between a and b is content and stays.
        QTest::newRow("lone carriage return kept") << QByteArray("a\rb\r\n") << QStringLiteral("q")
                                                   << QStringLiteral("") << QByteArray("a\rb\n");
        QTest::newRow("UTF-8 text") << QByteArray("titre \xc3\xa9t\xc3\xa9\n") << QStringLiteral("titre")
                                    << QStringLiteral("label") << QByteArray("label \xc3\xa9t\xc3\xa9\n");
        // These bytes are not valid UTF-8. Decoding them as such would put replacement characters
        // in their place and damage the file.
        QTest::newRow("Latin-1 bytes kept") << QByteArray("menu \xe9t\xe9 \xff\n") << QStringLiteral("menu")
                                            << QStringLiteral("m") << QByteArray("m \xe9t\xe9 \xff\n");
        // No line means no line end: the result stays at zero bytes and does not gain a newline.
        QTest::newRow("empty file") << QByteArray() << menu << QStringLiteral("x") << QByteArray();
    }

    void rewriteReplacesEveryMatch()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, pattern);
        QFETCH(QString, replacement);
        QFETCH(QByteArray, after);
        Drovalinte w;
        const QString path = dir + QStringLiteral("syslinux.cfg");
        QVERIFY(writeFile(path, before));
        w.rewritefilelines(path, QRegularExpression(pattern), replacement);
        QCOMPARE(readAll(path), after);
        // Exactly one entry under the old name also shows that the new content ended up where the
        // old file was.
        QCOMPARE(entries(), QStringList{QStringLiteral("syslinux.cfg")}); // no temporary file left
    }

    void rewriteOfAMissingFileCreatesNothing()
    {
        Drovalinte w;
        // The pattern and replacement are of no importance here; what counts is that no empty file
        // appears under the missing name.
        w.rewritefilelines(dir + QStringLiteral("absent.cfg"), QRegularExpression(QStringLiteral("a")), QStringLiteral("b"));
        QVERIFY(entries().isEmpty());
    }

    void saveReplacesTheFile_data()
    {
        QTest::addColumn<bool>("existing");
        QTest::newRow("new file") << false;
        QTest::newRow("replaces a read-only file") << true;
    }

    void saveReplacesTheFile()
    {
        QFETCH(bool, existing);
        Drovalinte w;
        const QString path = dir + QStringLiteral("syslinux.cfg");
        if (existing) {
            // Longer than the new text, so a tail left over from the old content would show in the
            // comparison.
            QVERIFY(writeFile(path, "an older and longer content\n\n\n"));
            QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));
        }
        // The text has no newline at its end, and the expected content below has one: saving
        // completes the last line.
        w.savetextfile(QStringLiteral("default vesamenu.c32\nlabel x"), path);
        QCOMPARE(readAll(path), QByteArray("default vesamenu.c32\nlabel x\n"));
        QCOMPARE(entries(), QStringList{QStringLiteral("syslinux.cfg")});
    }

    // A write that fails for want of space keeps the original as it was.
    void failedWriteKeepsTheOriginal()
    {
        const QString mount = dir + QStringLiteral("full");
        QVERIFY(testsupport::mountTmpfs(mount, QStringLiteral("256k")));
        const QString path = mount + QStringLiteral("/syslinux.cfg");
        // 2000 lines make 30890 bytes, which fit easily in 256k. The replacement adds 14 bytes per
        // line, or 28000 in all, so the rewritten text needs clearly more room than the original.
        QByteArray original;
        for (int i = 0; i < 2000; ++i)
            original += "label entry" + QByteArray::number(i) + "\n";
        QVERIFY(writeFile(path, original));
        // Filled only after the original is in place, so that file is complete while nothing
        // further can be stored beside it.
        fillUp(mount);

        Drovalinte w;
        QVERIFY(!w.rewritefilelines(path, QRegularExpression(QStringLiteral("entry")), QStringLiteral("a-much-longer-entry")));
        QCOMPARE(readAll(path), original);
        QVERIFY(!w.savetextfile(QString::fromLatin1(original + original), path));
        QCOMPARE(readAll(path), original);
        // A resource that does not fit: the write says so.
        QVERIFY(!w.writeresource(QStringLiteral("menu.c32"), mount + QStringLiteral("/menu.c32")));
        // Neither a temporary file nor a partly written menu.c32 may remain after the three
        // failures.
        QCOMPARE(QDir(mount).entryList(QDir::Files), (QStringList{QStringLiteral("filler"), QStringLiteral("syslinux.cfg")}));
        // Unmounted before the test ends, because init() could not remove a directory that is
        // still a mount point.
        QCOMPARE(testsupport::run(QStringLiteral("umount"), {mount}), 0);
    }

    void createsubdirsReportsWhatItMade_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("created");
        QTest::newRow("parent first, repeated") << QStringList{"a", "a/b", "a"} << QStringList{"a", "a/b"};
        // Making b/c creates b on the way, and b is reported first. The later requests for b and
        // b/c find them present and add nothing.
        QTest::newRow("child before its parent") << QStringList{"b/c", "b", "b/c"} << QStringList{"b", "b/c"};
        // x/w comes after x/y/z, so the report follows the order of creation and is not sorted by
        // name.
        QTest::newRow("deep tree") << QStringList{"x", "x/y", "x/y/z", "x/w"} << QStringList{"x", "x/y", "x/y/z", "x/w"};
        QTest::newRow("nothing") << QStringList{} << QStringList{};
    }

    void createsubdirsReportsWhatItMade()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, created);
        Drovalinte w;
        QCOMPARE(w.createsubdirs(dir, names), created);
        for (const QString &name : created)
            QVERIFY(QFileInfo(dir + name).isDir());
        // The base directory is given without its final slash this time, so both spellings must
        // lead to the same place.
        QCOMPARE(w.createsubdirs(dir.chopped(1), names), QStringList{}); // all there now
    }

    void askoverwriteAnswers_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("mayWrite");
        QTest::addColumn<bool>("overwriteAll");
        QTest::newRow("Yes") << int(QMessageBox::Yes) << true << false;
        QTest::newRow("Yes to All") << int(QMessageBox::YesToAll) << true << true;
        QTest::newRow("No") << int(QMessageBox::No) << false << false;
        // NoButton stands for a box closed without a choice, which counts as No.
        QTest::newRow("closed") << int(QMessageBox::NoButton) << false << false;
    }

    void askoverwriteAnswers()
    {
        QFETCH(int, answer);
        QFETCH(bool, mayWrite);
        QFETCH(bool, overwriteAll);
        const QString path = dir + QStringLiteral("menu.c32");
        QVERIFY(writeFile(path, "old"));
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner));

        Drovalinte w;
        // Must exist before the call, since askoverwrite() does not return until its box has been
        // answered.
        ObservedAnswerer answerer({QMessageBox::StandardButton(answer)});
        QCOMPARE(w.askoverwrite(path), mayWrite);
        QCOMPARE(answerer.seen(), 1);
        answerer.compareLastBox(QStringLiteral("%1 exists, overwrite?").arg(path),
                                QStringLiteral("The file %1 already exists. Press 'Yes to All' to overwrite it and not be "
                                               "prompted again, 'Yes' to overwrite files on an individual basis, and 'No' "
                                               "to retain your existing version. If in doubt, press 'Yes to All'.")
                                    .arg(path),
                                QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No);
        // A failed comparison inside compareLastBox() only leaves that helper, so this function
        // has to stop by itself.
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(QFileInfo::exists(path), !mayWrite); // on yes the file is already gone
        QCOMPARE(w.overwriteeverything, overwriteAll);
        QFile::remove(path);
    }

    void yesToAllAsksNoMore()
    {
        Drovalinte w;
        ObservedAnswerer answerer({QMessageBox::YesToAll});
        QVERIFY(writeFile(dir + QStringLiteral("a"), "a"));
        QVERIFY(writeFile(dir + QStringLiteral("b"), "b"));
        QVERIFY(w.askoverwrite(dir + QStringLiteral("a")));
        // The answer is remembered in this window object, which is why both calls go through the
        // same w.
        QVERIFY(w.overwriteeverything);
        // A further box would get No and keep the file.
        QVERIFY(w.askoverwrite(dir + QStringLiteral("b")));
        QCOMPARE(answerer.seen(), 1); // a box would have held askoverwrite until answered
        QVERIFY(!QFileInfo::exists(dir + QStringLiteral("b")));
    }

    // Unattended, the overwrite question is answered by the program: the
    // file is kept, no box opens, and the box's title and text go to
    // standard error.
    void unattendedKeepsTheFile()
    {
        const QString path = dir + QStringLiteral("kept.cfg");
        QVERIFY(writeFile(path, "the user's own"));
        prompts::setunattended(true);
        Drovalinte w;
        // Should a box open after all, this answer would delete the file, and the checks below
        // would show it.
        ObservedAnswerer answerer({QMessageBox::YesToAll});
        // Starts as true so that only a real refusal from the call can turn it to false.
        bool maywrite = true;
        const QByteArray errors = testsupport::standarderrorof([&] { maywrite = w.askoverwrite(path); });
        // Reset before the first check: a failing QVERIFY returns at once, and the setting would
        // stay on for the tests that follow.
        prompts::setunattended(false);
        QVERIFY(!maywrite);
        QCOMPARE(answerer.seen(), 0);
        QCOMPARE(readAll(path), QByteArray("the user's own"));
        QVERIFY(w.keptfiles.isEmpty()); // no person chose it: the step needing the file fails
        QCOMPARE(errors,
                 QStringLiteral("%1 exists, overwrite?\nThe file %1 already exists. Press 'Yes to All' to overwrite it "
                                "and not be prompted again, 'Yes' to overwrite files on an individual basis, and 'No' to "
                                "retain your existing version. If in doubt, press 'Yes to All'.\n")
                     .arg(path)
                     .toUtf8());
    }

    void writeresourceCopiesTheResource()
    {
        Drovalinte w;
        const QString path = dir + QStringLiteral("mbr.bin");
        QVERIFY(w.writeresource(QStringLiteral("mbr.bin"), path));
        // The resource is read back through Qt's resource path, so the copy is compared byte for
        // byte with its source.
        QCOMPARE(readAll(path), readAll(QStringLiteral(":/mbr.bin")));
        QCOMPARE(QFileInfo(path).size(), 440);

        // An existing file is replaced once overwriting everything is on.
        QVERIFY(writeFile(path, "old boot code"));
        w.overwriteeverything = true;
        w.writeresource(QStringLiteral("mbr.bin"), path);
        QCOMPARE(QFileInfo(path).size(), 440);

        // Without it the user is asked; "No" keeps the file as it is.
        w.overwriteeverything = false;
        QVERIFY(writeFile(path, "kept boot code"));
        // Answers are used in order: No for the first call below, Yes for the second.
        ObservedAnswerer answerer({QMessageBox::No, QMessageBox::Yes});
        QVERIFY(w.writeresource(QStringLiteral("mbr.bin"), path)); // kept by choice: not a failure
        QCOMPARE(answerer.seen(), 1);
        QCOMPARE(readAll(path), QByteArray("kept boot code"));
        w.writeresource(QStringLiteral("mbr.bin"), path);
        QCOMPARE(answerer.seen(), 2);
        QCOMPARE(QFileInfo(path).size(), 440);

        // An unknown name is a failure, unlike the file kept by choice above, and must not leave
        // an empty target behind.
        QVERIFY(!w.writeresource(QStringLiteral("no-such-resource"), dir + QStringLiteral("nothing")));
        QVERIFY(!QFileInfo::exists(dir + QStringLiteral("nothing")));
    }
};

// Private mounts are asked for because failedWriteKeepsTheOriginal() mounts a file system of its
// own.
DROVALINTE_TEST_MAIN(TestFileRoutines, testsupport::PrivateMounts)
#include "tst_fileroutines.moc"

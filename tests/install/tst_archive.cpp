// Archive access: the listing parser on 7-Zip's technical listing, and the
// window's listarchive, extractone and extractmany run with the real 7z on
// images that xorriso (and Python's zipfile) build at test time.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

#include "app/drovalinte.h"
#include "install/archive.h"
#include "install/placement.h"
#include "support/isoimage.h"
#include "support/promptanswerer.h"
#include "support/testsupport.h"

using testsupport::PromptAnswerer;

namespace {

using Files = QMap<QString, QByteArray>;

// The bytes are decoded as Latin-1, one character per byte, so any content can be compared without
// decoding errors; an expected text holding UTF-8 must be passed through the same conversion. A
// file that cannot be opened reads as "<missing>", which keeps it apart from an empty one.
QString readall(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QStringLiteral("<missing>");
}

// Pairs the two parallel lists by index. A size that is lacking counts as 0 and a path listed
// twice keeps the last size, so a test that cares about the length of the lists has to compare it
// separately.
QMap<QString, quint64> sizesbypath(const sizedfilelist &files)
{
    QMap<QString, quint64> map;
    for (qsizetype i = 0; i < files.paths.size(); ++i)
        map.insert(files.paths.at(i), files.sizes.value(i));
    return map;
}

// Everything in a directory, broken links included.
QStringList entries(const QString &dir)
{
    // QDir::System is what brings broken links into the list; without it a dangling link left
    // behind would go unnoticed.
    return QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
}

// Takes the list by value, so the caller's own order is untouched. Used where the order of the
// entries is not part of what is tested.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// Member names that must reach 7-Zip as names: no switch, list file or
// wildcard may come of them.
const QStringList awkwardnames = {
    QStringLiteral("with blank"),     QStringLiteral("quote\"d"),  QStringLiteral("apo'strophe"),
    QStringLiteral("@x"),             QStringLiteral("st*r"),      QStringLiteral("q?"),
    QStringLiteral("-ofoo"),          QStringLiteral("-y"),        QStringLiteral("caf\u00e9 \u65e5\u672c"),
    QStringLiteral("dir*/in?ner"),    QStringLiteral("@dir/-x"),
};

} // namespace

// QtTest runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot of the same name. The tests share the scratch directory and the image with the awkward
// names, both set up once; what a test writes goes below its own work directory or under a file
// name of its own in scratch.
class tst_archive : public QObject
{
    Q_OBJECT

    QTemporaryDir scratch;
    // Full path of the real 7z, found in initTestCase. The tests also run it directly to build
    // encrypted archives and wrap it in tools that log their runs.
    QString sevenzip;
    QString work;          // a fresh directory for each test function
    QString specialiso;    // Rock Ridge only, with the awkward names

    // A window set for a USB-drive install, with the real 7z.
    void prepare(Drovalinte &window, const QString &installtype = QStringLiteral("USB Drive"),
                 const QString &tool = {})
    {
        // An empty tool stands for the real 7z, so the rows of a data table can leave the column
        // blank. Any install type text other than "Hard Disk" counts as a USB drive.
        window.archivertool = tool.isEmpty() ? sevenzip : tool;
        window.installtype = installtype == QLatin1String("Hard Disk") ? installkind::harddisk : installkind::usb;
        window.tempdir = scratch.path() + QLatin1Char('/');
    }

    // Writes the files into a tree below scratch and builds an image from it; the result is the
    // image's path, or an empty string when a step fails, which callers check. The tree stays on
    // disk and is only added to, so two images need different names, or the second would also hold
    // the files of the first. Tests with several rows keep the path in a static variable and so
    // build the image once.
    QString makeiso(const QString &name, const Files &files, const testsupport::IsoOptions &options = {})
    {
        const QString tree = scratch.filePath(name + QStringLiteral(".tree"));
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            if (!testsupport::writetreefile(tree, it.key(), it.value()))
                return {};
        }
        const QString iso = scratch.filePath(name + QStringLiteral(".iso"));
        return testsupport::buildiso(tree, iso, options) ? iso : QString();
    }

    // Python's zipfile stores member names as they are given, "../../x" and "/abs" included, which
    // a tree on disk could not supply. The names are pasted into a Python string between
    // apostrophes, so they must hold neither an apostrophe nor a backslash. The content of each
    // member is "member ", its name and a newline.
    QString makezip(const QString &name, const QStringList &members)
    {
        const QString zip = scratch.filePath(name);
        QString script = QStringLiteral("import sys, zipfile\nwith zipfile.ZipFile(sys.argv[1], 'w') as z:\n");
        for (const QString &member : members)
            script += QStringLiteral("    z.writestr('%1', 'member %1\\n')\n").arg(member);
        return testsupport::run(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, zip}) == 0
            ? zip : QString();
    }

private slots:
    // A failure here keeps the other tests from running, so they can rely on 7z, on xorriso and on
    // the shared image being there.
    void initTestCase()
    {
        sevenzip = QStandardPaths::findExecutable(QStringLiteral("7z"));
        if (sevenzip.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("xorriso")).isEmpty())
            QFAIL("7z (p7zip-full) and xorriso are needed: scripts/setup.sh --tests installs them");
        QVERIFY(scratch.isValid());
        Files files;
        for (const QString &name : awkwardnames)
            files.insert(name, "content of " + name.toUtf8());
        // Joliet is switched off because its rules allow no * or ? in a name, while Rock Ridge
        // keeps the names as they are on disk. The content of each member holds its own name, so a
        // test can tell when 7-Zip took out the wrong one.
        specialiso = makeiso(QStringLiteral("special"), files, {false, {}, QStringLiteral("SPECIAL")});
        QVERIFY(!specialiso.isEmpty());
    }

    // QtTest calls this before each test function and again before each row of its data, so no row
    // sees the files of an earlier one.
    void init()
    {
        static int count = 0;
        // The slash at the end belongs to the value: the tests build paths as work + name. The
        // counter is static and makes work1/, work2/ and so on.
        work = scratch.filePath(QStringLiteral("work%1/").arg(++count));
        QVERIFY(QDir().mkpath(work));
    }

    // Each row is a text as 7-Zip would print it, with the files, sizes and directories expected
    // from it. Files and sizes are parallel lists.
    void parselisting_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QList<quint64>>("sizes");
        QTest::addColumn<QStringList>("directories");

        // The header names the image itself in a Path line, the same key that introduces a member.
        // The test hands the parser the image's path, and that entry must not turn up as a file.
        const QString header = QStringLiteral(
            "Listing archive: /img/x.iso\n\n--\nPath = /img/x.iso\nType = Iso\nComment = \n{\nVolume: X\n}\n\n"
            "----------\n");
        // The three entries go three ways: isolinux to the directories, vmlinuz to the files with
        // its size, and the [BOOT] entry nowhere, since it stands for the boot image and is no
        // file of the tree.
        QTest::newRow("header, folder, file and boot image")
            << header + QStringLiteral("Path = isolinux\nFolder = +\nSize = \n\nPath = isolinux/vmlinuz\n"
                                       "Folder = -\nSize = 2345678\nPacked Size = 2345678\n\n"
                                       "Path = [BOOT]/Boot-NoEmul.img\nFolder = -\nSize = 2048\n")
            << QStringList{"isolinux/vmlinuz"} << QList<quint64>{2345678} << QStringList{"isolinux"};
        // There is no blank line between these entries, so the next Path line alone has to end an
        // entry. Folder = 0 marks a file here, as the minus sign does elsewhere.
        QTest::newRow("older 7-Zip marks folders with 1")
            << QStringLiteral("Path = d\nFolder = 1\nPath = f\nFolder = 0\nSize = 7\n")
            << QStringList{"f"} << QList<quint64>{7} << QStringList{"d"};
        // The key's text is removed wherever it stands in the line and not just at the start, so
        // "a/Path = b" comes out as "a/b". The row pins this behaviour down; such a member cannot
        // be named to 7-Zip by the listed name.
        QTest::newRow("a name holding the key loses it")
            << QStringLiteral("Path = a/Path = b\nFolder = -\nSize = 1\n")
            << QStringList{"a/b"} << QList<quint64>{1} << QStringList{};
        // Both the word and the empty value give 0, and the file stays in the list, which keeps
        // paths and sizes the same length.
        QTest::newRow("a size that is no number is 0")
            << QStringLiteral("Path = a\nFolder = -\nSize = many\nPath = b\nFolder = -\nSize = \n")
            << QStringList{"a", "b"} << QList<quint64>{0, 0} << QStringList{};
        // The number is 2 to the power of 40, far above the 4294967295 that 32 bits can hold, so a
        // narrower type on the way would change it.
        QTest::newRow("sizes beyond 32 bits")
            << QStringLiteral("Path = huge.img\nFolder = -\nSize = 1099511627776\n")
            << QStringList{"huge.img"} << QList<quint64>{1099511627776ULL} << QStringList{};
        // The path differs from the image's path given to the parser, so it is taken for a member.
        // Without a Folder line it counts as a file, and without a Size line its size is 0.
        QTest::newRow("another image's header is a member")
            << QStringLiteral("Path = /img/other.iso\nType = Iso\n")
            << QStringList{"/img/other.iso"} << QList<quint64>{0} << QStringList{};
        QTest::newRow("empty output") << QString() << QStringList{} << QList<quint64>{} << QStringList{};
        // The text names the image but has no Path line, so nothing may be read from it.
        QTest::newRow("7-Zip's error text")
            << QStringLiteral("ERROR: /img/x.iso\nCannot open the file as archive\n")
            << QStringList{} << QList<quint64>{} << QStringList{};
    }

    // The same image path is passed for all rows; it decides which Path line is the image's own
    // and which is a member.
    void parselisting()
    {
        QFETCH(QString, output);
        const archivelisting listing = archive::parselisting(output, QStringLiteral("/img/x.iso"));
        QTEST(listing.files.paths, "files");
        QTEST(listing.files.sizes, "sizes");
        QTEST(listing.directories, "directories");
    }

    // A path is confined when it is relative and has no component that is exactly "..". Dots
    // within a longer name do no harm, and "a/.." is refused although it would only lead back to
    // the start.
    void confinedpaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("confined");
        QTest::newRow("plain") << "boot/vmlinuz" << true;
        QTest::newRow("dots inside a name") << "a/..b/c..d" << true;
        QTest::newRow("parent first") << "../../x" << false;
        QTest::newRow("parent inside") << "a/../../y" << false;
        QTest::newRow("parent last") << "a/.." << false;
        QTest::newRow("absolute") << "/abs" << false;
        QTest::newRow("absolute system file") << "/etc/passwd" << false;
    }

    void confinedpaths()
    {
        QFETCH(QString, path);
        QTEST(archive::isconfinedpath(path), "confined");
    }

    // A member must be confined and must also end in a real file name. "boot/" and "boot/." name a
    // directory, so there is no file to take out, while a leading dot as in ".disk" is an ordinary
    // name.
    void extractablemembers_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<bool>("extractable");
        QTest::newRow("file") << "boot/vmlinuz" << true;
        QTest::newRow("hidden file") << "boot/.disk" << true;
        QTest::newRow("outside") << "../vmlinuz" << false;
        QTest::newRow("no file name") << "boot/" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("the directory itself") << "boot/." << false;
    }

    void extractablemembers()
    {
        QFETCH(QString, member);
        QTEST(archive::isextractablemember(member), "extractable");
    }

    // An image that needs a password cannot keep the install waiting for
    // one: with its names encrypted its listing fails at once, and with
    // only its contents encrypted the extraction of a member does.
    void encryptedimagesfailatonce()
    {
        const QString data = scratch.filePath(QStringLiteral("secret.txt"));
        QVERIFY(testsupport::writefile(data, "inside"));
        const QString sealed = scratch.filePath(QStringLiteral("sealed.7z"));
        const QString locked = scratch.filePath(QStringLiteral("locked.zip"));
        // -mhe=on encrypts the archive's headers too, so even the names cannot be listed without
        // the password. The zip made next encrypts the contents and leaves its names readable,
        // which gives the second case.
        QCOMPARE(testsupport::run(sevenzip, {"a", "-bd", "-pSECRET", "-mhe=on", sealed, data}), 0);
        QCOMPARE(testsupport::run(sevenzip, {"a", "-bd", "-tzip", "-pSECRET", locked, data}), 0);
        Drovalinte window;
        prepare(window);
        QElapsedTimer clock;
        // The time limit is what shows that nothing waits for a password: a 7z that stopped to ask
        // would run past the ten seconds, whatever status it ended with later.
        clock.start();
        QString failure;
        QCOMPARE(window.listarchive(sealed, &failure).files.paths, QStringList());
        QVERIFY2(failure.startsWith(QStringLiteral("7z ended with status 2")), qPrintable(failure));
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));

        // Emptied first, so that the empty text checked after the next listing shows that this
        // listing reported no failure, and is not mixed up with the message of the sealed archive.
        failure.clear();
        QCOMPARE(window.listarchive(locked, &failure).files.paths, QStringList{"secret.txt"});
        QCOMPARE(failure, QString());
        clock.restart();
        // Listing worked, so the password is first missed here. The extraction has to fail
        // quickly, keep 7z's status in extractfailure and leave no file at the destination, not
        // even an empty one.
        QVERIFY(!window.extractone(QStringLiteral("secret.txt"), work + QStringLiteral("secret.txt"), locked));
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY2(window.extractfailure.startsWith(QStringLiteral("7z ended with status 2")), qPrintable(window.extractfailure));
        QVERIFY(!QFileInfo::exists(work + QStringLiteral("secret.txt")));
    }

    void argumentskeepnamesasdata()
    {
        // The image name starts with a dash and the member with an @ on purpose. Both must come
        // after "--", where 7-Zip no longer reads switches, and -spd turns off wildcard matching
        // for names with * or ?.
        const QStringList arguments =
            archive::extractarguments(QStringLiteral("/t/d"), QStringLiteral("-img.iso"), QStringLiteral("@m"));
        // The whole list is compared, so its order is fixed as well. The output directory is
        // joined to -o without a blank, as 7-Zip wants it, and "e" takes the member out without
        // its directories.
        QCOMPARE(arguments, (QStringList{"-bd", "-p", "-aos", "-spd", "-o/t/d", "e", "--", "-img.iso", "@m"}));
        QCOMPARE(archive::listarguments(QStringLiteral("-img.iso")),
                 (QStringList{"-bd", "-p", "-slt", "l", "--", "-img.iso"}));
    }

    void batchrules()
    {
        // Runs of names stay below the byte bound, never empty, in order.
        const QStringList names{"aaaa", "bbbb", "cc", "d", QStringLiteral("\u00e9\u00e9")};
        // The first two names make 8 bytes and "cc" would bring them to 10, which already starts a
        // new run. The second run holds 2 + 1 + 4 = 7 bytes, since each accented letter takes two
        // bytes in UTF-8: bytes are counted, not characters.
        QCOMPARE(archive::splitbatches(names, 10),
                 (QList<QStringList>{{"aaaa", "bbbb"}, {"cc", "d", QStringLiteral("\u00e9\u00e9")}}));
        // A single name above the bound gets a run of its own; it is neither cut nor dropped, so
        // each member is still handed to 7-Zip.
        QCOMPARE(archive::splitbatches({"longer than the bound", "x"}, 4),
                 (QList<QStringList>{{"longer than the bound"}, {"x"}}));
        // No names give no run at all, rather than one empty run: an extraction without member
        // names would make 7-Zip take out the whole archive.
        QVERIFY(archive::splitbatches({}, 10).isEmpty());
        // A member that others lie below is taken out alone.
        QCOMPARE(archive::membersholdingothers({"a", "a/b", "a/b/c", "ab", "x/./y", "x", "z/w"}),
                 (QSet<QString>{"a", "a/b", "x"}));
        // A batch uses "x", which keeps the members' directories, where the extraction of a single
        // member uses "e". Only the part from "--" on is compared in order; of the switches before
        // it the test just asks that the important ones are there.
        const QStringList arguments = archive::batcharguments("/t/d", "-img.iso", {"@m", "-x", "a b"});
        QCOMPARE(arguments.mid(arguments.indexOf("--")), (QStringList{"--", "-img.iso", "@m", "-x", "a b"}));
        QVERIFY(arguments.contains("-aos") && arguments.contains("-spd") && arguments.contains("x"));
    }

    // 7-Zip's progress pieces: the member being written and how far, in
    // thousandths, from the run's percentage and the members' sizes.
    void batchprogressreading_data()
    {
        // The pieces are fed to one reader in order, and the row tells which member it should name
        // at the end and how far that member is. An index of -1 means that no progress has been
        // read yet.
        QTest::addColumn<QStringList>("pieces");
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("permille");
        // Members a (100 bytes), b (300), c (0): 400 bytes in all.
        QTest::newRow("nothing yet") << QStringList{} << -1 << 0;
        // With no name and no count in the piece, the reader assumes the first member, which is at
        // 0 of its 100 bytes.
        QTest::newRow("a percentage alone is the first member's") << QStringList{"  0%"} << 0 << 0;
        // 10% of the 400 bytes is 40, and a has 100 bytes, so it is at 400 thousandths.
        QTest::newRow("named") << QStringList{" 10% - a"} << 0 << 400;
        // 50% is 200 bytes. The 100 bytes of a lie before b, which leaves 100 of b's 300: 333
        // thousandths, rounded down.
        QTest::newRow("second by name") << QStringList{" 10% - a", " 50% 1 - b"} << 1 << 333;
        // "bb..." matches no member, so the count before the dash decides: one file is done, and
        // the current one has index 1. 75% is 300 bytes, less the 100 of a leaves 200 of 300, or
        // 666.
        QTest::newRow("by count when the name is cut")
            << QStringList{" 10% - a", " 75% 1 - bb..."} << 1 << 666;
        // c has no bytes to divide by, so its share stays 0 even when the run is at 100%.
        QTest::newRow("empty member") << QStringList{"100% 2 - c"} << 2 << 0;
        // Neither text holds a percentage, so both are passed over. "- b" alone must not move the
        // reader on to b, although that is a member's name.
        QTest::newRow("other text is no progress") << QStringList{" 10% - a", "Everything is Ok", "- b"} << 0 << 400;
        // 20% is 80 of a's 100 bytes, or 800. The later 10% would be 400, but within a member the
        // larger value stays, so the bar does not jump back.
        QTest::newRow("never backwards in a member") << QStringList{" 20% - a", " 10% - a"} << 0 << 800;
    }

    void batchprogressreading()
    {
        QFETCH(QStringList, pieces);
        // The names and sizes are parallel lists in the order in which 7-Zip works through the
        // members. The reader keeps its state between pieces, so feeding them in another order
        // would give other results.
        archive::batchprogress progress({"a", "b", "c"}, {100, 300, 0});
        for (const QString &piece : pieces)
            progress.read(piece);
        QTEST(progress.current(), "current");
        QTEST(progress.permille(), "permille");
    }

    // The listing agrees with what xorriso itself reads from the image:
    // nested directories, an empty file, an El Torito boot image.
    void listingmatchesxorriso_data()
    {
        QTest::addColumn<bool>("joliet");
        QTest::newRow("Rock Ridge and Joliet") << true;
        QTest::newRow("Rock Ridge only") << false;
    }

    // The expected tree comes from xorriso's own reading of the finished image and not from the
    // list of files here, so both sides describe the same image.
    void listingmatchesxorriso()
    {
        QFETCH(bool, joliet);
        // The boot image is 2048 bytes, one sector of a CD. It is an ordinary file in the tree and
        // also the El Torito image, so 7-Zip may show it a second time under [BOOT], and just the
        // first of these may be listed.
        const Files files{{"isolinux/boot.bin", QByteArray(2048, 'b')},
                          {"isolinux/isolinux.cfg", "default linux\n"},
                          {"a/b/c/d/deep.txt", "deep"},
                          {"empty", ""},
                          {"casper/vmlinuz", QByteArray(700000, 'k')},
                          {"Mixed Case/File Name.TXT", "x"}};
        // The flag becomes 1 or 0 in the name, so the two rows build separate trees and images.
        const QString iso = makeiso(QStringLiteral("tree%1").arg(joliet),
                                    files, {joliet, QStringLiteral("isolinux/boot.bin"), QStringLiteral("TREE")});
        QVERIFY(!iso.isEmpty());
        Drovalinte window;
        prepare(window);
        const archivelisting listing = window.listarchive(iso);
        const testsupport::IsoTree expected = testsupport::xorrisotree(iso);

        // Makes sure xorriso did read the tree; two empty results would otherwise agree in the
        // comparisons that follow.
        QVERIFY(expected.files.contains(QStringLiteral("a/b/c/d/deep.txt")));
        QCOMPARE(sizesbypath(listing.files), expected.files);
        QCOMPARE(sorted(listing.directories), sorted(expected.directories));
        // sizesbypath fills in 0 for a missing size, so a list of sizes that is too short would
        // pass the comparison above. This check catches it.
        QCOMPARE(listing.files.paths.size(), listing.files.sizes.size());
        // The fallback of 1 tells an empty file that is listed with size 0 from one that is not
        // listed at all.
        QCOMPARE(sizesbypath(listing.files).value(QStringLiteral("empty"), 1), quint64(0));
        for (const QString &path : listing.files.paths)
            QVERIFY2(!path.contains(QLatin1String("[BOOT]")), qPrintable(path));
    }

    void symboliclinkofrockridgeimage()
    {
        const QString tree = scratch.filePath(QStringLiteral("links.tree"));
        QVERIFY(testsupport::writetreefile(tree, QStringLiteral("real"), "r"));
        // The link's target need not exist in the tree; what goes into the image is the link
        // itself. The listing has to treat it just as xorriso's reading does.
        QVERIFY(QFile::link(QStringLiteral("/etc/passwd"), tree + QStringLiteral("/link")));
        const QString iso = scratch.filePath(QStringLiteral("links.iso"));
        QVERIFY(testsupport::buildiso(tree, iso, {false, {}, QStringLiteral("LINKS")}));
        Drovalinte window;
        prepare(window);
        QCOMPARE(sizesbypath(window.listarchive(iso).files), testsupport::xorrisotree(iso).files);
    }

    void relativeimagepath()
    {
        Drovalinte window;
        prepare(window);
        const QString previous = QDir::currentPath();
        // The current directory belongs to the whole process. It is set back before the first
        // comparison of the results, because a failing comparison leaves the function at once and
        // would pass the changed directory on to later tests.
        QVERIFY(QDir::setCurrent(QFileInfo(specialiso).absolutePath()));
        const archivelisting relative = window.listarchive(QFileInfo(specialiso).fileName());
        QDir::setCurrent(previous);
        const archivelisting absolute = window.listarchive(specialiso);
        QCOMPARE(relative.files.paths, absolute.files.paths);
        QCOMPARE(relative.directories, absolute.directories);
        // The header of the listing carries the image's path. If the parser were given another
        // spelling of it than 7-Zip prints, the image would appear among its own members.
        QVERIFY(!absolute.files.paths.contains(specialiso));
        // Also shows that none of the awkward names is changed, lost or split on its way through
        // the listing.
        QCOMPARE(sorted(absolute.files.paths), sorted(awkwardnames));
    }

    // An empty tool means the real 7z, and an empty image means the shared good one, so the last
    // row differs from a working call in the tool alone.
    void unreadableimage_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QString>("image");
        QTest::newRow("not an archive") << QString() << "notes.iso";
        QTest::newRow("missing image") << QString() << "absent.iso";
        QTest::newRow("missing 7-Zip") << QStringLiteral("/nonexistent/7z") << QString();
    }

    void unreadableimage()
    {
        QFETCH(QString, tool);
        QFETCH(QString, image);
        Drovalinte window;
        prepare(window, QStringLiteral("USB Drive"), tool);
        // The file is no archive, yet its text looks like a listing. Should its content ever reach
        // the parser, a file called "fake" would appear. It is written for each row but used by
        // the first one only.
        QVERIFY(testsupport::writetreefile(work, QStringLiteral("notes.iso"), "Path = fake\nFolder = -\n"));
        image = image.isEmpty() ? specialiso : work + image;
        const archivelisting listing = window.listarchive(image);
        QVERIFY(listing.files.paths.isEmpty());
        QVERIFY(listing.files.sizes.isEmpty());
        QVERIFY(listing.directories.isEmpty());
    }

    // Every awkward name is extracted as itself, to its own name and to
    // another one, with the content of that very member.
    void awkwardmembernames_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<bool>("renamed");
        // Each name gives two rows: one keeps the member's name at the destination, the other
        // writes it under a different one.
        for (const QString &name : awkwardnames) {
            QTest::addRow("%s", qPrintable(name)) << name << false;
            QTest::addRow("%s renamed", qPrintable(name)) << name << true;
        }
    }

    void awkwardmembernames()
    {
        QFETCH(QString, member);
        QFETCH(bool, renamed);
        Drovalinte window;
        prepare(window);
        // No answers are given, because nothing exists at the destination and so no question may
        // come up; the list of titles is checked to be empty further down.
        PromptAnswerer answerer({});
        const QString dest = work + (renamed ? QFileInfo(member).path() + QStringLiteral("/vlnkern") : member);
        QVERIFY(QDir().mkpath(QFileInfo(dest).absolutePath()));

        // The name as the listing gives it is the name that goes back to 7-Zip.
        QVERIFY(window.listarchive(specialiso).files.paths.contains(member));
        QVERIFY(window.extractone(member, dest, specialiso));
        // readall gives one character per byte, so the expected name is turned into UTF-8 and read
        // back as Latin-1 in the same way; "é" appears as two characters on both sides.
        QCOMPARE(readall(dest), QStringLiteral("content of ") + QString::fromLatin1(member.toUtf8()));
        QVERIFY(answerer.titles.isEmpty());
        // The destination has to be alone in its directory. In the renamed rows this also shows
        // that no file under the member's original name was left beside it.
        const QStringList left = QDir(QFileInfo(dest).absolutePath()).entryList(QDir::Files | QDir::System);
        QCOMPARE(left, QStringList{QFileInfo(dest).fileName()});
        // Work itself may hold just the destination or its top directory, so a temporary directory
        // left there would be noticed.
        QCOMPARE(entries(work).size(), 1);
    }

    // A name that is not valid UTF-8 cannot be named to 7-Zip again: its
    // extraction fails, and says so.
    void nameinvalidutf8()
    {
        const QString tree = scratch.filePath(QStringLiteral("latin1.tree"));
        QVERIFY(QDir().mkpath(tree));
        // The byte E9 is "é" in Latin-1, but in UTF-8 it opens a sequence of three bytes that does
        // not follow. Qt encodes file names as UTF-8 here, so the file has to be made with the
        // system's own open call.
        const QByteArray rawname = QFile::encodeName(tree) + "/caf\xe9";
        const int fd = ::open(rawname.constData(), O_WRONLY | O_CREAT, 0644);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, "latin", 5), ssize_t(5));
        ::close(fd);
        const QString iso = scratch.filePath(QStringLiteral("latin1.iso"));
        QVERIFY(testsupport::buildiso(tree, iso, {false, {}, QStringLiteral("LATIN")}));
        Drovalinte window;
        prepare(window);
        const archivelisting listing = window.listarchive(iso);
        QCOMPARE(listing.files.paths.size(), 1);
        // Only the start of the name is checked, as the text that replaces the invalid byte is not
        // part of what is tested. The size shows that the member itself was still read correctly.
        QVERIFY(listing.files.paths.at(0).startsWith(QLatin1String("caf")));
        QCOMPARE(listing.files.sizes.at(0), quint64(5));

        // Tried under the listed name and under a plain one, to show that it is the member that
        // cannot be found and not the destination that cannot be written. After both attempts work
        // must still be empty.
        QVERIFY(!window.extractone(listing.files.paths.at(0), work + listing.files.paths.at(0), iso));
        QVERIFY(!window.extractone(listing.files.paths.at(0), work + QStringLiteral("vlnkern"), iso));
        QVERIFY(entries(work).isEmpty());
        ::unlink(rawname.constData()); // Qt cannot name it to remove it with the rest
    }

    // A hard-disk install never takes the image's GRUB files and never
    // replaces a file of the host's, asking nothing about either; a USB drive
    // takes them once the user agrees.
    void grubfilesonharddisk_data()
    {
        QTest::addColumn<QString>("installtype");
        QTest::addColumn<QString>("member");
        QTest::addColumn<bool>("extracted");
        for (const QString &type : {QStringLiteral("Hard Disk"), QStringLiteral("USB Drive")}) {
            const bool usb = type.startsWith(QLatin1Char('U'));
            QTest::addRow("%s boot/grub/grub.cfg", qPrintable(type)) << type << "boot/grub/grub.cfg" << usb;
            QTest::addRow("%s isoboot/grub2/x.cfg", qPrintable(type)) << type << "isoboot/grub2/x.cfg" << usb;
            // This is no GRUB file. It is refused on the hard disk because the host already has a
            // file of that name, which the test puts there first.
            QTest::addRow("%s boot/vmlinuz", qPrintable(type)) << type << "boot/vmlinuz" << usb;
        }
    }

    void grubfilesonharddisk()
    {
        QFETCH(QString, installtype);
        QFETCH(QString, member);
        QFETCH(bool, extracted);
        // Static, so the six rows share one image.
        static const QString iso = makeiso(QStringLiteral("grub"), {{"boot/grub/grub.cfg", "new grub"},
                                                                     {"isoboot/grub2/x.cfg", "new grub"},
                                                                     {"boot/vmlinuz", "new grub"}});
        QVERIFY(!iso.isEmpty());
        Drovalinte window;
        prepare(window, installtype);
        window.targetdrive = work;
        // The single Yes is used on a USB drive only. For a hard disk the check on the number of
        // titles demands that no question was asked at all.
        PromptAnswerer answerer({QMessageBox::Yes});
        const QString dest = work + member;
        QVERIFY(testsupport::writetreefile(work, member, "host's own"));

        QCOMPARE(window.extractone(member, dest, iso), extracted);
        QCOMPARE(readall(dest), extracted ? QStringLiteral("new grub") : QStringLiteral("host's own"));
        QCOMPARE(answerer.titles.size(), extracted ? 1 : 0);
    }

    // The GRUB directories of a hard disk are found where they really are,
    // whatever the destination's text; the same names on a USB drive are
    // the drive's own.
    void grubdirectorydisguises_data()
    {
        // The destination names all lead to a GRUB directory, though the text of four of them does
        // not show it plainly. On the hard disk nothing may be written; on the USB drive the
        // result must name the real place, with links and odd slashes resolved.
        QTest::addColumn<QString>("destname");
        QTest::addColumn<QString>("landed");  // on a USB drive, relative to it
        QTest::newRow("dot component") << "boot/./grub/grub.cfg" << "boot/grub/grub.cfg";
        QTest::newRow("doubled slash") << "boot//grub/custom.cfg" << "boot/grub/custom.cfg";
        QTest::newRow("through a relative link") << "b/grub/grub.cfg" << "boot/grub/grub.cfg";
        QTest::newRow("through an absolute link") << "g/grub.cfg" << "boot/grub/grub.cfg";
        QTest::newRow("GRUB 2 directory") << "boot/grub2/grub.cfg" << "boot/grub2/grub.cfg";
    }

    void grubdirectorydisguises()
    {
        QFETCH(QString, destname);
        QFETCH(QString, landed);
        static const QString iso = makeiso(QStringLiteral("disguise"), {{"image/grub.cfg", "image's grub"}});
        QVERIFY(!iso.isEmpty());
        // The size belongs to the content "image's grub", which has 12 bytes. The lists are built
        // by hand instead of being read from a listing, since there is just the one member.
        const sizedfilelist member{{QStringLiteral("image/grub.cfg")}, {12}};
        for (const QString &type : {QStringLiteral("Hard Disk"), QStringLiteral("USB Drive")}) {
            // The first three letters give each install type its own root, Har/ and USB/, as both
            // run within the same work directory.
            const QString root = work + type.left(3) + QLatin1Char('/');
            for (const char *dir : {"boot/grub", "boot/grub2"})
                QVERIFY(QDir().mkpath(root + QLatin1String(dir)));
            QVERIFY(testsupport::writetreefile(root, QStringLiteral("boot/grub/grub.cfg"), "host's grub"));
            // b is a relative link to boot and g an absolute one to boot/grub. The names
            // "b/grub/grub.cfg" and "g/grub.cfg" from the data rows pass through them.
            QVERIFY(QFile::link(QStringLiteral("boot"), root + QStringLiteral("b")));
            QVERIFY(QFile::link(root + QStringLiteral("boot/grub"), root + QStringLiteral("g")));
            Drovalinte window;
            prepare(window, type);
            window.targetdrive = root;
            window.targetpath = root + QStringLiteral("boot/");
            // With this set an existing file raises no question, so on the hard disk only the rule
            // about GRUB directories can keep the host's file.
            window.overwriteeverything = true;
            PromptAnswerer answerer({});
            const QStringList written = window.extractmany(iso, root, member, {destname});
            if (type.startsWith(QLatin1Char('H'))) {
                QVERIFY2(written.isEmpty(), qPrintable(written.join(' ')));
                QCOMPARE(readall(root + QStringLiteral("boot/grub/grub.cfg")), QStringLiteral("host's grub"));
                // Checks the directories too: a file with a new name such as custom.cfg would not
                // touch the host's grub.cfg but must not appear either.
                QCOMPARE(entries(root + QStringLiteral("boot/grub")), QStringList{"grub.cfg"});
                QVERIFY(entries(root + QStringLiteral("boot/grub2")).isEmpty());
            } else {
                QCOMPARE(written, QStringList{landed});
                QCOMPARE(readall(root + landed), QStringLiteral("image's grub"));
            }
        }
    }

    // On a hard disk the image's files go into directories it brings or
    // into the target's own places; an existing file of the host, reached
    // by its name or through a link, stays, and so does every directory of
    // the host's.
    void harddiskkeepshostfiles()
    {
        static const QString iso = makeiso(QStringLiteral("hostfiles"), {{"image/hostname", "image's name"}});
        QVERIFY(!iso.isEmpty());
        const QString root = work + QStringLiteral("root/");
        QVERIFY(testsupport::writetreefile(root, QStringLiteral("etc/hostname"), "host"));
        QVERIFY(testsupport::writetreefile(root, QStringLiteral("boot/vlnkern"), "old kernel"));
        // An empty directory of the host's. Nothing in it could be overwritten, and still no file
        // of the image may go there.
        QVERIFY(QDir().mkpath(root + QStringLiteral("boot/efi")));
        // Gives etc a second name, so that "e/hostname" reaches the host's file by a path that
        // looks new.
        QVERIFY(QFile::link(root + QStringLiteral("etc"), root + QStringLiteral("e")));
        Drovalinte window;
        prepare(window, QStringLiteral("Hard Disk"));
        window.targetdrive = root;
        window.targetpath = root + QStringLiteral("boot/");
        // Turns off the questions, so a file that stays does so by the hard-disk rules and not by
        // an answer.
        window.overwriteeverything = true;
        PromptAnswerer answerer({});
        // The first five fail: an existing host file, the same one through the link, and new names
        // in directories of the host's. The last four go in: docs is a directory the image brings,
        // boot/ and the root are the target's own places, and boot/vlnkern is the program's own
        // file, which may be replaced.
        const QStringList destnames{"etc/hostname", "e/hostname", "e/newfile", "etc/newfile", "boot/efi/x",
                                    "docs/hostname", "boot/hostname", "hostname", "boot/vlnkern"};
        // The same member is asked for under all nine names, so the lists repeat it with its 12
        // bytes, the length of "image's name". Only the destination differs between the cases.
        sizedfilelist members;
        for (int i = 0; i < destnames.size(); ++i) {
            members.paths << QStringLiteral("image/hostname");
            members.sizes << 12;
        }
        QCOMPARE(window.extractmany(iso, root, members, destnames),
                 (QStringList{"docs/hostname", "boot/hostname", "hostname", "boot/vlnkern"}));
        QCOMPARE(readall(root + QStringLiteral("etc/hostname")), QStringLiteral("host"));
        QCOMPARE(entries(root + QStringLiteral("etc")), QStringList{"hostname"});
        QVERIFY(entries(root + QStringLiteral("boot/efi")).isEmpty());
        QCOMPARE(readall(root + QStringLiteral("boot/vlnkern")), QStringLiteral("image's name"));
        // Only directories that this extraction made are recorded. boot and etc were there before
        // and must not be counted as the image's.
        QCOMPARE(window.createdimagedirs, QStringList{"docs"});
        QVERIFY(answerer.titles.isEmpty());
    }

    // A symbolic link of the image becomes a link on the target that stays
    // inside it (one that would lead out is not made, and the members below
    // its name go into a directory of that name); members written through a
    // link are recorded where they landed.
    void imagelinks()
    {
        const QString tar = scratch.filePath(QStringLiteral("links.tar"));
        const auto file = [](const char *name) {
            return testsupport::ArchiveMember{QLatin1String(name), "member " + QByteArray(name), {}};
        };
        const auto link = [](const char *name, const char *target) {
            return testsupport::ArchiveMember{QLatin1String(name), {}, QLatin1String(target)};
        };
        // The order matters: dists/stable is a link by the time its InRelease is placed, so that
        // file lands in dists/bookworm. "/dists/bookworm" is meant from the image's root, while
        // "../../../etc" leads out of the target.
        QVERIFY(testsupport::buildtar(tar, {file("dists/bookworm/Release"), link("dists/stable", "bookworm"),
                                            file("dists/stable/InRelease"), link("abs", "/dists/bookworm"),
                                            link("out", "../../../etc"), file("out/passwd")}));
        Drovalinte window;
        prepare(window);
        const QString root = work + QStringLiteral("drive/");
        QVERIFY(QDir().mkpath(root));
        window.targetdrive = root;
        const archivelisting listing = window.listarchive(tar);
        // The result names real places: InRelease appears under bookworm, and the link "out" is
        // missing because it was not made, while out/passwd is there as an ordinary file.
        QCOMPARE(window.extractmany(tar, root, listing.files, listing.files.paths),
                 (QStringList{"dists/bookworm/Release", "dists/stable", "dists/bookworm/InRelease", "abs",
                              "out/passwd"}));
        QCOMPARE(placement::linkcontent(root + QStringLiteral("dists/stable")), QStringLiteral("bookworm"));
        // The absolute target has become a relative one. Left as it was, the link would point into
        // the running system's root instead of the drive.
        QCOMPARE(placement::linkcontent(root + QStringLiteral("abs")), QStringLiteral("dists/bookworm"));
        QCOMPARE(readall(root + QStringLiteral("abs/InRelease")), QStringLiteral("member dists/stable/InRelease"));
        // isDir follows links and would also be true for a link to a directory, so the next check
        // has to rule a link out.
        QVERIFY(QFileInfo(root + QStringLiteral("out")).isDir());
        QVERIFY(!QFileInfo(root + QStringLiteral("out")).isSymLink());
        QCOMPARE(sorted(entries(root)), (QStringList{"abs", "dists", "out"}));
    }

    // Members that would land beside or above the destination are refused on
    // both install types, and are missing from the result.
    void nothingoutsidedestination_data()
    {
        QTest::addColumn<QString>("installtype");
        QTest::newRow("USB Drive") << QStringLiteral("USB Drive");
        QTest::newRow("Hard Disk") << QStringLiteral("Hard Disk");
    }

    void nothingoutsidedestination()
    {
        QFETCH(QString, installtype);
        const QString zip = makezip(QStringLiteral("evil%1.zip").arg(installtype.size()),
                                    {"../../x", "/abs", "a/../../y", "ok/fine", "ok/../../z"});
        QVERIFY(!zip.isEmpty());
        Drovalinte window;
        prepare(window, installtype);
        // The target lies three levels below work, so a name that climbs two levels, such as
        // ../../x, would land at one/x, still inside the scratch directory where the test can look
        // for it.
        const QString prefix = work + QStringLiteral("one/two/target/");
        QVERIFY(QDir().mkpath(prefix));
        window.targetdrive = prefix;
        const archivelisting listing = window.listarchive(zip);
        // The listing reports the names as they are stored; refusing them is left to the
        // extraction.
        QCOMPARE(listing.files.paths, (QStringList{"../../x", "/abs", "a/../../y", "ok/fine", "ok/../../z"}));

        const QStringList extracted = window.extractmany(zip, prefix, listing.files, listing.files.paths);
        // One good member among the bad ones is still extracted, so a refused name does not end
        // the whole run.
        QCOMPARE(extracted, QStringList{"ok/fine"});
        QCOMPARE(readall(prefix + QStringLiteral("ok/fine")), QStringLiteral("member ok/fine\n"));
        // The last path covers "/abs" being written below the target with its slash dropped; that
        // is not wanted either.
        for (const char *outside : {"x", "y", "z", "abs", "one/x", "one/y", "one/z", "one/two/x", "one/two/z",
                                    "one/two/target/abs"})
            QVERIFY2(!QFileInfo::exists(work + QLatin1String(outside)), outside);
        // The destination is a plain name inside the target, so here it is the member's own name
        // that gets the request refused.
        QVERIFY(!window.extractone(QStringLiteral("../../x"), prefix + QStringLiteral("vlnkern"), zip));
        QVERIFY(!QFileInfo::exists(prefix + QStringLiteral("vlnkern")));
    }

    // A symbolic link already on the target cannot lead a member's
    // destination out of it.
    void nowritethroughlinkontarget()
    {
        const QString iso = makeiso(QStringLiteral("linked"), {{"d/f", "through the link"}, {"e/f", "fine"}});
        QVERIFY(!iso.isEmpty());
        Drovalinte window;
        prepare(window);
        const QString prefix = work + QStringLiteral("target/");
        QVERIFY(QDir().mkpath(work + QStringLiteral("outside")));
        QVERIFY(QDir().mkpath(prefix + QStringLiteral("e")));
        // The target's d leads to a directory beside it. "d/f" looks confined as text, and only
        // the place it resolves to shows that it would leave the target.
        QVERIFY(QFile::link(work + QStringLiteral("outside"), prefix + QStringLiteral("d")));
        const archivelisting listing = window.listarchive(iso);

        // e is a real directory, so e/f goes in and shows that the link alone is what stops d/f.
        QCOMPARE(window.extractmany(iso, prefix, listing.files, listing.files.paths), QStringList{"e/f"});
        QVERIFY(!QFileInfo::exists(work + QStringLiteral("outside/f")));
    }

    // When 7-Zip produces nothing, or fails, the extraction says so, also
    // where the produced and wanted names are the same.
    void failedextraction_data()
    {
        // The rows vary the cause and whether the destination bears the member's name, since a
        // result that is checked by its name alone could be mistaken in the second case.
        // /bin/false starts properly, prints nothing and ends with status 1.
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("destname");
        QTest::newRow("no such member, same name") << QString() << "nothere" << "nothere";
        QTest::newRow("no such member, renamed") << QString() << "nothere" << "vlnkern";
        QTest::newRow("missing 7-Zip, same name") << "/nonexistent/7z" << "@x" << "@x";
        QTest::newRow("missing 7-Zip, renamed") << "/nonexistent/7z" << "@x" << "vlnkern";
        QTest::newRow("7-Zip fails") << "/bin/false" << "@x" << "@x";
    }

    void failedextraction()
    {
        QFETCH(QString, tool);
        QFETCH(QString, member);
        QFETCH(QString, destname);
        Drovalinte window;
        prepare(window, QStringLiteral("USB Drive"), tool);
        QVERIFY(!window.extractone(member, work + destname, specialiso));
        // Beyond the missing file, nothing temporary may remain after a failure.
        QVERIFY(entries(work).isEmpty());
    }

    // Only the destination is asked about; a file that merely bears 7-Zip's
    // own name for the member beside it is never touched.  A No keeps the
    // file and fails the member.
    void overwriteprompts_data()
    {
        // besideafter is the content of the file that has 7-Zip's name for the member, wantedafter
        // that of the destination. In the rows with the same name both are one file, so both
        // columns agree.
        QTest::addColumn<bool>("renamed");
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<bool>("extracted");
        QTest::addColumn<QString>("besideafter");
        QTest::addColumn<QString>("wantedafter");
        using B = QMessageBox;
        const QString old = QStringLiteral("old");
        const QString fresh = QStringLiteral("content of @x");
        QTest::newRow("renamed, No") << true << B::No << false << old << old;
        // The case in which a careless extraction would do harm: the destination is replaced,
        // while the @x beside it keeps its old content.
        QTest::newRow("renamed, Yes") << true << B::Yes << true << old << fresh;
        QTest::newRow("same name, Yes") << false << B::Yes << true << fresh << fresh;
        QTest::newRow("same name, No") << false << B::No << false << old << old;
    }

    void overwriteprompts()
    {
        QFETCH(bool, renamed);
        QFETCH(QMessageBox::StandardButton, answer);
        Drovalinte window;
        prepare(window);
        const QString beside = work + QStringLiteral("@x");
        const QString wanted = work + (renamed ? QStringLiteral("vlnkern") : QStringLiteral("@x"));
        QVERIFY(testsupport::writetreefile(work, QStringLiteral("@x"), "old"));
        // Without renaming this writes the same file a second time; with renaming it makes the
        // second old file.
        QVERIFY(testsupport::writetreefile(work, QFileInfo(wanted).fileName(), "old"));
        PromptAnswerer answerer({answer});

        QTEST(window.extractone(QStringLiteral("@x"), wanted, specialiso), "extracted");
        // Exactly one question, and it names the destination. In the renamed rows a question about
        // @x would add a title and fail here.
        QCOMPARE(answerer.titles, QStringList{QStringLiteral("%1 exists, overwrite?").arg(wanted)});
        QTEST(readall(beside), "besideafter");
        QTEST(readall(wanted), "wantedafter");
        const QStringList left = renamed ? QStringList{"@x", "vlnkern"} : QStringList{"@x"};
        QCOMPARE(sorted(entries(work)), left);
    }

    void yestoallasksnomore()
    {
        Drovalinte window;
        prepare(window);
        for (const QString &name : {QStringLiteral("@x"), QStringLiteral("q?")})
            QVERIFY(testsupport::writetreefile(work, name, "old"));
        // One answer for two existing files: it sets overwriteeverything in the window, and the
        // second call has to honour that without asking again.
        PromptAnswerer answerer({QMessageBox::YesToAll});
        QVERIFY(window.extractone(QStringLiteral("@x"), work + QStringLiteral("@x"), specialiso));
        QVERIFY(window.overwriteeverything);
        QVERIFY(window.extractone(QStringLiteral("q?"), work + QStringLiteral("q?"), specialiso));
        QCOMPARE(answerer.titles.size(), 1);
        QCOMPARE(readall(work + QStringLiteral("q?")), QStringLiteral("content of q?"));
    }

    // The progress lines while a member is handled, the result and the page
    // left clean afterwards.
    void extractmanyprogress()
    {
        const QString iso = makeiso(QStringLiteral("three"), {{"top/a", "aa"}, {"top/dir/b", "bb"},
                                                              {"top/boot/grub/c", "cc"}});
        QVERIFY(!iso.isEmpty());
        Drovalinte window;
        prepare(window, QStringLiteral("Hard Disk"));
        window.targetdrive = work;
        // Makes work the target's own directory as well, which is what lets vlnkern count as the
        // program's file on a hard disk.
        window.targetpath = work;
        const archivelisting listing = window.listarchive(iso);
        // The destination names are matched to the members by position, so the listing's order is
        // checked first: top/boot/grub/c is second and goes with boot/grub/c, and top/dir/b
        // becomes vlnkern.
        QCOMPARE(listing.files.paths, (QStringList{"top/a", "top/boot/grub/c", "top/dir/b"}));
        // The program's own kernel file may be replaced, after the question.
        const QStringList destnames{"a", "boot/grub/c", "vlnkern"};
        QVERIFY(testsupport::writetreefile(work, QStringLiteral("vlnkern"), "old"));
        QStringList seen;
        PromptAnswerer answerer({QMessageBox::Yes});
        // The question comes up in the middle of the work, so the page is copied at that moment;
        // once extractmany returns it has been cleared.
        answerer.onprompt = [&](QMessageBox *) {
            seen = QStringList{window.pdesc5->text(), window.pdesc4->text(), window.pdesc3->text(),
                               window.pdesc2->text(), window.pdesc1->text(),
                               QStringLiteral("%1/%2").arg(window.tprogress->value()).arg(window.tprogress->maximum())};
        };

        QCOMPARE(window.extractmany(iso, work, listing.files, destnames), (QStringList{"a", "vlnkern"}));
        // Two members lie before this one, so the line says 2 of 3 and the bar stands at 2,
        // although the second was refused as a GRUB file: the count is of members dealt with, not
        // of files written.
        QCOMPARE(seen, (QStringList{"Extracting files, please wait...", "<b>Archive:</b> " + iso,
                                    "<b>Source:</b> top/dir/b (2 B)", "<b>Destination:</b> " + work + "vlnkern",
                                    "<b>Extracted:</b> 2 of 3 files", "2/3"}));
        QCOMPARE(readall(work + QStringLiteral("vlnkern")), QStringLiteral("bb"));
        QVERIFY(!QFileInfo::exists(work + QStringLiteral("boot/grub/c")));
        for (QLabel *line : {window.pdesc5, window.pdesc4, window.pdesc3, window.pdesc2, window.pdesc1})
            QVERIFY(line->text().isEmpty());
        QCOMPARE(window.tprogress->value(), 0);
    }

    void extractmanyofnothing()
    {
        Drovalinte window;
        prepare(window);
        // Puts text on the page first, so the check that it is empty afterwards shows that even a
        // call without members clears it.
        window.pdesc1->setText(QStringLiteral("before"));
        QVERIFY(window.extractmany(specialiso, work, {}, {}).isEmpty());
        QVERIFY(window.pdesc1->text().isEmpty());
        QCOMPARE(window.tprogress->maximum(), 0);
    }

    // One 7-Zip run takes the whole batch out, and every question comes
    // before it: a No keeps that file, a Yes replaces the other.
    void batchasksfirst()
    {
        static const QString iso = makeiso(QStringLiteral("batch"), {{"d/fresh", "new fresh"}, {"d/keep", "new keep"},
                                                                     {"d/replace", "new replace"}, {"top", "new top"}});
        QVERIFY(!iso.isEmpty());
        const QString log = work + QStringLiteral("runs.log");
        const QString tool = testsupport::loggingtool(work + QStringLiteral("7z"), sevenzip, log);
        QVERIFY(!tool.isEmpty());
        Drovalinte window;
        prepare(window);
        // The image is listed with the plain 7z, and the logging tool is put in only afterwards,
        // so the log counts the extraction's runs and nothing else.
        const archivelisting listing = window.listarchive(iso);
        window.archivertool = tool;
        const QString root = work + QStringLiteral("drive/");
        QVERIFY(testsupport::writetreefile(root, QStringLiteral("d/keep"), "old keep"));
        QVERIFY(testsupport::writetreefile(root, QStringLiteral("d/replace"), "old replace"));
        window.targetdrive = root;
        // The answers are used in the order of the members: No for d/keep, Yes for d/replace.
        // d/fresh and top do not exist yet and take no answer.
        PromptAnswerer answerer({QMessageBox::No, QMessageBox::Yes});
        QList<int> runsatprompt;
        // Notes how often 7-Zip had been started when each question appeared; two zeros mean that
        // both were asked before any work began.
        answerer.onprompt = [&](QMessageBox *) { runsatprompt << testsupport::loggedruns(log); };

        QCOMPARE(window.extractmany(iso, root, listing.files, listing.files.paths),
                 (QStringList{"d/fresh", "d/replace", "top"}));
        QCOMPARE(answerer.titles, (QStringList{QStringLiteral("%1d/keep exists, overwrite?").arg(root),
                                               QStringLiteral("%1d/replace exists, overwrite?").arg(root)}));
        QCOMPARE(runsatprompt, (QList<int>{0, 0}));
        QCOMPARE(testsupport::loggedruns(log), 1);
        QCOMPARE(readall(root + QStringLiteral("d/keep")), QStringLiteral("old keep"));
        QCOMPARE(readall(root + QStringLiteral("d/replace")), QStringLiteral("new replace"));
        QCOMPARE(readall(root + QStringLiteral("d/fresh")), QStringLiteral("new fresh"));
        QCOMPARE(readall(root + QStringLiteral("top")), QStringLiteral("new top"));
        QCOMPARE(sorted(entries(root)), (QStringList{"d", "top"}));
        QCOMPARE(sorted(entries(root + QStringLiteral("d"))), (QStringList{"fresh", "keep", "replace"}));
        // A file kept by a No is the user's choice, so it is missing from the result but is not
        // recorded as a failed step.
        QVERIFY(window.failedsteps.isEmpty());
    }

    // Members whose destination is not their own name (a top directory
    // dropped, a link on the way) go through a staging directory and are
    // renamed into place; nothing of it is left.
    void batchrenamesintoplace()
    {
        static const QString iso = makeiso(QStringLiteral("renamed"), {{"top/a", "aa"}, {"top/sub/b", "bb"}});
        QVERIFY(!iso.isEmpty());
        Drovalinte window;
        prepare(window);
        const QString root = work + QStringLiteral("drive/");
        // sub is a link to real, both inside the drive, so writing through it is allowed. The
        // result reports sub/b as real/b.
        QVERIFY(QDir().mkpath(root + QStringLiteral("real")));
        QVERIFY(QFile::link(QStringLiteral("real"), root + QStringLiteral("sub")));
        window.targetdrive = root;
        const archivelisting listing = window.listarchive(iso);
        QCOMPARE(window.extractmany(iso, root, listing.files, {"a", "sub/b"}), (QStringList{"a", "real/b"}));
        QCOMPARE(readall(root + QStringLiteral("a")), QStringLiteral("aa"));
        QCOMPARE(readall(root + QStringLiteral("real/b")), QStringLiteral("bb"));
        // The listing of the drive's root shows both that the staging directory is gone and that
        // the link sub is still there.
        QCOMPARE(sorted(entries(root)), (QStringList{"a", "real", "sub"}));
        QCOMPARE(entries(root + QStringLiteral("real")), QStringList{"b"});
    }

    // While a batch runs, the page follows 7-Zip's progress: the member
    // being written and the bar within it.
    void batchprogresspage()
    {
        static const QString iso = makeiso(QStringLiteral("slow"), {{"big/a", QByteArray(300 << 10, 'a')},
                                                                    {"big/b", QByteArray(300 << 10, 'b')}});
        QVERIFY(!iso.isEmpty());
        // A 7-Zip that reports two steps slowly before it does the work; like
        // 7-Zip it ends a step's text when it draws the next.
        const QString tool = testsupport::loggingtool(
            work + QStringLiteral("7z"), sevenzip, work + QStringLiteral("runs.log"),
            "printf '  0%%\\b\\b\\b\\b 25%% - big/a'; sleep 0.6; printf '\\b\\b\\b\\b 75%% 1 - big/b'; sleep 0.6; "
            "printf '\\b\\b\\b\\b'; sleep 0.4");
        QVERIFY(!tool.isEmpty());
        Drovalinte window;
        prepare(window);
        const archivelisting listing = window.listarchive(iso);
        // Set after the listing for the same reason as in batchasksfirst, and because the tool's
        // made-up progress text would be mixed into the listing's output.
        window.archivertool = tool;
        window.targetdrive = work;
        QStringList seen;
        QTimer look;
        // Relies on extractmany letting timers run while 7-Zip works. The page is looked at every
        // 50 ms and noted when it has changed; each step lasts 0.6 seconds, so it is seen several
        // times over.
        connect(&look, &QTimer::timeout, [&] {
            const QString now = QStringLiteral("%1 | %2 | %3/%4").arg(window.pdesc3->text(), window.pdesc1->text())
                                    .arg(window.tprogress->value()).arg(window.tprogress->maximum());
            if (seen.isEmpty() || seen.last() != now)
                seen << now;
        });
        look.start(50);
        QCOMPARE(window.extractmany(iso, work, listing.files, listing.files.paths), (QStringList{"big/a", "big/b"}));
        look.stop();
        // 25% of 600 KiB is half of a; 75% is half of b.
        QVERIFY2(seen.contains("<b>Source:</b> big/a (300 KB) | <b>Extracted:</b> 0 of 2 files | 500/2000"),
                 qPrintable(seen.join('\n')));
        // The bar has 1000 units per file, 2000 here. 75% of 614400 bytes is 460800; less the
        // 307200 of big/a leaves 153600, half of big/b, so the bar stands at 1000 + 500.
        QVERIFY2(seen.contains("<b>Source:</b> big/b (300 KB) | <b>Extracted:</b> 1 of 2 files | 1500/2000"),
                 qPrintable(seen.join('\n')));
        QCOMPARE(readall(work + QStringLiteral("big/b")), QString(300 << 10, QLatin1Char('b')));
    }

    // A batch that runs the target full fails and says so; what fits is
    // written whole, and no part of a file is left.
    void batchfillstarget()
    {
        // Four files of 400 KiB make 1600 KiB for a file system of 1 MiB, so two can fit and not
        // all four. Each is filled with the digit of its name, which lets a file cut short or
        // mixed up be recognised.
        Files files;
        for (char c : {'1', '2', '3', '4'})
            files.insert(QStringLiteral("part%1").arg(c), QByteArray(400 << 10, c));
        static const QString iso = makeiso(QStringLiteral("fill"), files);
        QVERIFY(!iso.isEmpty());
        const QString target = work + QStringLiteral("small");
        QVERIFY(testsupport::mountTmpfs(target, QStringLiteral("1m")));
        Drovalinte window;
        prepare(window);
        window.targetdrive = target + QLatin1Char('/');
        PromptAnswerer answerer({QMessageBox::NoToAll});
        const archivelisting listing = window.listarchive(iso);

        const QStringList written = window.extractmany(iso, window.targetdrive, listing.files, listing.files.paths);
        // Several members fail, but the user is asked once for the whole batch.
        QCOMPARE(answerer.titles,
                 QStringList{QStringLiteral("%1 is out of space, abort installation?").arg(target)});
        // The exact number is left open, as it depends on how much room the file system has for
        // data; at least one must fit and at least one must fail.
        QVERIFY2(!written.isEmpty() && written.size() < 4, qPrintable(written.join(' ')));
        // The files on the target and those in the result have to be the same, so a partly written
        // file can neither stay behind nor be reported as done.
        QCOMPARE(sorted(entries(target)), sorted(written));
        for (const QString &name : written)
            QCOMPARE(testsupport::readfile(target + QLatin1Char('/') + name), QByteArray(400 << 10, name.back().toLatin1()));
        // The batch leaves one entry for all its failed members, with their number in it: with two
        // files written it says "2 of 4 could not be written".
        QCOMPARE(window.failedsteps.size(), 1);
        QVERIFY2(window.failedsteps.first().contains(QStringLiteral("%1 of 4 could not be written").arg(4 - written.size())),
                 qPrintable(window.failedsteps.first()));
        // A directory with a file system mounted on it cannot be deleted, so it is unmounted
        // before scratch is cleaned up.
        testsupport::run(QStringLiteral("umount"), {target});
    }

    // On a full target the member fails, the out-of-space prompt comes, and
    // the piece 7-Zip managed to write is not left behind.
    void outofspace_data()
    {
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::newRow("No") << QMessageBox::No;
        QTest::newRow("No to All") << QMessageBox::NoToAll;
    }

    void outofspace()
    {
        QFETCH(QMessageBox::StandardButton, answer);
        // 3 MiB against a target of 1 MiB, so 7-Zip is sure to run out of room in the middle of
        // the file. The one-byte member is for the second half of the test.
        static const QString iso = makeiso(QStringLiteral("big"), {{"big.img", QByteArray(3 << 20, 'z')},
                                                                   {"small", "s"}});
        QVERIFY(!iso.isEmpty());
        const QString target = work + QStringLiteral("small");
        QVERIFY(testsupport::mountTmpfs(target, QStringLiteral("1m")));
        Drovalinte window;
        prepare(window);
        PromptAnswerer answerer({answer});

        QVERIFY(!window.extractone(QStringLiteral("big.img"), target + QStringLiteral("/vlninit"), iso));
        QCOMPARE(answerer.titles,
                 QStringList{QStringLiteral("%1 is out of space, abort installation?").arg(target)});
        QVERIFY(QDir(target).entryList(QDir::Files).isEmpty());
        // No applies to this one question; only No to All sets the flag in the window.
        QCOMPARE(window.skipspacechecks, answer == QMessageBox::NoToAll);

        // With room again, a small member goes in and nothing is asked.
        QVERIFY(window.extractone(QStringLiteral("small"), target + QStringLiteral("/small"), iso));
        // Still the one title from big.img. The small file could go in because the piece of the
        // big one had been removed and its room was free again.
        QCOMPARE(answerer.titles.size(), 1);
        testsupport::run(QStringLiteral("umount"), {target});
    }

    // An ext4 file system keeps blocks back that no file data may use: it is
    // full with some kilobytes still free, and 7-Zip's "no space left" is
    // what tells.
    void outofspaceonext()
    {
        static const QString iso = makeiso(QStringLiteral("bigext"), {{"big.img", QByteArray(3 << 20, 'z')}});
        QVERIFY(!iso.isEmpty());
        const QString target = work + QStringLiteral("ext");
        // The 3 MiB file cannot fit into 3 MiB, as the file system's own tables take a share. The
        // options keep that share small: blocks of 1 KiB, few inodes, nothing reserved for root
        // and no journal.
        const QString loop = testsupport::mountextimage(work + QStringLiteral("ext.img"), QStringLiteral("3M"), target,
                                                        {"-b", "1024", "-N", "64", "-m", "0", "-O", "^has_journal"});
        QVERIFY(!loop.isEmpty());
        Drovalinte window;
        prepare(window);
        PromptAnswerer answerer({QMessageBox::No});
        // The result and the directory's entries are stored and the image is unmounted before the
        // first check, because a failing check would leave the function with the file system still
        // mounted.
        const bool extracted = window.extractone(QStringLiteral("big.img"), target + QStringLiteral("/vlninit"), iso);
        // Hidden files and directories are included, so a leftover under any name would show.
        // lost+found is there from the making of the file system.
        const QStringList left = QDir(target).entryList(QDir::Files | QDir::Hidden | QDir::Dirs | QDir::NoDotAndDotDot);
        testsupport::unmountextimage(loop, target);
        QVERIFY(!extracted);
        QCOMPARE(answerer.titles, QStringList{QStringLiteral("%1 is out of space, abort installation?").arg(target)});
        QCOMPARE(left, QStringList{"lost+found"});
        QVERIFY2(window.extractfailure.contains(QLatin1String("7z ended with status 2")), qPrintable(window.extractfailure));
    }
};

DROVALINTE_TEST_MAIN(tst_archive, testsupport::PrivateMounts)
#include "tst_archive.moc"

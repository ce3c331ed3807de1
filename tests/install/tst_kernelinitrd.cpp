// Kernel and initrd location: the rules as tables over synthetic listings,
// and the window's location and extraction on a real image whose files sit
// at the edges of the size windows.
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "app/drovalinte.h"
#include "install/kernelinitrd.h"
#include "support/isoimage.h"
#include "support/testsupport.h"

using namespace kernelinitrd;

namespace {

// 2 MiB is 2097152 bytes, well inside the accepted kernel sizes 614401 to 20971519, so rows built
// with it are decided by name and order, not by size.
const quint64 kernelsize = 2 * 1024 * 1024;
// 8 MiB is 8388608 bytes and would pass the kernel limits as well, so size alone does not tell an
// initrd from a kernel in these rows; the names have to.
const quint64 initrdsize = 8 * 1024 * 1024;

// A listing from "path=size" texts.
sizedfilelist listing(const QStringList &entries)
{
    sizedfilelist files;
    for (const QString &entry : entries) {
        // Splits at the last equals sign, so a path that holds one stays whole: "a=b=5" gives the
        // path "a=b" and the size 5.
        const qsizetype equals = entry.lastIndexOf(QLatin1Char('='));
        // The two lists run in parallel: a path and its size share an index, so an entry has to be
        // appended to both.
        files.paths.append(entry.left(equals));
        files.sizes.append(entry.mid(equals + 1).toULongLong());
    }
    return files;
}

QString sized(const QString &path, quint64 size)
{
    // The arg() calls are chained, so a path that itself held "%2" would have that filled with the
    // size too. Paths given here must be free of place markers.
    return QStringLiteral("%1=%2").arg(path).arg(size);
}

} // namespace

// Table rows test the pattern lists and the choosing functions on made-up listings, without an
// image. The later tests drive a Drovalinte window: first its status label and its failures, then
// a complete run of listing, locating and extracting on an ISO built for the purpose.
class tst_kernelinitrd : public QObject
{
    Q_OBJECT

private slots:
    // Pins the length of each list, so an entry lost or added by accident shows up here. A
    // deliberate change to a list needs its number changed as well.
    void patternlists()
    {
        QCOMPARE(ignoredfilepatterns.size(), 46);
        QCOMPARE(initrdfilepatterns.size(), 2);
        QCOMPARE(kernelfilepatterns.size(), 1);
        QCOMPARE(kernelcandidatenames.size(), 16);
        QCOMPARE(initrdcandidatenames.size(), 31);
        // An invalid QRegularExpression never matches, so a mistyped pattern would quietly stop
        // filtering; the message names the pattern at fault.
        for (const QRegularExpression &pattern : ignoredfilepatterns + initrdfilepatterns + kernelfilepatterns)
            QVERIFY2(pattern.isValid(), qPrintable(pattern.pattern()));
    }

    void ignoredpatternsmatch_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("ignored");
        QTest::newRow("isolinux.bin") << "isolinux/ISOLINUX.BIN" << true;
        QTest::newRow("System.map anywhere") << "boot/System.map-2.6.32" << true;
        // This row and the next belong together: the plus repeats the 6 before it, so
        // "memtest866.bin" matches while the name with a real plus sign does not.
        QTest::newRow("memtest86+ is a repeat, not a plus") << "boot/memtest86+.bin" << false;
        QTest::newRow("memtest866.bin") << "boot/memtest866.bin" << true;
        QTest::newRow("dot is any character") << "boot/splashxpng" << true;
        QTest::newRow("anchored at the end") << "boot/readme.txt.gz" << false;
        // An ordinary $ also matches just before a final line feed. This row demands the stricter
        // end, where the line feed counts as part of the name.
        QTest::newRow("a final line feed is no end") << "notes.txt\n" << false;
        QTest::newRow("kernel") << "casper/vmlinuz" << false;
    }

    // Tries the patterns independently on one path, without the rule that spares the last file. It
    // shows what is matched, not what a search finally drops; progressiveexclusion() covers that.
    void ignoredpatternsmatch()
    {
        QFETCH(QString, path);
        bool matched = false;
        for (const QRegularExpression &pattern : ignoredfilepatterns)
            matched = matched || pattern.match(path).hasMatch();
        QTEST(matched, "ignored");
    }

    // Patterns are applied in turn to what the earlier ones left. One that would empty the list is
    // passed over, and a single remaining entry is final, so a list that starts with entries never
    // ends empty.
    void progressiveexclusion_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("patterns");
        QTest::addColumn<QStringList>("survivors");
        QTest::newRow("empty list") << QStringList{} << QStringList{"a"} << QStringList{};
        QTest::newRow("no patterns") << QStringList{"x.txt", "y"} << QStringList{} << QStringList{"x.txt", "y"};
        QTest::newRow("one entry is kept") << QStringList{"x.txt"} << QStringList{".txt$"} << QStringList{"x.txt"};
        // ".txt$" matches both names and is skipped; "b" then removes b.txt, which leaves a.txt. A
        // skipped pattern does not end the run.
        QTest::newRow("a pattern that would take all is skipped")
            << QStringList{"a.txt", "b.txt"} << QStringList{".txt$", "b"} << QStringList{"a.txt"};
        // ".txt$" removes a.txt, and b.md5 then stays although ".md5$" matches it.
        QTest::newRow("stops once one is left")
            << QStringList{"a.txt", "b.md5"} << QStringList{".txt$", ".md5$"} << QStringList{"b.md5"};
        QTest::newRow("order of the input kept")
            << QStringList{"z", "y.png", "x"} << QStringList{".png$"} << QStringList{"z", "x"};
        QTest::newRow("case ignored") << QStringList{"A.PNG", "b"} << QStringList{".png$"} << QStringList{"b"};
    }

    void progressiveexclusion()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, patterns);
        QFETCH(QStringList, survivors);
        QCOMPARE(filteroutlist(files, initpatternlists(patterns)), survivors);
        // The short form must agree with the first survivor of the full one. For an empty list
        // value(0) gives an empty string, so no entry means an empty result and not an index
        // error.
        QCOMPARE(filteroutlistfirst(files, initpatternlists(patterns)), survivors.value(0));
    }

    // Both size limits are exclusive: 614400 and 20971520 are refused, while 614401 and 20971519
    // pass. Among files of fitting size the ignore patterns thin the list first, then the
    // candidate names pick from what is left.
    void kernelchoice_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("kernel");
        QTest::newRow("614400 is too small") << QStringList{sized("vmlinuz", 614400)} << QString();
        QTest::newRow("614401 is a kernel") << QStringList{sized("vmlinuz", 614401)} << "vmlinuz";
        QTest::newRow("20971519 is a kernel") << QStringList{sized("vmlinuz", 20971519)} << "vmlinuz";
        QTest::newRow("20971520 is too large") << QStringList{sized("vmlinuz", 20971520)} << QString();
        // "linux" comes first in the listing, yet "vmlinuz" wins: a better candidate name is
        // looked for in the whole list before the next name gets its turn.
        QTest::newRow("names decide before order")
            << QStringList{sized("isolinux/linux", kernelsize), sized("casper/vmlinuz", kernelsize)}
            << "casper/vmlinuz";
        // Both files fit the same candidate name, so the listing order settles it; nothing is
        // sorted by path or by number.
        QTest::newRow("order decides within a name")
            << QStringList{sized("b/vmlinuz1", kernelsize), sized("a/vmlinuz0", kernelsize)} << "b/vmlinuz1";
        QTest::newRow("only the base name counts")
            << QStringList{sized("vmlinuz/image", kernelsize), sized("boot/linux", kernelsize)} << "boot/linux";
        QTest::newRow("name ignoring case") << QStringList{sized("BOOT/VMLINUZ", kernelsize)} << "BOOT/VMLINUZ";
        // isolinux.bin is on the ignore list, but as the single entry it is spared, and its base
        // name contains "linux", which is enough to be chosen.
        QTest::newRow("a lone kernel-sized file survives every pattern")
            << QStringList{sized("isolinux/isolinux.bin", kernelsize)} << "isolinux/isolinux.bin";
        // Surviving the filter is not enough: without a candidate name in the base name the answer
        // is empty, not the last remaining file.
        QTest::newRow("a lone file without a candidate name")
            << QStringList{sized("boot/image.bin", kernelsize)} << QString();
        QTest::newRow("ignored files go while one is left")
            << QStringList{sized("boot/linux.txt", kernelsize), sized("boot/linux", kernelsize)} << "boot/linux";
        // The .txt pattern would take both files and is skipped. The System.map pattern then
        // removes the first, so b/linux.txt wins although "vmlinuz" is the better name.
        QTest::newRow("all .txt: the pattern is skipped, later ones apply")
            << QStringList{sized("a/vmlinuz-system.map.txt", kernelsize), sized("b/linux.txt", kernelsize)}
            << "b/linux.txt";
        // The initrd patterns act as further exclusions here. They follow the same sparing rule,
        // which is why the next row, with this file alone, still returns it.
        QTest::newRow("initrd names ruled out of the kernel search")
            << QStringList{sized("a/kernel-initrd.gz", kernelsize), sized("b/linux", kernelsize)} << "b/linux";
        QTest::newRow("unless nothing else is left")
            << QStringList{sized("a/kernel-initrd.gz", kernelsize)} << "a/kernel-initrd.gz";
        QTest::newRow("nothing listed") << QStringList{} << QString();
    }

    void kernelchoice()
    {
        QFETCH(QStringList, files);
        QTEST(choosekernel(listing(files)), "kernel");
    }

    // The lower limit is inclusive here, unlike the kernel's: 128000 passes and 127999 does not.
    // The upper limit stays exclusive, so 314572799 is the largest size accepted.
    void initrdchoice_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("initrd");
        QTest::newRow("127999 is too small") << QStringList{sized("initrd.gz", 127999)} << QString();
        QTest::newRow("128000 is an initrd") << QStringList{sized("initrd.gz", 128000)} << "initrd.gz";
        QTest::newRow("314572799 is an initrd") << QStringList{sized("initrd.gz", 314572799)} << "initrd.gz";
        QTest::newRow("314572800 is too large") << QStringList{sized("initrd.gz", 314572800)} << QString();
        QTest::newRow("initrd.lz before initrd.gz")
            << QStringList{sized("a/initrd.gz", initrdsize), sized("b/initrd.lz", initrdsize)} << "b/initrd.lz";
        QTest::newRow("ram qualifies ramdisk")
            << QStringList{sized("boot/ramdisk", initrdsize)} << "boot/ramdisk";
        // misc.gz is listed first but fits just the general ".gz", while root.gz fits a name that
        // ranks before it. In the next row no earlier name fits, so ".gz" decides.
        QTest::newRow(".gz only after the names before it")
            << QStringList{sized("a/misc.gz", initrdsize), sized("b/root.gz", initrdsize)} << "b/root.gz";
        QTest::newRow(".gz when nothing earlier fits")
            << QStringList{sized("a/misc.gz", initrdsize), sized("b/other", initrdsize)} << "a/misc.gz";
        QTest::newRow("kernel names ruled out of the initrd search")
            << QStringList{sized("boot/initrd-bzImage", initrdsize), sized("boot/ramdisk", initrdsize)}
            << "boot/ramdisk";
        QTest::newRow("a lone bzImage is kept")
            << QStringList{sized("boot/initrd-bzImage", initrdsize)} << "boot/initrd-bzImage";
        // 100 MiB is 104857600 bytes, five times the kernel's upper limit, and still below
        // 314572800.
        QTest::newRow("the kernel window is no limit")
            << QStringList{sized("big/initrd.img", 100 * 1024 * 1024)} << "big/initrd.img";
    }

    void initrdchoice()
    {
        QFETCH(QStringList, files);
        QTEST(chooseinitrd(listing(files)), "initrd");
    }

    // A menu path is compared with the end of each member path, and the result is the member's own
    // spelling with a slash in front. The first match in listing order wins.
    void menupath_data()
    {
        QTest::addColumn<QString>("menupath");
        QTest::addColumn<QStringList>("members");
        QTest::addColumn<QString>("found");
        const QStringList both{"boot/isolinux/vmlinuz", "isolinux/vmlinuz"};
        // The second member equals the menu path exactly, yet the first one listed is returned
        // because it ends with the same components.
        QTest::newRow("first match, normalised") << "/isolinux/vmlinuz" << both << "/boot/isolinux/vmlinuz";
        QTest::newRow("bare name") << "vmlinuz" << QStringList{"a/x", "casper/VMLINUZ", "b/vmlinuz"}
                                   << "/casper/VMLINUZ";
        // The ending must begin at a slash: "myisolinux/vmlinuz" ends with the right letters but
        // not with the right directory.
        QTest::newRow("component boundary") << "/isolinux/vmlinuz" << QStringList{"boot/myisolinux/vmlinuz"}
                                            << QString();
        QTest::newRow("trailing slash dropped") << "/boot/" << QStringList{"x/boot"} << "/x/boot";
        QTest::newRow("case ignored") << "/CASPER/Initrd.LZ" << QStringList{"casper/initrd.lz"}
                                      << "/casper/initrd.lz";
        QTest::newRow("no match") << "/live/vmlinuz" << both << QString();
        // Both members end in "/x"; the first falls to the System.map pattern, so the ignore list
        // also applies to paths named by a menu.
        QTest::newRow("ignored patterns rule earlier matches out")
            << "x" << QStringList{"system.map.d/x", "other/x"} << "/other/x";
        QTest::newRow("a dot in the menu path is a dot") << "/boot/a.b" << QStringList{"boot/axb"} << QString();
        QTest::newRow("pattern characters are text")
            << "/boot/memtest86+.bin" << QStringList{"boot/memtest86+.bin"} << "/boot/memtest86+.bin";
        // Read as a character class, "[x]" would pass over the first member and return boot/x, so
        // the menu path has to be escaped before matching.
        QTest::newRow("brackets are text") << "/boot/[x]" << QStringList{"boot/[x]", "boot/x"} << "/boot/[x]";
    }

    void menupath()
    {
        QFETCH(QString, menupath);
        QFETCH(QStringList, members);
        QTEST(locatefilepath(menupath, members), "found");
    }

    // The label keeps its "Locating" text after a find and is cleared when nothing fits, so no
    // stale message remains after a failed search or extraction.
    void statustexts()
    {
        Drovalinte window;
        QCOMPARE(window.locatekernel(QStringLiteral("/i.iso"), listing({sized("boot/vmlinuz", kernelsize)})),
                 QStringLiteral("boot/vmlinuz"));
        QCOMPARE(window.pdesc1->text(), QStringLiteral("Locating kernel file in /i.iso"));
        QCOMPARE(window.locateinitrd(QStringLiteral("/i.iso"), listing({sized("boot/initrd.gz", initrdsize)})),
                 QStringLiteral("boot/initrd.gz"));
        QCOMPARE(window.pdesc1->text(), QStringLiteral("Locating initrd file in /i.iso"));
        QVERIFY(window.locatekernel(QStringLiteral("/i.iso"), {}).isEmpty());
        QVERIFY(window.pdesc1->text().isEmpty());
        QVERIFY(!window.extractinitrd(QStringLiteral("/i.iso"), QStringLiteral("/nonexistent/vlninit"), {}));
        QVERIFY(window.pdesc1->text().isEmpty());
    }

    void saltimage()
    {
        Drovalinte window;
        window.issalt = true;
        QCOMPARE(saltmarker, QStringLiteral("*SaLT*"));
        // With the flag set, the answer is a fixed path: the perfectly good boot/vmlinuz in the
        // listing is passed over, and the empty listing below gives the same result.
        QCOMPARE(window.locatekernel(QStringLiteral("/s.iso"), listing({sized("boot/vmlinuz", kernelsize)})),
                 QStringLiteral("boot/grub2-linux.img"));
        QCOMPARE(window.locatekernel(QStringLiteral("/s.iso"), {}), QStringLiteral("boot/grub2-linux.img"));
        // A hard-disk install never takes it: its path holds "boot/grub".
        window.installtype = installkind::harddisk;
        window.archivertool = QStringLiteral("/nonexistent/7z");
        QVERIFY(!window.extractkernel(QStringLiteral("/s.iso"), QStringLiteral("/nonexistent/vlnkern"), {}));
        // The label is set before the copy is attempted, so it still names the source after the
        // failure.
        QCOMPARE(window.pdesc1->text(), QStringLiteral("Copying kernel file from boot/grub2-linux.img"));
    }

    // A real image with files on both sides of every size-window edge: the
    // listing reads their sizes exactly, and the right files come out under
    // the names the extraction step asks for.
    void realimage()
    {
        const QString sevenzip = QStandardPaths::findExecutable(QStringLiteral("7z"));
        // Missing tools fail the test instead of skipping it, so a run without them cannot pass
        // for a tested extraction.
        if (sevenzip.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("xorriso")).isEmpty())
            QFAIL("7z (p7zip-full) and xorriso are needed: scripts/setup.sh --tests installs them");
        QTemporaryDir scratch;
        const QString tree = scratch.filePath(QStringLiteral("tree"));
        // Listed first in each group is the best name just outside its window.
        const QList<QPair<QString, qint64>> edges{
            {"k/big/vmlinuz", 20971520},          {"k/fits/vmlinuz", 614401},
            {"k/max/vmlinux", 20971519},          {"k/small/vmlinuz", 614400},
            {"i/big/initrd.img.gz", 314572800},   {"i/max/initrd.lz", 314572799},
            {"i/min/initrd.img.gz", 128000},      {"i/small/initrd.img.gz", 127999}};
        for (const auto &[path, size] : edges)
            QVERIFY(testsupport::truncatedfile(tree, path, size));
        QVERIFY(testsupport::writetreefile(tree, QStringLiteral("isolinux/isolinux.cfg"), "default x\n"));
        const QString iso = scratch.filePath(QStringLiteral("edges.iso"));
        QVERIFY(testsupport::buildiso(tree, iso));

        Drovalinte window;
        window.archivertool = sevenzip;
        window.installtype = installkind::usb;
        const archivelisting image = window.listarchive(iso);
        // A missing path gives index -1, for which value() returns 0. No expected size is 0, so an
        // absent file fails the comparison instead of reading out of range.
        for (const auto &[path, size] : edges)
            QCOMPARE(image.files.sizes.value(image.files.paths.indexOf(path)), quint64(size));

        // Two kernel files fit by size, 614401 and 20971519 bytes; "vmlinuz" ranks above
        // "vmlinux". The initrd files are all too small or too large to compete.
        QCOMPARE(window.locatekernel(iso, image.files), QStringLiteral("k/fits/vmlinuz"));
        // The kernel files also lie within the initrd size limits, so here it is the names that
        // keep them out.
        QCOMPARE(window.locateinitrd(iso, image.files), QStringLiteral("i/min/initrd.img.gz"));
        // The trailing slash matters, since the file names are appended below as plain text.
        const QString target = scratch.filePath(QStringLiteral("target/"));
        QVERIFY(QDir().mkpath(target));
        QVERIFY(window.extractkernel(iso, target + QStringLiteral("vlnkern"), image.files));
        // The size identifies the source: of the files placed in the tree, just k/fits/vmlinuz has
        // 614401 bytes. In the same way 128000 below points to i/min/initrd.img.gz.
        QCOMPARE(QFileInfo(target + QStringLiteral("vlnkern")).size(), qint64(614401));
        QVERIFY(window.extractinitrd(iso, target + QStringLiteral("vlninit"), image.files));
        QCOMPARE(QFileInfo(target + QStringLiteral("vlninit")).size(), qint64(128000));
        // entryList() sorts by name, hence vlninit first. The exact list also shows that no file
        // was left behind under its original name.
        QCOMPARE(QDir(target).entryList(QDir::Files), (QStringList{"vlninit", "vlnkern"}));
    }
};

DROVALINTE_TEST_MAIN(tst_kernelinitrd, 0)
#include "tst_kernelinitrd.moc"

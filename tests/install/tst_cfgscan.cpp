// The scan of an image's boot configurations: the rules as tables, both
// scans over images in memory (configuration kinds, name order, a SaLT
// layout, a top directory, an include bomb), and over real ISO images
// through the window's 7-Zip line source (every kind of configuration, a
// hard-disk install, one 7-Zip run, labels left to the boot-loader step,
// huge files).
#include "bootcfgfixture.h"
#include "install/cfgscan.h"
#include "install/kernelinitrd.h"


using namespace bootcfgfixture;

namespace {

// Rows read kernel | initrd | title | parameters, the order in which the expected rows are
// written. Fields are trimmed, so spacing around the bars does not matter, and value() yields an
// empty string for a missing field. A fifth field would be ignored, so no title or parameter may
// contain a bar.
menuentrylists fromrows(const QStringList &table)
{
    menuentrylists entries;
    for (const QString &row : table) {
        const QStringList f = row.split(QLatin1Char('|'));
        entries.append(f.value(0).trimmed(), f.value(1).trimmed(), f.value(2).trimmed(), f.value(3).trimmed());
    }
    return entries;
}

// Listing names carry no leading slash, while menus and expected entries write /live/vmlinuz.
const QString live = QStringLiteral("live/vmlinuz");
const QString liveinitrd = QStringLiteral("live/initrd.img");

// An image with a GRUB legacy menu, an isolinux menu, a GRUB 2 menu and the
// environment block that the GRUB 2 menu takes its variables from.
filetable mixedfiles()
{
    // Two details carry the expectations. The second GRUB 2 entry repeats the isolinux title
    // "^Live system", so a merged list must not show its from-grub parameter. The first uses
    // ${distro} and ${kopts}, which get their values only from the environment block that
    // buildmixedimage() adds.
    return {
        {live, QStringLiteral("kernel")},
        {liveinitrd, QStringLiteral("initrd")},
        {QStringLiteral("boot/grub/menu.lst"),
         QStringLiteral("default 0\ntitle Legacy entry\nkernel /live/vmlinuz boot=live legacy-opts\n"
                        "initrd /live/initrd.img\n")},
        {QStringLiteral("isolinux/isolinux.cfg"),
         QStringLiteral("default vesamenu.c32\n"
                        "label live\n  menu label ^Live system\n  kernel /live/vmlinuz\n"
                        "  append initrd=/live/initrd.img boot=live components quiet\n"
                        "label failsafe\n  menu label Live (^failsafe)\n  kernel /live/vmlinuz\n"
                        "  append initrd=/live/initrd.img boot=live noapic\n")},
        {QStringLiteral("boot/grub/grub.cfg"),
         QStringLiteral("set timeout=5\n"
                        "menuentry \"${distro} graphical\" {\n  linux /live/vmlinuz boot=live ${kopts}\n"
                        "  initrd /live/initrd.img\n}\n"
                        "menuentry \"^Live system\" {\n  linux /live/vmlinuz from-grub\n}\n")},
    };
}

} // namespace

// Rule tests call the bootcfg functions directly, memory tests go through scanstate and
// memoryimage, and image tests build an ISO and scan it through a Drovalinte window. ISO images
// are built under work, which lives as long as the test object. Each image test gives its window a
// temporary directory of its own, so leftovers there can only come from that test.
class TestCfgScan : public QObject
{
    Q_OBJECT

    QTemporaryDir work;

    // The extra callback receives the path of the file tree and can add what the table cannot
    // express, such as a block written by a tool or very large files. Callers treat an empty
    // return value as a failed build and check it before scanning.
    QString image(const QString &name, const filetable &files, QStringList *listing,
                  const std::function<void(const QString &)> &extra = {})
    {
        return buildimage(work.path(), name, files, listing, extra);
    }

    // The image of mixedfiles(), with the environment block its GRUB 2 menu
    // takes distro and kopts from.
    QString buildmixedimage(QStringList *listing)
    {
        // With these values "${distro} graphical" becomes "Demo graphical" and "boot=live
        // ${kopts}" becomes "boot=live splash", which is what the USB row of mixedimage_data()
        // expects.
        return image(QStringLiteral("mixed"), mixedfiles(), listing, [](const QString &tree) {
            grubenv(tree + QStringLiteral("/boot/grub/grubenv"),
                    {QStringLiteral("distro=Demo"), QStringLiteral("kopts=splash")});
        });
    }

    // The files of a table given as path, content, path, content...
    static filetable table(const QVariantList &files)
    {
        // Test data columns hold a flat list because QVariantList needs no registration with Qt's
        // type system. The loop takes two items at a time and needs i + 1 to exist, so a path
        // without content at the end is dropped: three items give one file.
        filetable result;
        for (int i = 0; i + 1 < files.size(); i += 2)
            result.append({files.at(i).toString(), files.at(i + 1).toString()});
        return result;
    }

    // The menu names its files from /isolinux, although they lie below image-1.0. A scan must
    // therefore find /isolinux/vmlinuz as image-1.0/isolinux/vmlinuz, and can then keep or strip
    // the top directory.
    static filetable topdirfiles()
    {
        return {{"image-1.0/isolinux/isolinux.cfg",
                 "label t\nkernel /isolinux/vmlinuz\nappend initrd=/isolinux/initrd.gz quiet\n"},
                {"image-1.0/isolinux/vmlinuz", "k"},
                {"image-1.0/isolinux/initrd.gz", "i"}};
    }

    // The block is written by grub-editenv itself, so the scan meets the real format with its
    // header and padding rather than plain text. The directory is made first because the tool does
    // not create one.
    static void grubenv(const QString &path, const QStringList &assignments)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        testsupport::run(QStringLiteral("grub-editenv"), {path, QStringLiteral("create")});
        testsupport::run(QStringLiteral("grub-editenv"), QStringList{path, QStringLiteral("set")} + assignments);
    }

private slots:
    // Qt Test runs no test function when initTestCase() fails, so a missing work directory is
    // reported once rather than as a failure of every image build.
    void initTestCase() { QVERIFY(work.isValid()); }

    // The kind is stored as an int, so the enum needs no metatype declaration to travel through a
    // test data column.
    void kinds_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("kind");
        QTest::newRow("environment block") << "boot/grub/grubenv" << int(bootcfg::cfgkind::environmentblock);
        QTest::newRow("grub 2") << "boot/grub/grub.cfg" << int(bootcfg::cfgkind::grub2);
        // The directory outweighs the file name here: a syslinux.cfg below boot/grub counts as
        // GRUB 2. entries_data() shows the effect on the entries read from such a file.
        QTest::newRow("syslinux file under grub") << "boot/grub/syslinux.cfg" << int(bootcfg::cfgkind::grub2);
        QTest::newRow("isolinux") << "isolinux/isolinux.cfg" << int(bootcfg::cfgkind::syslinux);
        // This row and the next differ only in the case of the file name. One lower-case "grub" in
        // the path is enough for GRUB 2, while a path with GRUB in capitals alone falls through to
        // syslinux.
        QTest::newRow("case-sensitive") << "EFI/GRUB/grub.CFG" << int(bootcfg::cfgkind::grub2);
        QTest::newRow("upper case only") << "EFI/GRUB/GRUB.CFG" << int(bootcfg::cfgkind::syslinux);
    }
    void kinds()
    {
        QFETCH(QString, path);
        QFETCH(int, kind);
        QCOMPARE(int(bootcfg::kindofcfg(path)), kind);
    }

    void salt_data()
    {
        QTest::addColumn<QStringList>("listing");
        QTest::addColumn<bool>("salt");
        QTest::newRow("both") << QStringList{"boot/grub2-linux.img", "boot/grub/salt.env"} << true;
        // Both names are looked for as parts of a path and without regard to case, so a prefix
        // such as "salix/" or a suffix such as ".x" does not prevent a match.
        QTest::newRow("longer paths, other case")
            << QStringList{"salix/BOOT/grub2-linux.img.x", "x/boot/GRUB/salt.env"} << true;
        // Either file alone is not enough. An ordinary image may carry one of them, and taking it
        // for SaLT would skip its menus.
        QTest::newRow("kernel image alone") << QStringList{"boot/grub2-linux.img", "boot/grub/grub.cfg"} << false;
        QTest::newRow("environment alone") << QStringList{"boot/grub/salt.env"} << false;
    }
    void salt()
    {
        QFETCH(QStringList, listing);
        QFETCH(bool, salt);
        QCOMPARE(bootcfg::issaltlisting(listing), salt);
    }

    void matches()
    {
        // The name may stand anywhere in the path and in any case, and matches keep the order of
        // the listing. Hence "pxelinux.cfg" finds the file "default" inside a directory of that
        // name, and ".cfg" also takes in "a.cfgx".
        const QStringList listing{"isolinux/isolinux.cfg", "pxelinux.cfg/default", "boot/ISOLINUX.CFG", "a.cfgx"};
        QCOMPARE(bootcfg::cfgmatches(QStringLiteral("isolinux.cfg"), listing),
                 (QStringList{"isolinux/isolinux.cfg", "boot/ISOLINUX.CFG"}));
        QCOMPARE(bootcfg::cfgmatches(QStringLiteral("pxelinux.cfg"), listing), QStringList{"pxelinux.cfg/default"});
        QCOMPARE(bootcfg::cfgmatches(QStringLiteral(".cfg"), listing), listing);
    }

    void merge_data()
    {
        QTest::addColumn<QStringList>("collected");
        QTest::addColumn<QStringList>("expected");
        // A slot in which nothing was filled in: both default paths, a generated title and no
        // parameters. Changing the title or adding parameters is enough to keep an entry, as the
        // next rows show.
        const QString slot0 = QStringLiteral("/vlnkern | /vlninit | Untitled Entry Grub 0 | ");
        QTest::newRow("untouched slots dropped")
            << QStringList{slot0, "/vlnkern | /vlninit | Untitled Entry Syslinux 3 | "} << QStringList{};
        QTest::newRow("titled entry without kernel stays")
            << QStringList{"/vlnkern | /vlninit | Help | "} << QStringList{"/vlnkern | /vlninit | Help | "};
        QTest::newRow("untitled entry with parameters stays")
            << QStringList{"/vlnkern | /vlninit | Untitled Entry Grub 0 | quiet"}
            << QStringList{"/vlnkern | /vlninit | Untitled Entry Grub 0 | quiet"};
        // Titles are compared with case, so "A" and "a" both stay while the second "A" goes. The
        // entry with /k is no untouched slot when it arrives, so it stays even though /k is not in
        // the listing and turns into /vlnkern. It then holds the title, and the later untitled
        // entry with a real kernel is dropped.
        QTest::newRow("first of equal titles wins, untitled ones collide")
            << QStringList{"/live/vmlinuz | | A | one", "/live/vmlinuz | | A | two", "/k | | Untitled Entry Grub 0 | ",
                           "/live/vmlinuz | | Untitled Entry Grub 0 | x", "/live/vmlinuz | | a | three"}
            << QStringList{"/live/vmlinuz | /vlninit | A | one", "/vlnkern | /vlninit | Untitled Entry Grub 0 | ",
                           "/live/vmlinuz | /vlninit | a | three"};
        // VMLINUZ matches live/vmlinuz by its last part and without regard to case. An empty path
        // and one that the listing lacks both end as the default, so a merged entry never names a
        // file the image does not have.
        QTest::newRow("paths resolved in the listing, else defaults")
            << QStringList{"VMLINUZ | /Live/Initrd.img | E | p", " | | F | q", "/gone | /gone.gz | G | r"}
            << QStringList{"/live/vmlinuz | /live/initrd.img | E | p", "/vlnkern | /vlninit | F | q",
                           "/vlnkern | /vlninit | G | r"};
    }
    void merge()
    {
        QFETCH(QStringList, collected);
        QFETCH(QStringList, expected);
        const QStringList listing{live, liveinitrd, QStringLiteral("isolinux/isolinux.cfg")};
        // The merge knows nothing of listings and gets its lookup as a function, here the real
        // locatefilepath(), so these rows also depend on that function's matching rules.
        const menuentrylists merged = bootcfg::mergeentries(
            fromrows(collected), QStringLiteral("/vlnkern"), QStringLiteral("/vlninit"),
            [&](const QString &path) { return kernelinitrd::locatefilepath(path, listing); });
        QCOMPARE(rows(merged), expected);
    }

    void topdir_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("with leading slash") << "/image-1.0/boot/initrd.gz" << "/boot/initrd.gz";
        QTest::newRow("without") << "image-1.0/boot/initrd.gz" << "/boot/initrd.gz";
        QTest::newRow("other directory") << "/boot/initrd.gz" << "/boot/initrd.gz";
        // The directory name must match as a whole path component. A plain prefix test would turn
        // /image-1.0x/initrd.gz into a broken path.
        QTest::newRow("longer name, same start") << "/image-1.0x/initrd.gz" << "/image-1.0x/initrd.gz";
        QTest::newRow("default path kept") << "/vlninit" << "/vlninit";
        // Stripping repeats until the path no longer starts with the directory:
        // image-1.0/image-1.0/x loses both levels and becomes /x.
        QTest::newRow("top directory inside itself") << "image-1.0/image-1.0/x" << "/x";
    }
    void topdir()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(bootcfg::withouttopdir(path, QStringLiteral("image-1.0")), expected);
        // "vl" is how /vlninit begins but not a directory in it, so the default path must survive
        // such a top directory.
        QCOMPARE(bootcfg::withouttopdir(QStringLiteral("/vlninit"), QStringLiteral("vl")), QStringLiteral("/vlninit"));
    }

    // Both scans over one image holding every kind of configuration.
    void mixedimage_data()
    {
        QTest::addColumn<bool>("usb");
        QTest::addColumn<QString>("options");
        QTest::addColumn<QStringList>("entries");
        const QStringList isolinux{"/live/vmlinuz | /live/initrd.img | ^Live system | boot=live components quiet",
                                   "/live/vmlinuz | /live/initrd.img | Live (^failsafe) | boot=live noapic"};
        // The order is GRUB legacy, isolinux, then GRUB 2. Of the two GRUB 2 entries only "Demo
        // graphical" appears, because isolinux has already taken the title "^Live system". The
        // options come from the first isolinux entry although the legacy menu has parameters too.
        QTest::newRow("usb drive")
            << true << "boot=live components quiet"
            << QStringList{"/live/vmlinuz | /live/initrd.img | Legacy entry | boot=live legacy-opts"} + isolinux
                   + QStringList{"/live/vmlinuz | /live/initrd.img | Demo graphical | boot=live splash"};
        // A hard-disk install leaves the image's GRUB files alone.
        QTest::newRow("hard disk") << false << "boot=live components quiet" << isolinux;
    }
    void mixedimage()
    {
        QFETCH(bool, usb);
        QFETCH(QString, options);
        QFETCH(QStringList, entries);
        QStringList listing;
        const QString iso = buildmixedimage(&listing);
        QVERIFY(!iso.isEmpty());
        QTemporaryDir temp;
        Drovalinte window;
        prepare(window, temp.path());
        // Only the hard-disk row changes the install type; the USB row relies on the state that
        // prepare() leaves.
        if (!usb)
            window.installtype = installkind::harddisk;
        QCOMPARE(window.getcfgkernelopts(iso, listing), options);
        QCOMPARE(window.pdesc1->text(), Drovalinte::tr("Extracting bootloader configuration"));
        QCOMPARE(rows(window.extractcfgentries(iso, listing)), entries);
        QCOMPARE(leftfiles(temp.path()), QStringList());
    }

    // The scans take the image's configuration files out in one 7-Zip run
    // and read them from there; nothing of it is left.
    void oneruntakesthemout()
    {
        QStringList listing;
        const QString iso = buildmixedimage(&listing);
        QVERIFY(!iso.isEmpty());
        QTemporaryDir temp;
        Drovalinte window;
        prepare(window, temp.path());
        const QString log = temp.filePath(QStringLiteral("runs.log"));
        // The wrapper is built from the tool that prepare() has set, so this must come after it.
        // From here on each start of 7-Zip shows up in the log.
        window.archivertool = testsupport::loggingtool(temp.filePath(QStringLiteral("7z")), window.archivertool, log);
        QVERIFY(!window.archivertool.isEmpty());
        QString options;
        menuentrylists entries;
        {
            // Both scans get the same texts, which is what keeps the count at one run. The block
            // ends the life of texts before the directory is checked for leftovers.
            const bootcfg::membertext texts = window.imagecfgtexts(iso, listing);
            options = window.getcfgkernelopts(listing, texts);
            entries = window.extractcfgentries(listing, texts);
        }
        QCOMPARE(testsupport::loggedruns(log), 1);
        QCOMPARE(options, QStringLiteral("boot=live components quiet"));
        // One legacy entry, two isolinux entries and one GRUB 2 entry. The title "Demo graphical"
        // shows that the environment block came out in the same run as the menus.
        QCOMPARE(entries.size(), 4);
        QVERIFY(entries.titles.contains(QStringLiteral("Demo graphical")));
        // Each scan alone takes them out once more.
        QCOMPARE(window.getcfgkernelopts(iso, listing), options);
        // The total is one run for the shared texts plus one for the scan just made, as the log is
        // not cleared in between.
        QCOMPARE(testsupport::loggedruns(log), 2);
        // The log and the wrapper are the test's own files in the same directory and must go
        // before the check, or they would count as leftovers.
        QFile::remove(log);
        QFile::remove(window.archivertool);
        QCOMPARE(leftfiles(temp.path()), QStringList());
        QCOMPARE(QDir(temp.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList());
    }

    void options_data()
    {
        QTest::addColumn<QVariantList>("files"); // path, content, path, content...
        QTest::addColumn<QString>("expected");
        // A kernel line without parameters does not end the search: the first /k line is passed
        // over and the second supplies "legacy". The isolinux menu has a label but no parameters,
        // so it does not replace that result.
        QTest::newRow("GRUB legacy when nothing else has options")
            << QVariantList{"boot/grub/menu.lst", "title a\nkernel /k\nkernel /k legacy\n",
                            "isolinux/isolinux.cfg", "label a\nkernel /k\n"}
            << "legacy";
        QTest::newRow("isolinux.cfg over GRUB legacy")
            << QVariantList{"boot/grub/menu.lst", "kernel /k legacy\n", "isolinux/isolinux.cfg", "append iso\n"}
            << "iso";
        QTest::newRow("grub.cfg without parameters") << QVariantList{"boot/grub/grub.cfg", "menuentry \"a\" {\nlinux /k\n}\n"}
                                                     << "";
        // The isolinux menu is preferred but offers no parameters, so the search moves on to
        // boot/other.cfg, whose name is not a known one.
        QTest::newRow("any .cfg as the last resort")
            << QVariantList{"boot/other.cfg", "append from-other\n", "isolinux/isolinux.cfg", "label a\n"}
            << "from-other";
        // The table lists grub.cfg first, so the result shows that the fixed order of names
        // decides and not the order of the listing.
        QTest::newRow("menu_en.cfg before grub.cfg")
            << QVariantList{"boot/grub/grub.cfg", "linux /k grub\n", "boot/menu_en.cfg", "append menu-en\n"}
            << "menu-en";
        // The variable's value has to be known before the linux line is read; otherwise ${kopts}
        // could not become "from-env".
        QTest::newRow("environment block before grub.cfg")
            << QVariantList{"boot/grub/grub.cfg", "linux /k ${kopts}\n", "boot/grub/grubenv", "kopts=from-env\n"}
            << "from-env";
        QTest::newRow("SaLT layout") << QVariantList{"boot/grub2-linux.img", "k", "boot/grub/salt.env", "x=1",
                                                     "isolinux/isolinux.cfg", "append quiet\n"}
                                     << kernelinitrd::saltmarker;
        QTest::newRow("SaLT kernel without its environment")
            << QVariantList{"boot/grub2-linux.img", "k", "isolinux/isolinux.cfg", "append quiet\n"} << "quiet";
    }
    void options()
    {
        QFETCH(QVariantList, files);
        QFETCH(QString, expected);
        const memoryimage image(table(files));
        scanstate state;
        QCOMPARE(state.over(image).kerneloptions(), expected);
        // SaLT is recognised from the listing alone, so the marker must come back without a single
        // file having been read.
        if (expected == kernelinitrd::saltmarker)
            QCOMPARE(*image.reads, QStringList());
    }

    void entries_data()
    {
        QTest::addColumn<QVariantList>("files");
        QTest::addColumn<QStringList>("expected");
        // The file is called "default" and is found only through its directory name. Its kernel is
        // not in the image, so the entry keeps its title and parameters but gets the default
        // paths.
        QTest::newRow("pxelinux.cfg directory")
            << QVariantList{"pxelinux.cfg/default", "label p\nkernel /nothere\nappend x\n"}
            << QStringList{"/vlnkern | /vlninit | p | x"};
        // The label block yields no entry, because the path makes this a GRUB 2 file and only the
        // menuentry is understood.
        QTest::newRow("syslinux file under grub read as GRUB 2")
            << QVariantList{"boot/grub/syslinux.cfg", "label s\nkernel /k\nmenuentry \"G\" {\nlinux /k g\n}\n"}
            << QStringList{"/vlnkern | /vlninit | G | g"};
        // Both menus use the title "same" and the first one read wins, so the surviving parameter
        // reveals the reading order. The table lists isolinux.cfg first to rule out listing order
        // as the reason.
        QTest::newRow("syslinux.cfg read before isolinux.cfg")
            << QVariantList{"isolinux/isolinux.cfg", "label same\nappend iso\n", "syslinux/syslinux.cfg",
                            "label same\nappend sys\n"}
            << QStringList{"/vlnkern | /vlninit | same | sys"};
        QTest::newRow("GRUB legacy first, then the others in their order")
            << QVariantList{"isolinux/isolinux.cfg", "label iso\nappend i\n", "boot/grub/menu.lst",
                            "title legacy\nkernel /k l\n"}
            << QStringList{"/vlnkern | /vlninit | legacy | l", "/vlnkern | /vlninit | iso | i"};
        QTest::newRow("no configuration") << QVariantList{"readme.txt", "x"} << QStringList{};
    }
    void entries()
    {
        QFETCH(QVariantList, files);
        QFETCH(QStringList, expected);
        scanstate state;
        // The temporary image lives until the whole comparison has been evaluated, so the scanner
        // can still read from it inside menuentries().
        QCOMPARE(rows(state.over(memoryimage(table(files))).menuentries()), expected);
    }

    void topdirectory_data()
    {
        QTest::addColumn<QString>("topdir");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("stripped") << "image-1.0" << QStringList{"/isolinux/vmlinuz | /isolinux/initrd.gz | t | quiet"};
        // An empty top directory means nothing is stripped, and the entries keep the full paths
        // found in the listing.
        QTest::newRow("kept") << ""
                              << QStringList{"/image-1.0/isolinux/vmlinuz | /image-1.0/isolinux/initrd.gz | t | quiet"};
    }
    void topdirectory()
    {
        QFETCH(QString, topdir);
        QFETCH(QStringList, expected);
        scanstate state;
        QCOMPARE(rows(state.over(memoryimage(topdirfiles())).menuentries(topdir)), expected);
    }

    // The window's scan strips the top directory only when it is redundant.
    void topdirectoryofimage()
    {
        QStringList listing;
        const QString iso = image(QStringLiteral("topdir"), topdirfiles(), &listing);
        QVERIFY(!iso.isEmpty());
        QTemporaryDir temp;
        Drovalinte window;
        prepare(window, temp.path());
        window.topdirname = QStringLiteral("image-1.0");
        // The directory name stays set in both rounds and only the flag changes. Using one window
        // for both also shows that the first scan leaves nothing behind that alters the second.
        for (const bool redundant : {true, false}) {
            window.redundanttopdir = redundant;
            const QString top = redundant ? QString() : QStringLiteral("/image-1.0");
            QCOMPARE(rows(window.extractcfgentries(iso, listing)),
                     QStringList{top + "/isolinux/vmlinuz | " + top + "/isolinux/initrd.gz | t | quiet"});
        }
    }

    // A crafted image whose files each include the next one twice would
    // take 2^12 reads; one scan reads at most maxincludereads includes, and
    // includes after that are not followed.
    void includereadsarebounded()
    {
        // f0 to f11 each include their successor twice, so f12 would be reached 2^12 = 4096 times.
        // Only f12 defines a label, which makes "leaf" the sign that the end of the chain was
        // reached.
        filetable files;
        const int depth = 12;
        for (int i = 0; i < depth; ++i) {
            files.append({QStringLiteral("chain/f%1.cfg").arg(i),
                          QStringLiteral("include f%1.cfg\ninclude f%1.cfg\n").arg(i + 1)});
        }
        files.append({QStringLiteral("chain/f%1.cfg").arg(depth), QStringLiteral("label leaf\nkernel /leaf\n")});
        files.append({QStringLiteral("syslinux/syslinux.cfg"), QStringLiteral("include f0.cfg\n")});
        // The include stands before the label "own", so the test can tell a skipped include from a
        // file that was given up altogether.
        files.append({QStringLiteral("isolinux/isolinux.cfg"), QStringLiteral("include late.cfg\nlabel own\n")});
        files.append({QStringLiteral("isolinux/late.cfg"), QStringLiteral("label late\nkernel /late\n")});
        const memoryimage image(files);
        scanstate state;
        bootcfg::cfgscanner scanner = state.over(image);

        // One reader on its own: its file plus exactly the allowed includes.
        QCOMPARE(scanner.parsesyslinuxcfg(QStringLiteral("syslinux/syslinux.cfg")).size(), 1 + bootcfg::maxincludereads);
        // Repeated reads of one file count each time. The extra 1 is syslinux.cfg itself, which is
        // opened directly and not through an include.
        QCOMPARE(image.reads->size(), 1 + bootcfg::maxincludereads);

        // The whole scan shares one budget: syslinux.cfg, read first, spends
        // it, so isolinux.cfg's include is no longer followed.
        const QStringList titles = scanner.menuentries().titles;
        // Includes are followed depth first: the first path down, from f0 to f12, takes 13 of
        // them, so "leaf" turns up before the repeats use up the budget.
        QVERIFY2(titles.contains(QStringLiteral("leaf")), qPrintable(titles.join(',')));
        QVERIFY(titles.contains(QStringLiteral("own")));
        QVERIFY(!titles.contains(QStringLiteral("late")));
        // The next scan has a budget of its own.
        QVERIFY(scanner.parsesyslinuxcfg(QStringLiteral("isolinux/isolinux.cfg")).titles.contains(QStringLiteral("late")));
        // So has the options scan: the same chain, then the next name.
        image.reads->clear();
        // None of these files has parameters, so the options scan finds nothing to stop at and has
        // to go through all its candidates.
        QCOMPARE(scanner.kerneloptions(), QString());
        // The bound allows two readers that each spend a full budget, plus one read for each of
        // the 16 files in the table.
        QVERIFY(image.reads->size() <= 2 * (1 + bootcfg::maxincludereads) + files.size());
    }

    // Reading labels nothing: the label an image's options want waits in
    // the window for the boot-loader step, and the root options already
    // name the target by it.
    void scanslabelnothing()
    {
        QStringList listing;
        const QString iso = image(QStringLiteral("labels"),
                                  {{"isolinux/isolinux.cfg",
                                    "label arch\nkernel /k\nappend archisolabel=ARCH_2023 quiet\n"
                                    "label live\nkernel /k\nappend root=live:CDLABEL=ARCH_2023\n"}},
                                  &listing);
        QVERIFY(!iso.isEmpty());
        QTemporaryDir temp;
        Drovalinte window;
        prepare(window, temp.path());
        const QString log = temp.filePath(QStringLiteral("labels.log"));
        // Both label tools, for FAT and for ext file systems, write to one log, so a single count
        // of zero at the end covers them both.
        window.mlabeltool = testsupport::loggingtool(temp.filePath(QStringLiteral("mlabel")), window.mlabeltool, log);
        window.e2labeltool = testsupport::loggingtool(temp.filePath(QStringLiteral("e2label")), window.e2labeltool, log);
        window.rootidentifier = QStringLiteral("LABEL=None");
        QCOMPARE(window.getcfgkernelopts(iso, listing), QStringLiteral("archisolabel=ARCH_2023 quiet"));
        // Only the root option is rewritten, from CDLABEL to LABEL, since the target is no longer
        // a CD. The archisolabel parameter passes through unchanged.
        QCOMPARE(rows(window.extractcfgentries(iso, listing)),
                 (QStringList{"/vlnkern | /vlninit | arch | archisolabel=ARCH_2023 quiet",
                              "/vlnkern | /vlninit | live | root=live:LABEL=ARCH_2023"}));
        QCOMPARE(window.wantedlabel, QStringLiteral("ARCH_2023"));
        QCOMPARE(window.volumelabel, QStringLiteral("ARCH_2023"));
        QCOMPARE(window.rootidentifier, QStringLiteral("LABEL=ARCH_2023"));
        QCOMPARE(testsupport::loggedruns(log), 0);
    }

    // A configuration is read up to 1 MiB; what stands behind is ignored.
    void filesizeisbounded()
    {
        QByteArray big = "label early\nkernel /early\nappend early-opts\n";
        const QByteArray filler(1023, '#');
        // Each round adds 1023 hash signs and a newline, 1024 bytes of comment lines. The loop
        // ends more than 4096 bytes past the limit, so the late label lies clearly outside what is
        // read.
        while (big.size() <= bootcfg::maxcfgfilebytes + 4096)
            big += filler + '\n';
        big += "label late\nkernel /late\nappend late-opts\n";
        QStringList listing;
        const QString iso = image(QStringLiteral("bigcfg"), {}, &listing, [&](const QString &tree) {
            writefile(tree + QStringLiteral("/isolinux/isolinux.cfg"), big);
            // One append line with 2 << 20 = 2,097,152 filler bytes, twice the limit, so the cut
            // falls inside the line and not between two lines.
            writefile(tree + QStringLiteral("/boot/x.cfg"), "append " + QByteArray(2 << 20, 'x') + " tail\n");
        });
        QVERIFY(!iso.isEmpty());
        QTemporaryDir temp;
        Drovalinte window;
        prepare(window, temp.path());
        QCOMPARE(rows(window.extractcfgentries(iso, listing)),
                 QStringList{"/vlnkern | /vlninit | early | early-opts"});
        // A single line longer than the limit is cut: its tail never counts.
        scanstate state;
        const QString options =
            state.over(listing, window.imagecfgtexts(iso, listing)).syslinuxappendopts(QStringLiteral("boot/x.cfg"));
        QVERIFY(!options.contains(QLatin1String("tail")));
        // Strictly less, because the word "append" and the space after it use up 7 bytes of what
        // was read and are not part of the options.
        QVERIFY(options.size() < bootcfg::maxcfgfilebytes);
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so moc's output has
// to be included here, after the definition.
DROVALINTE_TEST_MAIN(TestCfgScan, 0)
#include "tst_cfgscan.moc"

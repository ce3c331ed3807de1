// Syslinux and GRUB legacy menu readers: the slot rules as tables over the
// plain readers, includes followed in an image in memory, and once out of a
// real image.
#include "bootcfgfixture.h"
#include "install/menureaders.h"

using namespace bootcfgfixture;

namespace {

// Serves as the result of a followed include, one entry with a fixed initrd and the options "inc".
// As "inc" shows up in the tables without ad(), a reader that adapted included entries a second
// time would fail them.
menuentrylists entry(const QString &kernel, const QString &title)
{
    menuentrylists entries;
    entries.append(kernel, QStringLiteral("/inc-initrd"), title, QStringLiteral("inc"));
    return entries;
}

// The adaptation marks what it was given, so the tables show it ran.
QString marked(const QString &options)
{
    return QStringLiteral("ad(%1)").arg(options);
}

// With a list, the include hook is set and logs the names it is asked for. With nullptr the hook
// stays unset, which is how a reader is told there is no file list. The lambda keeps the bare
// pointer, so the list must outlive the returned hooks.
bootcfg::menureaderhooks hooks(QStringList *asked)
{
    bootcfg::menureaderhooks hooks;
    hooks.kernelpath = QStringLiteral("/vlnkern");
    hooks.initrdpath = QStringLiteral("/vlninit");
    hooks.adapt = marked;
    if (asked) {
        // The name is logged before the answer is chosen, so none.cfg counts as asked for although
        // it yields no entries.
        hooks.include = [asked](const QString &name) {
            asked->append(name);
            return name == QLatin1String("none.cfg") ? menuentrylists() : entry(QStringLiteral("/inc"), name);
        };
    }
    return hooks;
}

} // namespace

// Expected rows read kernel | initrd | title | options. An empty last field means that no options
// were set and the adaptation left no mark, since marked() would have produced at least "ad()".
class TestMenuReaders : public QObject
{
    Q_OBJECT

    QTemporaryDir work;
    // Path of the image built once inside work; it stays empty when the build failed, and it goes
    // away with that temporary directory.
    QString iso;
    QStringList members;

    // One table feeds both the in-memory and the real image tests, so their results can be
    // compared. Includes name their targets without the isolinux/ prefix that the listing carries,
    // and gtk.cfg is absent on purpose.
    static filetable menufiles()
    {
        return {
            {QStringLiteral("isolinux/missing.cfg"),
             QStringLiteral("label a\nkernel /a\ninclude gtk.cfg\nlabel b\nkernel /b\n")},
            {QStringLiteral("isolinux/self.cfg"), QStringLiteral("label s\nkernel /s\ninclude self.cfg\n")},
            {QStringLiteral("isolinux/ping.cfg"), QStringLiteral("label ping\nkernel /ping\ninclude pong.cfg\n")},
            {QStringLiteral("isolinux/pong.cfg"), QStringLiteral("label pong\nkernel /pong\ninclude ping.cfg\n")},
            {QStringLiteral("isolinux/top.cfg"),
             QStringLiteral("include left.cfg\ninclude right.cfg\nlabel top\nkernel /top\n")},
            {QStringLiteral("isolinux/left.cfg"), QStringLiteral("label left\nkernel /left\ninclude shared.cfg\n")},
            {QStringLiteral("isolinux/right.cfg"), QStringLiteral("include shared.cfg\nlabel right\nkernel /right\n")},
            {QStringLiteral("isolinux/shared.cfg"),
             QStringLiteral("label shared\nkernel /shared\nappend initrd=/s.gz quiet\n")},
        };
    }

private slots:
    // Qt Test runs this before the other slots and skips them if it fails, so includesfromimage
    // can rely on iso and members being filled.
    void initTestCase()
    {
        QVERIFY(work.isValid());
        iso = buildimage(work.path(), QStringLiteral("menus"), menufiles(), &members);
        QVERIFY(!iso.isEmpty());
        QVERIFY(members.contains(QStringLiteral("isolinux/shared.cfg")));
    }

    void firsttoken_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("leading blanks") << "  /boot/vmlinuz quiet" << "/boot/vmlinuz";
        QTest::newRow("tabs") << "\t x\ty" << "x";
        QTest::newRow("one word") << "word" << "word";
        QTest::newRow("blanks only") << " \t " << "";
        QTest::newRow("empty") << "" << "";
    }
    void firsttoken()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(bootcfg::firsttoken(text), expected);
    }

    // Slot 0 exists from the start with default paths and title. Label, initrd and append lines
    // fill the current slot, and a kernel line opens another one only when the current slot
    // already has a kernel.
    void syslinux_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("includes"); // names asked for, in order
        // The row ends in a blank because the options are empty; a later case appends its expected
        // options straight to it.
        const QString slot0 = QStringLiteral("/vlnkern | /vlninit | Untitled Entry Grub 0 | ");
        QTest::newRow("empty file: slot 0 alone") << "" << QStringList{slot0} << QStringList{};
        // Cutting initrd=/i1 out of "initrd=/i1 quiet" leaves the blank that followed it, hence
        // "ad( quiet)". The second block names no initrd and keeps the default.
        QTest::newRow("two label blocks")
            << "label one\n kernel /k1\n append initrd=/i1 quiet\nlabel two\n kernel /k2\n append ro\n"
            << QStringList{"/k1 | /i1 | one | ad( quiet)", "/k2 | /vlninit | two | ad(ro)"} << QStringList{};
        QTest::newRow("menu label after label wins, hot key kept")
            << "label a\nmenu label ^Alpha\nkernel /k" << QStringList{"/k | /vlninit | ^Alpha | "} << QStringList{};
        QTest::newRow("label after menu label wins")
            << "menu label X\nlabel b" << QStringList{"/vlnkern | /vlninit | b | "} << QStringList{};
        // This case and the next one swap the two lines: the value from append holds in either
        // order, so the reader has to remember where the initrd came from.
        QTest::newRow("append initrd wins over a later initrd line")
            << "label a\nkernel /k\nappend initrd=/opt x\ninitrd /line"
            << QStringList{"/k | /opt | a | ad( x)"} << QStringList{};
        QTest::newRow("append initrd wins over an earlier initrd line")
            << "label a\nkernel /k\ninitrd /line\nappend x initrd=/opt"
            << QStringList{"/k | /opt | a | ad(x )"} << QStringList{};
        // The path ends at the first blank, so "/line second" gives /line.
        QTest::newRow("initrd line while default")
            << "label a\nkernel /k\ninitrd /line second" << QStringList{"/k | /line | a | "} << QStringList{};
        // A comma list is kept whole as one value. With two initrd= words both are cut from the
        // options but the last value stays, so "initrd=/x initrd=/y z" gives /y and two blanks
        // before z.
        QTest::newRow("comma-separated initrds, last initrd= counts")
            << "kernel /k\nappend initrd=/a.gz,/b.gz quiet\nlabel n\nkernel /k2\nappend initrd=/x initrd=/y z"
            << QStringList{"/k | /a.gz,/b.gz | Untitled Entry Grub 0 | ad( quiet)", "/k2 | /y | n | ad(  z)"}
            << QStringList{};
        // As linux is not taken for a kernel line, label b and append y overwrite what label a and
        // append x put into slot 0, leaving one entry with the default kernel.
        QTest::newRow("LINUX directive never opens a slot")
            << "label a\nlinux /k\nappend x\nlabel b\nLINUX /k2\nappend y"
            << QStringList{"/vlnkern | /vlninit | b | ad(y)"} << QStringList{};
        QTest::newRow("kernel before any label fills slot 0")
            << "kernel /k0\nlabel a\nkernel /k1"
            << QStringList{"/k0 | /vlninit | Untitled Entry Grub 0 | ", "/k1 | /vlninit | a | "} << QStringList{};
        // The number in a made-up title is the entry's index. Slot 0 says Grub even in this
        // reader, while later ones say Syslinux.
        QTest::newRow("two kernels in a row")
            << "kernel /a\nkernel /b\nKERNEL /c"
            << QStringList{"/a | /vlninit | Untitled Entry Grub 0 | ", "/b | /vlninit | Untitled Entry Syslinux 1 | ",
                           "/c | /vlninit | Untitled Entry Syslinux 2 | "}
            << QStringList{};
        // The include adds its entry at index 1, yet the following menu label and append still
        // change entry 0. The next kernel then lands at index 2, so its made-up title counts the
        // included entry.
        QTest::newRow("included entries stand at the include line")
            << "label a\nkernel /k\ninclude sub.cfg\nmenu label A\nappend p\nkernel /kc\nlabel d\nkernel /kd"
            << QStringList{"/k | /vlninit | A | ad(p)", "/inc | /inc-initrd | sub.cfg | inc",
                           "/kc | /vlninit | Untitled Entry Syslinux 2 | ", "/kd | /vlninit | d | "}
            << QStringList{"sub.cfg"};
        // Only a lone file name turns append into an include; "x.cfg y" has a second word and is
        // stored as parameters. The extension matches in any case, and the hook gets the name
        // unchanged.
        QTest::newRow("append naming a file includes it, names as written")
            << "APPEND   /boot/Menu.CFG\nappend x.cfg y"
            << QStringList{slot0 + "ad(x.cfg y)", "/inc | /inc-initrd | /boot/Menu.CFG | inc"}
            << QStringList{"/boot/Menu.CFG"};
        QTest::newRow("include that yields nothing")
            << "include none.cfg" << QStringList{slot0} << QStringList{"none.cfg"};
        // Neither line reaches the hook: one has the wrong extension, the other a second word.
        QTest::newRow("include must name a .cfg-like file")
            << "include menu.txt\ninclude a.cfg extra" << QStringList{slot0} << QStringList{};
        QTest::newRow("help text lines are read too")
            << "label h\ntext help\nkernel /inside\nendtext" << QStringList{"/inside | /vlninit | h | "} << QStringList{};
        // A # cuts the rest of the line even inside a word, so /yes#x becomes /yes.
        QTest::newRow("comments and blanks") << "  label a # c\n# kernel /no\n\tkernel /yes#x"
                                             << QStringList{"/yes | /vlninit | a | "} << QStringList{};
    }
    void syslinux()
    {
        QFETCH(QString, content);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, includes);
        QStringList asked;
        const menuentrylists entries =
            bootcfg::readsyslinuxmenu(bootcfg::preparecfglines(content), hooks(&asked));
        QCOMPARE(rows(entries), expected);
        QCOMPARE(asked, includes);
    }

    // Without a file list, include lines are passed over and an append that
    // names a file is parameters.
    void syslinuxwithoutfilelist()
    {
        const menuentrylists entries = bootcfg::readsyslinuxmenu(
            bootcfg::preparecfglines(QStringLiteral("include a.cfg\nlabel x\nappend menu.cfg")), hooks(nullptr));
        QCOMPARE(rows(entries), QStringList{"/vlnkern | /vlninit | x | ad(menu.cfg)"});
    }

    // Here the kernel line carries both path and parameters, and lines such as default, root and
    // boot leave the entries alone.
    void grublegacy_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("two entries")
            << "default 0\ntitle Debian GNU/Linux\nroot (hd0,0)\nkernel /vmlinuz root=/dev/sda1 ro\n"
               "initrd /initrd.img\n\ntitle Other\nkernel /k2\nboot\n"
            << QStringList{"/vmlinuz | /initrd.img | Debian GNU/Linux | ad(root=/dev/sda1 ro)",
                           "/k2 | /vlninit | Other | "};
        // Removal ignores case and reaches past the keyword: taking "Title" out of "My Title
        // Entry" leaves two blanks in the middle.
        QTest::newRow("every 'title' word removed")
            << "TITLE My Title Entry\nkernel /k" << QStringList{"/k | /vlninit | My  Entry | "};
        QTest::newRow("kernel with only a path keeps parameters")
            << "title a\nkernel /k\n" << QStringList{"/k | /vlninit | a | "};
        QTest::newRow("kernel before any title fills slot 0")
            << "kernel /k quiet splash\ntitle b\nkernel /kb"
            << QStringList{"/k | /vlninit | Untitled Entry Grub 0 | ad(quiet splash)", "/kb | /vlninit | b | "};
        // The last initrd line wins, cut at its first blank, and it may come before the kernel.
        QTest::newRow("initrd line always counts")
            << "title a\ninitrd /one\ninitrd /two x\nkernel /k" << QStringList{"/k | /two | a | "};
        QTest::newRow("untitled kernels")
            << "kernel /a\nkernel /b" << QStringList{"/a | /vlninit | Untitled Entry Grub 0 | ",
                                                     "/b | /vlninit | Untitled Entry Grub 1 | "};
        QTest::newRow("titles without a kernel between")
            << "title one\ntitle two\nkernel /k" << QStringList{"/k | /vlninit | two | "};
        QTest::newRow("no includes") << "configfile /x.cfg\ninclude y.cfg"
                                     << QStringList{"/vlnkern | /vlninit | Untitled Entry Grub 0 | "};
    }
    // The include hook is set although this reader should not use it, so the empty list proves
    // that nothing was asked for.
    void grublegacy()
    {
        QFETCH(QString, content);
        QFETCH(QStringList, expected);
        QStringList asked;
        QCOMPARE(rows(bootcfg::readgrubmenu(bootcfg::preparecfglines(content), hooks(&asked))), expected);
        QVERIFY(asked.isEmpty());
    }

    // The scanner's syslinux reader over an image in memory: includes
    // followed through the listing, each chain read once.
    void includes_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("missing include adds nothing") << "isolinux/missing.cfg" << QStringList{"a", "b"};
        QTest::newRow("self include is not read again") << "isolinux/self.cfg" << QStringList{"s"};
        QTest::newRow("mutual includes end") << "isolinux/ping.cfg" << QStringList{"ping", "pong"};
        // A file included from two places is read on each branch.
        QTest::newRow("diamond") << "isolinux/top.cfg"
                                 << QStringList{"top", "left", "shared", "right", "shared"};
    }
    // The memoryimage is a temporary that ends with the full expression, so the parse is chained
    // onto it in the same statement.
    void includes()
    {
        QFETCH(QString, member);
        QFETCH(QStringList, titles);
        scanstate state;
        QCOMPARE(state.over(memoryimage(menufiles())).parsesyslinuxcfg(member).titles, titles);
    }

    // Index 2 is the shared entry reached through left. With the scanner's own hooks the options
    // come out as "quiet", without the leading blank seen in the plain reader's "ad( quiet)".
    void diamondentries()
    {
        scanstate state;
        const menuentrylists entries =
            state.over(memoryimage(menufiles())).parsesyslinuxcfg(QStringLiteral("isolinux/top.cfg"));
        QCOMPARE(rows(entries).mid(2, 1), QStringList{"/shared | /s.gz | shared | quiet"});
    }

    // The same out of a real image, through the window's 7-Zip line source;
    // nothing of it is left afterwards.
    void includesfromimage()
    {
        QTemporaryDir temp;
        Drovalinte window;
        prepare(window, temp.path());
        scanstate state;
        // The expected list is in parentheses because the preprocessor would otherwise split the
        // macro arguments at its commas.
        QCOMPARE(state.over(members, window.imagecfgtexts(iso, members))
                     .parsesyslinuxcfg(QStringLiteral("isolinux/top.cfg"))
                     .titles,
                 (QStringList{"top", "left", "shared", "right", "shared"}));
        // Checked while temp still exists, since its destructor would remove leftovers and hide
        // them.
        QCOMPARE(QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    // Goes through the scanner's own adaptation, which turns pmedia=cd into pmedia=usbflash, and
    // uses CRLF line ends that must not stick to the values.
    void grubmenufile()
    {
        // Kept in a named variable because the scanner reads from it in two separate statements.
        const memoryimage image(
            {{QStringLiteral("menu.lst"), "title Live\r\nkernel /live/vmlinuz boot=live pmedia=cd\r\ninitrd /live/initrd\r\n"}});
        scanstate state;
        bootcfg::cfgscanner scanner = state.over(image);
        QCOMPARE(rows(scanner.parsegrubmenu(QStringLiteral("menu.lst"))),
                 QStringList{"/live/vmlinuz | /live/initrd | Live | boot=live pmedia=usbflash"});
        // A member that is not in the image reads like an empty menu and gives slot 0 with its
        // defaults, not an empty list.
        QCOMPARE(rows(scanner.parsegrubmenu(QStringLiteral("absent.lst"))),
                 QStringList{"/vlnkern | /vlninit | Untitled Entry Grub 0 | "});
    }
};

// The test class is defined in this .cpp with Q_OBJECT, so the generated .moc has to be included
// after it for its meta-object code to be built.
DROVALINTE_TEST_MAIN(TestMenuReaders, 0)
#include "tst_menureaders.moc"

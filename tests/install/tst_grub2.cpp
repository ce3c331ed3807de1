// GRUB 2 reader: assignments, expansion, environment blocks written by
// grub-editenv, menu entries, options, and includes in an image in memory
// and out of a real one.
#include "bootcfgfixture.h"
#include "install/grub2.h"

#include <QElapsedTimer>

using namespace bootcfgfixture;
using bootcfg::grubvariables;

// Qt needs this to carry the type in a QVariant, which is how test columns are stored. It has to
// stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(grubvariables)

namespace {

// The real rewriting, for a target named by UUID with the label STICK.
QString adapt(const QString &options)
{
    // With these arguments root=CDLABEL=D12 becomes root=UUID=1234. Other expected rows show
    // pmedia=cd turned into pmedia=usbflash and rootfstype=iso9660 into rootfstype=auto.
    return bootcfg::rewritekerneloptions(options, QStringLiteral("UUID=1234"), QStringLiteral("STICK"));
}

} // namespace

// The earlier slots call the parsing functions on plain strings, with stand-alone callbacks for
// includes. The image slots go through scanstate, which joins the same parsing to file lookup and
// keeps the variables between files. The real image is built once and shared.
class TestGrub2 : public QObject
{
    Q_OBJECT

    QTemporaryDir work;
    // Set once in initTestCase and only read afterwards, so the slots do not depend on the order
    // they run in.
    QString iso;
    QStringList members;

    // One table feeds both the image in memory and the one built on disk, which is why both can be
    // held to the same result. The After entry stands behind the self include and the unresolvable
    // name to show that reading continues past them.
    static filetable grub2files()
    {
        return {
            {QStringLiteral("boot/grub/grub.cfg"),
             QStringLiteral("set cfgdir=/boot/grub\n"
                            "source ${cfgdir}/vars.cfg\n"
                            "menuentry \"Main\" --class ubuntu {\n"
                            "  linux /casper/vmlinuz boot=casper ${extra} # comment\n"
                            "  initrd /casper/initrd\n"
                            "}\n"
                            "configfile /boot/grub/loopback.cfg\n"
                            "configfile /boot/grub/grub.cfg\n"
                            "configfile ${nosuchvariable}/other.cfg\n"
                            "menuentry \"After\" {\n  linux /k2\n}\n")},
            {QStringLiteral("boot/grub/vars.cfg"), QStringLiteral("set extra=quiet\n")},
            {QStringLiteral("boot/grub/loopback.cfg"),
             QStringLiteral("menuentry \"Loop\" {\n  linux /casper/vmlinuz iso-scan/filename=${iso_path} root=live:CDLABEL=U\n}\n")},
            {QStringLiteral("boot/grub/options.cfg"),
             QStringLiteral("linux /k\nsource /boot/grub/loopback.cfg\nlinux /k first\n")},
        };
    }

private slots:
    // Qt Test runs this before the other slots and skips them if it fails, so a missing image is
    // reported once.
    void initTestCase()
    {
        QVERIFY(work.isValid());
        iso = buildimage(work.path(), QStringLiteral("grub2"), grub2files(), &members);
        QVERIFY(!iso.isEmpty());
        // Member names carry no leading slash, unlike the names written in the configuration
        // files.
        QVERIFY(members.contains(QStringLiteral("boot/grub/loopback.cfg")));
    }

    // The assignment column is the return value and expected is the map afterwards. A line that is
    // refused must leave the map empty.
    void assignments_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("environmentblock");
        QTest::addColumn<bool>("assignment");
        QTest::addColumn<grubvariables>("expected");
        QTest::newRow("bare") << "set timeout=10" << false << true << grubvariables{{"timeout", "10"}};
        // The keyword set is case-sensitive, unlike menuentry and configfile in the menu table.
        QTest::newRow("keyword in capitals") << "SET timeout=10" << false << false << grubvariables{};
        // The value runs from the first double quote to the last one on the line, so the inner
        // quotes and the blank between them belong to it.
        QTest::newRow("quoted, up to the last quote")
            << "set a=\"b c\" \"d\"" << false << true << grubvariables{{"a", "b c\" \"d"}};
        // The split is at the last equals sign, which leaves a=b as the name.
        QTest::newRow("name holding =") << "set a=b=c" << false << true << grubvariables{{"a=b", "c"}};
        // Only double quotes hold a value together. Here it is cut at the blank and keeps its
        // opening single quote.
        QTest::newRow("single quotes stay, ends at a blank")
            << "set a='x y'" << false << true << grubvariables{{"a", "'x"}};
        QTest::newRow("blanks around =") << "set gfxmode = 800x600 x" << false << true
                                         << grubvariables{{"gfxmode", "800x600"}};
        QTest::newRow("plain pair outside a block") << "name=value" << false << false << grubvariables{};
        // Inside a block the value runs to the end of the line, blanks included, whereas an
        // unquoted set value stops at the first blank.
        QTest::newRow("block pair") << "saved_entry=Debian 12" << true << true
                                    << grubvariables{{"saved_entry", "Debian 12"}};
        QTest::newRow("block pair, quotes removed") << " k = \"v\" " << true << true << grubvariables{{"k", "v"}};
        // An empty value is still an assignment: the name is stored and the call returns true.
        QTest::newRow("block pair, empty value") << "next_entry=" << true << true << grubvariables{{"next_entry", ""}};
        // A block line needs exactly one equals sign, while set accepts more.
        QTest::newRow("block line with two =") << "a=b=c" << true << false << grubvariables{};
        QTest::newRow("block line without =") << "text" << true << false << grubvariables{};
    }
    void assignments()
    {
        QFETCH(QString, line);
        QFETCH(bool, environmentblock);
        QFETCH(bool, assignment);
        QFETCH(grubvariables, expected);
        grubvariables vars;
        QCOMPARE(bootcfg::takegrubassignment(line, vars, environmentblock), assignment);
        QCOMPARE(vars, expected);
    }

    void expansion_data()
    {
        QTest::addColumn<grubvariables>("vars");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("expected");
        // Names are replaced one after another in sorted order. The step for a leaves ${b} behind,
        // and the later step for b turns that into 1.
        QTest::newRow("reference to a later name expands")
            << grubvariables{{"a", "${b}"}, {"b", "1"}} << "x ${a} ${a}" << "x 1 1";
        // The step for a is over by the time b puts ${a} into the line, so the reference stays.
        // Circular references therefore cannot loop.
        QTest::newRow("reference to an earlier name stays")
            << grubvariables{{"a", "1"}, {"b", "${a}"}} << "${b}" << "${a}";
        // Only the braced form is a reference, and an unknown one is left as written, not replaced
        // by nothing.
        QTest::newRow("unknown and unbraced stay") << grubvariables{{"a", "1"}} << "${zz} $a ${a}" << "${zz} $a 1";
        QTest::newRow("names are case-sensitive") << grubvariables{{"A", "up"}, {"a", "low"}} << "${A}${a}" << "uplow";
        QTest::newRow("no reference") << grubvariables{{"a", "1"}} << "a" << "a";
    }
    void expansion()
    {
        QFETCH(grubvariables, vars);
        QFETCH(QString, line);
        QFETCH(QString, expected);
        QCOMPARE(bootcfg::expandgrubvars(line, vars), expected);
    }

    // Variables that double at each step would make a line of 2^40
    // characters; the expansion stops before the limit.
    void expansionisbounded()
    {
        grubvariables vars;
        // v00 holds two references to v01, v01 two to v02, and so on. The two-digit padding makes
        // the sorted order follow the numbers; without it v10 would come before v2 and the chain
        // would break off early.
        for (int i = 0; i < 40; ++i)
            vars.insert(QStringLiteral("v%1").arg(i, 2, 10, QLatin1Char('0')),
                        QStringLiteral("${v%1}${v%1}").arg(i + 1, 2, 10, QLatin1Char('0')));
        vars.insert(QStringLiteral("v40"), QStringLiteral("x"));
        QElapsedTimer timer;
        timer.start();
        const QString expanded = bootcfg::expandgrubvars(QStringLiteral("${v00}"), vars);
        QVERIFY(expanded.size() <= bootcfg::maxexpandedline);
        // Each step doubles the line, so stopping at the last length that fits leaves about half
        // the limit or more. The quarter allows some slack and still catches an expansion that
        // gives up at the start.
        QVERIFY(expanded.size() > bootcfg::maxexpandedline / 4);
        QVERIFY(timer.elapsed() < 5000);
    }

    // A real environment block: grub-editenv pads it with "#" to 1024 bytes.
    void environmentblock()
    {
        const QString block = work.filePath(QStringLiteral("grubenv"));
        // Needs grub-editenv on the machine running the tests; a result of 0 means the command
        // succeeded.
        QCOMPARE(testsupport::run(QStringLiteral("grub-editenv"), {block, QStringLiteral("create")}), 0);
        QCOMPARE(testsupport::run(QStringLiteral("grub-editenv"),
                                  {block, QStringLiteral("set"), QStringLiteral("saved_entry=Debian GNU/Linux"),
                                   QStringLiteral("kopts=quiet splash"), QStringLiteral("empty=")}),
                 0);
        QCOMPARE(QFileInfo(block).size(), qint64(1024));
        const memoryimage image({{QStringLiteral("boot/grub/grubenv"), QString::fromUtf8(testsupport::readfile(block))}});
        scanstate state;
        // Set before loading to show that a block is merged into the variables already known and
        // does not replace them.
        state.vars.insert(QStringLiteral("kept"), QStringLiteral("1"));
        state.over(image).loadgrubvars(QStringLiteral("boot/grub/grubenv"));
        // The block's header and its padding contain no equals sign and so leave no entry. The
        // empty value is kept.
        const grubvariables expected{{"empty", ""}, {"kept", "1"}, {"kopts", "quiet splash"},
                                     {"saved_entry", "Debian GNU/Linux"}};
        QCOMPARE(state.vars, expected);
    }

    void menu_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("includes");
        // An expected row reads kernel, initrd, title, options. This one is the slot that exists
        // from the start: as long as no line fills it, it keeps the default paths and a title with
        // its index.
        const QString slot0 = QStringLiteral("/vlnkern | /vlninit | Untitled Entry Grub 0 | ");
        // The title takes the rest of the line with quotes and brace removed, so the class options
        // stay in it. Of two initrd files only the first is used.
        QTest::newRow("entry with class options in the title")
            << "menuentry \"Debian GNU/Linux\" --class debian --class os {\n"
               "\tlinux\t/vmlinuz root=CDLABEL=D12 ro quiet\n\tinitrd\t/initrd.img /extra.img\n}"
            << QStringList{"/vmlinuz | /initrd.img | Debian GNU/Linux --class debian --class os | root=UUID=1234 ro quiet"}
            << QStringList{};
        // A title counts only when a double quote follows the keyword. The kernel line is still
        // read and fills the untitled slot.
        QTest::newRow("single-quoted title is no entry line")
            << "menuentry 'Install' {\n linux /install/vmlinuz vga=788 --- quiet\n}"
            << QStringList{"/install/vmlinuz | /vlninit | Untitled Entry Grub 0 | vga=788 --- quiet"} << QStringList{};
        QTest::newRow("options before the title: no entry line")
            << "menuentry --hotkey=x \"T\" {\nlinux /k a\n}" << QStringList{"/k | /vlninit | Untitled Entry Grub 0 | a"}
            << QStringList{};
        // An entry without a kernel line does not use up a slot, so its title is simply
        // overwritten.
        QTest::newRow("second title replaces the first")
            << "menuentry \"One\" {\n}\nMENUENTRY \"Two\" {\nlinux /k\n}" << QStringList{"/k | /vlninit | Two | "}
            << QStringList{};
        // The first kernel line fills the open slot and each further one opens another, numbered
        // by its position.
        QTest::newRow("kernel lines without entries")
            << "linux /a\nlinux /b x\nlinux /c" << QStringList{"/a | /vlninit | Untitled Entry Grub 0 | ",
                                                               "/b | /vlninit | Untitled Entry Grub 1 | x",
                                                               "/c | /vlninit | Untitled Entry Grub 2 | "}
            << QStringList{};
        // Only the words go. The two blanks before the second initrd= and the one after it remain,
        // which makes three in the result.
        QTest::newRow("initrd= words removed, blanks stay")
            << "linux /k initrd=/i.gz pmedia=cd  initrd=/j quiet"
            << QStringList{"/k | /vlninit | Untitled Entry Grub 0 | pmedia=usbflash   quiet"} << QStringList{};
        QTest::newRow("initrd before linux, first file counts")
            << "menuentry \"E\" {\ninitrd /one /two\nlinux /k\n}" << QStringList{"/k | /one | E | "} << QStringList{};
        // A blank has to follow the keyword, so linux16, linuxefi and initrdefi are not taken for
        // linux or initrd.
        QTest::newRow("keywords that run on name nothing")
            << "linux16 /memtest\nlinuxefi /k\ninitrdefi /i" << QStringList{slot0} << QStringList{};
        QTest::newRow("variables expand, assignments go no further")
            // Braces go from a title, so an unknown reference loses them.
            << "set kp=/casper/vmlinuz\nset linux=x\nmenuentry \"${title}\" {\nlinux ${kp} boot=casper\n}"
            << QStringList{"/casper/vmlinuz | /vlninit | $title | boot=casper"} << QStringList{};
        // Four of the six names reach the include hook. A name with a second word after it and one
        // ending in .lst are not followed. Unresolved names are still passed on as written,
        // leaving the decision to the hook. The untouched first slot stays ahead of the included
        // entries.
        QTest::newRow("configfile and source, variable in the name")
            << "set prefix=/boot/grub\nsource ${prefix}/x.cfg\nCONFIGFILE /boot/grub/loopback.cfg\n"
               "configfile ${unset}/y.cfg\nconfigfile (cd)/z.cfg\nsource a.cfg b\nconfigfile /menu.lst"
            << QStringList{slot0, "/inc | /inc-initrd | /boot/grub/x.cfg | inc",
                           "/inc | /inc-initrd | /boot/grub/loopback.cfg | inc",
                           "/inc | /inc-initrd | ${unset}/y.cfg | inc", "/inc | /inc-initrd | (cd)/z.cfg | inc"}
            << QStringList{"/boot/grub/x.cfg", "/boot/grub/loopback.cfg", "${unset}/y.cfg", "(cd)/z.cfg"};
        QTest::newRow("slot opened after an include carries its position")
            << "linux /a\nsource s.cfg\nmenuentry \"N\" {\nlinux /n\n}"
            << QStringList{"/a | /vlninit | Untitled Entry Grub 0 | ", "/inc | /inc-initrd | s.cfg | inc",
                           "/n | /vlninit | N | "}
            << QStringList{"s.cfg"};
    }
    void menu()
    {
        QFETCH(QString, content);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, includes);
        QStringList asked;
        bootcfg::menureaderhooks hooks;
        hooks.kernelpath = QStringLiteral("/vlnkern");
        hooks.initrdpath = QStringLiteral("/vlninit");
        hooks.adapt = adapt;
        // Records the name and returns one fixed entry titled with it, so the rows show where each
        // include was placed.
        hooks.include = [&asked](const QString &name) {
            asked << name;
            menuentrylists entries;
            entries.append(QStringLiteral("/inc"), QStringLiteral("/inc-initrd"), name, QStringLiteral("inc"));
            return entries;
        };
        grubvariables vars;
        QCOMPARE(rows(bootcfg::readgrub2menu(bootcfg::preparecfglines(content), vars, hooks)), expected);
        QCOMPARE(asked, includes);
        // Without a listing the same lines follow nothing.
        hooks.include = nullptr;
        // The first run filled both. Left as they were, the old names would fail the last check
        // and the old variables would carry over into the second run.
        asked.clear();
        vars.clear();
        bootcfg::readgrub2menu(bootcfg::preparecfglines(content), vars, hooks);
        QVERIFY(asked.isEmpty());
    }

    void options_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("included"); // what an include yields
        QTest::addColumn<QString>("expected");
        // The kernel line without parameters is passed over, the next one decides, and the third
        // is not used. Removing initrd=/i leaves two blanks.
        QTest::newRow("first kernel line with parameters")
            << "menuentry \"A\" {\nlinux /k\n}\nlinux /k2 rootfstype=iso9660 initrd=/i quiet\nlinux /k3 later"
            << "" << "rootfstype=auto  quiet";
        // A non-empty result from an include ends the search, so the file's own later kernel line
        // is not used. If the include gives nothing, reading goes on, as the next row shows.
        QTest::newRow("include before the kernel line") << "source x.cfg\nlinux /k mine" << "theirs" << "theirs";
        QTest::newRow("include that yields nothing") << "source x.cfg\nlinux /k mine" << "" << "mine";
        QTest::newRow("variables in the options") << "set o=splash\nlinux /k ${o}" << "" << "splash";
        QTest::newRow("no parameters anywhere") << "linux /k\nlinux16 /m x" << "" << "";
    }
    void options()
    {
        QFETCH(QString, content);
        QFETCH(QString, included);
        QFETCH(QString, expected);
        grubvariables vars;
        // Returns the row's text whatever name is asked for, so only the position of the include
        // matters.
        const auto include = [&](const QString &) { return included; };
        QCOMPARE(bootcfg::grub2options(bootcfg::preparecfglines(content), vars, adapt, include), expected);
    }

    // The scanner's reader over an image: source with a variable in the
    // name, the loopback.cfg substring rule, a self include, an unassigned
    // variable in a name; once in memory and once out of a real image
    // through the window's 7-Zip line source.
    void imageincludes_data()
    {
        QTest::addColumn<bool>("real");
        QTest::newRow("in memory") << false;
        QTest::newRow("real image") << true;
    }
    void imageincludes()
    {
        QFETCH(bool, real);
        // Declared ahead of the window, so the directory outlives it and is removed last.
        QTemporaryDir temp;
        Drovalinte window;
        prepare(window, temp.path());
        scanstate state;
        const QString member = QStringLiteral("boot/grub/grub.cfg");
        const memoryimage image(grub2files());
        // Both sources go through the same parser, one with a listing and a function that fetches
        // texts from the image, the other with the table in memory.
        const menuentrylists entries =
            (real ? state.over(members, window.imagecfgtexts(iso, members)) : state.over(image)).parsegrub2cfg(member);
        // Main comes first because its slot was open before the source line was followed. vars.cfg
        // has no menu and contributes the untitled row, loopback.cfg contributes Loop, and the
        // last two configfile lines add nothing. ${iso_path} is not assigned anywhere and stays as
        // written.
        QCOMPARE(rows(entries),
                 (QStringList{"/casper/vmlinuz | /casper/initrd | Main --class ubuntu | boot=casper quiet",
                              "/vlnkern | /vlninit | Untitled Entry Grub 0 | ",
                              "/casper/vmlinuz | /vlninit | Loop | iso-scan/filename=${iso_path} root=live:UUID=1234",
                              "/k2 | /vlninit | After | "}));
        // Assigned in the sourced file and still present here, since included files share the
        // state's variables. That is also how quiet got into the options of Main.
        QCOMPARE(state.vars.value(QStringLiteral("extra")), QStringLiteral("quiet"));
        // Reading members must leave nothing behind in the directory the window was prepared with.
        QCOMPARE(QDir(temp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        if (!real) {
            // grub.cfg is read once despite including itself, and the name with the unassigned
            // variable causes no read.
            QCOMPARE(*image.reads, (QStringList{member, "boot/grub/vars.cfg", "boot/grub/loopback.cfg"}));
        }
    }

    void imageoptions()
    {
        scanstate state;
        // The first kernel line has no parameters, so the search moves to the sourced loopback.cfg
        // and takes its options, rewritten for the target. The word first on the line after it is
        // not reached.
        QCOMPARE(state.over(memoryimage(grub2files())).getgrub2kernelopts(QStringLiteral("boot/grub/options.cfg")),
                 QStringLiteral("iso-scan/filename=${iso_path} root=live:UUID=1234"));
    }
};

DROVALINTE_TEST_MAIN(TestGrub2, 0)
#include "tst_grub2.moc"

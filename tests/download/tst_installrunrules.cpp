// The install run's rules: version flags, remote paths, where the kernel
// lies, and the recipe chain.
#include <QSet>
#include <QtTest>

#include "app/catalogue.h"
#include "download/installrun.h"
#include "download/recipes.h"
#include "support/installruns.h"
#include "support/testsupport.h"

using namespace installrun;

// Checks the install run's decisions without a window, by calling functions of installrun and
// recipes with plain values. Most tests are tables: a method ending in _data fills the rows, and
// QtTest runs the test of the same name once for each. Two tests instead walk the whole catalogue
// and hold it against the recipe chain, so an entry added on one side alone makes them fail. The
// tests share no state and can run in any order.
class tst_installrunrules : public QObject
{
    Q_OBJECT

private slots:
    void versions_data();
    void versions();
    void remote_data();
    void remote();
    void kernelfile_data();
    void kernelfile();
    void chainmatchescatalogue();
    void everyversionfetches();
    void placeholders_data();
    void placeholders();
    void invalidpatternmatchesnothing();
};

// Each row gives a version, what is left once its marks are cut out, that rest in lower case, and
// the flags the marks set. The flags always stand in the order l n h x, with a dash for one that
// is not set.
void tst_installrunrules::versions_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("rest");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("flags"); // l n h x
    // _HdMedia and _x64 are cut away, which leaves 12.04 and sets h and x.
    QTest::newRow("hdmedia x64") << "12.04_HdMedia_x64" << "12.04" << "12.04" << "--hx";
    QTest::newRow("live desktop x64") << "Latest_Live_Fluxbox_x64" << "Latest_Fluxbox" << "latest_fluxbox"
                                      << "l--x";
    QTest::newRow("netinstall") << "Stable_NetInstall" << "Stable" << "stable" << "-n--";
    QTest::newRow("plain") << "Rawhide" << "Rawhide" << "rawhide" << "----";
    // The marks count only in their exact case: _live and _X64 stay in the text and set nothing,
    // and only the key is lower-cased.
    QTest::newRow("case-sensitive") << "6_live_X64" << "6_live_X64" << "6_live_x64" << "----";
    QTest::newRow("every occurrence") << "a_x64_x64" << "a" << "a" << "---x";
    // Both marks go, the one at the start and the one at the end, and the x between them stays
    // without setting the x flag.
    QTest::newRow("anywhere") << "_Livex_Live" << "x" << "x" << "l---";
}

void tst_installrunrules::versions()
{
    QFETCH(QString, version);
    QFETCH(QString, rest);
    QFETCH(QString, key);
    QFETCH(QString, flags);
    const versionflags v = splitversion(version);
    QCOMPARE(v.version, rest);
    QCOMPARE(versionkeyof(v.version), key);
    // The four flags are joined into one string in the column's order, so one comparison covers
    // them and a failure shows them all.
    const QString got = QString(v.live ? "l" : "-") + (v.netinstall ? "n" : "-") + (v.hdmedia ? "h" : "-")
                        + (v.x64 ? "x" : "-");
    QCOMPARE(got, flags);
}

void tst_installrunrules::remote_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("expected");
    QTest::newRow("http") << "http://host/a.iso" << true;
    QTest::newRow("ftp") << "ftp://host/a.iso" << true;
    QTest::newRow("capitals are local") << "HTTP://host/a.iso" << false;
    QTest::newRow("https is local") << "https://host/a.iso" << false;
    QTest::newRow("local") << "/srv/a.iso" << false;
    QTest::newRow("not at the start") << "/x/http://a" << false;
}

void tst_installrunrules::remote()
{
    QFETCH(QString, path);
    QFETCH(bool, expected);
    QCOMPARE(isremotepath(path), expected);
}

// The rows hold the drive's root, the directory the files were copied to, the path as the boot
// loader sees it, and the name the installer gives its own copy.
void tst_installrunrules::kernelfile_data()
{
    QTest::addColumn<QString>("drive");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("bootpath");
    QTest::addColumn<QString>("ownname");
    QTest::addColumn<QString>("expected");
    const QString kern = QStringLiteral("vlnkern");
    const QString init = QStringLiteral("vlninit");
    QTest::newRow("usb") << "/media/stick/" << "/media/stick/" << "/vlnkern" << kern << "/media/stick/vlnkern";
    QTest::newRow("hard disk, /boot on /") << "/" << "/boot/" << "/boot/vlnkern" << kern << "/boot/vlnkern";
    // With /boot on a partition of its own the boot loader's path lacks the /boot prefix, so the
    // file has to be found through the copy directory: /boot/ and vlnkern. The row above reaches
    // the same file with the prefix.
    QTest::newRow("hard disk, /boot apart") << "/" << "/boot/" << "/vlnkern" << kern << "/boot/vlnkern";
    // A name other than the installer's own is looked up from the drive's root: /media/stick/ and
    // boot/rescue.
    QTest::newRow("rescue kernel") << "/media/stick/" << "/media/stick/" << "/boot/rescue" << kern
                                   << "/media/stick/boot/rescue";
    // A bare "/" names no file, and the answer is an empty string rather than the drive itself.
    QTest::newRow("rescue without kernel") << "/media/stick/" << "/media/stick/" << "/" << kern << "";
    QTest::newRow("initrd, /boot apart") << "/" << "/boot/" << "/vlninit" << init << "/boot/vlninit";
    QTest::newRow("rescue initrd") << "/media/stick/" << "/media/stick/" << "/boot/rescue.igz" << init
                                   << "/media/stick/boot/rescue.igz";
}

void tst_installrunrules::kernelfile()
{
    QFETCH(QString, drive);
    QFETCH(QString, path);
    QFETCH(QString, bootpath);
    QFETCH(QString, ownname);
    // QTEST compares with the named column itself, which is why expected is not fetched above.
    QTEST(bootfileontarget(drive, path, bootpath, ownname), "expected");
}

void tst_installrunrules::chainmatchescatalogue()
{
    const QList<recipes::chainentry> &chain = recipes::chain();
    // The size and the four names at fixed places pin the order of the chain as well as its
    // content, so inserting or moving an entry means changing these lines.
    QCOMPARE(chain.size(), 43);
    QCOMPARE(chain.first().distribution, QStringLiteral("Arch Linux"));
    QCOMPARE(chain.at(16).distribution, QStringLiteral("Kaspersky Rescue Disk"));
    QCOMPARE(chain.at(17).distribution, QStringLiteral("Gujin"));
    QCOMPARE(chain.last().distribution, QStringLiteral("3CX"));
    QSet<QString> names;
    for (const recipes::chainentry &entry : chain) {
        QVERIFY(entry.plans != nullptr);
        names << entry.distribution;
    }
    // A set keeps a name once, so 43 names from 43 entries mean that no distribution has two
    // recipes.
    QCOMPARE(names.size(), 43);
    // Every catalogue name has its recipe, and the chain has no other.
    QSet<QString> catalogued;
    for (const catalogue::Entry &entry : catalogue::entries())
        catalogued << QString::fromUtf8(entry.name);
    QCOMPARE(names, catalogued);
}

// Every version the catalogue offers reaches a recipe that fetches
// something: no name falls through its table, no version through its
// branches.
void tst_installrunrules::everyversionfetches()
{
    for (const catalogue::Entry &entry : catalogue::entries()) {
        const QString name = QString::fromUtf8(entry.name);
        for (const QString &version : entry.versions) {
            // The version is split into its words first. Exactly one plan must come back: an empty
            // list would be a name without a recipe, and a plan of kind none a version that no
            // branch took.
            const QList<recipes::recipeplan> plans = recipes::plansfor(name, testsupport::recipewordsof(version));
            QVERIFY2(plans.size() == 1, qPrintable(name + QLatin1Char(' ') + version));
            QVERIFY2(plans.first().kind != recipes::recipekind::none, qPrintable(name + QLatin1Char(' ') + version));
        }
    }
}

// %1 stands for the first value, %2 for the second, and a number without a value stays in the
// text.
void tst_installrunrules::placeholders_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("expected");
    QTest::newRow("in order") << "/a-%1-%2.iso" << QStringList{"7.2", "x64"} << "/a-7.2-x64.iso";
    QTest::newRow("by number, not by place") << "/%2/%1" << QStringList{"one", "two"} << "/two/one";
    QTest::newRow("twice") << "/%2/x/%2" << QStringList{"v", "i386"} << "/i386/x/i386";
    // The text is filled in one pass. Filling one number after the other would turn this into
    // "/%2-%2" and then "/b-b".
    QTest::newRow("a value holding a placeholder stays") << "/%1-%2" << QStringList{"%2", "b"} << "/%2-b";
    QTest::newRow("no value for it") << "/%1-%3" << QStringList{"a"} << "/a-%3";
    QTest::newRow("empty value") << "/r%1/x%2.iso" << QStringList{"", "64"} << "/r/x64.iso";
    QTest::newRow("percent at the end") << "/a%" << QStringList{"x"} << "/a%";
    // Numbers start at 1, and a list of one value has neither a second nor a twentieth, so the
    // address escape %20 comes through unchanged.
    QTest::newRow("not a placeholder") << "/a%20b%0" << QStringList{"x"} << "/a%20b%0";
}

void tst_installrunrules::placeholders()
{
    QFETCH(QString, text);
    QFETCH(QStringList, values);
    QFETCH(QString, expected);
    QCOMPARE(recipes::fillplaceholders(text, values), expected);
}

void tst_installrunrules::invalidpatternmatchesnothing()
{
    // The middle pattern has an open bracket and is no valid expression. It keeps its place in the
    // list, so the patterns around it keep their index.
    const QList<download::namepattern> patterns =
        recipes::searchpatterns({QStringLiteral(".iso$"), QStringLiteral("x(86"), QStringLiteral("ARCH")});
    QCOMPARE(patterns.size(), 3);
    // Case is ignored, and as the last check shows, a pattern may match anywhere in the name.
    QVERIFY(patterns.at(0).matches(u"a.ISO"));
    // The broken pattern matches neither its own text nor, in the next check, an empty string, so
    // it can never select a file.
    QVERIFY(!patterns.at(1).matches(u"x(86"));
    QVERIFY(!patterns.at(1).matches(QString()));
    QVERIFY(patterns.at(2).matches(u"archlinux"));
}

// No flag is given, since these tests mount nothing.
DROVALINTE_TEST_MAIN(tst_installrunrules, 0)
#include "tst_installrunrules.moc"

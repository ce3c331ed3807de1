// The plans of the image, memdisk and kernel recipes, of Frugalware's
// kernel search and of a custom build's recipes, worked out from the
// catalogue's version texts with no server: addresses, minimum sizes,
// architecture words, kernel options, search directories and patterns.
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include "app/customcatalogue.h"
#include "download/mirrorsearch.h"
#include "download/recipehosts.h"
#include "download/recipes.h"
#include "support/installruns.h"
#include "support/testsupport.h"

namespace {

using recipes::recipekind;
using recipes::recipeplan;

using testsupport::recipewordsof;

// The two parts are joined as they stand: the path has to bring its own leading slash, and nothing
// is escaped, so a query such as "?id=BT5R1-KDE-64.iso" goes in unchanged.
QString http(const char *host, const char *path)
{
    return QStringLiteral("http://") + QLatin1String(host) + QLatin1String(path);
}

// Starts from the same builder function the recipes offer, so a row states only the address and
// the architecture word; the remaining members are whatever recipes::imageplan sets.
recipeplan image(const QString &url, const char *archword = "")
{
    recipeplan plan = recipes::imageplan(url);
    plan.archword = QLatin1String(archword);
    return plan;
}

// Fixes the host to the redirector. Rows whose image lies on another host, such as FreeDOS, call
// recipes::memdiskplan themselves.
recipeplan memdisk(const char *path, const char *archword = "", int minbytes = recipes::minimumdownload)
{
    recipeplan plan = recipes::memdiskplan(http(recipehosts::redirector, path), minbytes);
    plan.archword = QLatin1String(archword);
    return plan;
}

// Kernel and initrd both come from the redirector. The options are an optional member, so
// assigning them here also marks them as set, which is different from a plan that has none.
recipeplan kernel(const char *kernelpath, const char *initrdpath, const char *kernelopts)
{
    recipeplan plan = recipes::kernelplan(http(recipehosts::redirector, kernelpath),
                                          http(recipehosts::redirector, initrdpath));
    plan.kernelopts = QLatin1String(kernelopts);
    return plan;
}

} // namespace

// QTest keeps column values as variants, so the plan type must be declared before the first
// addColumn or QFETCH that uses it. The macro specialises a template and has to stand outside the
// unnamed namespace.
Q_DECLARE_METATYPE(recipes::recipeplan)

class tst_imagerecipeplans : public QObject
{
    Q_OBJECT

    QTemporaryDir work;

private slots:
    // Qt Test pairs each slot with the one named the same plus "_data": the data slot fills the
    // table first, then the test slot runs once per row.
    void plans_data();
    void plans();
    void frugalwaresearch_data();
    void frugalwaresearch();
    void customplans_data();
    void customplans();
};

void tst_imagerecipeplans::plans_data()
{
    namespace hosts = recipehosts;
    QTest::addColumn<QString>("distribution");
    QTest::addColumn<QString>("version");
    QTest::addColumn<recipeplan>("expected");

    // The row is named after its entry, for example "FreeBSD 7.2_x64", so a failure names the
    // catalogue entry that broke.
    const auto row = [](const char *distribution, const char *version, const recipeplan &plan) {
        QTest::addRow("%s %s", distribution, version) << QString::fromLatin1(distribution) << QString::fromLatin1(version) << plan;
    };
    // The version keeps its capitals here, and the architecture word follows
    // the 64-bit suffix.
    row("BackTrack", "5R1-KDE_x64", image(http(hosts::backtrack, "/ajax/download_redirect.php?id=BT5R1-KDE-64.iso"), "64"));
    // Without the 64-bit suffix both the file name and the architecture word fall back to 32.
    row("BackTrack", "5R1-GNOME", image(http(hosts::backtrack, "/ajax/download_redirect.php?id=BT5R1-GNOME-32.iso"), "32"));
    row("CloneZilla", "1.1.0-8", image(http(hosts::redirector, "/clonezilla/clonezilla-live-1.1.0-8.iso")));
    // Here the architecture is part of the version proper: it reaches the address unchanged and
    // the plan's architecture word stays empty.
    row("GeeXboX", "2.0-x86_64",
        image(http(hosts::geexbox, "/wp-content/plugins/download-monitor/download.php?id=geexbox-2.0-x86_64.iso")));
    row("LinuxConsole", "1.0.2010-cd", image(http(hosts::linuxconsole, "/official/linuxconsole1.0.2010-cd.iso")));
    row("NetbootCD", "Latest", image(http(hosts::netbootcd, "/netbootcd/NetbootCD-current.iso")));
    row("NimbleX", "Latest_Live", image(http(hosts::nimblex, "/Download/NimbleX-latest.iso")));
    // "-LiveCD" is no "_Live" suffix: the whole version fills the path.
    row("Ophcrack", "Vista-LiveCD-2.0", image(http(hosts::redirector, "/ophcrack/ophcrack-vista-livecd-2.0.iso")));
    row("Slax", "Latest_Live", image(http(hosts::slax, "/get_slax.php?download=iso")));
    row("Super OS", "Latest_Live", image(http(hosts::superos, "/download/os")));
    row("xPUD", "Stable_Live", image(http(hosts::xpud, "/xpud-latest-iso.php")));
    row("xPUD", "Unstable_Live", image(http(hosts::xpud, "/xpud-latest-snapshot.php")));
    // A release that is neither Stable nor Unstable still gives one plan, but with an empty
    // address.
    row("xPUD", "Testing_Live", image(QString()));
    // The address is spelled out because the http() helper cannot give an FTP one.
    row("Zenwalk", "5.2", image(QStringLiteral("ftp://") + QLatin1String(hosts::zenwalkftp)
                                    + QStringLiteral("/pub/linux/zenlive/zenwalk-live-5.2.iso")));
    // The "_x64" stays in the path here, whereas FreeBSD's 7.2_x64 below loses it and gets "-x64"
    // instead.
    row("3CX", "pbx_debian_x64", image(http(hosts::makerweb, "/distros/3CX/pbx_debian_x64.php")));

    row("FreeBSD", "7.2", memdisk("/sourceforge/vasq/freebsd-7.2.img.gz"));
    // The word carries its own hyphen, so it can follow the version directly: "7.2" and "-x64"
    // give freebsd-7.2-x64, while the empty word of the row above gives freebsd-7.2.
    row("FreeBSD", "7.2_x64", memdisk("/sourceforge/vasq/freebsd-7.2-x64.img.gz", "-x64"));
    recipeplan freedos = recipes::memdiskplan(http(hosts::freedos, "/pub/micro/pc-stuff/freedos/files/distributions/1.0/fdboot.img"));
    row("FreeDOS", "1.0", freedos);
    // The architecture comes first, the version second.
    row("FreeNAS", "0.7.1.4997_Live_x64", memdisk("/sourceforge/vasq/FreeNAS-amd64-LiveCD-0.7.1.4997.img.gz", "amd64"));
    row("FreeNAS", "0.7.1.5024_Live", memdisk("/sourceforge/vasq/FreeNAS-i386-LiveCD-0.7.1.5024.img.gz", "i386"));
    // The one row with its own minimum size: 81920 bytes in place of recipes::minimumdownload,
    // because this image is smaller than the common limit allows.
    row("Gujin", "2.4", memdisk("/sourceforge/vasq/gujin-2.4.img.gz", "", 81920));
    row("Smart Boot Manager", "3.7", memdisk("/sourceforge/vasq/sbm-3.7.img.gz"));
    // One plan serves both rows: neither the version number nor the 64-bit suffix changes the
    // address or adds an architecture word.
    const recipeplan supergrub = recipes::memdiskplan(http(hosts::makerweb2, "/sgd-latest.img"));
    row("Super Grub Disk", "Latest", supergrub);
    row("Super Grub Disk", "0.9799_x64", supergrub);

    row("NTPasswd", "2008.05.26", kernel("/sourceforge/vasq/ntpasswd-2008.05.26-kernel",
                                         "/sourceforge/vasq/ntpasswd-2008.05.26-initrd.gz", "rw vga=1 init=/linuxrc"));
    // Versions 2.1 and 3.0 both expect the 2.1 files and the same options, so the version text has
    // no part in this plan.
    const recipeplan partedmagic = kernel("/sourceforge/vasq/partedmagic-2.1-kernel", "/sourceforge/vasq/partedmagic-2.1-initrd",
                                          "noapic root=/dev/ram0 init=/linuxrc ramdisk_size=200000 keymap=us liveusb "
                                          "vga=791 quiet toram");
    row("Parted Magic", "2.1_Live", partedmagic);
    row("Parted Magic", "3.0_Live", partedmagic);

    // The latest images on Salix's build server, the releases on the
    // redirector; the series is the release's first two fields.
    row("Salix", "Latest_Live_Xfce", image(http(hosts::salixlatest, "/i486/salixlive-xfce.iso")));
    // The suffix shows in three places: the directory turns from i486 to x86_64, the file name
    // from salixlive to salixlive64, and the architecture word is set. The edition is lower-cased.
    row("Salix", "Latest_Live_KDE_x64", image(http(hosts::salixlatest, "/x86_64/salixlive64-kde.iso"), "64"));
    row("Salix", "Latest_HdMedia_Fluxbox", image(http(hosts::salixlatest, "/i486/salix-fluxbox.iso")));
    // Live releases end in -32 or -64 and set the word for both builds, unlike the latest images,
    // whose 32-bit plan has no word.
    row("Salix", "13.37_Live_Xfce", image(http(hosts::redirector, "/salix/13.37/salixlive-xfce-13.37-32.iso"), "32"));
    row("Salix", "13.37_Live_Xfce_x64", image(http(hosts::redirector, "/salix/13.37/salixlive-xfce-13.37-64.iso"), "64"));
    // The directory takes only 13.1, the file name the full 13.1.2. An HdMedia image drops "live"
    // from its name.
    row("Salix", "13.1.2_HdMedia_LXDE", image(http(hosts::redirector, "/salix/13.1/salix-lxde-13.1.2.iso")));
    // With no edition given, the name goes straight from "salix64" to the version; the series of
    // 13.0.2a is 13.0.
    row("Salix", "13.0.2a_HdMedia_x64", image(http(hosts::redirector, "/salix/13.0/salix64-13.0.2a.iso"), "64"));
    // With neither Live nor HdMedia in the version, the address takes the HdMedia form.
    row("Salix", "13.37_Ratpoison", image(http(hosts::redirector, "/salix/13.37/salix-ratpoison-13.37.iso")));
}

void tst_imagerecipeplans::plans()
{
    QFETCH(QString, distribution);
    QFETCH(QString, version);
    QFETCH(recipeplan, expected);
    const QList<recipeplan> plans = recipes::plansfor(distribution, recipewordsof(version));
    // QCOMPARE leaves the function when it fails, so first() below is not reached with an empty
    // list.
    QCOMPARE(plans.size(), 1);
    // The descriptions are compared first because a mismatch then prints both plans as text; the
    // equality check after it would only report that it was false.
    QCOMPARE(recipes::describe(plans.first()), recipes::describe(expected));
    QVERIFY(plans.first() == expected);
    // The version's suffix asks for the 64-bit build; the address has no
    // word for it.
    if (distribution == QLatin1String("3CX"))
        QVERIFY(recipewordsof(version).want64bit);
}

void tst_imagerecipeplans::frugalwaresearch_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("arch");
    QTest::addColumn<QString>("release");
    QTest::newRow("Testing_x64") << "Testing_x64" << "x86_64" << "testing";
    QTest::newRow("Stable") << "Stable" << "i686" << "stable";
}

void tst_imagerecipeplans::frugalwaresearch()
{
    namespace hosts = recipehosts;
    QFETCH(QString, version);
    QFETCH(QString, arch);
    QFETCH(QString, release);
    const QList<recipeplan> plans = recipes::plansfor(QStringLiteral("Frugalware"), recipewordsof(version));
    QCOMPARE(plans.size(), 1);
    const recipeplan &plan = plans.first();
    QCOMPARE(plan.kind, recipekind::kernelsearch);
    QCOMPARE(plan.archword, arch);
    // The expected text is wrapped because QCOMPARE wants the same type on both sides; options
    // that were never set would not equal it.
    QCOMPARE(plan.kernelopts,
             std::optional<QString>(QStringLiteral("load_ramdisk=1 prompt_ramdisk=0 ramdisk_size=100000 rw root=/dev/ram quiet vga=791")));

    const QString tail = QStringLiteral("frugalware-") + release + QStringLiteral("/boot/");
    // The prefix must end in a slash, as the tail follows it directly: "/distro/frugalware/" and
    // the testing release give /distro/frugalware/frugalware-testing/boot/.
    const auto dir = [&tail](const char *scheme, const char *host, const QString &prefix) {
        return QLatin1String(scheme) + QStringLiteral("://") + QLatin1String(host) + prefix + tail;
    };
    const QString mirror3 = QStringLiteral("/mirrors/") + QLatin1String(hosts::frugalwaremain) + QStringLiteral("/pub/frugalware/");
    // The list comparison is sensitive to order, and the order matters: the search goes through
    // the directories in turn and can stop before the last. Mirrors 1 to 4 are tried by FTP, then
    // HTTP; 5 and 6 by FTP alone.
    const QStringList dirs{
        dir("ftp", hosts::frugalware1ftp, QStringLiteral("/distro/frugalware/")),
        dir("http", hosts::frugalware1http, QStringLiteral("/distro/frugalware/")),
        dir("ftp", hosts::frugalware2ftp, QStringLiteral("/pub/linux/frugalware/")),
        dir("http", hosts::frugalware2http, QStringLiteral("/pub/linux/frugalware/")),
        dir("ftp", hosts::frugalware3ftp, mirror3),
        dir("http", hosts::frugalware3http, mirror3),
        dir("ftp", hosts::frugalware4ftp, QStringLiteral("/pub/linux/distributions/frugalware/")),
        dir("http", hosts::frugalware4http, QStringLiteral("/pub/linux/distributions/frugalware/")),
        dir("ftp", hosts::frugalware5ftp, QStringLiteral("/frugalware/pub/frugalware/")),
        dir("ftp", hosts::frugalware6ftp, QStringLiteral("/mirrors/frugalware/pub/frugalware/")),
    };
    // The lower bound of 307200 bytes is 300 KiB, so a listed kernel of 300000 bytes is too small.
    // The patterns run from loose to exact, and a name scores one for each that it matches.
    const recipes::mirrorquery kernel{dirs, 307200, 104857600,
                                      {"vmlinuz", "^vmlinuz-", arch, "-" + arch + "$", "^vmlinuz-\\S{1,}-" + arch + "$"}};
    // The last pattern allows nothing between "initrd-" and the architecture, so a name without a
    // release number can still score all six; the kernel's last pattern needs at least one
    // character there.
    const recipes::mirrorquery initrd{dirs, 3145728, 1048576000,
                                      {"initrd", "^initrd-", arch, "-" + arch + ".img", "-" + arch + ".img.gz$",
                                       "^initrd-\\S{0,}" + arch + ".img.gz$"}};
    QCOMPARE(plan.imagesearch.dirs, dirs);
    QVERIFY(plan.imagesearch == kernel);
    QVERIFY(plan.initrdsearch == initrd);

    // What the patterns pick: vmlinuz-<release>-<arch> matches all five,
    // initrd-<arch>.img.gz all six; the other architecture's files fewer.
    const QString other = arch == QLatin1String("i686") ? QStringLiteral("x86_64") : QStringLiteral("i686");
    const QList<download::namepattern> kernelpatterns = recipes::searchpatterns(plan.imagesearch.patterns);
    const QList<download::namepattern> initrdpatterns = recipes::searchpatterns(plan.initrdsearch.patterns);
    QCOMPARE(download::scorecandidates({"vmlinuz-2.6.37-" + arch}, kernelpatterns).second, 5);
    // Only "vmlinuz" and "^vmlinuz-" match; the three patterns that hold the architecture fail.
    QCOMPARE(download::scorecandidates({"vmlinuz-2.6.37-" + other}, kernelpatterns).second, 2);
    // Capitals do not matter, but the fifth pattern needs a release between two hyphens, and this
    // name has none, which leaves four.
    QCOMPARE(download::scorecandidates({"VMLINUZ-" + arch}, kernelpatterns).second, 4);
    QCOMPARE(download::scorecandidates({"initrd-" + arch + ".img.gz"}, initrdpatterns).second, 6);
    // "." is any character: "_img" counts as ".img".
    QCOMPARE(download::scorecandidates({"initrd-" + arch + "_img.gz"}, initrdpatterns).second, 6);
    QCOMPARE(download::scorecandidates({"initrd-" + other + ".img.gz"}, initrdpatterns).second, 2);
    // The winner stands second in the list, so the score decides and not the position: the names
    // score 2, 5 and 0.
    QCOMPARE(download::scorecandidates({"vmlinuz-2.6.37-" + other, "vmlinuz-2.6.37-" + arch, "initrd.img"}, kernelpatterns),
             qMakePair(QString("vmlinuz-2.6.37-" + arch), 5));
}

void tst_imagerecipeplans::customplans_data()
{
    QTest::addColumn<QStringList>("translations");  // "source=translation" in customver
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QStringList>("expected");  // "kind address archword" of each plan

    // Every row carries this translation, since it is what turns the program into a custom build;
    // customplans() checks that before asking for plans.
    const QString custom = QStringLiteral("iscustomver-no=iscustomver-yes");
    const QString template1 = customcatalogue::addresssource(1);
    QTest::newRow("untranslated template, 32-bit")
        << QStringList{custom} << "Distro Name 1" << "distro1version-1.0"
        << QStringList{"image http://distro1.example.com/distro-release-distro1version-1.0/distro-architecturei386.iso i386"};
    // The version is lower-cased and loses "_Live" and "_x64"; the latter selects amd64, which
    // fills both the address and the architecture word.
    QTest::newRow("untranslated amd64, suffixes removed")
        << QStringList{custom} << "Distro Name 1" << "Some-Release_Live_x64"
        << QStringList{"image http://distro1.example.com/distro-release-some-release/distro-architectureamd64.iso amd64"};
    QTest::newRow("empty version")
        << QStringList{custom} << "Distro Name 1" << ""
        << QStringList{"image http://distro1.example.com/distro-release-/distro-architecturei386.iso i386"};
    // The format word decides the kind, not the address: "bootimgfile" contains "img", although
    // the address ends in .gz.
    QTest::newRow("img inside a word: memdisk")
        << QStringList{custom, "Distro Name 1=Floppy", "distro1format-iso=bootimgfile",
                       template1 + "=http://floppy.test/disks/%1-%2.gz"}
        << "Floppy" << "2.0"
        << QStringList{"memdisk http://floppy.test/disks/2.0-i386.gz i386"};
    // The search for "img" minds capitals, so "IMG" leaves the plan an image.
    QTest::newRow("IMG in capitals: image")
        << QStringList{custom, "Distro Name 1=Caps", "distro1format-iso=IMG", template1 + "=http://caps.test/%1.iso"}
        << "Caps" << "3.0" << QStringList{"image http://caps.test/3.0.iso i386"};
    QTest::newRow("translated architecture words")
        << QStringList{custom, "amd64=x86_64", "i386=x86"} << "Distro Name 1" << "4_x64"
        << QStringList{"image http://distro1.example.com/distro-release-4/distro-architecturex86_64.iso x86_64"};
    // Number 2 keeps its untranslated format and stays an image, while number 5's "disk.img" makes
    // a memdisk plan, so one chosen name gives two kinds.
    QTest::newRow("two names translated alike: both, in number order")
        << QStringList{custom, "Distro Name 2=Twin", "Distro Name 5=Twin", "distro5format-iso=disk.img",
                       customcatalogue::addresssource(2) + "=http://two.test/%1", customcatalogue::addresssource(5) + "=http://five.test/%1"}
        << "Twin" << "1"
        << QStringList{"image http://two.test/1 i386", "memdisk http://five.test/1 i386"};
    // Both places must be filled in one pass. Filling them one after the other would put i386
    // where the version's own "%2" stands.
    QTest::newRow("a version holding %2 fills nothing further")
        << QStringList{custom} << "Distro Name 1" << "%2"
        << QStringList{"image http://distro1.example.com/distro-release-%2/distro-architecturei386.iso i386"};
    QTest::newRow("another name: nothing")
        << QStringList{custom} << "Other" << "1.0" << QStringList();
}

void tst_imagerecipeplans::customplans()
{
    QFETCH(QStringList, translations);
    QFETCH(QString, chosen);
    QFETCH(QString, version);
    QFETCH(QStringList, expected);
    QList<testsupport::message> messages;
    // The source ends at the first "="; everything after it is the translation, so an address may
    // hold further equals signs.
    for (const QString &pair : translations)
        messages.append({QStringLiteral("customver"), pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1)});
    // Each row gets a catalogue file of its own, named after its tag: "empty version" becomes
    // empty_version.qm.
    const QString qm = work.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('_')).remove(QLatin1Char('%')) + ".qm");
    QVERIFY(testsupport::makecatalogue(qm, messages));
    QTranslator translator;
    QVERIFY(translator.load(qm));
    QVERIFY(QCoreApplication::installTranslator(&translator));
    // Confirms that the installed translation took effect; otherwise a wrong plan could not be
    // told from a catalogue that was never used.
    QVERIFY(customcatalogue::iscustombuild());

    QStringList got;
    const QList<recipeplan> plans = recipes::customplans(chosen, recipewordsof(version));
    for (const recipeplan &plan : plans) {
        QVERIFY(plan.kind == recipekind::image || plan.kind == recipekind::memdisk);
        QCOMPARE(plan.minbytes, recipes::minimumdownload);
        // None of the optional members may be set: a custom recipe gives just an address, a kind
        // and an architecture word.
        QVERIFY(!plan.kernelopts && !plan.rebootnote && !plan.acceptlinks);
        // The three texts go into a single arg() call, which replaces all markers at once. Chained
        // calls would fill the "%2" that one row's address holds.
        got << QStringLiteral("%1 %2 %3").arg(plan.kind == recipekind::image ? "image" : "memdisk", plan.imageurl, plan.archword);
    }
    // Removed once the plans are worked out, so that the translations do not reach the next row;
    // the plansfor() check below runs on the source texts again.
    QCoreApplication::removeTranslator(&translator);
    QCOMPARE(got, expected);
    // The catalogue's chain runs no recipe for a custom name.
    QVERIFY(recipes::plansfor(chosen, recipewordsof(version)).isEmpty());
}

// No private mounts or network are requested, as working out a plan contacts no server.
DROVALINTE_TEST_MAIN(tst_imagerecipeplans, 0)
#include "tst_imagerecipeplans.moc"

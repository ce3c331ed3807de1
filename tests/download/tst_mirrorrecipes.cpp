// The mirror-search recipes as plans, without any server: for each
// catalogue version the directories in search order (scheme, which of the
// recipe's servers, path), the bounds and the patterns; then what the
// patterns make of the file names the recipes are written for.
#include <QUrl>
#include <QtTest>


#include "download/mirrorsearch.h"
#include "download/recipehosts.h"
#include "download/recipes.h"
#include "support/installruns.h"
#include "support/testsupport.h"

namespace {

// Gives the single plan for a distribution and version, or a default-constructed plan when the
// count is not exactly one. A wrong count therefore shows up as a failed comparison in the calling
// test, not as first() on an empty list.
recipes::recipeplan planof(const QString &distribution, const QString &version)
{
    const QList<recipes::recipeplan> plans = recipes::plansfor(distribution, testsupport::recipewordsof(version));
    return plans.size() == 1 ? plans.first() : recipes::recipeplan();
}

// A directory list as "scheme N path" lines, N numbering the hosts in the
// order the list first names them; so two directories share a number
// exactly when they share a host.
QStringList dirlines(const QStringList &dirs)
{
    // Hosts in order of first appearance; a host's index plus one is its number. For ftp on host
    // a, http on host a, then ftp on host b, the lines carry 1, 1 and 2.
    QStringList hosts;
    QStringList lines;
    for (const QString &dir : dirs) {
        const QUrl url(dir);
        if (!hosts.contains(url.host()))
            hosts << url.host();
        // The path goes in last, so a percent sequence in it cannot be taken for a marker by a
        // later arg().
        lines << QStringLiteral("%1 %2 %3").arg(url.scheme()).arg(hosts.indexOf(url.host()) + 1).arg(url.path());
    }
    return lines;
}

// Rows "scheme N path" for each server number in order, one per path.
QStringList rows(const char *scheme, const QList<int> &servers, const QString &path)
{
    // The rows keep the order of servers, because plans() compares whole lists. Servers {2, 3, 4}
    // with "http" and "/stable/" give "http 2 /stable/", "http 3 /stable/" and "http 4 /stable/".
    QStringList lines;
    for (int server : servers)
        lines << QStringLiteral("%1 %2 %3").arg(QLatin1String(scheme)).arg(server).arg(path);
    return lines;
}

// Turns a recipehosts constant into a QString, so that expected paths containing a mirror's domain
// follow that header and need no second copy of the name here.
QString dom(const char *name)
{
    return QString::fromLatin1(name);
}

// The 29 directories of Linux Mint for a version.
QStringList mintdirs(const QString &v)
{
    // Several mirrors have the project's domain as a directory in their path, so it is spliced in
    // before the version replaces %1.
    const QString d = dom(recipehosts::linuxmintdomain);
    const QStringList paths{
        "/pub/" + d + "/stable/%1/", "/linuxmint/stable/%1/", "/linuxmint/stable/%1/",
        "/linuxmint/isos/stable/%1/", "/" + d + "/stable/%1/", "/stable/%1/",
        "/pub/Linux/LinuxMint-ISO/stable/%1/", "/pub/Linux/linuxmint/stable/%1/",
        "/pub/Mint/LinuxMint-ISO/stable/%1/", "/linux/mint/isos/stable/%1/", "/pub/linuxmint/isos/stable/%1/",
        "/linux/mint/stable/%1/", "/ftp/linuxmint/stable/%1/", "/pub/linux/debian/mint/stable/%1/",
        "/mint/stable/%1/", "/mirrors/linux/linuxmint/stable/%1/", "/pub/" + d + "/stable/%1/",
        "/Linux/Mint/stable/%1/", "/pub/linuxmint/stable/%1/", "/pub/linuxmint/stable/%1/",
        "/ftp/mirror/linuxmint/stable/%1/", "/" + d + "/stable/%1/", "/linuxmint/stable/%1/",
        "/pub/linuxmint/stable/%1/", "/pub/linux/linuxmint/linuxmint-isos/" + d + "/stable/%1/",
        "/" + d + "/stable/%1/", "/mirror/" + d + "/stable/%1/", "/pub/linux/linuxmint/isos/stable/%1/",
        "/pub/iso/linux-mint/stable/%1/"};
    QStringList lines;
    // The position in paths decides both the server number and the scheme, so a path inserted or
    // moved here shifts every later row and the two limits, 16 and 25, with it.
    for (int i = 0; i < paths.size(); ++i) {
        // Mirror 1 stands again as the seventeenth directory; the mirrors
        // after it keep their own numbers.
        const int server = i < 16 ? i + 1 : i == 16 ? 1 : i;
        // The inner arg() puts the version into the path before the path enters the line. Indexes
        // 0 to 24 are http and the last four, 25 to 28, are ftp; index 28 is server 28, so the 29
        // directories stand on 28 hosts.
        lines << QStringLiteral("%1 %2 %3").arg(i < 25 ? "http" : "ftp").arg(server).arg(paths.at(i).arg(v));
    }
    return lines;
}

// The six MEPIS directories, each on a host of its own. last is what follows the common part:
// "antix/" with its own trailing slash, or empty for the directory itself, which already ends in a
// slash.
QStringList mepisdirs(const QString &last)
{
    return QStringList{"ftp 1 /pub/linux/distributions/mepis/released/" + last,
                       "http 2 /pub/linux/distributions/mepis/released/" + last,
                       "ftp 3 /pub/linux/distributions/mepis/released/" + last,
                       "http 4 /linux/mepis/released/" + last,
                       "ftp 5 /pub/linux/mepis/released/" + last,
                       "http 6 /pub/MEPIS/" + last};
}

// The eight Sabayon patterns in the recipe's order. They overlap on purpose of the score: a name
// gains a point for each one it meets, so a name with both the release and the architecture
// outscores one with the release alone.
QStringList sabayonpatterns(const QString &release, const QString &arch)
{
    const QString prefix = QStringLiteral("^Sabayon\\S{0,}Linux\\S{0,}");
    const QString ending = QStringLiteral("\\S{0,}.iso$");
    // plans() compares these as text, so the doubled \S{0,} runs must stay although they match no
    // more than a single one. The fifth pattern is the strict one: it allows at most one character
    // between "Linux" and the release. The dot before iso is unescaped and stands for any
    // character.
    return {".iso$",
            "^Sabayon\\S{0,}Linux\\S{0,}.iso$",
            prefix + arch + ending,
            prefix + release + ending,
            "^Sabayon\\S{0,}Linux\\S{0,1}" + release + ending,
            prefix + release + "\\S{0,}" + ending,
            prefix + release + "\\S{0,}" + arch + ending,
            prefix + release + "\\S{0,}" + "\\S{0,}" + arch + ending};
}


} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus _data, so such a pair must be renamed together. plans() pins the exact pattern texts and
// their order; the later tests build on that, one of them by taking a pattern by its index.
class tst_mirrorrecipes : public QObject
{
    Q_OBJECT

private slots:
    void plans_data();
    void plans();
    void names_data();
    void names();
    void longnamewithoutnocodecs();
    void invalidwordmatchesnothing();
};

void tst_mirrorrecipes::plans_data()
{
    // Each row must stream its values in the order and types of these columns, and QFETCH must ask
    // for the same names and types; Qt Test checks this at run time, not when compiling.
    QTest::addColumn<QString>("distribution");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("archword");
    QTest::addColumn<QStringList>("dirs");
    QTest::addColumn<int>("minbytes");
    // An int column is just wide enough: the Sabayon rows use 2147483647, the largest value of a
    // 32-bit signed int. A higher bound would need a wider type here and in plans().
    QTest::addColumn<int>("maxbytes");
    QTest::addColumn<QStringList>("patterns");
    QTest::addColumn<bool>("acceptlinks");

    // The Arch directories hold no version, so the three rows share them. The version acts through
    // the patterns alone: "netinstall_x64" gives the word "netinstall" and the architecture word
    // x86_64, while plain "netinstall" gives i686.
    const QStringList arch = {"http 1 /archlinux/iso/latest/", "http 2 /archlinux/iso/latest/",
                              "http 3 /archlinux/iso/latest/"};
    QTest::newRow("Arch Linux core_x64") << "Arch Linux" << "core_x64" << "x86_64" << arch << 3072000 << 2048576000
        << QStringList{"^arch", "^archlinux", ".iso$", "x86_64", "core"} << false;
    QTest::newRow("Arch Linux netinstall") << "Arch Linux" << "netinstall" << "i686" << arch << 3072000 << 2048576000
        << QStringList{"^arch", "^archlinux", ".iso$", "i686", "netinstall"} << false;
    QTest::newRow("Arch Linux netinstall_x64") << "Arch Linux" << "netinstall_x64" << "x86_64" << arch << 3072000
        << 2048576000 << QStringList{"^arch", "^archlinux", ".iso$", "x86_64", "netinstall"} << false;

    const QString dsl = "/mirrors/" + dom(recipehosts::damnsmalldomain) + "/current/";
    // The order alternates between schemes: a server offering both is listed by ftp first and then
    // by http under the same number. Servers 3 and 4 each appear with one scheme only, so the
    // eight directories stand on five hosts.
    QTest::newRow("Damn Small Linux") << "Damn Small Linux" << "Latest_Live" << ""
        << rows("ftp", {1}, "/pub/Linux/distributions/damnsmall/current/")
               + rows("http", {1}, "/pub/Linux/distributions/damnsmall/current/")
               + rows("ftp", {2}, "/opsys/linux/damnsmall/current/")
               + rows("http", {2}, "/opsys/linux/damnsmall/current/")
               + rows("ftp", {3}, "/linux/distributions/damnsmall/current/")
               + rows("http", {4}, "/packages/damnsmalllinux/current/") + rows("ftp", {5}, dsl)
               + rows("http", {5}, dsl)
        << 3072000 << 1048576000
        << QStringList{"^dsl", ".iso$", "initrd", "initrd.iso$", "^dsl-\\S{1,}-initrd.iso$"} << false;

    const QString dream = "/pub/os/Linux/distr/dreamlinux/stable/";
    QTest::newRow("Dreamlinux") << "Dreamlinux" << "Latest_Live" << ""
        << rows("ftp", {1}, dream) + rows("http", {1}, dream) + rows("ftp", {2}, dream) + rows("http", {2}, dream)
        << 524288000 << 1048576000 << QStringList{".iso$", "DL\\S{0,}.iso$"} << false;

    // The only row that expects acceptlinks to be true; every other recipe leaves symbolic links
    // out.
    QTest::newRow("Dr.Web AntiVirus: links too") << "Dr.Web AntiVirus" << "Latest_Live" << ""
        << rows("ftp", {1}, "/pub/drweb/livecd/") << 9288000 << 1048576000
        << QStringList{".iso$", "DrWeb\\S{0,}.iso$"} << true;

    QTest::newRow("Elive Stable_Live") << "Elive" << "Stable_Live" << ""
        << rows("http", {1}, "/isos/stable/") + rows("http", {2, 3, 4}, "/stable/")
               + rows("http", {5, 6}, "/isos/stable/")
        << 524288000 << 1048576000 << QStringList{".iso$", "elive\\S{0,}.iso$"} << false;

    // The patterns run from narrow to broad. A name that meets the first also meets the other
    // three, so the score tells how specific the match is.
    QTest::newRow("gNewSense") << "gNewSense" << "Latest_Live" << ""
        << rows("http", {1}, "/") + rows("http", {2, 3}, "/gnewsense/cdimage/") << 61440000 << 1048576000
        << QStringList{"gnewsense\\S{0,}livecd\\S{0,}.iso$", "livecd\\S{0,}.iso$", "gnewsense\\S{0,}.iso$", ".iso$"}
        << false;

    const QStringList kaspersky{".iso$", "k\\S{0,}.iso$"};
    // The version picks the directory here, RescueDisk for 8 and RescueDisk10 for 10, while bounds
    // and patterns stay the same. Server 2 is listed a second time, over ftp.
    QTest::newRow("Kaspersky Rescue Disk 8_Live") << "Kaspersky Rescue Disk" << "8_Live" << ""
        << rows("http", {1, 2}, "/devbuilds/RescueDisk/") + rows("ftp", {2}, "/devbuilds/RescueDisk/")
        << 9288000 << 1048576000 << kaspersky << false;
    QTest::newRow("Kaspersky Rescue Disk 10_Live") << "Kaspersky Rescue Disk" << "10_Live" << ""
        << rows("http", {1, 2}, "/devbuilds/RescueDisk10/") + rows("ftp", {2}, "/devbuilds/RescueDisk10/")
        << 9288000 << 1048576000 << kaspersky << false;

    // The version is split between two places: "17.1" goes into every directory path and the x64
    // suffix becomes the pattern "64". No pattern holds the release number, so only the directory
    // keeps releases apart.
    QTest::newRow("Linux Mint 17.1_Live_x64") << "Linux Mint" << "17.1_Live_x64" << "64" << mintdirs("17.1")
        << 61440000 << 1048576000 << QStringList{".iso$", "linuxmint", "64", "^(?!.*nocodecs)", "cinnamon"}
        << false;
    QTest::newRow("Linux Mint 17_Live") << "Linux Mint" << "17_Live" << "32" << mintdirs("17") << 61440000
        << 1048576000 << QStringList{".iso$", "linuxmint", "32", "^(?!.*nocodecs)", "cinnamon"} << false;
    QTest::newRow("Linux Mint 17.2_Live") << "Linux Mint" << "17.2_Live" << "32" << mintdirs("17.2") << 61440000
        << 1048576000 << QStringList{".iso$", "linuxmint", "32", "^(?!.*nocodecs)", "cinnamon"} << false;

    // The architecture word is "32" although neither antiX pattern uses it. In the SimplyMEPIS
    // rows below it is part of the third pattern.
    QTest::newRow("MEPIS AntiX: its own branch, the word set all the same") << "MEPIS" << "AntiX" << "32"
        << mepisdirs("antix/") << 61440000 << 1048576000 << QStringList{"antiX\\S{0,}.iso$", ".iso$"} << false;
    QTest::newRow("MEPIS SimplyMEPIS") << "MEPIS" << "SimplyMEPIS" << "32" << mepisdirs("") << 61440000
        << 1048576000 << QStringList{"MEPIS\\S{0,}.iso$", ".iso$", "\\S{0,}32.iso$"} << false;
    QTest::newRow("MEPIS SimplyMEPIS_x64") << "MEPIS" << "SimplyMEPIS_x64" << "64" << mepisdirs("") << 61440000
        << 1048576000 << QStringList{"MEPIS\\S{0,}.iso$", ".iso$", "\\S{0,}64.iso$"} << false;

    // Three steps of preference: any image, one with a digit after "puppy-", and one whose number
    // starts with 4. A 4 release thus beats a 5 release.
    QTest::newRow("Puppy Linux") << "Puppy Linux" << "Latest_Live" << ""
        << rows("ftp", {1}, "/pub/linux/distributions/puppylinux/")
               + rows("http", {2}, "/pub/linux/distributions/puppylinux/")
               + rows("ftp", {3}, "/ftp/pub/os/Linux/distr/puppylinux/")
               + rows("http", {3}, "/ftp/pub/os/Linux/distr/puppylinux/")
        << 61440000 << 1048576000
        << QStringList{".iso$", "^puppy-\\d{1,}\\S{1,}.iso$", "^puppy-4\\S{1,}.iso$"} << false;

    // Servers 2 and 6 have the same path, so the host number is all that distinguishes their rows.
    const QStringList sabayon{"http 1 /iso/", "http 2 /pub/SabayonLinux/iso/", "http 3 /sabayonlinux/iso/",
                              "http 4 /pub/linux/distributions/sabayonlinux/",
                              "http 5 /pub/os/Linux/distr/sabayonlinux/iso/", "http 6 /pub/SabayonLinux/iso/",
                              "http 7 /mirrors/sabayonlinux/iso/", "http 8 /pub/sabayon/iso/",
                              "http 9 /pub/linux/distributions/sabayon/iso/"};
    QTest::newRow("Sabayon Linux 5.2_x64") << "Sabayon Linux" << "5.2_x64" << "amd64" << sabayon << 61440000
        << 2147483647 << sabayonpatterns("5.2", "amd64") << false;
    QTest::newRow("Sabayon Linux 5.1") << "Sabayon Linux" << "5.1" << "x86" << sabayon << 61440000 << 2147483647
        << sabayonpatterns("5.1", "x86") << false;

    // Both versions share these patterns, which say nothing of stable or cooking; the directory
    // alone makes the difference.
    const QStringList slitaz{"^slitaz", ".iso$", "^slitaz-\\S{1,}.iso$"};
    QTest::newRow("SliTaz Stable_Live") << "SliTaz" << "Stable_Live" << "" << rows("http", {1}, "/iso/stable/")
        << 3072000 << 1048576000 << slitaz << false;
    QTest::newRow("SliTaz Cooking_Live") << "SliTaz" << "Cooking_Live" << "" << rows("http", {1}, "/iso/cooking/")
        << 3072000 << 1048576000 << slitaz << false;
}

// Compares each field of one plan with its row. QCOMPARE leaves the function at the first
// mismatch, so later checks can rely on the earlier ones.
void tst_mirrorrecipes::plans()
{
    QFETCH(QString, distribution);
    QFETCH(QString, version);
    QFETCH(QString, archword);
    QFETCH(QStringList, dirs);
    QFETCH(int, minbytes);
    QFETCH(int, maxbytes);
    QFETCH(QStringList, patterns);
    QFETCH(bool, acceptlinks);

    const recipes::recipeplan plan = planof(distribution, version);
    QCOMPARE(plan.kind, recipes::recipekind::mirrorsearch);
    QCOMPARE(plan.archword, archword);
    // Host names are reduced to numbers, so this checks the order and which directories share a
    // host, not the names themselves. The loop further down checks the form of the full addresses.
    QCOMPARE(dirlines(plan.imagesearch.dirs), dirs);
    QCOMPARE(plan.imagesearch.minbytes, minbytes);
    QCOMPARE(plan.imagesearch.maxbytes, maxbytes);
    QCOMPARE(plan.imagesearch.patterns, patterns);
    QCOMPARE(plan.acceptlinks, acceptlinks);
    // This is the plan's own minimum, the same constant for every recipe, and not the lower bound
    // of the image search compared above, which differs from row to row.
    QCOMPARE(plan.minbytes, recipes::minimumdownload);
    // The image is all these recipes fetch; they set no member of the
    // window but acceptlinks.
    QVERIFY(plan.imageurl.isEmpty() && plan.kernelurl.isEmpty() && plan.initrdurl.isEmpty());
    QVERIFY(plan.initrdsearch.dirs.isEmpty());
    QVERIFY(!plan.kernelopts && !plan.rebootnote);
    for (const QString &dir : plan.imagesearch.dirs) {
        const QUrl url(dir);
        // The trailing slash matters because a file's address is the directory text with the name
        // appended directly to it.
        QVERIFY2(url.isValid() && url.host().contains(QLatin1Char('.')) && dir.endsWith(QLatin1Char('/')),
                 qPrintable(dir));
        // Rebuilds the start of the address from its parsed parts. A port, a user name or a
        // capital letter in the host would make it differ, since QUrl::host() leaves out the first
        // two and lower-cases the host.
        QVERIFY2(dir.startsWith(url.scheme() + QStringLiteral("://") + url.host() + QLatin1Char('/')),
                 qPrintable(dir));
    }
    // Every pattern compiles.
    for (const QString &pattern : plan.imagesearch.patterns)
        QVERIFY2(download::namepattern::compile(pattern), qPrintable(pattern));
}

void tst_mirrorrecipes::names_data()
{
    QTest::addColumn<QString>("distribution");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("name");
    // The number of the recipe's patterns that the name matches, one point for each.
    QTest::addColumn<int>("score");

    // The patterns are ^arch, ^archlinux, .iso$, x86_64 and core, and the name meets each of them.
    // The i686 name two rows down loses only the x86_64 point and so scores 4.
    QTest::newRow("Arch: all five") << "Arch Linux" << "core_x64" << "archlinux-2011.08.19-core-x86_64.iso" << 5;
    QTest::newRow("Arch: one character before iso") << "Arch Linux" << "core_x64" << "archlinux-core-x86_64_iso" << 5;
    QTest::newRow("Arch: 32-bit name for x64") << "Arch Linux" << "core_x64" << "archlinux-2011.08.19-core-i686.iso"
                                               << 4;
    // The patterns are written in lower case, so a score of 5 for this name requires matching that
    // ignores case.
    QTest::newRow("Arch: netinstall is a pattern") << "Arch Linux" << "netinstall" << "ARCHLINUX-netinstall-i686.ISO"
                                                   << 5;
    // Tried against the whole text, both patterns anchored with ^ would fail on the leading "x/"
    // and the score would be 3. A score of 5 means the anchor holds after the last slash.
    QTest::newRow("Arch: start of the file name, not of the path") << "Arch Linux" << "core"
                                                                   << "x/archlinux-core-i686.iso" << 5;
    QTest::newRow("DSL: initrd image, all five") << "Damn Small Linux" << "Latest_Live" << "dsl-4.4.10-initrd.iso" << 5;
    QTest::newRow("DSL: plain image, two") << "Damn Small Linux" << "Latest_Live" << "dsl-4.4.10.iso" << 2;
    QTest::newRow("Dreamlinux: both") << "Dreamlinux" << "Latest_Live" << "DL3.5_20092009.iso" << 2;
    QTest::newRow("Dreamlinux: no DL") << "Dreamlinux" << "Latest_Live" << "dream-3.5.iso" << 1;
    QTest::newRow("Dr.Web: both") << "Dr.Web AntiVirus" << "Latest_Live" << "drweb-livecd-602.iso" << 2;
    QTest::newRow("Elive: both") << "Elive" << "Stable_Live" << "elive_2.0_topaz.iso" << 2;
    QTest::newRow("Elive: no name") << "Elive" << "Stable_Live" << "topaz.iso" << 1;
    QTest::newRow("gNewSense: all four") << "gNewSense" << "Latest_Live" << "gnewsense-livecd-deltah-i386-2.3.iso" << 4;
    QTest::newRow("gNewSense: no livecd") << "gNewSense" << "Latest_Live" << "gnewsense-deltah-i386-2.3.iso" << 2;
    // The k is not anchored: it may stand anywhere before the ending. "rescue_8.iso" in the next
    // row has none and keeps only the .iso$ point.
    QTest::newRow("Kaspersky: a k, then iso") << "Kaspersky Rescue Disk" << "10_Live" << "kav_rescue_10.iso" << 2;
    QTest::newRow("Kaspersky: no k") << "Kaspersky Rescue Disk" << "8_Live" << "rescue_8.iso" << 1;
    QTest::newRow("Mint: all five") << "Linux Mint" << "17.1_Live_x64" << "linuxmint-17.1-cinnamon-64bit.iso" << 5;
    // The fourth pattern is a negative lookahead, so it gives its point for the absence of
    // "nocodecs". This name has the other four features and loses just that point.
    QTest::newRow("Mint: nocodecs, four") << "Linux Mint" << "17.1_Live_x64"
                                          << "linuxmint-17.1-cinnamon-64bit-nocodecs.iso" << 4;
    QTest::newRow("Mint: NoCodecs in capitals, four") << "Linux Mint" << "17.1_Live_x64"
                                                      << "linuxmint-17.1-cinnamon-NoCodecs-64bit.iso" << 4;
    QTest::newRow("Mint: mate, four") << "Linux Mint" << "17.1_Live_x64" << "linuxmint-17.1-mate-64bit.iso" << 4;
    QTest::newRow("Mint: 64 for a 32-bit version, four") << "Linux Mint" << "17.1_Live"
                                                         << "linuxmint-17.1-cinnamon-64bit.iso" << 4;
    QTest::newRow("MEPIS x64: all three") << "MEPIS" << "SimplyMEPIS_x64" << "SimplyMEPIS-11.0.12_64.iso" << 3;
    // The unescaped dot in "64.iso$" accepts the underscore of "64_iso", and case is ignored for
    // "mepis", so all three patterns match.
    QTest::newRow("MEPIS x64: lower case mepis") << "MEPIS" << "SimplyMEPIS_x64" << "simplymepis-11.0_64_iso" << 3;
    QTest::newRow("MEPIS 32: a 64-bit name, two") << "MEPIS" << "SimplyMEPIS" << "SimplyMEPIS-11.0.12_64.iso" << 2;
    QTest::newRow("MEPIS 32: all three") << "MEPIS" << "SimplyMEPIS" << "SimplyMEPIS-11.0.12_32.iso" << 3;
    QTest::newRow("antiX: both") << "MEPIS" << "AntiX" << "antiX-M11-686.iso" << 2;
    QTest::newRow("Puppy 4: all three") << "Puppy Linux" << "Latest_Live" << "Puppy-4.3.1.iso" << 3;
    QTest::newRow("Puppy 5: two") << "Puppy Linux" << "Latest_Live" << "puppy-5.2.8.iso" << 2;
    QTest::newRow("Puppy: no digit after the dash, one") << "Puppy Linux" << "Latest_Live" << "puppy-lucid.iso" << 1;
    QTest::newRow("Sabayon 5.2_x64: all eight") << "Sabayon Linux" << "5.2_x64" << "Sabayon_Linux_5.2_amd64_K.iso" << 8;
    // Lost are the three patterns that contain amd64. The general two and the three with the
    // release alone remain, which makes 5 of 8.
    QTest::newRow("Sabayon 5.2_x64: another architecture, five") << "Sabayon Linux" << "5.2_x64"
                                                                 << "Sabayon_Linux_5.2_x86_K.iso" << 5;
    // "_G_" between "Linux" and the release is more than the one character the fifth pattern
    // allows, and the three architecture patterns fail on amd64, since this version is a 32-bit
    // one. That leaves 4.
    QTest::newRow("Sabayon 5.2: two characters before the release, four") << "Sabayon Linux" << "5.2"
                                                                           << "Sabayon_Linux_G_5.2_amd64.iso" << 4;
    // The release goes into the patterns unescaped, so the "5.1" of the pattern also matches
    // "501".
    QTest::newRow("Sabayon 5.1: the release's dot matches any character") << "Sabayon Linux" << "5.1"
                                                                          << "Sabayon_Linux_501_x86_K.iso" << 8;
    QTest::newRow("SliTaz: all three") << "SliTaz" << "Cooking_Live" << "slitaz-cooking.iso" << 3;
    QTest::newRow("SliTaz: no dash, two") << "SliTaz" << "Stable_Live" << "slitaz.iso" << 2;
}

// Scores a single name against the recipe's patterns. With one candidate no choice between names
// is involved, so the second member of the result is that name's own count.
void tst_mirrorrecipes::names()
{
    QFETCH(QString, distribution);
    QFETCH(QString, version);
    QFETCH(QString, name);
    QFETCH(int, score);
    const recipes::recipeplan plan = planof(distribution, version);
    const QPair<QString, int> best =
        download::scorecandidates({name}, recipes::searchpatterns(plan.imagesearch.patterns));
    QCOMPARE(best.second, score);
}

// The lookahead has to run through the whole name before it can answer. With a name of over 40000
// characters, this shows that length alone does not turn the answer into "no match", which is also
// what a failed match would look like.
void tst_mirrorrecipes::longnamewithoutnocodecs()
{
    const recipes::recipeplan plan = planof(QStringLiteral("Linux Mint"), QStringLiteral("17.1_Live_x64"));
    // Index 3 is the place of ^(?!.*nocodecs) in the Linux Mint list, as the rows of plans_data()
    // fix it.
    const download::namepattern nocodecs = recipes::searchpatterns(plan.imagesearch.patterns).at(3);
    const QString longname = QStringLiteral("linuxmint-") + QString(40000, QLatin1Char('x')) + QStringLiteral(".iso");
    QVERIFY(nocodecs.matches(longname));
    // The word comes at the very end, so a scan that stopped part of the way would miss it and
    // wrongly accept the name.
    QVERIFY(!nocodecs.matches(longname + QStringLiteral("-nocodecs")));
}

// A version's word that is no valid expression: the pattern made of it
// matches nothing, is named on standard error once, and the others still
// count.
void tst_mirrorrecipes::invalidwordmatchesnothing()
{
    // Only the version key is replaced, by one with an unclosed group; the architecture word stays
    // x86_64. plansfor() is called directly because planof() makes its words from a version's text
    // and leaves no place to change them.
    recipes::recipewords words = testsupport::recipewordsof(QStringLiteral("core_x64"));
    words.versionkey = QStringLiteral("core(");
    const QList<recipes::recipeplan> plans = recipes::plansfor(QStringLiteral("Arch Linux"), words);
    QCOMPARE(plans.size(), 1);
    // The key reaches the plan as it is, neither escaped nor dropped; dealing with it is left to
    // searchpatterns().
    QCOMPARE(plans.first().imagesearch.patterns.last(), QStringLiteral("core("));
    const QStringList &patterns = plans.first().imagesearch.patterns;
    // Declared outside the lambda, so that the patterns compiled while standard error is captured
    // are still there for the checks below.
    QList<download::namepattern> expressions;
    const QByteArray said = testsupport::standarderrorof([&] { expressions = recipes::searchpatterns(patterns); });
    // One line break means one message: the four valid patterns cause none.
    QCOMPARE(said.count('\n'), 1);
    QVERIFY2(said.contains("\"core(\""), said.constData());
    // The invalid pattern keeps its place in the list, so the positions of the others do not
    // shift.
    QCOMPARE(expressions.size(), 5);
    // The name contains the text "core(", yet that pattern gives no point: it is not tried as
    // plain text instead. The 4 comes from ^arch, ^archlinux, .iso$ and x86_64.
    QCOMPARE(download::scorecandidates({QStringLiteral("archlinux-core(-x86_64.iso")}, expressions).second, 4);
}

// No flags are passed, as the plans are only built and scored here; the test that runs the
// searches asks for private mounts and a private network.
DROVALINTE_TEST_MAIN(tst_mirrorrecipes, 0)
#include "tst_mirrorrecipes.moc"

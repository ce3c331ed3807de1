// The plans of the network-installer recipes and of the Ubuntu family,
// without any server: each catalogue version, split as the install run
// splits it, must reach its branch with exactly its addresses, search
// inputs, kernel options and reboot-page note.
#include <QSet>
#include <QtTest>

#include <optional>

#include "app/catalogue.h"
#include "app/drovalinte.h"
#include "download/recipes.h"
#include "support/installruns.h"
#include "support/testsupport.h"

using recipes::mirrorquery;
using recipes::recipekind;
using recipes::recipeplan;

namespace {

// Turns plans into their text form so that two lists compare as string lists. A mismatch then
// shows the index and the readable text of the first plan that differs, and both the number of
// plans and their order count.
QStringList described(const QList<recipeplan> &plans)
{
    QStringList texts;
    for (const recipeplan &plan : plans)
        texts << recipes::describe(plan);
    return texts;
}

// Builds an expected plan for a kernel and initrd pair and passes it through the same
// recipes::describe as the real plans, so the tables need not know how that text is laid out. Both
// optional arguments default to no value: a row that omits them expects the plan to carry no note
// and no kernel options, which is not the same as an empty string.
QString kernel(const QString &archword, const QString &kernelurl, const QString &initrdurl,
               std::optional<QString> note = std::nullopt, std::optional<QString> opts = std::nullopt)
{
    recipeplan plan;
    plan.kind = recipekind::kernel;
    plan.archword = archword;
    plan.kernelurl = kernelurl;
    plan.initrdurl = initrdurl;
    plan.rebootnote = note;
    plan.kernelopts = opts;
    return recipes::describe(plan);
}

// The expected form of a plan that looks for an image on mirrors. The directories and patterns
// stay ordered lists, so a row fixes their order as well as their content. The size bounds are
// plain int, which matters for the Fedora live rows.
QString search(const QString &archword, const QStringList &dirs, int minbytes, int maxbytes,
               const QStringList &patterns)
{
    recipeplan plan;
    plan.kind = recipekind::mirrorsearch;
    plan.archword = archword;
    plan.imagesearch = mirrorquery{dirs, minbytes, maxbytes, patterns};
    return recipes::describe(plan);
}

// The expected form of a plan that boots one image file. Note and kernel options keep the defaults
// of recipeplan, as the Mandriva rows expect.
QString memdisk(const QString &archword, const QString &imageurl)
{
    recipeplan plan;
    plan.kind = recipekind::memdisk;
    plan.archword = archword;
    plan.imageurl = imageurl;
    return recipes::describe(plan);
}

// How the graphical installers are pointed at their network source.
QString sourcenote(const QString &host, const QString &folder)
{
    // The leading newline belongs to the note: the reboot page text is its own sentence followed
    // directly by this string, so the note starts on a new line without the page adding a
    // separator.
    return QStringLiteral("\n*IMPORTANT* After rebooting, ignore any error messages and select back if prompted "
                          "for a CD, then go to the main menu, select the 'Start Installation' option, choose "
                          "'Network' as the source, choose 'HTTP' as the protocol, enter '")
           + host + QStringLiteral("' when prompted for a server, and enter '") + folder
           + QStringLiteral("' when asked for the folder.");
}

// Expected on the HdMedia plans of Debian and absent from its NetInstall plans. The text must
// match to the character, because rebootpage also compares it with what the page shows.
const QString debiannote = QStringLiteral(
    "\n*IMPORTANT* Before rebooting, place a Debian install iso file on the root directory of your hard drive or "
    "USB drive. These can be obtained from cdimage.debian.org");
const QString ubuntunote = QStringLiteral(
    "\n*IMPORTANT* Before rebooting, place an Ubuntu alternate (not desktop) install iso file on the root directory "
    "of your hard drive or USB drive. These can be obtained from cdimage.ubuntu.com");
// Kernel options expected for the CentOS, Fedora and openSUSE kernel plans. The Debian and Ubuntu
// kernel plans leave the options unset instead.
const QString graphical = QStringLiteral("splash=silent showopts");

// The six release expressions.
QStringList releasepatterns(const char *word, const char *release, const char *arch)
{
    // This expression stands twice in the list below on purpose: the plan is expected to hold six
    // entries with the third and fourth equal, and ubuntufamilycatalogue counts six. Dropping the
    // duplicate would make every release row fail. For ubuntu, 16.04 and i386 the second entry is
    // i386.iso$ and the last is ubuntu-16.04\S{0,}-desktop-i386.iso$.
    const QString desktop = QStringLiteral("desktop-%1.iso$").arg(arch);
    return QStringList{".iso$",
                       QStringLiteral("%1.iso$").arg(arch),
                       desktop,
                       desktop,
                       QStringLiteral("%1\\S{0,}%2\\S{0,}desktop\\S{0,}%3\\S{0,}.iso$").arg(word, release, arch),
                       QStringLiteral("%1-%2\\S{0,}-desktop-%3.iso$").arg(word, release, arch)};
}

// Ubuntu's release search: the release list, server being the release server.
QStringList ubunturelease(const char *server, const char *release, const char *arch)
{
    const QString r = QString::fromLatin1(release);
    // The server argument fills the first three directories and the other five are fixed mirrors,
    // so a release that has moved to another server changes three entries out of eight. The third
    // directory is a pool without the release in its path, which leaves it to the patterns to pick
    // the release. The bounds are 500 and 1000 times 1048576 bytes.
    return QStringList{search(
        arch,
        {QStringLiteral("http://%1/%2").arg(server, r), QStringLiteral("http://%1/releases/%2").arg(server, r),
         QStringLiteral("ftp://%1/releases/.pool/").arg(server), "http://ftp.belnet.be/ubuntu/" + r,
         "http://ftp.ussg.iu.edu/linux/ubuntu-releases/" + r, "http://www.gtlib.gatech.edu/pub/ubuntu-releases/" + r,
         "http://ftp.crihan.fr/linux_distributions/ubuntu/" + r, "http://mirror.pnl.gov/" + r},
        524288000, 1048576000, releasepatterns("ubuntu", release, arch))};
}

// Names as the catalogue spells them, compared case-sensitively when ubuntufamilycatalogue picks
// its entries.
const QStringList familynames{"Ubuntu", "Kubuntu", "Lubuntu", "Xubuntu"};

} // namespace

// Most tests here are table driven: Qt Test runs the slot with the _data suffix first and then
// calls the slot of the same name once per row. The three plan tables share columns() and
// compareplans(), so a new column has to be added to both, and to whatever fills the rows. The
// network-installer rows live in a separate list because two tests read them, one to compare plans
// and one to check coverage.
class tst_netinstallplans : public QObject
{
    Q_OBJECT

    struct planrow
    {
        QString distribution;
        QString version;
        QStringList expected;
    };
    static QList<planrow> netinstallrows();

    // Rows of (distribution, version) -> plans.
    static void columns()
    {
        // Has to run before the first row is added. The names and types must agree with the QFETCH
        // lines in compareplans, and the order with the values streamed in row().
        QTest::addColumn<QString>("distribution");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QStringList>("expected");
    }
    static void row(const char *distribution, const char *version, const QStringList &expected)
    {
        // The row is named after its distribution and version, for example "Ubuntu 16.04_Live", so
        // one case can be picked on the command line and is recognisable in a failure.
        QTest::addRow("%s %s", distribution, version)
            << QString::fromLatin1(distribution) << QString::fromLatin1(version) << expected;
    }
    static void compareplans()
    {
        QFETCH(QString, distribution);
        QFETCH(QString, version);
        QFETCH(QStringList, expected);
        // The version text is first split into its words and then planned, so a row fails when
        // either the splitting or the choice of branch changes.
        QCOMPARE(described(recipes::plansfor(distribution, testsupport::recipewordsof(version))), expected);
    }

private slots:
    void netinstallers_data();
    void netinstallers() { compareplans(); }
    void netinstallerscoverthecatalogue();
    void ubuntuimages_data();
    void ubuntuimages() { compareplans(); }
    void ubuntuinstallers_data();
    void ubuntuinstallers() { compareplans(); }
    void codenames_data();
    void codenames();
    void ubuntufamilycatalogue();
    void rebootpage_data();
    void rebootpage();
};

// Every version of the five entries: (distribution, version) -> plans.
QList<tst_netinstallplans::planrow> tst_netinstallplans::netinstallrows()
{
    QList<planrow> rows;
    // Hides the static member row() inside this function. It must collect into the list rather
    // than add test rows, since netinstallerscoverthecatalogue calls this function outside a _data
    // slot, where Qt Test has no table to add to.
    const auto row = [&rows](const char *distribution, const char *version, const QStringList &expected) {
        rows.append({QString::fromLatin1(distribution), QString::fromLatin1(version), expected});
    };
    // For release 5 and i386 the files come from /centos/5/os/i386/images/pxeboot/, while the note
    // sends the user to the folder /centos/5/os/i386, two levels up, because the installer wants
    // the root of the tree and not the boot files.
    const auto centosos = [](const char *release, const char *arch) {
        const QString os = QStringLiteral("http://vault.centos.org/centos/%1/os/%2/images/pxeboot/").arg(release, arch);
        return QStringList{kernel(arch, os + "vmlinuz", os + "initrd.img",
                                  sourcenote("vault.centos.org", QStringLiteral("/centos/%1/os/%2").arg(release, arch)),
                                  graphical)};
    };
    row("CentOS", "4", centosos("4", "i386"));
    row("CentOS", "4_x64", centosos("4", "x86_64"));
    // The note's folder is /centos/5/os/i386.
    row("CentOS", "5", centosos("5", "i386"));
    row("CentOS", "5_x64", centosos("5", "x86_64"));
    row("CentOS", "6", centosos("6", "i386"));
    row("CentOS", "6_x64", centosos("6", "x86_64"));
    // The release is fixed at 6, as only that one has live rows. The same path tail is expected on
    // four mirrors, tried against two patterns, the general one first.
    const auto centoslive = [](const char *arch) {
        return QStringList{
            search(arch,
                   {QStringLiteral("http://vault.centos.org/centos/6/isos/%1/").arg(arch),
                    QStringLiteral("http://ftp.riken.jp/yum/pub/centos/6/isos/%1/").arg(arch),
                    QStringLiteral("http://ftp.heanet.ie/pub/centos/6/isos/%1/").arg(arch),
                    QStringLiteral("http://ftp.jaist.ac.jp/pub/linux/distributions/centos/6/isos/%1/").arg(arch)},
                   524288000, 1048576000, {".iso$", "LiveCD\\S{0,}.iso$"})};
    };
    row("CentOS", "6_Live", centoslive("i386"));
    row("CentOS", "6_Live_x64", centoslive("x86_64"));

    // The architecture occurs twice in this path, and a single argument for %2 fills both places:
    // amd64 gives installer-amd64 and debian-installer/amd64. The missing third argument to
    // kernel() states that netboot needs no note.
    const auto debiannet = [](const char *suite, const char *arch) {
        const QString dir = QStringLiteral("http://deb.debian.org/debian/dists/%1/main/installer-%2/current/images/"
                                           "netboot/debian-installer/%2/")
                                .arg(suite, arch);
        return QStringList{kernel(arch, dir + "linux", dir + "initrd.gz")};
    };
    // The hard-disk kernel is called vmlinuz where the netboot one is called linux, and it carries
    // the note, since this installer looks for an iso file on a local drive.
    const auto debianhd = [](const char *suite, const char *arch) {
        const QString dir =
            QStringLiteral("http://deb.debian.org/debian/dists/%1/main/installer-%2/current/images/hd-media/")
                .arg(suite, arch);
        return QStringList{kernel(arch, dir + "vmlinuz", dir + "initrd.gz", debiannote)};
    };
    row("Debian", "Stable_NetInstall", debiannet("stable", "i386"));
    row("Debian", "Stable_NetInstall_x64", debiannet("stable", "amd64"));
    row("Debian", "Stable_HdMedia", debianhd("stable", "i386"));
    row("Debian", "Stable_HdMedia_x64", debianhd("stable", "amd64"));
    row("Debian", "Testing_NetInstall", debiannet("testing", "i386"));
    row("Debian", "Testing_NetInstall_x64", debiannet("testing", "amd64"));
    row("Debian", "Testing_HdMedia", debianhd("testing", "i386"));
    // Note B, and the options keep their start value.
    row("Debian", "Testing_HdMedia_x64", debianhd("testing", "amd64"));
    // i386 at both places of the netboot path; no note.
    row("Debian", "Unstable_NetInstall", debiannet("unstable", "i386"));
    row("Debian", "Unstable_NetInstall_x64", debiannet("unstable", "amd64"));
    row("Debian", "Unstable_HdMedia", debianhd("unstable", "i386"));
    row("Debian", "Unstable_HdMedia_x64", debianhd("unstable", "amd64"));

    // An int ends at 2147483647, so the upper bound wraps: 2233125376 - 4294967296 = -2061841920.
    // The row holds the wrapped number because the maxbytes parameter of search() is an int and
    // the comparison is exact.
    const auto fedoralive = [](const char *release, const char *arch) {
        // The upper bound 2233125376 as a signed 32-bit bound.
        return QStringList{search(
            arch,
            {QStringLiteral("http://dl.fedoraproject.org/pub/fedora/linux/releases/%1/Live/%2/").arg(release, arch)},
            524288000, -2061841920, {"LXDE", "Live", "Fedora", ".iso$"})};
    };
    // The path is kept apart from the host because two hosts use it: the boot files are fetched
    // from the dl host, whereas the note tells the user to enter the download host with the same
    // folder.
    const auto fedoranet = [](const char *release, const char *arch) {
        const QString os = QStringLiteral("/pub/fedora/linux/releases/%1/Fedora/%2/os").arg(release, arch);
        const QString dir = "http://dl.fedoraproject.org" + os + "/images/pxeboot/";
        return QStringList{
            kernel(arch, dir + "vmlinuz", dir + "initrd.img", sourcenote("download.fedoraproject.org", os), graphical)};
    };
    // The development tree has neither a release number nor a Fedora folder in its path, so it
    // cannot share the lambda above. The two hosts are divided in the same way.
    const auto rawhide = [](const char *arch) {
        const QString os = QStringLiteral("/pub/fedora/linux/development/%1/os").arg(arch);
        const QString dir = "http://dl.fedoraproject.org" + os + "/images/pxeboot/";
        return QStringList{
            kernel(arch, dir + "vmlinuz", dir + "initrd.img", sourcenote("download.fedoraproject.org", os), graphical)};
    };
    row("Fedora", "21_NetInstall", fedoranet("21", "i386"));
    row("Fedora", "21_NetInstall_x64", fedoranet("21", "x86_64"));
    row("Fedora", "21_Live", fedoralive("21", "i386"));
    row("Fedora", "21_Live_x64", fedoralive("21", "x86_64"));
    row("Fedora", "22_NetInstall", fedoranet("22", "i386"));
    row("Fedora", "22_NetInstall_x64", fedoranet("22", "x86_64"));
    row("Fedora", "22_Live", fedoralive("22", "i386"));
    row("Fedora", "22_Live_x64", fedoralive("22", "x86_64"));
    row("Fedora", "Rawhide_NetInstall", rawhide("i386"));
    // rawhide selects the development tree, x86_64 in the addresses and the note.
    row("Fedora", "Rawhide_NetInstall_x64", rawhide("x86_64"));

    // The 32-bit rows pass i586 here, not i386 as the other entries do, and that word goes into
    // both the plan and the address.
    const auto mandriva = [](const char *release, const char *arch) {
        return QStringList{memdisk(arch, QStringLiteral("ftp://ftp.free.fr/mirrors/ftp.mandriva.com/MandrivaLinux/"
                                                        "official/%1/%2/install/images/all.img")
                                             .arg(release, arch))};
    };
    row("Mandriva", "2008.0_NetInstall", mandriva("2008.0", "i586"));
    row("Mandriva", "2008.0_NetInstall_x64", mandriva("2008.0", "x86_64"));
    row("Mandriva", "2008.1_NetInstall", mandriva("2008.1", "i586"));
    row("Mandriva", "2008.1_NetInstall_x64", mandriva("2008.1", "x86_64"));

    // Unlike the CentOS and Fedora notes, the folder in the note has no architecture: the boot
    // files sit under boot/i386 or boot/x86_64, but one repository root serves both.
    const auto opensuse = [](const char *arch) {
        const QString dir =
            QStringLiteral("http://download.opensuse.org/distribution/11.1/repo/oss/boot/%1/loader/").arg(arch);
        return QStringList{kernel(arch, dir + "linux", dir + "initrd",
                                  sourcenote("download.opensuse.org", "/distribution/11.1/repo/oss"), graphical)};
    };
    // Factory lies directly under the server root, without the distribution folder and release
    // number, in the boot path and in the note alike.
    const auto factory = [](const char *arch) {
        const QString dir = QStringLiteral("http://download.opensuse.org/factory/repo/oss/boot/%1/loader/").arg(arch);
        return QStringList{kernel(arch, dir + "linux", dir + "initrd",
                                  sourcenote("download.opensuse.org", "/factory/repo/oss"), graphical)};
    };
    row("openSUSE", "11.1", opensuse("i386"));
    row("openSUSE", "11.1_x64", opensuse("x86_64"));
    row("openSUSE", "Factory", factory("i386"));
    row("openSUSE", "Factory_x64", factory("x86_64"));
    return rows;
}

void tst_netinstallplans::netinstallers_data()
{
    columns();
    // Adds the rows directly instead of through row(), which takes C strings while these are
    // already QString. qPrintable yields a temporary, which is fine here because addRow formats
    // the name within the same statement.
    for (const planrow &r : netinstallrows())
        QTest::addRow("%s %s", qPrintable(r.distribution), qPrintable(r.version))
            << r.distribution << r.version << r.expected;
}

// The table above holds every version the catalogue offers for these
// entries, and nothing else.
void tst_netinstallplans::netinstallerscoverthecatalogue()
{
    // Sets make the comparison independent of row order. They also merge duplicates, which is why
    // the size is checked separately below.
    QSet<QString> tabled;
    for (const planrow &r : netinstallrows())
        tabled << r.distribution + QLatin1Char(' ') + r.version;
    QSet<QString> catalogued;
    for (const catalogue::Entry &entry : catalogue::entries()) {
        const QString name = QString::fromUtf8(entry.name);
        // The names must be spelt as in the catalogue. A misspelt one would contribute no versions
        // and show up as a difference between the sets.
        if (QStringList{"CentOS", "Debian", "Fedora", "Mandriva", "openSUSE"}.contains(name))
            for (const QString &version : entry.versions)
                catalogued << name + QLatin1Char(' ') + version;
    }
    // 8 CentOS, 12 Debian, 10 Fedora, 4 Mandriva and 4 openSUSE versions make 38. The fixed number
    // catches a row entered twice and a version removed from both sides at once, which the set
    // comparison would let pass.
    QCOMPARE(tabled.size(), 38);
    QCOMPARE(tabled, catalogued);
}

void tst_netinstallplans::ubuntuimages_data()
{
    columns();
    // The directory is passed with its slashes at both ends, since it is joined straight to the
    // host. Compared with a release search the lower bound is smaller, 61440000 instead of
    // 524288000, and there are three patterns instead of six.
    const auto daily = [](const char *dir, const char *arch) {
        return QStringList{search(arch, {QStringLiteral("http://cdimage.ubuntu.com") + dir}, 61440000, 1048576000,
                                  {".iso$", "desktop\\S{0,}.iso$", QStringLiteral("desktop-%1.iso$").arg(arch)})};
    };
    // The daily search alone runs, although the version asks for a live image.
    row("Ubuntu", "Daily_Live_x64", daily("/daily-live/current/", "amd64"));
    row("Ubuntu", "Daily_Live", daily("/daily-live/current/", "i386"));
    row("Kubuntu", "Daily_Live_x64", daily("/kubuntu/daily-live/current/", "amd64"));
    // The third expression ends in desktop-i386.iso$.
    row("Lubuntu", "Daily_Live", daily("/lubuntu/daily-live/current/", "i386"));
    row("Xubuntu", "Daily_Live_x64", daily("/xubuntu/daily-live/current/", "amd64"));

    // Eight directories in the order of the release list.
    row("Ubuntu", "16.04_Live", ubunturelease("releases.ubuntu.com", "16.04", "i386"));
    row("Ubuntu", "14.04_Live_x64", ubunturelease("releases.ubuntu.com", "14.04", "amd64"));
    // Releases whose images have moved: the release server is the one for
    // old releases.
    row("Ubuntu", "12.04_Live_x64", ubunturelease("old-releases.ubuntu.com", "12.04", "amd64"));
    row("Ubuntu", "17.04_Live", ubunturelease("old-releases.ubuntu.com", "17.04", "i386"));

    // The flavour word is used both in the directory and in the last two patterns, so kubuntu
    // 16.04 looks in /kubuntu/releases/16.04/release for names starting with kubuntu. No server is
    // passed in: even 12.04 and 16.10, which Ubuntu's own rows or installers take from the
    // old-releases host, stay on the CD-image host here.
    const auto flavourrelease = [](const char *word, const char *release, const char *arch) {
        return QStringList{
            search(arch, {QStringLiteral("http://cdimage.ubuntu.com/%1/releases/%2/release").arg(word, release)},
                   524288000, 1048576000, releasepatterns(word, release, arch))};
    };
    // The one directory of the CD-image server.
    row("Kubuntu", "16.04_Live_x64", flavourrelease("kubuntu", "16.04", "amd64"));
    row("Lubuntu", "15.10_Live", flavourrelease("lubuntu", "15.10", "i386"));
    row("Xubuntu", "12.04_Live_x64", flavourrelease("xubuntu", "12.04", "amd64"));
    row("Xubuntu", "16.10_Live", flavourrelease("xubuntu", "16.10", "i386"));
}

void tst_netinstallplans::ubuntuinstallers_data()
{
    columns();
    // The path begins with /ubuntu/ whichever flavour the row names, because the installers are
    // shared. The host is an argument as it depends on the release: the package archive or the
    // old-releases host.
    const auto hdmedia = [](const char *host, const char *name, const char *arch) {
        const QString dir = QStringLiteral("http://%1/ubuntu/dists/%2/main/installer-%3/current/images/hd-media/")
                                .arg(host, name, arch);
        return QStringList{kernel(arch, dir + "vmlinuz", dir + "initrd.gz", ubuntunote)};
    };
    // The architecture fills two places, as in the Debian netboot path, and the kernel is again
    // called linux. No note is expected.
    const auto netboot = [](const char *host, const char *name, const char *arch) {
        const QString dir = QStringLiteral("http://%1/ubuntu/dists/%2/main/installer-%3/current/images/netboot/"
                                           "ubuntu-installer/%3/")
                                .arg(host, name, arch);
        return QStringList{kernel(arch, dir + "linux", dir + "initrd.gz")};
    };
    // "yakkety" whole; amd64 at both places; no note.
    row("Kubuntu", "16.10_NetInstall_x64", netboot("old-releases.ubuntu.com", "yakkety", "amd64"));
    // "zesty" whole; the note.
    row("Ubuntu", "17.04_HdMedia", hdmedia("old-releases.ubuntu.com", "zesty", "i386"));
    // The same code name and installer- word; only the netboot path repeats it.
    row("Ubuntu", "12.04_HdMedia_x64", hdmedia("old-releases.ubuntu.com", "precise", "amd64"));
    row("Ubuntu", "12.04_NetInstall_x64", netboot("old-releases.ubuntu.com", "precise", "amd64"));
    // Releases still on the package archive.
    row("Lubuntu", "14.04_NetInstall", netboot("archive.ubuntu.com", "trusty", "i386"));
    row("Xubuntu", "16.04_HdMedia_x64", hdmedia("archive.ubuntu.com", "xenial", "amd64"));
    row("Ubuntu", "15.10_NetInstall", netboot("old-releases.ubuntu.com", "wily", "i386"));

    // Outside the catalogue: the image branch and then the installer
    // branch, both, in this order.
    row("Ubuntu", "16.04_Live_HdMedia",
        ubunturelease("releases.ubuntu.com", "16.04", "i386") + hdmedia("archive.ubuntu.com", "xenial", "i386"));
    // Neither the word Live nor a numbered release is present: daily alone selects the image
    // search, and NetInstall adds the installer. The code-name table has nothing for daily, so the
    // word goes into the path unchanged and the host is the package archive.
    row("Kubuntu", "Daily_NetInstall_x64",
        QStringList{search("amd64", {"http://cdimage.ubuntu.com/kubuntu/daily-live/current/"}, 61440000, 1048576000,
                           {".iso$", "desktop\\S{0,}.iso$", "desktop-amd64.iso$"})}
            + netboot("archive.ubuntu.com", "daily", "amd64"));
}

void tst_netinstallplans::codenames_data()
{
    // These rows hand over the version key itself and so bypass the splitting of the version text.
    // The second column is the start of the kernel address without its scheme, which covers the
    // host and the code name together.
    QTest::addColumn<QString>("versionkey");
    QTest::addColumn<QString>("dists");
    QTest::newRow("first row") << "17.04"
                               << "old-releases.ubuntu.com/ubuntu/dists/zesty/";
    // The text 16.10 contains 6.10, so the order of replacements matters. If 6.10 were replaced
    // first, a 1 would be left in front of the wrong code name; yakkety shows that the longer key
    // wins.
    QTest::newRow("before 6.10") << "16.10"
                                 << "old-releases.ubuntu.com/ubuntu/dists/yakkety/";
    QTest::newRow("last row") << "6.06"
                              << "old-releases.ubuntu.com/ubuntu/dists/dapper/";
    // The reverse case of 17.04, which contains 7.04: the shorter key must still be replaced when
    // it stands alone.
    QTest::newRow("7.04, not in 17.04") << "7.04"
                                        << "old-releases.ubuntu.com/ubuntu/dists/feisty/";
    QTest::newRow("every occurrence") << "8.04-8.04"
                                      << "archive.ubuntu.com/ubuntu/dists/hardy-hardy/";
    // Replacement works on substrings, not on whole versions: 8.04 inside 18.04 becomes hardy and
    // the leading 1 remains, giving 1hardy. The host is the package archive, although the path
    // contains a known code name.
    QTest::newRow("a row inside other text") << "18.04"
                                             << "archive.ubuntu.com/ubuntu/dists/1hardy/";
    QTest::newRow("no row matches: unchanged") << "20.10"
                                               << "archive.ubuntu.com/ubuntu/dists/20.10/";
}

// The code-name table turns any version text by replacement.
void tst_netinstallplans::codenames()
{
    QFETCH(QString, versionkey);
    QFETCH(QString, dists);
    // The words are filled in by hand, with just the key and the request for a network installer,
    // so that the installer branch alone runs and exactly one plan comes back.
    recipes::recipewords words;
    words.versionkey = versionkey;
    words.wantnetinstall = true;
    const QList<recipeplan> plans = recipes::plansfor(QStringLiteral("Ubuntu"), words);
    // Must precede the use of first(), which needs a non-empty list; a failing QCOMPARE returns
    // from the test here.
    QCOMPARE(plans.size(), 1);
    QVERIFY2(plans.first().kernelurl.startsWith(QStringLiteral("http://") + dists),
             qPrintable(plans.first().kernelurl));
}

// Every version of the four flavours reaches exactly one branch, by its
// suffix; the installers are the same for all four.
void tst_netinstallplans::ubuntufamilycatalogue()
{
    // Written out here rather than taken from the recipes, so the check is independent of their
    // table. A release missing from this map yields an empty name and thus a path with
    // dists//main, which no correct address contains, so a newly catalogued release fails until it
    // is added.
    const QMap<QString, QString> codenames{{"12.04", "precise"}, {"14.04", "trusty"},  {"15.10", "wily"},
                                           {"16.04", "xenial"},  {"16.10", "yakkety"}, {"17.04", "zesty"}};
    // Counts the versions checked. Without it the test would pass without comparing anything if no
    // catalogue entry matched a family name.
    int seen = 0;
    for (const catalogue::Entry &entry : catalogue::entries()) {
        const QString name = QString::fromUtf8(entry.name);
        if (!familynames.contains(name))
            continue;
        QCOMPARE(entry.versions.size(), 38);
        for (const QString &version : entry.versions) {
            const recipes::recipewords words = testsupport::recipewordsof(version);
            const QList<recipeplan> plans = recipes::plansfor(name, words);
            QCOMPARE(plans.size(), 1);
            const recipeplan &plan = plans.first();
            QCOMPARE(plan.archword, QString::fromLatin1(words.want64bit ? "amd64" : "i386"));
            if (words.wantlive) {
                QCOMPARE(plan.kind, recipekind::mirrorsearch);
                // Daily images have three patterns and releases six, as in the helper tables
                // above.
                QCOMPARE(plan.imagesearch.patterns.size(), words.versionkey == QLatin1String("daily") ? 3 : 6);
                // Only a numbered release of Ubuntu itself searches eight directories. Daily
                // images and the releases of the other three flavours have one.
                QCOMPARE(plan.imagesearch.dirs.size(),
                         name == QLatin1String("Ubuntu") && words.versionkey != QLatin1String("daily") ? 8 : 1);
            } else {
                QCOMPARE(plan.kind, recipekind::kernel);
                const QString dists = QStringLiteral("/ubuntu/dists/%1/main/installer-%2/current/images/")
                                          .arg(codenames.value(words.versionkey), plan.archword);
                QVERIFY2(plan.kernelurl.contains(dists), qPrintable(version + ": " + plan.kernelurl));
                // Ties the note to the hard-disk installers in both directions: HdMedia without a
                // note fails, and so does NetInstall with one.
                QCOMPARE(plan.rebootnote.has_value(), words.wanthdmedia);
                QVERIFY(!plan.kernelopts);
                // Plans the same words again under the name Ubuntu and requires identical text,
                // which is how the flavours are shown to share their installers. For Ubuntu itself
                // the comparison is trivially true.
                QCOMPARE(described(plans), described(recipes::plansfor(QStringLiteral("Ubuntu"), words)));
            }
            ++seen;
        }
    }
    // Four entries of 38 versions give 152, so a flavour absent from the catalogue fails here.
    QCOMPARE(seen, 4 * 38);
}

void tst_netinstallplans::rebootpage_data()
{
    QTest::addColumn<QString>("distribution");
    QTest::addColumn<QString>("version");
    QTest::addColumn<installkind>("installtype");
    QTest::addColumn<QString>("page");
    // The opening sentence depends on the install type and the note on the plan. The rows vary
    // both, so the expected page is one of these two sentences with the note appended, or the
    // sentence alone when the plan has none.
    const QString harddisk = QStringLiteral("After rebooting, select the Drovalinte menu entry to boot.");
    const QString usb = QStringLiteral("After rebooting, select the USB boot option in the BIOS boot menu.");
    QTest::newRow("Debian hard-disk media on a hard disk")
        << "Debian" << "Stable_HdMedia" << installkind::harddisk << harddisk + debiannote;
    QTest::newRow("Ubuntu hard-disk media on a USB drive")
        << "Xubuntu" << "16.04_HdMedia_x64" << installkind::usb << usb + ubuntunote;
    QTest::newRow("openSUSE on a USB drive")
        << "openSUSE" << "Factory" << installkind::usb << usb + sourcenote("download.opensuse.org", "/factory/repo/oss");
    QTest::newRow("no note") << "Debian" << "Stable_NetInstall" << installkind::harddisk << harddisk;
}

// The note a plan sets ends the text of the reboot page.
void tst_netinstallplans::rebootpage()
{
    QFETCH(QString, distribution);
    QFETCH(QString, version);
    QFETCH(installkind, installtype);
    QFETCH(QString, page);
    Drovalinte w;
    w.installtype = installtype;
    // Each plan is taken by value because its kind is changed before it is run. Its note is left
    // as planned, which is the part this test follows into the window.
    for (recipeplan plan : recipes::plansfor(distribution, testsupport::recipewordsof(version))) {
        plan.kind = recipekind::none;  // what it downloads is not looked at here
        w.runplan(plan);
    }
    // Comes after the plans have run and the install type has been set, since the page text is
    // made up from both.
    w.finishinstall();
    QVERIFY(w.rebootlayer->isEnabled());
    QCOMPARE(w.rebootmsgtext->toPlainText(), page);
}

DROVALINTE_TEST_MAIN(tst_netinstallplans, 0)
#include "tst_netinstallplans.moc"

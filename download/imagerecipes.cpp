// Fixed images, memdisk images, kernels and the kernel search.
//
// Most of these recipes are one row of a table: where the file lies and
// which words of the chosen version fill the placeholders of its path.
// Salix and xPUD work their address out from the version; Frugalware
// searches its mirrors for the kernel and initrd.
#include "download/recipes.h"

#include "download/recipehosts.h"

namespace recipes {

namespace {

// The words a row's placeholders take, %1 first.
enum class word {
    versionkey,     // the version without its suffixes, lower-cased
    chosenversion,  // the same in the catalogue's own letter case
    archword,       // the row's architecture word
};

// An image or memdisk recipe: one download from a fixed place.
struct fixedrow
{
    const char *distribution;
    recipekind kind;  // image or memdisk
    const char *scheme;
    const char *host;
    const char *path;
    QList<word> fill;
    // archword with and without the 64-bit suffix; none when null.
    const char *arch64 = nullptr;
    const char *arch32 = nullptr;
    // Takes effect for memdisk rows only, as fixedrecipe does not hand it to imageplan.
    int minbytes = minimumdownload;
};

// The table is built on the first call and lives until the program ends, so the references that
// rownamed returns into it stay valid.
const QList<fixedrow> &fixedrows()
{
    using w = word;
    constexpr recipekind image = recipekind::image;
    constexpr recipekind memdisk = recipekind::memdisk;
    namespace hosts = recipehosts;
    // Fields left off the end of a row take the defaults of fixedrow. Since they are positional, a
    // row that sets only the minimum, such as Gujin's, must spell out both architecture words as
    // nullptr first. The order of the words in the braces is the order of the placeholders, not
    // that of the enum.
    static const QList<fixedrow> rows{
        // distribution, kind, scheme, host, path, placeholders, archword 64 / 32, minimum
        {"BackTrack", image, "http", hosts::backtrack, "/ajax/download_redirect.php?id=BT%1-%2.iso",
         {w::chosenversion, w::archword}, "64", "32"},
        {"CloneZilla", image, "http", hosts::redirector, "/clonezilla/clonezilla-live-%1.iso", {w::versionkey}},
        {"GeeXboX", image, "http", hosts::geexbox,
         "/wp-content/plugins/download-monitor/download.php?id=geexbox-%1.iso", {w::versionkey}},
        {"LinuxConsole", image, "http", hosts::linuxconsole, "/official/linuxconsole%1.iso", {w::versionkey}},
        {"NetbootCD", image, "http", hosts::netbootcd, "/netbootcd/NetbootCD-current.iso", {}},
        {"NimbleX", image, "http", hosts::nimblex, "/Download/NimbleX-latest.iso", {}},
        {"Ophcrack", image, "http", hosts::redirector, "/ophcrack/ophcrack-%1.iso", {w::versionkey}},
        {"Slax", image, "http", hosts::slax, "/get_slax.php?download=iso", {}},
        {"Super OS", image, "http", hosts::superos, "/download/os", {}},
        {"Zenwalk", image, "ftp", hosts::zenwalkftp, "/pub/linux/zenlive/zenwalk-live-%1.iso", {w::versionkey}},
        {"3CX", image, "http", hosts::makerweb, "/distros/3CX/pbx_debian_x64.php", {}},

        {"FreeBSD", memdisk, "http", hosts::redirector, "/sourceforge/vasq/freebsd-%1%2.img.gz",
         {w::versionkey, w::archword}, "-x64", ""},
        {"FreeDOS", memdisk, "http", hosts::freedos, "/pub/micro/pc-stuff/freedos/files/distributions/%1/fdboot.img",
         {w::versionkey}},
        {"FreeNAS", memdisk, "http", hosts::redirector, "/sourceforge/vasq/FreeNAS-%1-LiveCD-%2.img.gz",
         {w::archword, w::versionkey}, "amd64", "i386"},
        {"Gujin", memdisk, "http", hosts::redirector, "/sourceforge/vasq/gujin-%1.img.gz", {w::versionkey},
         nullptr, nullptr, 81920},
        {"Smart Boot Manager", memdisk, "http", hosts::redirector, "/sourceforge/vasq/sbm-%1.img.gz",
         {w::versionkey}},
        {"Super Grub Disk", memdisk, "http", hosts::makerweb2, "/sgd-latest.img", {}},
    };
    return rows;
}

// A kernel recipe: a kernel and an initrd from the redirector, then the
// kernel options.
struct kernelrow
{
    const char *distribution;
    const char *kernelpath;
    const char *initrdpath;
    // One list serves both paths, so %1 means the same in kernelpath and initrdpath.
    QList<word> fill;
    const char *kernelopts;
};

const QList<kernelrow> &kernelrows()
{
    // Parted Magic has no placeholders: its paths name 2.1 outright, and the chosen version does
    // not change them.
    static const QList<kernelrow> rows{
        {"NTPasswd", "/sourceforge/vasq/ntpasswd-%1-kernel", "/sourceforge/vasq/ntpasswd-%1-initrd.gz",
         {word::versionkey}, "rw vga=1 init=/linuxrc"},
        {"Parted Magic", "/sourceforge/vasq/partedmagic-2.1-kernel", "/sourceforge/vasq/partedmagic-2.1-initrd", {},
         "noapic root=/dev/ram0 init=/linuxrc ramdisk_size=200000 keymap=us liveusb vga=791 quiet toram"},
    };
    return rows;
}

// Turns a row's word list into the values for its placeholders, the first for %1, the second for
// %2. FreeNAS lists archword before versionkey, so with "amd64" and version 0.7 the result is
// {"amd64", "0.7"} and the file is FreeNAS-amd64-LiveCD-0.7.img.gz.
QStringList fillwords(const QList<word> &fill, const recipewords &words, const QString &archword)
{
    QStringList values;
    for (const word w : fill) {
        // Each enumerator must add exactly one value. One without a case would add nothing and
        // shift the later values to the wrong placeholders.
        switch (w) {
        case word::versionkey: values << words.versionkey; break;
        case word::chosenversion: values << words.chosenversion; break;
        case word::archword: values << archword; break;
        }
    }
    return values;
}

// Works for any row type with a distribution field. The match is exact and case-sensitive, and the
// first row with the name wins.
template <typename Row>
const Row &rownamed(const QList<Row> &rows, const QString &distribution)
{
    for (const Row &row : rows) {
        if (distribution == QLatin1String(row.distribution))
            return row;
    }
    // qFatal ends the program, so no return is needed after it. A distribution sent to one of the
    // table recipes must therefore have a row in that table under the same spelling.
    qFatal("no recipe row for %s", qPrintable(distribution));
}

// Frugalware's mirror directories in search order; %1 is the version, %2
// the host name of Frugalware's main FTP server.
struct mirrordir
{
    const char *scheme;
    const char *host;
    const char *path;
};

// The order of the rows is the search order that frugalware passes on, so moving a row changes
// which mirror comes first.
const QList<mirrordir> &frugalwaredirs()
{
    namespace hosts = recipehosts;
    static const QList<mirrordir> dirs{
        {"ftp", hosts::frugalware1ftp, "/distro/frugalware/frugalware-%1/boot/"},
        {"http", hosts::frugalware1http, "/distro/frugalware/frugalware-%1/boot/"},
        {"ftp", hosts::frugalware2ftp, "/pub/linux/frugalware/frugalware-%1/boot/"},
        {"http", hosts::frugalware2http, "/pub/linux/frugalware/frugalware-%1/boot/"},
        {"ftp", hosts::frugalware3ftp, "/mirrors/%2/pub/frugalware/frugalware-%1/boot/"},
        {"http", hosts::frugalware3http, "/mirrors/%2/pub/frugalware/frugalware-%1/boot/"},
        {"ftp", hosts::frugalware4ftp, "/pub/linux/distributions/frugalware/frugalware-%1/boot/"},
        {"http", hosts::frugalware4http, "/pub/linux/distributions/frugalware/frugalware-%1/boot/"},
        {"ftp", hosts::frugalware5ftp, "/frugalware/pub/frugalware/frugalware-%1/boot/"},
        {"ftp", hosts::frugalware6ftp, "/mirrors/frugalware/pub/frugalware/frugalware-%1/boot/"},
    };
    return dirs;
}

} // namespace

// Finds the row, picks the architecture word, fills the path and wraps the address in a plan of
// the row's kind. For FreeBSD 8.0 the 64-bit word "-x64" gives freebsd-8.0-x64.img.gz, while the
// empty 32-bit word gives freebsd-8.0.img.gz.
QList<recipeplan> fixedrecipe(const QString &distribution, const recipewords &words)
{
    const fixedrow &row = rownamed(fixedrows(), distribution);
    const char *arch = words.want64bit ? row.arch64 : row.arch32;
    // A null word becomes an empty string, as fromLatin1 is not to be handed a missing word here;
    // such rows do not list archword among their placeholders.
    const QString archword = arch ? QString::fromLatin1(arch) : QString();
    const QString url = address(row.scheme, row.host, QString::fromLatin1(row.path), fillwords(row.fill, words, archword));
    recipeplan plan = row.kind == recipekind::memdisk ? memdiskplan(url, row.minbytes) : imageplan(url);
    plan.archword = archword;
    return {plan};
}

// Both files come from the redirector, with the same values filled into each path.
QList<recipeplan> kernelrecipe(const QString &distribution, const recipewords &words)
{
    const kernelrow &row = rownamed(kernelrows(), distribution);
    // Kernel rows have no architecture words, so archword is passed empty; a row that listed
    // word::archword would get an empty value for it.
    const QStringList values = fillwords(row.fill, words, QString());
    recipeplan plan = kernelplan(address("http", recipehosts::redirector, QString::fromLatin1(row.kernelpath), values),
                                 address("http", recipehosts::redirector, QString::fromLatin1(row.initrdpath), values));
    plan.kernelopts = QString::fromLatin1(row.kernelopts);
    return {plan};
}

// Builds no file address itself: the plan carries two searches, one for the kernel and one for the
// initrd, over the same directories in the same order. The distribution's name is not needed.
QList<recipeplan> frugalware(const QString &, const recipewords &words)
{
    const QString arch = words.want64bit ? QStringLiteral("x86_64") : QStringLiteral("i686");
    QStringList dirs;
    for (const mirrordir &dir : frugalwaredirs())
        dirs << address(dir.scheme, dir.host, QString::fromLatin1(dir.path),
                        {words.versionkey, QString::fromLatin1(recipehosts::frugalwaremain)});
    // The last pattern describes the whole file name. For i686 it matches vmlinuz-2.6.30-i686 but
    // not vmlinuz-i686, because at least one character and another hyphen must stand before the
    // architecture.
    const mirrorquery kernel{dirs, 307200, 104857600,
                             {QStringLiteral("vmlinuz"), QStringLiteral("^vmlinuz-"), arch,
                              QStringLiteral("-") + arch + QStringLiteral("$"),
                              QStringLiteral("^vmlinuz-\\S{1,}-") + arch + QStringLiteral("$")}};
    // Here the last pattern allows nothing between the prefix and the architecture, so
    // initrd-i686.img.gz matches as well as initrd-2.6.30-i686.img.gz.
    const mirrorquery initrd{dirs, 3145728, 1048576000,
                             {QStringLiteral("initrd"), QStringLiteral("^initrd-"), arch,
                              QStringLiteral("-") + arch + QStringLiteral(".img"),
                              QStringLiteral("-") + arch + QStringLiteral(".img.gz$"),
                              QStringLiteral("^initrd-\\S{0,}") + arch + QStringLiteral(".img.gz$")}};
    recipeplan plan = kernelsearchplan(kernel, initrd);
    plan.archword = arch;
    plan.kernelopts = QStringLiteral("load_ramdisk=1 prompt_ramdisk=0 ramdisk_size=100000 rw root=/dev/ram quiet vga=791");
    return {plan};
}

// The release, its series and the desktop are read from the version; the
// latest images lie on Salix's own build server, the releases on the
// redirector.
QList<recipeplan> salix(const QString &, const recipewords &words)
{
    QString release = words.versionkey;
    // Stands when the version has no desktop suffix. It is also a literal part of the file name
    // for the latest images and the live releases.
    QString desktop = QStringLiteral("NONE");
    // The suffixes are in lower case because versionkey is. The first one found is cut out and the
    // search stops: "13.37_xfce" leaves release "13.37" and desktop "xfce", with mid(1) dropping
    // the underscore.
    for (const char *suffix : {"_xfce", "_lxde", "_kde", "_fluxbox", "_ratpoison"}) {
        const QString word = QLatin1String(suffix);
        if (release.contains(word)) {
            release.remove(word);
            desktop = word.mid(1);
            break;
        }
    }
    // The address starts empty and is set in whichever branch below applies.
    recipeplan plan = imageplan(QString());
    if (release == QLatin1String("latest")) {
        const QString arch = words.want64bit ? QStringLiteral("x86_64") : QStringLiteral("i486");
        plan.archword = words.want64bit ? QStringLiteral("64") : QString();
        // For latest_xfce, 64-bit live gives /x86_64/salixlive64-xfce.iso, and 32-bit without live
        // gives /i486/salix-xfce.iso, where the empty archword closes the gap.
        plan.imageurl = address("http", recipehosts::salixlatest,
                                words.wantlive ? QStringLiteral("/%1/salixlive%2-%3.iso") : QStringLiteral("/%1/salix%2-%3.iso"),
                                {arch, plan.archword, desktop});
        return {plan};
    }
    // The series is the first two parts of the release: "13.1.2" gives "13.1", while "13.37" stays
    // as it is.
    const QString series = release.section(QLatin1Char('.'), 0, 1);
    QString path;
    if (words.wantlive) {
        // Live releases name the architecture in both cases, "32" included, unlike the installer
        // images below, which leave it empty for 32-bit. Release 13.1.2 with xfce on 64-bit gives
        // /salix/13.1/salixlive-xfce-13.1.2-64.iso.
        plan.archword = words.want64bit ? QStringLiteral("64") : QStringLiteral("32");
        path = QStringLiteral("/salix/%1/salixlive-%4-%2-%3.iso");
    } else {
        plan.archword = words.want64bit ? QStringLiteral("64") : QString();
        // Without a desktop the path has no %4, which keeps "NONE" out of the name:
        // salix64-13.1.2.iso as against salix64-xfce-13.1.2.iso.
        path = desktop == QLatin1String("NONE") ? QStringLiteral("/salix/%1/salix%3-%2.iso")
                                                : QStringLiteral("/salix/%1/salix%3-%4-%2.iso");
    }
    // The order of the values is fixed by the paths above: %1 series, %2 release, %3 archword, %4
    // desktop.
    plan.imageurl = address("http", recipehosts::redirector, path, {series, release, plan.archword, desktop});
    return {plan};
}

// The release or the latest snapshot.  A version that is neither names no
// image: the download of the empty address fails.
QList<recipeplan> xpud(const QString &, const recipewords &words)
{
    // The key is compared whole, since "unstable" also contains "stable".
    QString path;
    if (words.versionkey == QLatin1String("stable"))
        path = QStringLiteral("/xpud-latest-iso.php");
    else if (words.versionkey == QLatin1String("unstable"))
        path = QStringLiteral("/xpud-latest-snapshot.php");
    // An empty path must not reach address; the empty address is what fetchtofile reports as a
    // failure before it starts a transfer.
    return {imageplan(path.isEmpty() ? QString() : address("http", recipehosts::xpud, path))};
}

} // namespace recipes

// Network installers, and the live images of the same distributions.
//
// An installer is a kernel and an initrd that then fetch the distribution
// over the network; where it must be told the source, the recipe leaves a
// note for the reboot page.  Mandriva's installer is a disk image booted
// through memdisk; the live images of CentOS and Fedora are found by a
// mirror search.
#include "download/recipes.h"

#include <QtGlobal>

#include "download/recipehosts.h"

namespace recipes {

namespace {

using namespace recipehosts;

QString arch(const recipewords &words, const char *word64, const char *word32)
{
    return QLatin1String(words.want64bit ? word64 : word32);
}

// A recipe's one plan, with the architecture word it sets first.
QList<recipeplan> witharchword(const QString &archword, recipeplan plan)
{
    plan.archword = archword;
    return {plan};
}

// How to point the graphical installer at the network source; %1 is the
// server, the folder follows.
const char *const centosnote = QT_TRANSLATE_NOOP(
    "Drovalinte",
    "\n*IMPORTANT* After rebooting, ignore any error messages and select back if prompted for a CD, then go to "
    "the main menu, select the 'Start Installation' option, choose 'Network' as the source, choose 'HTTP' as "
    "the protocol, enter '%1' when prompted for a server, and enter '/centos/%2/os/%3' when asked for the "
    "folder.");
const char *const fedoradevelopmentnote = QT_TRANSLATE_NOOP(
    "Drovalinte",
    "\n*IMPORTANT* After rebooting, ignore any error messages and select back if prompted for a CD, then go to "
    "the main menu, select the 'Start Installation' option, choose 'Network' as the source, choose 'HTTP' as "
    "the protocol, enter '%1' when prompted for a server, and enter '/pub/fedora/linux/development/%2/os' "
    "when asked for the folder.");
const char *const fedorareleasenote = QT_TRANSLATE_NOOP(
    "Drovalinte",
    "\n*IMPORTANT* After rebooting, ignore any error messages and select back if prompted for a CD, then go to "
    "the main menu, select the 'Start Installation' option, choose 'Network' as the source, choose 'HTTP' as "
    "the protocol, enter '%1' when prompted for a server, and enter '/pub/fedora/linux/releases/%2/Fedora/%3/os' "
    "when asked for the folder.");
const char *const opensusefactorynote = QT_TRANSLATE_NOOP(
    "Drovalinte",
    "\n*IMPORTANT* After rebooting, ignore any error messages and select back if prompted for a CD, then go to "
    "the main menu, select the 'Start Installation' option, choose 'Network' as the source, choose 'HTTP' as "
    "the protocol, enter '%1' when prompted for a server, and enter '/factory/repo/oss' when asked for the "
    "folder.");
const char *const opensusereleasenote = QT_TRANSLATE_NOOP(
    "Drovalinte",
    "\n*IMPORTANT* After rebooting, ignore any error messages and select back if prompted for a CD, then go to "
    "the main menu, select the 'Start Installation' option, choose 'Network' as the source, choose 'HTTP' as "
    "the protocol, enter '%1' when prompted for a server, and enter '/distribution/%2/repo/oss' when asked for "
    "the folder.");
// Where the image that the hard-disk-media installer reads comes from; %1
// is the CD-image site.
const char *const debianhdmedianote = QT_TRANSLATE_NOOP(
    "Drovalinte",
    "\n*IMPORTANT* Before rebooting, place a Debian install iso file on the root directory of your hard drive "
    "or USB drive. These can be obtained from %1");

const char *const graphicalinstaller = "splash=silent showopts";

// The installers, one row each.  %1 and %2 in the paths are the values the
// recipe passes (see each recipe).
const installerrow centosinstaller{"/centos/%1/os/%2/images/pxeboot/vmlinuz",
                                   "/centos/%1/os/%2/images/pxeboot/initrd.img", centosmirror, centosnote,
                                   graphicalinstaller};
const installerrow debianhdmedia{"/debian/dists/%1/main/installer-%2/current/images/hd-media/vmlinuz",
                                 "/debian/dists/%1/main/installer-%2/current/images/hd-media/initrd.gz", debiancdimage,
                                 debianhdmedianote};
const installerrow debiannetinstall{
    "/debian/dists/%1/main/installer-%2/current/images/netboot/debian-installer/%2/linux",
    "/debian/dists/%1/main/installer-%2/current/images/netboot/debian-installer/%2/initrd.gz"};
const installerrow fedoradevelopment{"/pub/fedora/linux/development/%1/os/images/pxeboot/vmlinuz",
                                     "/pub/fedora/linux/development/%1/os/images/pxeboot/initrd.img", fedoranotehost,
                                     fedoradevelopmentnote, graphicalinstaller};
const installerrow fedorarelease{"/pub/fedora/linux/releases/%1/Fedora/%2/os/images/pxeboot/vmlinuz",
                                 "/pub/fedora/linux/releases/%1/Fedora/%2/os/images/pxeboot/initrd.img", fedoranotehost,
                                 fedorareleasenote, graphicalinstaller};
const installerrow opensusefactory{"/factory/repo/oss/boot/%1/loader/linux", "/factory/repo/oss/boot/%1/loader/initrd",
                                   opensusedownload, opensusefactorynote, graphicalinstaller};
const installerrow opensuserelease{"/distribution/%1/repo/oss/boot/%2/loader/linux",
                                   "/distribution/%1/repo/oss/boot/%2/loader/initrd", opensusedownload,
                                   opensusereleasenote, graphicalinstaller};

} // namespace

QList<recipeplan> centos(const QString &, const recipewords &words)
{
    const QString archword = arch(words, "x86_64", "i386");
    const QStringList values{words.versionkey, archword};
    if (words.wantlive) {
        const QStringList dirs{
            address("http", centosmirror, QStringLiteral("/centos/%1/isos/%2/"), values),
            address("http", centosmirror3, QStringLiteral("/yum/pub/centos/%1/isos/%2/"), values),
            address("http", centosmirror4, QStringLiteral("/pub/centos/%1/isos/%2/"), values),
            address("http", centosmirror5, QStringLiteral("/pub/linux/distributions/centos/%1/isos/%2/"), values),
        };
        return witharchword(
            archword,
            mirrorsearchplan(
                {dirs, 524288000, 1048576000, {QStringLiteral(".iso$"), QStringLiteral("LiveCD\\S{0,}.iso$")}}));
    }
    return witharchword(archword,
                        installerplan(centosinstaller, centosredirector, values, {words.chosenversion, archword}));
}

QList<recipeplan> debian(const QString &, const recipewords &words)
{
    const QString archword = arch(words, "amd64", "i386");
    const QStringList values{words.versionkey, archword};
    return witharchword(archword,
                        installerplan(words.wanthdmedia ? debianhdmedia : debiannetinstall, debianarchive, values));
}

QList<recipeplan> fedora(const QString &, const recipewords &words)
{
    const QString archword = arch(words, "x86_64", "i386");
    if (words.wantlive) {
        const QString dir = address("http", fedoradownload, QStringLiteral("/pub/fedora/linux/releases/%1/Live/%2/"),
                                    {words.versionkey, archword});
        // The upper bound 2233125376 as the search's signed 32-bit bound
        // holds it; HTML listings carry no sizes, so it has no effect.
        return witharchword(archword, mirrorsearchplan({{dir},
                                                        524288000,
                                                        -2061841920,
                                                        {QStringLiteral("LXDE"), QStringLiteral("Live"),
                                                         QStringLiteral("Fedora"), QStringLiteral(".iso$")}}));
    }
    if (words.versionkey == QLatin1String("rawhide"))
        return witharchword(archword, installerplan(fedoradevelopment, fedoradownload, {archword}, {archword}));
    const QStringList values{words.versionkey, archword};
    return witharchword(archword, installerplan(fedorarelease, fedoradownload, values, values));
}

QList<recipeplan> mandriva(const QString &, const recipewords &words)
{
    const QString archword = arch(words, "x86_64", "i586");
    // The mirror keeps the distribution's FTP server in a directory named
    // after it.
    const QString path = QStringLiteral("/mirrors/") + QLatin1String(mandrivaftp)
                         + QStringLiteral("/MandrivaLinux/official/%1/%2/install/images/all.img");
    return witharchword(archword, memdiskplan(address("ftp", mandrivamirror, path, {words.versionkey, archword})));
}

QList<recipeplan> opensuse(const QString &, const recipewords &words)
{
    const QString archword = arch(words, "x86_64", "i386");
    if (words.versionkey == QLatin1String("factory"))
        return witharchword(archword, installerplan(opensusefactory, opensusedownload, {archword}));
    return witharchword(
        archword, installerplan(opensuserelease, opensusedownload, {words.versionkey, archword}, {words.versionkey}));
}

} // namespace recipes

// The Ubuntu family: daily and release images, network and hard-disk-media
// installers.
//
// The four flavours share one frame and differ only in their row of the
// flavour table: an image branch (the daily build, or a release image found
// by a mirror search) and then an installer branch (the installer kernel and
// initrd of the package archive, the same for every flavour).  The archive
// names a release by its code name, which the code-name table turns the
// version into.
#include "download/recipes.h"

#include <QtGlobal>

#include "download/recipehosts.h"

namespace recipes {

namespace {

using namespace recipehosts;

struct flavour
{
    const char *distribution;
    const char *word;        // in the release images' names
    const char *dailydir;    // on the CD-image server
    const char *releasedir;  // on the CD-image server, %1 the version; none: the Ubuntu release list
};

// In the order of the chain.
const flavour flavours[]{
    {"Ubuntu", "ubuntu", "/daily-live/current/", nullptr},
    {"Kubuntu", "kubuntu", "/kubuntu/daily-live/current/", "/kubuntu/releases/%1/release"},
    {"Lubuntu", "lubuntu", "/lubuntu/daily-live/current/", "/lubuntu/releases/%1/release"},
    {"Xubuntu", "xubuntu", "/xubuntu/daily-live/current/", "/xubuntu/releases/%1/release"},
};

// The release code names, newest first.  Each row replaces every occurrence
// of its version text in what the rows before it left, so "16.10" must come
// before "6.10" and "17.04" before "7.04".  The last column says whether the
// release's images and archive have moved to the server for old releases.
struct release
{
    const char *version;
    const char *codename;
    bool oldreleases;
};
const release releases[] = {
    {"17.04", "zesty", true},
    {"16.10", "yakkety", true},
    {"16.04", "xenial", false},
    {"15.10", "wily", true},
    {"15.04", "vivid", true},
    {"14.10", "utopic", true},
    {"14.04", "trusty", false},
    {"13.10", "saucy", true},
    {"13.04", "raring", true},
    {"12.10", "quantal", true},
    {"12.04", "precise", true},
    {"11.10", "oneiric", true},
    {"11.04", "natty", true},
    {"10.10", "maverick", true},
    {"10.04", "lucid", true},
    {"9.10", "karmic", true},
    {"9.04", "jaunty", true},
    {"8.10", "intrepid", true},
    {"8.04", "hardy", true},
    {"7.10", "gutsy", true},
    {"7.04", "feisty", true},
    {"6.10", "edgy", true},
    {"6.06", "dapper", true},
};

QString codename(QString versionkey)
{
    for (const release &row : releases)
        versionkey.replace(QLatin1String(row.version), QLatin1String(row.codename), Qt::CaseSensitive);
    return versionkey;
}

// Whether the release named by versionkey is served by the server for old
// releases; a name the table does not know is not.
bool isoldrelease(const QString &versionkey)
{
    const QString name = codename(versionkey);
    for (const release &row : releases)
        if (name == QLatin1String(row.codename))
            return row.oldreleases;
    return false;
}

// The release server of a release, and the package archive that holds its
// installers.
const char *releaseserver(const QString &versionkey)
{
    return isoldrelease(versionkey) ? ubuntuoldreleases : ubunturelease;
}
const char *packagearchive(const QString &versionkey)
{
    return isoldrelease(versionkey) ? ubuntuoldreleases : ubuntuarchive;
}

// The Ubuntu release list, in search order: scheme, host (none: the release
// server of the release), path with %1 the version.  Only the FTP directory
// ends in "/"; the search adds it to the others.
struct releasedir
{
    const char *scheme;
    const char *host;
    const char *path;
};
const releasedir ubuntureleasedirs[] = {
    {"http", nullptr, "/%1"},
    {"http", nullptr, "/releases/%1"},
    {"ftp", nullptr, "/releases/.pool/"},
    {"http", ubuntumirror2, "/ubuntu/%1"},
    {"http", ubuntumirror3, "/linux/ubuntu-releases/%1"},
    {"http", ubuntumirror4, "/pub/ubuntu-releases/%1"},
    {"http", ubuntumirror5, "/linux_distributions/ubuntu/%1"},
    {"http", ubuntumirror6, "/%1"},
};

const char *const hdmedianote = QT_TRANSLATE_NOOP(
    "Drovalinte",
    "\n*IMPORTANT* Before rebooting, place an Ubuntu alternate (not desktop) install iso file on the root "
    "directory of your hard drive or USB drive. These can be obtained from %1");

// %1 the code name, %2 the architecture word.
const installerrow hdmediainstaller{"/ubuntu/dists/%1/main/installer-%2/current/images/hd-media/vmlinuz",
                                    "/ubuntu/dists/%1/main/installer-%2/current/images/hd-media/initrd.gz",
                                    ubuntucdimage, hdmedianote};
const installerrow netinstaller{
    "/ubuntu/dists/%1/main/installer-%2/current/images/netboot/ubuntu-installer/%2/linux",
    "/ubuntu/dists/%1/main/installer-%2/current/images/netboot/ubuntu-installer/%2/initrd.gz"};

mirrorquery dailysearch(const flavour &row, const QString &archword)
{
    return {{address("http", ubuntucdimage, QLatin1String(row.dailydir))},
            61440000,
            1048576000,
            {QStringLiteral(".iso$"), QStringLiteral("desktop\\S{0,}.iso$"),
             QStringLiteral("desktop-") + archword + QStringLiteral(".iso$")}};
}

mirrorquery releasesearch(const flavour &row, const QString &versionkey, const QString &archword)
{
    const QString word = QLatin1String(row.word);
    const QString desktop = QStringLiteral("desktop-") + archword + QStringLiteral(".iso$");
    const QStringList patterns{
        QStringLiteral(".iso$"),
        archword + QStringLiteral(".iso$"),
        desktop,
        desktop,  // twice: a desktop image of the right architecture scores two for it
        word + QStringLiteral("\\S{0,}") + versionkey + QStringLiteral("\\S{0,}desktop\\S{0,}") + archword
            + QStringLiteral("\\S{0,}.iso$"),
        word + QLatin1Char('-') + versionkey + QStringLiteral("\\S{0,}-desktop-") + archword + QStringLiteral(".iso$"),
    };
    QStringList dirs;
    if (row.releasedir) {
        dirs << address("http", ubuntucdimage, QLatin1String(row.releasedir), {versionkey});
    } else {
        for (const releasedir &dir : ubuntureleasedirs)
            dirs << address(dir.scheme, dir.host ? dir.host : releaseserver(versionkey), QLatin1String(dir.path),
                            {versionkey});
    }
    return {dirs, 524288000, 1048576000, patterns};
}

QList<recipeplan> familyplans(const flavour &row, const recipewords &words)
{
    const QString archword = QLatin1String(words.want64bit ? "amd64" : "i386");
    QList<recipeplan> plans;
    if (words.versionkey == QLatin1String("daily"))
        plans << mirrorsearchplan(dailysearch(row, archword));
    else if (words.wantlive)
        plans << mirrorsearchplan(releasesearch(row, words.versionkey, archword));

    const QStringList values{codename(words.versionkey), archword};
    const char *archive = packagearchive(words.versionkey);
    if (words.wanthdmedia)
        plans << installerplan(hdmediainstaller, archive, values);
    else if (words.wantnetinstall)
        plans << installerplan(netinstaller, archive, values);
    for (recipeplan &plan : plans)
        plan.archword = archword;
    return plans;
}

} // namespace

QList<recipeplan> ubuntufamily(const QString &distribution, const recipewords &words)
{
    for (const flavour &row : flavours) {
        if (distribution == QLatin1String(row.distribution))
            return familyplans(row, words);
    }
    qFatal("no flavour row for %s", qPrintable(distribution));
}

} // namespace recipes

// Images found by a mirror search.
//
// Each recipe is a table: its directories in search order (scheme, host,
// path), the exclusive size bounds of FTP entries and the patterns of a good
// file name.  Placeholders in a path or a pattern take the recipe's words in
// number order; a word goes into a pattern as it is, so a dot in it matches
// any character.  Kaspersky Rescue Disk and MEPIS choose their directories
// by the version; Dr.Web AntiVirus also offers the FTP listing's symbolic
// links.
#include "download/recipes.h"

#include "download/recipehosts.h"

namespace recipes {

namespace {

namespace hosts = recipehosts;

struct mirrordir
{
    const char *scheme;
    const char *host;
    const char *path;
};

struct mirrortable
{
    QList<mirrordir> dirs;
    int minbytes;
    int maxbytes;
    QStringList patterns;
};

// The search plan of a table: pathwords fill the directories' paths,
// patternwords the patterns.
recipeplan searchplan(const mirrortable &table, const QStringList &pathwords, const QStringList &patternwords,
                      const QString &archword = {})
{
    mirrorquery query{{}, table.minbytes, table.maxbytes, {}};
    for (const mirrordir &dir : table.dirs)
        query.dirs << address(dir.scheme, dir.host, QString::fromLatin1(dir.path), pathwords);
    for (const QString &pattern : table.patterns)
        query.patterns << fillplaceholders(pattern, patternwords);
    recipeplan plan = mirrorsearchplan(query);
    plan.archword = archword;
    return plan;
}

QString domain(const char *name)
{
    return QString::fromLatin1(name);
}

// Patterns: %1 archword, %2 versionkey.
const mirrortable archlinuxsearch{
    {
        {"http", hosts::archlinux1, "/archlinux/iso/latest/"},
        {"http", hosts::archlinux2, "/archlinux/iso/latest/"},
        {"http", hosts::archlinux3, "/archlinux/iso/latest/"},
    },
    3072000, 2048576000,
    {"^arch", "^archlinux", ".iso$", "%1", "%2"},
};

// Paths: %1 the domain directory.
const mirrortable damnsmallsearch{
    {
        {"ftp", hosts::damnsmall1, "/pub/Linux/distributions/damnsmall/current/"},
        {"http", hosts::damnsmall1, "/pub/Linux/distributions/damnsmall/current/"},
        {"ftp", hosts::damnsmall2, "/opsys/linux/damnsmall/current/"},
        {"http", hosts::damnsmall2, "/opsys/linux/damnsmall/current/"},
        {"ftp", hosts::damnsmall3, "/linux/distributions/damnsmall/current/"},
        {"http", hosts::damnsmall4, "/packages/damnsmalllinux/current/"},
        {"ftp", hosts::damnsmall5, "/mirrors/%1/current/"},
        {"http", hosts::damnsmall5, "/mirrors/%1/current/"},
    },
    3072000, 1048576000,
    {"^dsl", ".iso$", "initrd", "initrd.iso$", "^dsl-\\S{1,}-initrd.iso$"},
};

const mirrortable dreamlinuxsearch{
    {
        {"ftp", hosts::dreamlinux1, "/pub/os/Linux/distr/dreamlinux/stable/"},
        {"http", hosts::dreamlinux1, "/pub/os/Linux/distr/dreamlinux/stable/"},
        {"ftp", hosts::dreamlinux2, "/pub/os/Linux/distr/dreamlinux/stable/"},
        {"http", hosts::dreamlinux2, "/pub/os/Linux/distr/dreamlinux/stable/"},
    },
    524288000, 1048576000,
    {".iso$", "DL\\S{0,}.iso$"},
};

const mirrortable drwebsearch{
    {
        {"ftp", hosts::drweb, "/pub/drweb/livecd/"},
    },
    9288000, 1048576000,
    {".iso$", "DrWeb\\S{0,}.iso$"},
};

// Paths: %1 versionkey.
const mirrortable elivesearch{
    {
        {"http", hosts::elive1, "/isos/%1/"},
        {"http", hosts::elive2, "/%1/"},
        {"http", hosts::elive3, "/%1/"},
        {"http", hosts::elive4, "/%1/"},
        {"http", hosts::elive5, "/isos/%1/"},
        {"http", hosts::elive6, "/isos/%1/"},
    },
    524288000, 1048576000,
    {".iso$", "elive\\S{0,}.iso$"},
};

const mirrortable gnewsensesearch{
    {
        {"http", hosts::gnewsense1, "/"},
        {"http", hosts::gnewsense2, "/gnewsense/cdimage/"},
        {"http", hosts::gnewsense3, "/gnewsense/cdimage/"},
    },
    61440000, 1048576000,
    {"gnewsense\\S{0,}livecd\\S{0,}.iso$", "livecd\\S{0,}.iso$", "gnewsense\\S{0,}.iso$", ".iso$"},
};

// Paths: %1 the release directory.
const mirrortable kasperskysearch{
    {
        {"http", hosts::kaspersky1, "/devbuilds/%1/"},
        {"http", hosts::kaspersky2, "/devbuilds/%1/"},
        {"ftp", hosts::kaspersky2, "/devbuilds/%1/"},
    },
    9288000, 1048576000,
    {".iso$", "k\\S{0,}.iso$"},
};

// Paths: %1 versionkey, %2 the domain directory.  Patterns: %1 archword.
// The fourth pattern matches a name that does not hold "nocodecs"; it is
// the lookahead form of ^((?!nocodecs).)*$, which matches the same names
// without a step per character (that form runs out of the matcher's stack
// on long names and then matches nothing).
const mirrortable linuxmintsearch{
    {
        {"http", hosts::linuxmint1, "/pub/%2/stable/%1/"},
        {"http", hosts::linuxmint2, "/linuxmint/stable/%1/"},
        {"http", hosts::linuxmint3, "/linuxmint/stable/%1/"},
        {"http", hosts::linuxmint4, "/linuxmint/isos/stable/%1/"},
        {"http", hosts::linuxmint5, "/%2/stable/%1/"},
        {"http", hosts::linuxmint6, "/stable/%1/"},
        {"http", hosts::linuxmint7, "/pub/Linux/LinuxMint-ISO/stable/%1/"},
        {"http", hosts::linuxmint8, "/pub/Linux/linuxmint/stable/%1/"},
        {"http", hosts::linuxmint9, "/pub/Mint/LinuxMint-ISO/stable/%1/"},
        {"http", hosts::linuxmint10, "/linux/mint/isos/stable/%1/"},
        {"http", hosts::linuxmint11, "/pub/linuxmint/isos/stable/%1/"},
        {"http", hosts::linuxmint12, "/linux/mint/stable/%1/"},
        {"http", hosts::linuxmint13, "/ftp/linuxmint/stable/%1/"},
        {"http", hosts::linuxmint14, "/pub/linux/debian/mint/stable/%1/"},
        {"http", hosts::linuxmint15, "/mint/stable/%1/"},
        {"http", hosts::linuxmint16, "/mirrors/linux/linuxmint/stable/%1/"},
        {"http", hosts::linuxmint1, "/pub/%2/stable/%1/"},
        {"http", hosts::linuxmint17, "/Linux/Mint/stable/%1/"},
        {"http", hosts::linuxmint18, "/pub/linuxmint/stable/%1/"},
        {"http", hosts::linuxmint19, "/pub/linuxmint/stable/%1/"},
        {"http", hosts::linuxmint20, "/ftp/mirror/linuxmint/stable/%1/"},
        {"http", hosts::linuxmint21, "/%2/stable/%1/"},
        {"http", hosts::linuxmint22, "/linuxmint/stable/%1/"},
        {"http", hosts::linuxmint23, "/pub/linuxmint/stable/%1/"},
        {"http", hosts::linuxmint24, "/pub/linux/linuxmint/linuxmint-isos/%2/stable/%1/"},
        {"ftp", hosts::linuxmint25, "/%2/stable/%1/"},
        {"ftp", hosts::linuxmint26, "/mirror/%2/stable/%1/"},
        {"ftp", hosts::linuxmint27, "/pub/linux/linuxmint/isos/stable/%1/"},
        {"ftp", hosts::linuxmint28, "/pub/iso/linux-mint/stable/%1/"},
    },
    61440000, 1048576000,
    {".iso$", "linuxmint", "%1", "^(?!.*nocodecs)", "cinnamon"},
};

// The release directories of MEPIS; paths: %1 the branch's last directory
// ("antix/" for antiX, nothing for MEPIS itself).
const QList<mirrordir> mepisdirs{
    {"ftp", hosts::mepis1, "/pub/linux/distributions/mepis/released/%1"},
    {"http", hosts::mepis2, "/pub/linux/distributions/mepis/released/%1"},
    {"ftp", hosts::mepis3, "/pub/linux/distributions/mepis/released/%1"},
    {"http", hosts::mepis4, "/linux/mepis/released/%1"},
    {"ftp", hosts::mepis5, "/pub/linux/mepis/released/%1"},
    {"http", hosts::mepis6, "/pub/MEPIS/%1"},
};

const mirrortable antixsearch{
    mepisdirs,
    61440000, 1048576000,
    {"antiX\\S{0,}.iso$", ".iso$"},
};

// Patterns: %1 archword.
const mirrortable mepissearch{
    mepisdirs,
    61440000, 1048576000,
    {"MEPIS\\S{0,}.iso$", ".iso$", "\\S{0,}%1.iso$"},
};

const mirrortable puppysearch{
    {
        {"ftp", hosts::puppy1, "/pub/linux/distributions/puppylinux/"},
        {"http", hosts::puppy2, "/pub/linux/distributions/puppylinux/"},
        {"ftp", hosts::puppy3, "/ftp/pub/os/Linux/distr/puppylinux/"},
        {"http", hosts::puppy3, "/ftp/pub/os/Linux/distr/puppylinux/"},
    },
    61440000, 1048576000,
    {".iso$", "^puppy-\\d{1,}\\S{1,}.iso$", "^puppy-4\\S{1,}.iso$"},
};

// Patterns: %1 the release (the version in its own letter case), %2
// archword.  Six and eight match the names that four and seven match, so
// such names count twice.
const mirrortable sabayonsearch{
    {
        {"http", hosts::sabayon1, "/iso/"},
        {"http", hosts::sabayon2, "/pub/SabayonLinux/iso/"},
        {"http", hosts::sabayon3, "/sabayonlinux/iso/"},
        {"http", hosts::sabayon4, "/pub/linux/distributions/sabayonlinux/"},
        {"http", hosts::sabayon5, "/pub/os/Linux/distr/sabayonlinux/iso/"},
        {"http", hosts::sabayon6, "/pub/SabayonLinux/iso/"},
        {"http", hosts::sabayon7, "/mirrors/sabayonlinux/iso/"},
        {"http", hosts::sabayon8, "/pub/sabayon/iso/"},
        {"http", hosts::sabayon9, "/pub/linux/distributions/sabayon/iso/"},
    },
    61440000, 2147483647,
    {
        ".iso$",
        "^Sabayon\\S{0,}Linux\\S{0,}.iso$",
        "^Sabayon\\S{0,}Linux\\S{0,}%2\\S{0,}.iso$",
        "^Sabayon\\S{0,}Linux\\S{0,}%1\\S{0,}.iso$",
        "^Sabayon\\S{0,}Linux\\S{0,1}%1\\S{0,}.iso$",
        "^Sabayon\\S{0,}Linux\\S{0,}%1\\S{0,}\\S{0,}.iso$",
        "^Sabayon\\S{0,}Linux\\S{0,}%1\\S{0,}%2\\S{0,}.iso$",
        "^Sabayon\\S{0,}Linux\\S{0,}%1\\S{0,}\\S{0,}%2\\S{0,}.iso$",
    },
};

// Paths: %1 versionkey.
const mirrortable slitazsearch{
    {
        {"http", hosts::slitaz, "/iso/%1/"},
    },
    3072000, 1048576000,
    {"^slitaz", ".iso$", "^slitaz-\\S{1,}.iso$"},
};

} // namespace

QList<recipeplan> archlinux(const QString &, const recipewords &words)
{
    const QString arch = words.want64bit ? QStringLiteral("x86_64") : QStringLiteral("i686");
    return {searchplan(archlinuxsearch, {}, {arch, words.versionkey}, arch)};
}

QList<recipeplan> damnsmalllinux(const QString &, const recipewords &)
{
    return {searchplan(damnsmallsearch, {domain(hosts::damnsmalldomain)}, {})};
}

QList<recipeplan> dreamlinux(const QString &, const recipewords &)
{
    return {searchplan(dreamlinuxsearch, {}, {})};
}

QList<recipeplan> drwebantivirus(const QString &, const recipewords &)
{
    recipeplan plan = searchplan(drwebsearch, {}, {});
    plan.acceptlinks = true;
    return {plan};
}

QList<recipeplan> elive(const QString &, const recipewords &words)
{
    return {searchplan(elivesearch, {words.versionkey}, {})};
}

QList<recipeplan> gnewsense(const QString &, const recipewords &)
{
    return {searchplan(gnewsensesearch, {}, {})};
}

QList<recipeplan> kasperskyrescuedisk(const QString &, const recipewords &words)
{
    const QString release = words.versionkey == QLatin1String("8") ? QStringLiteral("RescueDisk")
                                                                    : QStringLiteral("RescueDisk10");
    return {searchplan(kasperskysearch, {release}, {})};
}

QList<recipeplan> linuxmint(const QString &, const recipewords &words)
{
    const QString arch = words.want64bit ? QStringLiteral("64") : QStringLiteral("32");
    return {searchplan(linuxmintsearch, {words.versionkey, domain(hosts::linuxmintdomain)}, {arch}, arch)};
}

QList<recipeplan> mepis(const QString &, const recipewords &words)
{
    // The word is set for both branches; only MEPIS's patterns use it.
    const QString arch = words.want64bit ? QStringLiteral("64") : QStringLiteral("32");
    if (words.versionkey == QLatin1String("antix"))
        return {searchplan(antixsearch, {QStringLiteral("antix/")}, {}, arch)};
    return {searchplan(mepissearch, {QString()}, {arch}, arch)};
}

QList<recipeplan> puppylinux(const QString &, const recipewords &)
{
    return {searchplan(puppysearch, {}, {})};
}

QList<recipeplan> sabayonlinux(const QString &, const recipewords &words)
{
    const QString arch = words.want64bit ? QStringLiteral("amd64") : QStringLiteral("x86");
    return {searchplan(sabayonsearch, {}, {words.chosenversion, arch}, arch)};
}

QList<recipeplan> slitaz(const QString &, const recipewords &words)
{
    return {searchplan(slitazsearch, {words.versionkey}, {})};
}

} // namespace recipes

// The download recipes: what each catalogue distribution fetches, as plain
// data.
//
// A recipe reads the chosen version (recipewords) and answers a plan: which
// of the five recipe kinds it is and the addresses, search inputs and values
// that kind needs.  Working out a plan does no I/O; Drovalinte::runplan
// (download/recipes.cpp) carries a plan out.  The chain tries one recipe per
// catalogue name, in a fixed order.
//
// The recipes are grouped by kind, one file each:
//   download/imagerecipes.cpp     fixed images, memdisk images, kernels,
//                                 and the kernel search
//   download/mirrorrecipes.cpp    images found by a mirror search
//   download/netinstallrecipes.cpp network installers and their live images
//   download/ubunturecipes.cpp    the Ubuntu family
//   download/customrecipes.cpp    the distributions of a custom build
// The host names they use are in download/recipehosts.h.
#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include "download/namepattern.h"

#include <optional>

namespace recipes {

// What a recipe reads of the chosen catalogue entry.
struct recipewords
{
    QString chosenversion;   // the version without its flag suffixes
    QString versionkey;      // chosenversion, lower-cased
    bool want64bit = false;
    bool wantlive = false;
    bool wantnetinstall = false;
    bool wanthdmedia = false;
};

// Downloads below this size fail.
constexpr int minimumdownload = 524288;

// One mirror search: the directories in search order, the exclusive size
// bounds of FTP entries, and the pattern texts (each is matched without
// regard to letter case).
struct mirrorquery
{
    QStringList dirs;
    int minbytes = 0;
    int maxbytes = 0;
    QStringList patterns;
};
bool operator==(const mirrorquery &a, const mirrorquery &b);

enum class recipekind {
    none,          // nothing to fetch
    image,         // an ISO image at a fixed address, extracted
    memdisk,       // a disk image booted through the memdisk loader
    kernel,        // a kernel and an initrd at fixed addresses
    kernelsearch,  // a kernel and an initrd found by mirror searches
    mirrorsearch,  // an ISO image found by a mirror search, extracted
};

// What one recipe does.
struct recipeplan
{
    recipekind kind = recipekind::none;
    QString archword;        // the run's architecture word, set first

    // image, memdisk: the image's address; kernel: the two addresses.
    QString imageurl;
    QString kernelurl;
    QString initrdurl;
    // mirrorsearch: the image search; kernelsearch: imagesearch finds the
    // kernel and initrdsearch the initrd.
    mirrorquery imagesearch;
    mirrorquery initrdsearch;

    // The minimum of the image download (memdisk, image, mirrorsearch); a
    // kernel and an initrd always need minimumdownload.
    int minbytes = minimumdownload;

    // Set on the window after the downloads, where the recipe names them.
    std::optional<QString> rebootnote;
    std::optional<QString> kernelopts;
    // Set before a search: FTP listings also offer symbolic links.
    bool acceptlinks = false;
};
bool operator==(const recipeplan &a, const recipeplan &b);

// A plan as readable text, one field a line (for messages and tests).
QString describe(const recipeplan &plan);

// A recipe: the plans for the chosen version of the distribution the chain
// matched (recipes that serve several names from one table look up their
// row by it).  A recipe whose version asks for two things (an image and an
// installer) answers two plans, run in order; most answer one.
using recipe = QList<recipeplan> (*)(const QString &distribution, const recipewords &words);

struct chainentry
{
    QString distribution;   // the catalogue name, compared exactly
    recipe plans;
};

// The 43 catalogue names with their recipes, in the order they are tried.
const QList<chainentry> &chain();

// The plans of the recipe named distribution (none for an unknown name).
QList<recipeplan> plansfor(const QString &distribution, const recipewords &words);

// text with each placeholder %1 ... %9 replaced by values[N - 1], in one
// pass: a value that itself holds "%2" stays as it is.  A placeholder
// without a value stays too.
QString fillplaceholders(const QString &text, const QStringList &values);

// scheme "://" host, then path with its placeholders filled in one pass
// (fillplaceholders).  The host is a row of the host table
// (download/recipehosts.h).  The values go into the address as they are:
// a download escapes what cannot stand in a request line (blanks, control
// and non-ASCII bytes; see vlngetrequestheader), so no value can add to or
// end the request line.
QString address(const char *scheme, const char *host, const QString &path, const QStringList &values = {});

// Plans of each kind with its addresses or searches; every other field keeps
// its default (no archword, minimumdownload, no member set).
recipeplan imageplan(const QString &url);
recipeplan memdiskplan(const QString &url, int minbytes = minimumdownload);
recipeplan kernelplan(const QString &kernelurl, const QString &initrdurl);
recipeplan kernelsearchplan(const mirrorquery &kernel, const mirrorquery &initrd);
recipeplan mirrorsearchplan(const mirrorquery &image, int minbytes = minimumdownload);

// A note for the reboot page: text, a source text of the main window's
// translation context, translated; then its placeholders filled.
QString recipenote(const char *text, const QStringList &values);

// A network installer: where its kernel and initrd lie below the host,
// the note it leaves for the reboot page and its kernel options.  The
// paths' placeholders are the recipe's values; the note's %1 is notehost
// and its further placeholders the recipe's note values.
struct installerrow
{
    const char *kernelpath;
    const char *initrdpath;
    const char *notehost = nullptr;    // with note: the host the note names
    const char *note = nullptr;        // none: the installer leaves no note
    const char *kernelopts = nullptr;  // none: the options are left alone
};

// The kernel plan of an installer row on an HTTP host.
recipeplan installerplan(const installerrow &row, const char *host, const QStringList &values,
                         const QStringList &notevalues = {});

// The patterns of a search, compiled (see download/namepattern.h: they
// match without regard to letter case, "." matching any character).  A
// pattern that does not compile matches nothing and is named on standard
// error.
QList<download::namepattern> searchpatterns(const QStringList &patterns);

// ---- download/imagerecipes.cpp -------------------------------------------
// A row of the table of fixed images and memdisk images, and of the table of
// kernels.
QList<recipeplan> fixedrecipe(const QString &distribution, const recipewords &words);
QList<recipeplan> kernelrecipe(const QString &distribution, const recipewords &words);
QList<recipeplan> frugalware(const QString &, const recipewords &words);
QList<recipeplan> salix(const QString &, const recipewords &words);
QList<recipeplan> xpud(const QString &, const recipewords &words);

// ---- download/mirrorrecipes.cpp ------------------------------------------
QList<recipeplan> archlinux(const QString &, const recipewords &words);
QList<recipeplan> damnsmalllinux(const QString &, const recipewords &words);
QList<recipeplan> dreamlinux(const QString &, const recipewords &words);
QList<recipeplan> drwebantivirus(const QString &, const recipewords &words);
QList<recipeplan> elive(const QString &, const recipewords &words);
QList<recipeplan> gnewsense(const QString &, const recipewords &words);
QList<recipeplan> kasperskyrescuedisk(const QString &, const recipewords &words);
QList<recipeplan> linuxmint(const QString &, const recipewords &words);
QList<recipeplan> mepis(const QString &, const recipewords &words);
QList<recipeplan> puppylinux(const QString &, const recipewords &words);
QList<recipeplan> sabayonlinux(const QString &, const recipewords &words);
QList<recipeplan> slitaz(const QString &, const recipewords &words);

// ---- download/netinstallrecipes.cpp --------------------------------------
QList<recipeplan> centos(const QString &, const recipewords &words);
QList<recipeplan> debian(const QString &, const recipewords &words);
QList<recipeplan> fedora(const QString &, const recipewords &words);
QList<recipeplan> mandriva(const QString &, const recipewords &words);
QList<recipeplan> opensuse(const QString &, const recipewords &words);

// ---- download/ubunturecipes.cpp ------------------------------------------
// A row of the Ubuntu family's flavour table.
QList<recipeplan> ubuntufamily(const QString &distribution, const recipewords &words);

// ---- download/customrecipes.cpp ------------------------------------------
// The plans of a custom build for the chosen name: one for each of its nine
// distributions whose translated name equals it, in number order.
QList<recipeplan> customplans(const QString &chosendistro, const recipewords &words);

} // namespace recipes

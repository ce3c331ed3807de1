// Window preparation: the tool table and the rules of the command-line keys.
//
// The window's preparemainform applies these; the rules themselves are plain
// functions so tests can feed them tables of keys and values.
#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class Drovalinte;

// The key=value pairs of the command line, in command-line order.
using OptionPairs = QList<QPair<QString, QString>>;

namespace options {

// The key words of the command line, in the order they are tried.
enum class Key {
    None = -1,
    Method,
    Distribution,
    Version,
    Isofile,
    Imgfile,
    Kernelfile,
    Initrdfile,
    Cfgfile,
    Kernelopts,
    Installtype,
    Targetdrive,
    Showcustom,
    Nodistro,
    Message,
    Persistentspace,
    Testingdownload,
    Exitoncompletion,
    Skipextraction,
    Autoinstall,
    Action,
};
inline constexpr int keycount = int(Key::Action) + 1;

// The key word texts, in the order of Key.
const QStringList &keywords();

// The first key word (in table order) that key holds, ignoring case;
// Key::None when it holds none.
Key keyof(const QString &key);

// A switch is on when its value holds the letter y, in either case.
bool switchon(const QString &value);

enum class Method { None, Distribution, DiskImage, Custom };
// "distribution", else "diskimage", else "custom", each anywhere in the value, any case.
Method methodof(const QString &value);

// An install type value asks for the hard disk when it holds "Hard" or "HDD" (any case).
bool asksharddisk(const QString &value);

// Whether the command line asks for an unattended install: a pair handled as
// "autoinstall" switches it on.
bool asksunattended(const OptionPairs &optionpairs);

// Whether the run needs nobody at a window: an unattended install, or a
// pair handled as "action" that asks for a listing.
bool needsnoperson(const OptionPairs &optionpairs);

enum class Listing { None, Distros, Versions };
// "listdistros", else "listversions", anywhere in the value, any case.
Listing listingof(const QString &value);

// Position in an entry's item data (0 default, 1 description, 2 on the
// versions) of the first version from position 2 on that holds value,
// ignoring case; -1 when none does.
int versionposition(const QStringList &itemdata, const QString &value);

// One row of the tool table.
struct Tool
{
    enum Standard {
        Tested,             // standard path taken when a file exists there
        UntestedWithVolid,  // as Tested, but taken untested once vol_id was found
        Fixed,              // standard path always taken (the program writes the file there)
        None,               // no standard path: always looked up
    };
    const char *program;
    const char *standardpath;
    Standard standard;
    const char *mode;      // install mode named in the warning
    bool translatemode;
    const char *package;   // package named in the warning; "silent": no warning
    // Where the path found goes; null for a tool that is only looked for, so
    // that a missing one is named at start-up.
    QString Drovalinte::*member;
};

// The tools, in look-up order.
const QList<Tool> &tooltable();

// The package word of the tools that are looked for without a warning.
inline constexpr const char *silentpackage = "silent";

} // namespace options

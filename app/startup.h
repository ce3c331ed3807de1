// Program start-up: command-line pairs, translations, the root check and
// re-launch, the offer to remove a previous hard-disk install, and the main
// window.  main() only calls startup::run(); the rules are plain functions
// so the tests can call them one by one.
#pragma once

#include "app/options.h"

#include <QObject>
#include <QString>
#include <QStringList>

class QApplication;
class QIcon;
class QTranslator;

// Translation context of a custom build's texts and address templates.  No
// object of it is ever made.
class customver : public QObject
{
    Q_OBJECT
};

// Translation context of the root-check and uninstaller texts.  No object
// of it is ever made.
class uninstaller : public QObject
{
    Q_OBJECT
};

namespace startup {

// Every argument holding "=" gives one (key, value) pair: the key is the text
// before its first "=", the value all that follows, both simplified (ends
// trimmed, inner white space runs made one blank); an argument without "="
// is skipped.  The program's own path is examined like the rest.
OptionPairs buildoptionpairs(const QStringList &arguments);

// The language the interface is asked to speak.
struct Language
{
    QString value;   // e.g. "pt_BR", "de", "zh_TW.UTF-8"
    QString code;    // its first two characters
    QString country; // the part after the last "_" of a five-character value
};

// The value of the first pair whose key holds "lang" (any case); the system
// locale name when there is none or its value is empty.
Language chooselanguage(const OptionPairs &optionpairs, const QString &systemlocalename);

// The extra catalogue among the "*.qm" names of the program's directory, in
// directory order: the first name, narrowed to the first holding
// "drovalinte", then to the first of those also holding the code, then (with
// a country) the country, each narrowing made only when some name passes.
// Empty for an empty list.
QString extracataloguename(const QStringList &qmnames, const Language &language);

// The language catalogue's candidate paths, in the order they are tried.
QStringList languagecataloguepaths(const QString &programdir, const Language &language);

// Loads the extra catalogue of programdir into translator; true when one
// loaded.
bool loadextracatalogue(QTranslator &translator, const QString &programdir, const Language &language);

// Loads into translator the first of paths that exists and loads; answers
// that path, or an empty string when none did.
QString loadlanguagecatalogue(QTranslator &translator, const QStringList &paths);

// Loads and installs both catalogues, the language catalogue last so that
// it is consulted first.
void installcatalogues(QTranslator &extra, QTranslator &language, const QString &programdir,
                       const Language &chosen);

// Lays the interface out right to left when the translation asks for it
// (it turns "LeftToRight" into "RightToLeft").
void applylayoutdirection();

// False only when the first pair whose key holds "rootcheck" (any case) has
// a value with an "n" in it.
bool rootcheckwanted(const OptionPairs &optionpairs);

// Whether the output of whoami, less carriage returns and line feeds, is
// "root".
bool namesroot(const QString &whoamioutput);

// The output of whoami, waiting at most timeoutms (30 seconds at start-up);
// empty when it could not start, and whatever it printed when it failed or
// was cut off.
QString runwhoami(int timeoutms = 30000);

// The command line a su front-end is given to start the program again: bash
// running a script that sets QT_X11_NO_MITSHM=1 and runs programpath with
// the arguments and "rootcheck=no", every word quoted for the shell
// (quoting::singlequoted).
QString relaunchcommandline(const QString &programpath, const QStringList &arguments);

// The path that which prints for program, trimmed, when it names an
// existing file; otherwise "REQCNOTFOUND".
QString findinpath(const QString &program);

// Starts the program again through the first su front-end found (gksu,
// kdesu, gnomesu, kdesudo); false when there is none.
bool relaunchasroot(const QString &programpath, const QStringList &arguments);

// The "Must run as root" warning.
void showmustrunasroot(const QString &programpath);

// A usable line of an install's list file: a plain relative path (not
// empty, not absolute, without ".", "..", or empty components), so a damaged
// list cannot reach outside what the install wrote.
bool usablelistline(const QString &line);

// The path a list line names below root, when the line is usable and no
// symbolic link lies on the way there (the entry itself may be one, and is
// then what goes); empty otherwise.  It asks the file system (startup.cpp).
QString listedpath(const QString &line, const QString &root = QStringLiteral("/"));

// Whether a GRUB configuration still holds the program's own entry: a line
// that, trimmed, equals entryline.
bool holdsownentry(const QStringList &lines, const QString &entryline);

// Undoes a hard-disk install and says so in a message box.
void removeprevinstall();

// The window icon: the five compiled-in sizes, then the pictures a
// distribution package may put in /usr/share/pixmaps.
QIcon windowicon();

// The Qt platforms to try, in order, for the display the environment names
// (the values of QT_QPA_PLATFORM, DISPLAY and WAYLAND_DISPLAY): X11 when
// DISPLAY is set, Wayland when WAYLAND_DISPLAY is, and always, last, the
// offscreen platform, which needs no display.  Empty when the user chose a
// platform: that choice stands as it is.
QString platformstotry(const QString &qpaplatform, const QString &display, const QString &waylanddisplay);

// Start-up after the application object exists; answers the exit status.
// nodisplay: no display could be reached and the offscreen platform stands
// in, so nobody can see a window or answer a box.
int start(QApplication &app, bool nodisplay = false);

// The whole start-up: makes the application object on a display, or on
// the offscreen platform when none can be reached, and calls start().
int run(int argc, char **argv);

} // namespace startup

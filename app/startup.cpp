// Start-up: the translations installed, the root check and re-launch, the
// offer to remove an earlier hard-disk install (its list lines checked
// against the links on disk), and the window shown (the rules are in
// startuprules.cpp).
#include "app/startup.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QLocale>
#include <QMessageBox>
#include <QProcess>
#include <QSettings>
#include <QTimer>
#include <QTranslator>

#include <cstdio>

#include "app/drovalinte.h"
#include "app/external.h"
#include "app/fileroutines.h"
#include "app/options.h"
#include "app/prompts.h"
#include "app/quoting.h"
#include "app/runend.h"
#include "install/placement.h"

namespace startup {

QString listedpath(const QString &line, const QString &root)
{
    if (!usablelistline(line))
        return {};
    const QString path = placement::joined(root, line);
    // The install recorded where each file really landed, so the way there
    // holds no link; a list that leads through one names something else.
    const QString parent = QFileInfo(path).absolutePath();
    return placement::resolveddir(parent) == QDir::cleanPath(parent) ? path : QString();
}

namespace {

const QString programname = QStringLiteral("Drovalinte");
const QString notfound = QStringLiteral("REQCNOTFOUND");
const QString bootdir = QStringLiteral("/boot/");

void removeifexists(const QString &path)
{
    if (QFile::exists(path))
        QFile::remove(path);
}

// Puts back the copy of a GRUB configuration made before the install.  The
// host may have written a new configuration since (after a kernel update),
// which no longer holds our entry: then the newer file stays and only the
// stale copy goes.
void restoregrubbackup(const QString &cfgpath, const QString &ownentry)
{
    const QString backup = cfgpath + QLatin1String(".bak");
    if (!QFile::exists(backup))
        return;
    if (QFile::exists(cfgpath) && !holdsownentry(fileroutines::readtextlines(cfgpath), ownentry)) {
        QFile::remove(backup);
        return;
    }
    removeifexists(cfgpath);
    QFile::rename(backup, cfgpath);
}

// Runs remove on "/" followed by every usable line of the list file, then
// removes the list file itself.
template<typename Remove>
void removelisted(const QString &listpath, Remove remove)
{
    if (!QFile::exists(listpath))
        return;
    const QStringList lines = fileroutines::readtextlines(listpath);
    for (const QString &line : lines) {
        const QString path = listedpath(line);
        if (!path.isEmpty())
            remove(path);
    }
    QFile::remove(listpath);
}

// Answers whether the uninstaller ran.  An unattended run keeps the install
// (removing it is not what it was asked to do) and goes on.
bool offeruninstall()
{
    const QMessageBox::StandardButton answer = prompts::ask(
        {QMessageBox::Information, uninstaller::tr("%1 Uninstaller").arg(programname),
         uninstaller::tr("%1 is currently installed. Remove the existing version?").arg(programname),
         QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel});
    if (answer != QMessageBox::Ok)
        return false;
    removeprevinstall();
    return true;
}

// Runs a start-up tool on this thread, before any window exists: standard
// input from the null device, stopped after timeoutms (-1: no limit).
QString runstartuptool(const QString &program, const QStringList &arguments, int timeoutms)
{
    QProcess process;
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments);
    if (!process.waitForFinished(timeoutms) && process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
    }
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

} // namespace

bool loadextracatalogue(QTranslator &translator, const QString &programdir, const Language &language)
{
    const QStringList names = QDir(programdir).entryList({QStringLiteral("*.qm")}, QDir::Files, QDir::Unsorted);
    const QString candidate = extracataloguename(names, language);
    return !candidate.isEmpty() && translator.load(candidate, programdir);
}

QString loadlanguagecatalogue(QTranslator &translator, const QStringList &paths)
{
    for (const QString &path : paths) {
        if (QFile::exists(path) && translator.load(path))
            return path;
    }
    return QString();
}

void installcatalogues(QTranslator &extra, QTranslator &language, const QString &programdir,
                       const Language &chosen)
{
    if (loadextracatalogue(extra, programdir, chosen))
        QCoreApplication::installTranslator(&extra);
    if (!loadlanguagecatalogue(language, languagecataloguepaths(programdir, chosen)).isEmpty())
        QCoreApplication::installTranslator(&language);
}

void applylayoutdirection()
{
    if (QCoreApplication::translate("QObject", "LeftToRight") == QLatin1String("RightToLeft"))
        QApplication::setLayoutDirection(Qt::RightToLeft);
}

QString runwhoami(int timeoutms)
{
    return runstartuptool(QStringLiteral("whoami"), {}, timeoutms);
}

QString findinpath(const QString &program)
{
    const int limit = int(external::timelimit(external::toolwork::lookup).count());
    const QString path = runstartuptool(QStringLiteral("which"), {program}, limit).trimmed();
    return !path.isEmpty() && QFile::exists(path) ? path : notfound;
}

bool relaunchasroot(const QString &programpath, const QStringList &arguments)
{
    for (const char *frontend : {"gksu", "kdesu", "gnomesu", "kdesudo"}) {
        const QString found = findinpath(QLatin1String(frontend));
        if (found != notfound) {
            QProcess::startDetached(found, {relaunchcommandline(programpath, arguments)});
            return true;
        }
    }
    return false;
}

void showmustrunasroot(const QString &programpath)
{
    const QString text = uninstaller::tr(
        "%2 must be run as root. Close it, and re-run using either:<br/>"
        "<b>sudo QT_X11_NO_MITSHM=1 %1</b><br/>or:<br/><b>su -c 'QT_X11_NO_MITSHM=1 %1'</b>");
    prompts::ask({QMessageBox::Warning, uninstaller::tr("Must run as root"),
                  text.arg(programpath.toHtmlEscaped(), programname), QMessageBox::Ok, QMessageBox::Ok,
                  Qt::RichText});
}

void removeprevinstall()
{
    // The install record: the system-wide settings of the organisation.
    QSettings settings(QSettings::SystemScope, programname);
    removeifexists(bootdir + QLatin1String("vlninit"));
    removeifexists(bootdir + QLatin1String("vlnkern"));
    restoregrubbackup(bootdir + QLatin1String("grub/menu.lst"), QStringLiteral("title Drovalinte"));
    restoregrubbackup(bootdir + QLatin1String("grub/grub.cfg"), QStringLiteral("menuentry \"Drovalinte\" {"));
    removelisted(bootdir + QLatin1String("vlnfilel.txt"), [](const QString &path) { QFile::remove(path); });
    // Directories are listed innermost first; rmdir leaves any that are not
    // empty.
    removelisted(bootdir + QLatin1String("vlnpathl.txt"), [](const QString &path) { QDir().rmdir(path); });
    settings.clear();
    settings.sync();
    prompts::ask({QMessageBox::Information, uninstaller::tr("Uninstallation Complete"),
                  uninstaller::tr("%1 has been uninstalled.").arg(programname)});
}

QIcon windowicon()
{
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48})
        icon.addFile(QStringLiteral(":/drovalinte_%1.png").arg(size), QSize(size, size));
    icon.addFile(QStringLiteral("/usr/share/pixmaps/drovalinte.png"));
    icon.addFile(QStringLiteral("/usr/share/pixmaps/drovalinte.xpm"));
    return icon;
}

int start(QApplication &app, bool nodisplay)
{
    const QStringList arguments = QCoreApplication::arguments();
    const OptionPairs optionpairs = buildoptionpairs(arguments);
    const bool nobody = options::needsnoperson(optionpairs);
    // Known before the first box can appear: nobody answers an unattended
    // run, nor any box of a run that has no display to show it on.
    prompts::setunattended(options::asksunattended(optionpairs) || nodisplay);
    const Language language = chooselanguage(optionpairs, QLocale::system().name());
    QTranslator extratranslator;
    QTranslator languagetranslator;
    installcatalogues(extratranslator, languagetranslator, QCoreApplication::applicationDirPath(), language);
    applylayoutdirection();

    if (nodisplay && !nobody) {
        const QString text = uninstaller::tr(
            "%1 needs a graphical display, and none could be reached; autoinstall=y runs it without one.");
        std::fprintf(stderr, "%s\n", text.arg(programname).toLocal8Bit().constData());
        runend::endprocess(nullptr, 1);
    }

    const QString programpath = QCoreApplication::applicationFilePath();
    if (rootcheckwanted(optionpairs) && !namesroot(runwhoami())) {
        // A graphical su front-end cannot ask for a password without a
        // display.
        if (!nodisplay && relaunchasroot(programpath, arguments.mid(1)))
            return 0;
        showmustrunasroot(programpath);
    }

    // A window run ends after the offer, whatever the answer; an unattended
    // run keeps the install and goes on to what it was asked to do.
    if (QSettings(QSettings::SystemScope, programname).contains(QStringLiteral("Location"))
        && (offeruninstall() || !prompts::unattended()))
        return 0;

    Drovalinte window;
    window.setWindowIcon(windowicon());
    QObject::connect(&app, &QGuiApplication::lastWindowClosed, &window, &Drovalinte::killApplication);
    const bool unattended = window.preparemainform(optionpairs);
    window.show();
    if (unattended)
        QTimer::singleShot(0, &window, &Drovalinte::on_okbutton_clicked);
    return app.exec();
}

namespace {

// While the platforms are tried, each one that cannot reach its display
// says so, and the offscreen one notes where it keeps its run-time files:
// the platform that stands is the answer, and start() tells the rest.
void quietplatformprobe(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (qstrncmp(context.category, "qt.qpa.", 7) == 0 || message.startsWith(QLatin1String("QStandardPaths:")))
        return;
    std::fprintf(stderr, "%s\n", qFormatLogMessage(type, context, message).toLocal8Bit().constData());
}

} // namespace

int run(int argc, char **argv)
{
    // No display, or one that cannot be reached, would end the program in
    // Qt's abort: the offscreen platform is tried last instead.
    const QString platforms = platformstotry(qEnvironmentVariable("QT_QPA_PLATFORM"),
                                             qEnvironmentVariable("DISPLAY"),
                                             qEnvironmentVariable("WAYLAND_DISPLAY"));
    if (platforms.isEmpty()) {
        QApplication app(argc, argv);
        return start(app);
    }
    qputenv("QT_QPA_PLATFORM", platforms.toLocal8Bit());
    const QtMessageHandler previous = qInstallMessageHandler(quietplatformprobe);
    QApplication app(argc, argv);
    qInstallMessageHandler(previous);
    // The tools and a re-launched program choose for themselves.
    qunsetenv("QT_QPA_PLATFORM");
    return start(app, QGuiApplication::platformName() == QLatin1String("offscreen"));
}

} // namespace startup

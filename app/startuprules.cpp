// Start-up as plain rules: the command-line pairs, the language and its
// catalogues' names, the root check's answers, the re-launch command line,
// and the lines of an earlier install's lists.
#include "app/startup.h"

#include "app/quoting.h"
#include "install/placement.h"

namespace startup {

OptionPairs buildoptionpairs(const QStringList &arguments)
{
    OptionPairs pairs;
    for (const QString &argument : arguments) {
        // The first "=" ends the key; the value is all that follows, so it
        // may hold "=" itself (kernelopts=root=/dev/sda1 ro).
        const qsizetype at = argument.indexOf(QLatin1Char('='));
        // An argument that begins with "=" is kept: its position is 0, which gives a pair with an
        // empty key.
        if (at < 0)
            continue;
        pairs.append({argument.left(at).simplified(), argument.mid(at + 1).simplified()});
    }
    return pairs;
}

Language chooselanguage(const OptionPairs &optionpairs, const QString &systemlocalename)
{
    Language language;
    for (const auto &pair : optionpairs) {
        // The first matching key ends the search even when its value is empty, so "lang=" followed
        // by "lang=de" gives the system locale.
        if (pair.first.contains(QLatin1String("lang"), Qt::CaseInsensitive)) {
            language.value = pair.second;
            break;
        }
    }
    if (language.value.isEmpty())
        language.value = systemlocalename;
    language.code = language.value.left(2);
    // The size test counts the whole value: "pt_BR" gives the country "BR", while "zh_TW.UTF-8"
    // has eleven characters and leaves it empty, so just the code "zh" picks the catalogue.
    if (language.value.contains(QLatin1Char('_')) && language.value.size() == 5)
        language.country = language.value.mid(language.value.lastIndexOf(QLatin1Char('_')) + 1);
    return language;
}

QString extracataloguename(const QStringList &qmnames, const Language &language)
{
    if (qmnames.isEmpty())
        return QString();
    QString candidate = qmnames.first();
    // Each filter works on what the one before let through. For pt_BR, with drovalinte_de.qm,
    // drovalinte_pt.qm and drovalinte_pt_BR.qm in that order, the candidate moves from the first
    // to the second to the third.
    QStringList names = qmnames.filter(QLatin1String("drovalinte"));
    if (names.isEmpty())
        return candidate;
    candidate = names.first();
    names = names.filter(language.code);
    if (names.isEmpty())
        return candidate;
    candidate = names.first();
    if (!language.country.isEmpty()) {
        names = names.filter(language.country);
        if (!names.isEmpty())
            candidate = names.first();
    }
    return candidate;
}

QStringList languagecataloguepaths(const QString &programdir, const Language &language)
{
    QStringList paths;
    // The caller stops at the first path that loads, so the names with a country must come before
    // those with the code alone. Within each group a file beside the program overrides the
    // compiled-in one.
    if (!language.country.isEmpty()) {
        paths << QStringLiteral("%1/drovalinte_%2_%3.qm").arg(programdir, language.code, language.country)
              << QStringLiteral(":/drovalinte_%1_%2.qm").arg(language.code, language.country)
              << QStringLiteral("/usr/share/drovalinte/drovalinte_%1_%2.qm").arg(language.code, language.country);
    }
    paths << QStringLiteral("%1/drovalinte_%2.qm").arg(programdir, language.code)
          << QStringLiteral(":/drovalinte_%1.qm").arg(language.code)
          << QStringLiteral("/usr/share/drovalinte/drovalinte_%1.qm").arg(language.code);
    return paths;
}

bool rootcheckwanted(const OptionPairs &optionpairs)
{
    for (const auto &pair : optionpairs) {
        // The first matching key decides: "rootcheck=No" turns the check off, "rootcheck=" leaves
        // it on.
        if (pair.first.contains(QLatin1String("rootcheck"), Qt::CaseInsensitive))
            return !pair.second.contains(QLatin1Char('n'), Qt::CaseInsensitive);
    }
    return true;
}

bool namesroot(const QString &whoamioutput)
{
    // whoami ends its output with a line feed, which would spoil the exact comparison. Empty
    // output from a failed call does not count as root.
    QString name = whoamioutput;
    name.remove(QLatin1Char('\r'));
    name.remove(QLatin1Char('\n'));
    return name == QLatin1String("root");
}

QString relaunchcommandline(const QString &programpath, const QStringList &arguments)
{
    // The assignment stays unquoted: a shell would take a quoted one for the name of a command.
    QStringList words{QStringLiteral("QT_X11_NO_MITSHM=1"), quoting::singlequoted(programpath)};
    for (const QString &argument : arguments)
        words.append(quoting::singlequoted(argument));
    words.append(quoting::singlequoted(QStringLiteral("rootcheck=no")));
    // The second quoting makes the whole script one argument of bash -c; the inner quotes come
    // back into force when bash reads it.
    return QStringLiteral("bash -c ") + quoting::singlequoted(words.join(QLatin1Char(' ')));
}

bool usablelistline(const QString &line)
{
    // A line that normalising would change is refused, not repaired.
    return !line.isEmpty() && placement::normalisedname(line) == line;
}

bool holdsownentry(const QStringList &lines, const QString &entryline)
{
    for (const QString &line : lines) {
        // Indentation is ignored but the rest must match in full, so a longer title that merely
        // begins with entryline does not count.
        if (line.trimmed() == entryline)
            return true;
    }
    return false;
}

QString platformstotry(const QString &qpaplatform, const QString &display, const QString &waylanddisplay)
{
    if (!qpaplatform.isEmpty())
        return {};
    QStringList platforms;
    if (!display.isEmpty())
        platforms << QStringLiteral("xcb");
    if (!waylanddisplay.isEmpty())
        platforms << QStringLiteral("wayland");
    platforms << QStringLiteral("offscreen");
    // Qt tries the names of a semicolon-separated list from left to right; with both displays set
    // this gives "xcb;wayland;offscreen".
    return platforms.join(QLatin1Char(';'));
}

} // namespace startup

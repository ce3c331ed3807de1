// The GRUB 2 configuration reader.
#include "install/grub2.h"

#include "install/bootcfg.h"

namespace bootcfg {

// Reads prepared GRUB 2 lines into menu entries or into one option string. Both readers pass each
// line through preparegrubline, which expands it with the variables known so far and consumes
// assignments. The map belongs to the caller and is filled along the way, so lines must be read in
// file order.
QString expandgrubvars(const QString &line, const grubvariables &vars)
{
    if (!line.contains(QLatin1String("${")))
        return line;
    QString expanded = line;
    // With a = "${b}" and b = "x", "${a}" becomes "${b}" and then "x". With a = "x" and b =
    // "${a}", "${b}" stops at "${a}", as a has already been passed.
    for (auto it = vars.cbegin(); it != vars.cend(); ++it) {
        const QString reference = QStringLiteral("${%1}").arg(it.key());
        const qsizetype uses = expanded.count(reference);
        if (uses == 0)
            continue;
        // Worked out before replacing, so an oversized line is never built: two uses of "${k}"
        // with a 10-character value add 2 * (10 - 4) = 12.
        const qsizetype grown = expanded.size() + uses * (it.value().size() - reference.size());
        // The line is returned as expanded so far, with the remaining references left in it.
        if (grown > maxexpandedline)
            break;
        expanded.replace(reference, it.value());
    }
    return expanded;
}

bool takegrubassignment(const QString &line, grubvariables &vars, bool environmentblock)
{
    static const QRegularExpression quoted =
        cfgregex(QStringLiteral("^set\\s{1,}(\\S{1,})\\s{0,}=\\s{0,}\"(.{1,})\""));
    static const QRegularExpression bare =
        cfgregex(QStringLiteral("^set\\s{1,}(\\S{1,})\\s{0,}=\\s{0,}(\\S{1,})"));

    // The quoted form goes first: on "my value" in quotes, the bare one would stop at the space
    // and keep the opening quote.
    for (const QRegularExpression *assignment : {&quoted, &bare}) {
        const QRegularExpressionMatch match = assignment->match(line);
        if (match.hasMatch()) {
            vars.insert(match.captured(1), match.captured(2));
            return true;
        }
    }
    if (environmentblock && line.count(QLatin1Char('=')) == 1) {
        const int equals = line.indexOf(QLatin1Char('='));
        vars.insert(line.left(equals).trimmed(),
                    line.mid(equals + 1).remove(QLatin1Char('"')).trimmed());
        return true;
    }
    return false;
}

bool preparegrubline(QString &line, grubvariables &vars)
{
    // Expanding before storing fixes a value at its assignment: after a=1, b=${a} and a=2, b is
    // still 1.
    line = expandgrubvars(line, vars);
    // With true, a line such as "linux /vmlinuz root=/dev/sda1", which has one "=", would be
    // swallowed as an assignment.
    return !takegrubassignment(line, vars, false);
}

namespace {

// The parameters of a "linux" line that has some: the words after the kernel
// path, adapted, without "initrd=" words.
QString linuxparams(const QString &line, const std::function<QString(const QString &)> &adapt)
{
    static const QRegularExpression initrdoption = cfgregex(QStringLiteral("initrd=\\S{0,}"));
    // adapt still sees the "initrd=" words, as they are removed from its result. It is called
    // unchecked, so it must not be empty.
    return adapt(linuxword().options(line)).remove(initrdoption).trimmed();
}

} // namespace

menuentrylists readgrub2menu(const QStringList &lines, grubvariables &vars,
                             const menureaderhooks &hooks)
{
    static const QRegularExpression menuentry = cfgregex(QStringLiteral("^menuentry\\s{1,}\".{1,}\""), CaseInsensitive);
    static const QRegularExpression menuentryword = cfgregex(QStringLiteral("menuentry"), CaseInsensitive);
    static const QRegularExpression titlemarks = cfgregex(QStringLiteral("[\"{}]"));

    menuslots menu(hooks, QStringLiteral("Untitled Entry Grub %1"));
    // A copy, because preparegrubline expands the line in place.
    for (QString line : lines) {
        if (!preparegrubline(line, vars))
            continue;
        const QString includename = hooks.include ? grub2includename(line) : QString();
        if (!includename.isEmpty()) {
            menu.appendincluded(hooks.include(includename));
        } else if (menuentry.match(line).hasMatch()) {
            menu.openslotifkernel();
            menu.settitle(QString(line).remove(menuentryword).remove(titlemarks).trimmed());
            menu.clearkernelflag();
        } else if (initrdword().starts(line)) {
            menu.setinitrd(firsttoken(initrdword().value(line)));
        } else if (linuxword().starts(line)) {
            menu.openslotifkernel();
            if (linuxword().hasoptions(line))
                menu.setparams(linuxparams(line, hooks.adapt));
            menu.setkernel(firsttoken(linuxword().value(line)));
        }
    }
    return menu.entries;
}

QString grub2options(const QStringList &lines, grubvariables &vars,
                     const std::function<QString(const QString &)> &adapt,
                     const std::function<QString(const QString &)> &include)
{
    for (QString line : lines) {
        if (!preparegrubline(line, vars))
            continue;
        const QString includename = include ? grub2includename(line) : QString();
        if (!includename.isEmpty()) {
            // An include without options does not end the search; the lines after it are still
            // read.
            const QString options = include(includename).trimmed();
            if (!options.isEmpty())
                return options;
        } else if (linuxword().hasoptions(line)) {
            // Returning here leaves later lines unread, so their assignments never reach vars.
            return linuxparams(line, adapt);
        }
    }
    return QString();
}

} // namespace bootcfg

// The GRUB 2 configuration reader.
#include "install/grub2.h"

#include "app/drovalinte.h"
#include "install/kernelopts.h"

namespace bootcfg {

QString expandgrubvars(const QString &line, const grubvariables &vars)
{
    if (!line.contains(QLatin1String("${")))
        return line;
    QString expanded = line;
    for (auto it = vars.cbegin(); it != vars.cend(); ++it) {
        const QString reference = QStringLiteral("${%1}").arg(it.key());
        const qsizetype uses = expanded.count(reference);
        if (uses == 0)
            continue;
        const qsizetype grown = expanded.size() + uses * (it.value().size() - reference.size());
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
    line = expandgrubvars(line, vars);
    return !takegrubassignment(line, vars, false);
}

QString grub2includename(const QString &line)
{
    static const QRegularExpression configfileline = cfgregex(
        QRegularExpression::anchoredPattern(QStringLiteral("^configfile\\s{1,}\\S{1,}.cfg")), CaseInsensitive);
    static const QRegularExpression configfilekeyword = cfgregex(QStringLiteral("^configfile\\s{1,}"), CaseInsensitive);
    static const QRegularExpression sourceline = cfgregex(
        QRegularExpression::anchoredPattern(QStringLiteral("^source\\s{1,}\\S{1,}.cfg")), CaseInsensitive);
    static const QRegularExpression sourcekeyword = cfgregex(QStringLiteral("^source\\s{1,}"), CaseInsensitive);

    if (configfileline.match(line).hasMatch())
        return QString(line).remove(configfilekeyword).trimmed();
    if (sourceline.match(line).hasMatch())
        return QString(line).remove(sourcekeyword).trimmed();
    return QString();
}

namespace {

const QRegularExpression &linuxwithparams()
{
    static const QRegularExpression pattern =
        cfgregex(QStringLiteral("^linux\\s{1,}\\S{1,}\\s{1,}\\S{1,}"), CaseInsensitive);
    return pattern;
}

// The parameters of a "linux" line that has some: the words after the kernel
// path, adapted, without "initrd=" words.
QString linuxparams(const QString &line, const std::function<QString(const QString &)> &adapt)
{
    static const QRegularExpression linuxandpath =
        cfgregex(QStringLiteral("^linux\\s{1,}\\S{1,}\\s{1,}"), CaseInsensitive);
    static const QRegularExpression initrdoption = cfgregex(QStringLiteral("initrd=\\S{0,}"));
    return adapt(QString(line).remove(linuxandpath)).remove(initrdoption).trimmed();
}

} // namespace

menuentrylists readgrub2menu(const QStringList &lines, grubvariables &vars,
                             const menureaderhooks &hooks)
{
    static const QRegularExpression menuentry = cfgregex(QStringLiteral("^menuentry\\s{1,}\".{1,}\""), CaseInsensitive);
    static const QRegularExpression menuentryword = cfgregex(QStringLiteral("menuentry"), CaseInsensitive);
    static const QRegularExpression titlemarks = cfgregex(QStringLiteral("[\"{}]"));
    static const QRegularExpression initrd = cfgregex(QStringLiteral("^initrd\\s{1,}\\S{1,}"), CaseInsensitive);
    static const QRegularExpression initrdkeyword = cfgregex(QStringLiteral("^initrd"), CaseInsensitive);
    static const QRegularExpression kernel = cfgregex(QStringLiteral("^linux\\s{1,}\\S{1,}"), CaseInsensitive);
    static const QRegularExpression kernelkeyword = cfgregex(QStringLiteral("^linux"), CaseInsensitive);

    menuslots menu(hooks, QStringLiteral("Untitled Entry Grub %1"));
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
        } else if (initrd.match(line).hasMatch()) {
            menu.setinitrd(firsttoken(QString(line).remove(initrdkeyword).trimmed()));
        } else if (kernel.match(line).hasMatch()) {
            menu.openslotifkernel();
            if (linuxwithparams().match(line).hasMatch())
                menu.setparams(linuxparams(line, hooks.adapt));
            menu.setkernel(firsttoken(QString(line).remove(kernelkeyword).trimmed()));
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
            const QString options = include(includename).trimmed();
            if (!options.isEmpty())
                return options;
        } else if (linuxwithparams().match(line).hasMatch()) {
            return linuxparams(line, adapt);
        }
    }
    return QString();
}

} // namespace bootcfg

void Drovalinte::loadgrubvars(const QString &cfgpath)
{
    for (const QString &line : bootcfg::readcfgfile(cfgpath))
        bootcfg::takegrubassignment(bootcfg::expandgrubvars(line, grubvars), grubvars, true);
}

menuentrylists Drovalinte::parsegrub2cfg(const QString &cfgpath, const QString &archivepath,
                                         const QStringList &filelist, const QStringList &visited)
{
    bootcfg::budgetscope scope(cfgincludebudget);
    bootcfg::menureaderhooks hooks = menudefaults();
    if (!filelist.isEmpty()) {
        hooks.include = [&](const QString &name) {
            return searchgrub2include(name, archivepath, filelist, visited);
        };
    }
    return bootcfg::readgrub2menu(bootcfg::readcfgfile(cfgpath), grubvars, hooks);
}

menuentrylists Drovalinte::searchgrub2include(const QString &name, const QString &archivepath,
                                              const QStringList &filelist, const QStringList &visited)
{
    // Only the first candidate off the chain is read, whatever it holds.
    return followmenuinclude(name, archivepath, filelist, visited, true,
                             [&](const QString &copy, const QStringList &chain) {
                                 return parsegrub2cfg(copy, archivepath, filelist, chain);
                             });
}

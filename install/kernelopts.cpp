// Kernel options for the install target.
#include "install/kernelopts.h"

#include "app/drovalinte.h"
#include "install/drives.h"
#include "install/menureaders.h"

#include <QFile>
#include <QStringDecoder>

namespace bootcfg {

QRegularExpression cfgregex(const QString &pattern, cfgregexcase casing)
{
    QRegularExpression::PatternOptions options =
        QRegularExpression::DotMatchesEverythingOption | QRegularExpression::UseUnicodePropertiesOption;
    if (casing == CaseInsensitive)
        options |= QRegularExpression::CaseInsensitiveOption;
    return QRegularExpression(pattern, options);
}

QStringList preparecfglines(const QString &text)
{
    QStringList lines;
    for (QString line : text.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        const int hash = line.indexOf(QLatin1Char('#'));
        if (hash >= 0)
            line = line.left(hash).trimmed();
        lines.append(line);
    }
    return lines;
}

QStringList readcfgfile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringDecoder decode(QStringConverter::System);
    return preparecfglines(decode(file.read(maxcfgfilebytes)));
}

QStringList includecandidates(const QString &name, const QStringList &filelist)
{
    QString wanted = name;
    if (wanted.startsWith(QLatin1Char('/')))
        wanted = wanted.mid(1).trimmed();
    if (wanted.isEmpty())
        return {};

    QStringList matches;
    for (const QString &member : filelist) {
        QString path = member;
        if (path.endsWith(QLatin1Char('/')))
            path = path.chopped(1).trimmed();
        const int slash = path.indexOf(QLatin1Char('/'));
        if (slash >= 0)
            path = path.mid(slash + 1);
        if (path.compare(wanted, Qt::CaseInsensitive) == 0)
            matches.append(member);
    }
    if (matches.isEmpty()) {
        for (const QString &member : filelist) {
            if (member.contains(wanted, Qt::CaseInsensitive))
                matches.append(member);
        }
    }
    return matches;
}

QString syslinuxincludename(const QString &line)
{
    static const QRegularExpression includeline = cfgregex(
        QRegularExpression::anchoredPattern(QStringLiteral("^include\\s{1,}\\S{1,}.cfg")), CaseInsensitive);
    static const QRegularExpression includekeyword = cfgregex(QStringLiteral("^include\\s{1,}"), CaseInsensitive);
    static const QRegularExpression appendfileline = cfgregex(
        QRegularExpression::anchoredPattern(QStringLiteral("^append\\s{1,}\\S{1,}.cfg")), CaseInsensitive);
    static const QRegularExpression appendkeyword = cfgregex(QStringLiteral("^append\\s{1,}"), CaseInsensitive);

    if (includeline.match(line).hasMatch())
        return QString(line).remove(includekeyword).trimmed();
    if (appendfileline.match(line).hasMatch())
        return QString(line).remove(appendkeyword).trimmed();
    return QString();
}

QString archisolabelvalue(const QString &line)
{
    static const QString option = QStringLiteral("archisolabel=");
    const QString trimmed = line.trimmed();
    const int at = trimmed.indexOf(option);
    if (at < 0)
        return QString();
    const QString rest = trimmed.mid(at + option.size()).trimmed();
    const int space = rest.indexOf(QLatin1Char(' '));
    return space < 0 ? rest : rest.left(space);
}

namespace {

const QRegularExpression &rootoption()
{
    static const QRegularExpression pattern = cfgregex(QStringLiteral("root=\\S{0,}LABEL=\\S{0,}"));
    return pattern;
}

// Replaces every match of pattern by replacement taken literally (a label
// may hold a backslash, which QString::replace would read as a group).
QString replacematches(const QString &text, const QRegularExpression &pattern,
                       const QString &replacement)
{
    QString result;
    qsizetype from = 0;
    QRegularExpressionMatchIterator it = pattern.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        result += QStringView(text).mid(from, match.capturedStart() - from);
        result += replacement;
        from = match.capturedEnd();
    }
    result += QStringView(text).mid(from);
    return result;
}

bool unlabelled(const QString &volumelabel)
{
    return volumelabel.isEmpty() || volumelabel == QLatin1String("None");
}

} // namespace

bool wantslivelabel(const QString &line, const QString &volumelabel, const QString &rootidentifier)
{
    return unlabelled(volumelabel) && rootidentifier.contains(QLatin1String("LABEL"))
        && rootoption().match(line).hasMatch();
}

QString rewritekerneloptions(const QString &line, const QString &rootidentifier,
                             const QString &volumelabel)
{
    static const QRegularExpression archisolabel = cfgregex(QStringLiteral("archisolabel=\\S{0,}"));

    const QString rootprefix = line.contains(QLatin1String("root=live:CDLABEL"))
        ? QStringLiteral("root=live:") : QStringLiteral("root=");
    QString options = replacematches(line, rootoption(), rootprefix + rootidentifier);
    options.replace(QLatin1String("rootfstype=iso9660"), QLatin1String("rootfstype=auto"));
    options.replace(QLatin1String("theme:sabayon"), QLatin1String("theme:sabayon cdroot_type=vfat"));
    options.replace(QLatin1String("pmedia=cd"), QLatin1String("pmedia=usbflash"));
    options = replacematches(options, archisolabel, QStringLiteral("archisolabel=") + volumelabel);
    return options.trimmed();
}

namespace {

void wantlabel(targetnaming &naming, const QString &label)
{
    naming.wantedlabel = label;
    naming.volumelabel = label;
    if (naming.rootidentifier.startsWith(QLatin1String("LABEL=")))
        naming.rootidentifier = QStringLiteral("LABEL=") + label;
}

} // namespace

QString adaptkerneloptions(const QString &line, targetnaming &naming)
{
    if (line.contains(QLatin1String("archisolabel=")) && unlabelled(naming.volumelabel)) {
        naming.volumelabel = naming.devicelabel;
        if (naming.usb && unlabelled(naming.volumelabel)) {
            const QString label = archisolabelvalue(line);
            if (!label.isEmpty())
                wantlabel(naming, label);
        }
    }
    if (wantslivelabel(line, naming.volumelabel, naming.rootidentifier))
        wantlabel(naming, QStringLiteral("LIVE"));
    return rewritekerneloptions(line, naming.rootidentifier, naming.volumelabel);
}

QString grublegacyoptions(const QStringList &lines,
                          const std::function<QString(const QString &)> &adapt)
{
    static const QRegularExpression kernelwithoptions =
        cfgregex(QStringLiteral("^kernel\\s{1,}\\S{1,}\\s{1,}\\S{1,}"), CaseInsensitive);
    static const QRegularExpression kernelandpath =
        cfgregex(QStringLiteral("^kernel\\s{1,}\\S{1,}\\s{1,}"), CaseInsensitive);

    for (const QString &line : lines) {
        if (kernelwithoptions.match(line).hasMatch())
            return adapt(QString(line).remove(kernelandpath));
    }
    return QString();
}

QString syslinuxoptions(const QStringList &lines,
                        const std::function<QString(const QString &)> &adapt,
                        const std::function<QString(const QString &)> &include)
{
    static const QRegularExpression appendline = cfgregex(QStringLiteral("^\\s{0,}append\\s{1,}"), CaseInsensitive);
    static const QRegularExpression appendword = cfgregex(QStringLiteral("\\s{0,}append\\s{1,}"), CaseInsensitive);
    static const QRegularExpression initrdoption = cfgregex(QStringLiteral("\\s{0,1}initrd=\\S{0,}"), CaseInsensitive);

    for (const QString &line : lines) {
        const QString name = include ? syslinuxincludename(line) : QString();
        if (!name.isEmpty()) {
            // An include that yields nothing lets reading go on.
            const QString options = include(name).trimmed();
            if (!options.isEmpty())
                return options;
            continue;
        }
        if (appendline.match(line).hasMatch())
            return adapt(QString(line).remove(appendword).remove(initrdoption));
    }
    return QString();
}

} // namespace bootcfg

QString Drovalinte::adaptkerneloptions(const QString &line)
{
    bootcfg::targetnaming naming{installtype == installkind::usb, QString(), volumelabel, rootidentifier,
                                 wantedlabel};
    // The device is asked only when the line can take its label.
    if (line.contains(QLatin1String("archisolabel="))
        && (volumelabel.isEmpty() || volumelabel == drives::nolabel))
        naming.devicelabel = readdevlabel(imagepartition);
    const QString adapted = bootcfg::adaptkerneloptions(line, naming);
    volumelabel = naming.volumelabel;
    rootidentifier = naming.rootidentifier;
    wantedlabel = naming.wantedlabel;
    return adapted;
}

QString Drovalinte::grubkerneloptions(const QString &cfgpath)
{
    return bootcfg::grublegacyoptions(bootcfg::readcfgfile(cfgpath),
                                      [this](const QString &options) { return adaptkerneloptions(options); });
}

QString Drovalinte::syslinuxappendopts(const QString &cfgpath, const QString &archivepath,
                                       const QStringList &filelist, const QStringList &visited)
{
    bootcfg::budgetscope scope(cfgincludebudget);
    std::function<QString(const QString &)> include;
    if (!filelist.isEmpty()) {
        include = [&](const QString &name) {
            return followcfginclude(name, archivepath, filelist, visited);
        };
    }
    return bootcfg::syslinuxoptions(bootcfg::readcfgfile(cfgpath),
                                    [this](const QString &options) { return adaptkerneloptions(options); },
                                    include);
}

QString Drovalinte::followcfginclude(const QString &name, const QString &archivepath,
                                     const QStringList &filelist, const QStringList &visited)
{
    return firstincludeoptions(name, archivepath, filelist, visited,
                               [&](const QString &copy, const QStringList &chain) {
                                   return syslinuxappendopts(copy, archivepath, filelist, chain);
                               });
}

QString Drovalinte::firstincludeoptions(const QString &name, const QString &archivepath,
                                        const QStringList &filelist, const QStringList &visited,
                                        const std::function<QString(const QString &, const QStringList &)> &read)
{
    bootcfg::budgetscope scope(cfgincludebudget);
    QString options;
    bootcfg::forincludecandidates(
        name, filelist, visited, cfgincludebudget, [&](const QString &member, const QStringList &chain) {
            readextractedcfg(member, archivepath, QStringLiteral("cfg"),
                             [&](const QString &copy) { options = read(copy, chain).trimmed(); });
            return !options.isEmpty();
        });
    return options;
}

QString Drovalinte::cfgfilekerneloptions(const QString &cfgpath)
{
    const QString options = syslinuxappendopts(cfgpath, QString(), {}, {});
    return options.isEmpty() ? grubkerneloptions(cfgpath) : options;
}

// Kernel options for the install target.
#include "install/kernelopts.h"

#include "install/bootcfg.h"

namespace bootcfg {

// The line is trimmed and searched for the first option, and the value ends at the next space or
// at the end of the line. "quiet archisolabel=ARCH_01 splash" gives "ARCH_01"; a line without the
// option gives an empty string, which adaptkerneloptions takes as no label to ask for.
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

// One pattern serves both the test in wantslivelabel and the replacement in rewritekerneloptions,
// so a line that asks for a label is one whose root option gets rewritten.
const QRegularExpression &rootoption()
{
    // \S keeps the match inside one word: "root=live:CDLABEL=X" matches, while "root=/dev/sda1
    // LABEL=X" does not.
    static const QRegularExpression pattern = cfgregex(QStringLiteral("root=\\S{0,}LABEL=\\S{0,}"));
    return pattern;
}

// Replaces every match of pattern by replacement taken literally (a label
// may hold a backslash, which QString::replace would read as a group).
QString replacematches(const QString &text, const QRegularExpression &pattern,
                       const QString &replacement)
{
    QString result;
    // End of the previous match in text. The matches' positions stay valid because text itself is
    // never changed; the new string grows in result.
    qsizetype from = 0;
    QRegularExpressionMatchIterator it = pattern.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        result += QStringView(text).mid(from, match.capturedStart() - from);
        result += replacement;
        // In "a root=LABEL=X b" the match runs from 2 to 14: "a " is copied, the replacement
        // added, and copying resumes at 14 with " b".
        from = match.capturedEnd();
    }
    // Copies what follows the last match; without a match from is still 0, so the whole text comes
    // back unchanged.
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

    // Must be read from the incoming line, because the replacement below swallows the whole
    // option, "live:" included. With the identifier "UUID=12", "root=live:CDLABEL=X quiet" becomes
    // "root=live:UUID=12 quiet".
    const QString rootprefix = line.contains(QLatin1String("root=live:CDLABEL"))
        ? QStringLiteral("root=live:") : QStringLiteral("root=");
    QString options = replacematches(line, rootoption(), rootprefix + rootidentifier);
    options.replace(QLatin1String("rootfstype=iso9660"), QLatin1String("rootfstype=auto"));
    // The new text contains the text searched for, so running the function again on its own result
    // would add cdroot_type=vfat a second time.
    options.replace(QLatin1String("theme:sabayon"), QLatin1String("theme:sabayon cdroot_type=vfat"));
    options.replace(QLatin1String("pmedia=cd"), QLatin1String("pmedia=usbflash"));
    options = replacematches(options, archisolabel, QStringLiteral("archisolabel=") + volumelabel);
    return options.trimmed();
}

namespace {

// The label and the identifier have to change together, or the rewritten root option would name a
// label other than the one wanted. A "UUID=" identifier does not depend on the label and stays.
void wantlabel(targetnaming &naming, const QString &label)
{
    naming.wantedlabel = label;
    naming.volumelabel = label;
    if (naming.rootidentifier.startsWith(QLatin1String("LABEL=")))
        naming.rootidentifier = QStringLiteral("LABEL=") + label;
}

} // namespace

// Settles the naming first and rewrites last, since the rewriting reads the identifier and label
// from it. The changes stay in naming, so they also hold for lines adapted later with the same
// object.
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
    // Comes after the archisolabel step on purpose: a label found there makes the target labelled,
    // and "LIVE" is then not asked for.
    if (wantslivelabel(line, naming.volumelabel, naming.rootidentifier))
        wantlabel(naming, QStringLiteral("LIVE"));
    return rewritekerneloptions(line, naming.rootidentifier, naming.volumelabel);
}

QString grublegacyoptions(const QStringList &lines,
                          const std::function<QString(const QString &)> &adapt)
{
    // Lines whose kernel word has no options are passed over, and adapt runs for the chosen line
    // only, so a change it makes to shared state happens at most once.
    for (const QString &line : lines) {
        if (kernelword().hasoptions(line))
            return adapt(kernelword().options(line));
    }
    return QString();
}

QString syslinuxoptions(const QStringList &lines,
                        const std::function<QString(const QString &)> &adapt,
                        const std::function<QString(const QString &)> &include)
{
    static const QRegularExpression appendline = cfgregex(QStringLiteral("^\\s{0,}append\\s{1,}"), CaseInsensitive);
    static const QRegularExpression appendword = cfgregex(QStringLiteral("\\s{0,}append\\s{1,}"), CaseInsensitive);
    // Takes one blank before the option with it, so "quiet initrd=/i.img splash" becomes "quiet
    // splash" with a single space.
    static const QRegularExpression initrdoption = cfgregex(QStringLiteral("\\s{0,1}initrd=\\S{0,}"), CaseInsensitive);

    for (const QString &line : lines) {
        // An empty std::function throws when called, so without a follower the name stays empty
        // and the include branch is not entered.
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

// The base of the boot-configuration readers.
#include "install/bootcfg.h"

namespace bootcfg {

// Turns configuration text into trimmed lines, tests them against keyword patterns that all come
// from cfgregex, and finds the listing members an include line may mean. Text has to pass through
// preparecfglines first, because the keyword patterns are tied to the first character of a line
// and would miss an indented keyword. A name that syslinuxincludename or grub2includename takes
// from such a line is then looked up with includecandidates. Keywords and include patterns are
// function statics, built on first use and shared by later calls.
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
        // Splitting at "\n" leaves the "\r" of a CRLF ending on the line; this trim removes it
        // along with the indent.
        line = line.trimmed();
        const int hash = line.indexOf(QLatin1Char('#'));
        if (hash >= 0)
            line = line.left(hash).trimmed();
        // Blank and comment-only lines stay in the list as "", so it has one item per source line;
        // an empty text gives a single "".
        lines.append(line);
    }
    return lines;
}

QString firsttoken(const QString &text)
{
    static const QRegularExpression blanks = cfgregex(QStringLiteral("\\s{1,}"));
    const QStringList pieces = text.split(blanks);
    // Leading white space makes the first piece empty: "  a b" splits into "", "a" and "b", and
    // "a" is the answer.
    for (const QString &piece : pieces) {
        if (!piece.isEmpty())
            return piece;
    }
    return QString();
}

// For "kernel /vmlinuz ro", line and withoptions match, and uptooptions covers "kernel /vmlinuz ",
// leaving "ro". The white space after the keyword keeps "linux" from accepting "linux16 /vmlinuz".
cfgkeyword::cfgkeyword(const QString &keyword)
    : line(cfgregex(QStringLiteral("^%1\\s{1,}\\S{1,}").arg(keyword), CaseInsensitive)),
      word(cfgregex(QStringLiteral("^%1").arg(keyword), CaseInsensitive)),
      withoptions(cfgregex(QStringLiteral("^%1\\s{1,}\\S{1,}\\s{1,}\\S{1,}").arg(keyword), CaseInsensitive)),
      uptooptions(cfgregex(QStringLiteral("^%1\\s{1,}\\S{1,}\\s{1,}").arg(keyword), CaseInsensitive))
{
}

bool cfgkeyword::starts(const QString &text) const
{
    return line.match(text).hasMatch();
}

QString cfgkeyword::value(const QString &text) const
{
    // Call it after starts: word asks for no white space behind the keyword, so "kernelx" would
    // give "x".
    return QString(text).remove(word).trimmed();
}

bool cfgkeyword::hasoptions(const QString &text) const
{
    return withoptions.match(text).hasMatch();
}

QString cfgkeyword::options(const QString &text) const
{
    return QString(text).remove(uptooptions);
}

const cfgkeyword &kernelword()
{
    static const cfgkeyword keyword(QStringLiteral("kernel"));
    return keyword;
}

const cfgkeyword &initrdword()
{
    static const cfgkeyword keyword(QStringLiteral("initrd"));
    return keyword;
}

const cfgkeyword &linuxword()
{
    static const cfgkeyword keyword(QStringLiteral("linux"));
    return keyword;
}

QStringList includecandidates(const QString &name, const QStringList &listing)
{
    QString wanted = name;
    if (wanted.startsWith(QLatin1Char('/')))
        wanted = wanted.mid(1).trimmed();
    // Every path contains the empty string, so without this return the fallback below would match
    // the whole listing.
    if (wanted.isEmpty())
        return {};

    QStringList matches;
    for (const QString &member : listing) {
        QString path = member;
        if (path.endsWith(QLatin1Char('/')))
            path = path.chopped(1).trimmed();
        // With the name "/boot/menu.cfg", the member "image/boot/menu.cfg" is compared as
        // "boot/menu.cfg" and matches; a member without a slash is compared whole.
        const int slash = path.indexOf(QLatin1Char('/'));
        if (slash >= 0)
            path = path.mid(slash + 1);
        if (path.compare(wanted, Qt::CaseInsensitive) == 0)
            matches.append(member);
    }
    if (matches.isEmpty()) {
        for (const QString &member : listing) {
            if (member.contains(wanted, Qt::CaseInsensitive))
                matches.append(member);
        }
    }
    return matches;
}

namespace {

// The name behind a keyword when the whole line is the keyword, white space
// and one word that ends in any character and "cfg".
class includeline
{
public:
    explicit includeline(const QString &keyword)
        : whole(cfgregex(QRegularExpression::anchoredPattern(QStringLiteral("^%1\\s{1,}\\S{1,}.cfg").arg(keyword)),
                         CaseInsensitive)),
          word(cfgregex(QStringLiteral("^%1\\s{1,}").arg(keyword), CaseInsensitive))
    {
    }

    QString name(const QString &line) const
    {
        // The pattern must cover the whole line, so "append a.cfg quiet" names no file and "append
        // a.cfg" names "a.cfg".
        return whole.match(line).hasMatch() ? QString(line).remove(word).trimmed() : QString();
    }

private:
    QRegularExpression whole;
    QRegularExpression word;
};

QString firstname(const QString &line, std::initializer_list<const includeline *> keywords)
{
    for (const includeline *keyword : keywords) {
        const QString name = keyword->name(line);
        if (!name.isEmpty())
            return name;
    }
    return QString();
}

} // namespace

QString syslinuxincludename(const QString &line)
{
    static const includeline include(QStringLiteral("include"));
    static const includeline append(QStringLiteral("append"));
    return firstname(line, {&include, &append});
}

QString grub2includename(const QString &line)
{
    static const includeline configfile(QStringLiteral("configfile"));
    static const includeline source(QStringLiteral("source"));
    return firstname(line, {&configfile, &source});
}

bool includebudget::take()
{
    // The test comes before the count, so 256 calls succeed and reads stays at 256 after that.
    if (reads >= maxincludereads)
        return false;
    ++reads;
    return true;
}

} // namespace bootcfg

// The mirror search as plain rules: the links of a listing page, the
// scoring of names against the search patterns, the best across mirrors.
#include "download/mirrorsearch.h"

namespace download {

namespace {

QRegularExpression insensitive(const QString &pattern)
{
    return QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption
                                           | QRegularExpression::DotMatchesEverythingOption
                                           | QRegularExpression::UseUnicodePropertiesOption);
}

// The patterns of a link quoted with one kind of quote, made once.
struct linkpatterns
{
    QRegularExpression line;    // a whole link tag, its target not empty
    QRegularExpression opening; // the tag up to the target
    QString closing;            // the quote and ">" after it
};

linkpatterns makelinkpatterns(QChar quote)
{
    const QString q(quote);
    return {insensitive(QStringLiteral("<a href=") + q + QStringLiteral("(?!\\?)\\S{1,}") + q + QStringLiteral(">")),
            insensitive(QStringLiteral("<a href=") + q), q + QStringLiteral(">")};
}

// The targets of the links quoted with patterns' quote, in page order.
QStringList quotedlinks(const QStringList &lines, const linkpatterns &patterns)
{
    QStringList links;
    for (const QString &line : lines) {
        if (!patterns.line.match(line).hasMatch())
            continue;
        QString link = line;
        link.remove(patterns.opening);
        link.remove(patterns.closing, Qt::CaseSensitive);
        links.append(link);
    }
    return links;
}

} // namespace

QStringList pagelinks(const QString &page)
{
    QString text = page;
    text.replace(QLatin1Char('>'), QStringLiteral(">\n"));
    text.replace(QLatin1Char('<'), QStringLiteral("\n<"));
    const QStringList lines = text.split(QLatin1Char('\n'));
    static const linkpatterns doublequoted = makelinkpatterns(QLatin1Char('"'));
    static const linkpatterns singlequoted = makelinkpatterns(QLatin1Char('\''));
    QStringList links = quotedlinks(lines, doublequoted) + quotedlinks(lines, singlequoted);
    links.removeIf([](const QString &link) { return link.endsWith(QLatin1Char('/')); });
    return links;
}

QPair<QString, int> scorecandidates(const QStringList &names, const QList<QRegularExpression> &regexes)
{
    QPair<QString, int> best{QString(), 0};
    for (const QString &name : names) {
        const QString lastpart = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
        int score = 0;
        for (const QRegularExpression &regex : regexes) {
            if (regex.match(lastpart).hasMatch())
                ++score;
        }
        if (score >= best.second)
            best = {name, score};
    }
    return best;
}

QString linkbase(const QString &dir, const QString &name)
{
    if (!name.startsWith(QLatin1Char('/')))
        return dir;
    // The scheme and host end at the first "/" after "://", however short
    // the host is.
    const qsizetype scheme = dir.indexOf(QLatin1String("://"));
    return dir.left(dir.indexOf(QLatin1Char('/'), scheme < 0 ? 0 : scheme + 3));
}

QString bestacrossdirs(const QStringList &dirs, int expressions, const directorysearch &searchone)
{
    QPair<QString, int> best{QString(), 0};
    for (const QString &dir : dirs) {
        const QPair<QString, int> found = searchone(dir);
        if (found.second == expressions)
            return found.first;
        if (found.second > best.second)
            best = found;
    }
    return best.first;
}

} // namespace download

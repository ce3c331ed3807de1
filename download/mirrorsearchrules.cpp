// The mirror search as plain rules: the links of a listing page, the
// scoring of names against the search patterns, the best across mirrors.
#include "download/mirrorsearch.h"

namespace download {

namespace {

// The bytes of a link's last path component, a "%XX" escape one byte (the
// page is Latin-1 text, one character a byte).
qsizetype lastnamebytes(QStringView link)
{
    const auto ishex = [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
               || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
    };
    const QStringView name = link.mid(link.lastIndexOf(QLatin1Char('/')) + 1);
    qsizetype bytes = 0;
    for (qsizetype i = 0; i < name.size(); ++i, ++bytes) {
        if (name[i] == QLatin1Char('%') && i + 2 < name.size() && ishex(name[i + 1]) && ishex(name[i + 2]))
            i += 2;
    }
    return bytes;
}

// The target of a tag (from its "<" to its ">") that is exactly
// <a href="TARGET"> or <a href='TARGET'>, added to the list of its quote.
void takelink(QStringView tag, QStringList &doublequoted, QStringList &singlequoted)
{
    static const QLatin1String opening("<a href=");
    if (tag.size() < opening.size() + 4 || !tag.startsWith(opening, Qt::CaseInsensitive))
        return;
    const QChar quote = tag[opening.size()];
    if ((quote != QLatin1Char('"') && quote != QLatin1Char('\'')) || tag[tag.size() - 2] != quote)
        return;
    const QStringView target = tag.mid(opening.size() + 1, tag.size() - opening.size() - 3);
    // The target holds no blank (none lies outside the BMP, so each UTF-16
    // unit can be asked on its own).
    if (target.first() == QLatin1Char('?') || !target.isValidUtf16())
        return;
    for (const QChar c : target)
        if (isunicodeblank(c.unicode()))
            return;
    if (target.endsWith(QLatin1Char('/')) || lastnamebytes(target) > maxnamebytes)
        return;
    (quote == QLatin1Char('"') ? doublequoted : singlequoted).append(target.toString());
}

} // namespace

QStringList pagelinks(const QString &page)
{
    // A tag runs from a "<" to the next ">" with no other "<" in between.
    QStringList doublequoted;
    QStringList singlequoted;
    qsizetype open = -1;
    for (qsizetype i = 0; i < page.size(); ++i) {
        if (page[i] == QLatin1Char('<')) {
            open = i;
        } else if (page[i] == QLatin1Char('>') && open >= 0) {
            takelink(QStringView(page).mid(open, i + 1 - open), doublequoted, singlequoted);
            open = -1;
        }
    }
    return doublequoted + singlequoted;
}

QPair<QString, int> scorecandidates(const QStringList &names, const QList<namepattern> &patterns)
{
    QPair<QString, int> best{QString(), 0};
    for (const QString &name : names) {
        const QStringView lastpart = QStringView(name).mid(name.lastIndexOf(QLatin1Char('/')) + 1);
        int score = 0;
        for (const namepattern &pattern : patterns) {
            if (pattern.matches(lastpart))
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

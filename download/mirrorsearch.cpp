#include "download/mirrorsearch.h"

#include <QEventLoop>
#include <QUrl>

#include "app/drovalinte.h"
#include "download/fetch.h"

void nDirListStor::sAppendSelfUrlInfoList(const download::ftplistentry &curDirUrl)
{
    if (curDirUrl.valid && curDirUrl.readable && curDirUrl.isfile && curDirUrl.size > qint64(minbytes)
        && curDirUrl.size < qint64(maxbytes))
        entries.append(curDirUrl.name);
    else if (acceptlinks && curDirUrl.readable && curDirUrl.issymlink)
        entries.append(curDirUrl.name);
}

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

QString Drovalinte::searchremotedirs(const QStringList &dirs, int minbytes, int maxbytes,
                                     const QList<QRegularExpression> &regexes)
{
    return download::bestacrossdirs(dirs, int(regexes.size()), [&](const QString &dir) {
        return searchremotedir(dir, minbytes, maxbytes, regexes);
    });
}

QPair<QString, int> Drovalinte::searchremotedir(QString dir, int minbytes, int maxbytes,
                                                const QList<QRegularExpression> &regexes)
{
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    pdesc1->setText(tr("Searching in <a href=\"%1\">%1</a>").arg(dir));
    const QPair<QString, int> found = download::scorecandidates(listremotedir(dir, minbytes, maxbytes), regexes);
    dir = download::linkbase(dir, found.first);
    pdesc2->setText(tr("%1/%2 matches in <a href=\"%3\">%3</a>")
                        .arg(QString::number(found.second), QString::number(regexes.size()), dir));
    return {dir + found.first, found.second};
}

QStringList Drovalinte::listremotedir(QString dir, int minbytes, int maxbytes)
{
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    if (dir.startsWith(QLatin1String("ftp")))
        return listftpdir(dir, minbytes, maxbytes);
    return listpagelinks(dir);
}

QStringList Drovalinte::listftpdir(const QString &dir, int minbytes, int maxbytes)
{
    using download::curltransfer;
    nDirListStor store;
    store.minbytes = minbytes;
    store.maxbytes = maxbytes;
    store.acceptlinks = acceptlinks;

    const QUrl url(dir);
    QString path = url.path(QUrl::FullyDecoded);
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    curltransfer transfer;
    QEventLoop loop;
    connect(&transfer, &curltransfer::done, &loop, &QEventLoop::quit);
    connect(&transfer, &curltransfer::listInfo, &store, &nDirListStor::sAppendSelfUrlInfoList);
    transfer.list(url.host(), download::curlftppath(path.toUtf8()));
    if (!transfer.isfinished())
        loop.exec();
    // A listing that broke off or stalled counts as no listing at all.
    return transfer.completed() ? store.entries : QStringList();
}

QStringList Drovalinte::listpagelinks(const QString &dir)
{
    return download::pagelinks(fetchpagetext(dir));
}

// Directory listings and the mirror search: the window's members that list
// remote directories (the rules are in mirrorsearchrules.cpp).
#include "download/mirrorsearch.h"

#include <QEventLoop>
#include <QUrl>

#include <cstdio>

#include "app/drovalinte.h"
#include "download/fetch.h"

// Both size bounds are exclusive: with minbytes at 9288000, a file of exactly 9288000 bytes is
// left out. A symbolic link is taken only when acceptlinks is set, and then whatever its size, so
// the bounds do not hold for it.
void nDirListStor::sAppendSelfUrlInfoList(const download::ftplistentry &curDirUrl)
{
    if (curDirUrl.valid && curDirUrl.readable && curDirUrl.isfile && curDirUrl.size > qint64(minbytes)
        && curDirUrl.size < qint64(maxbytes))
        entries.append(curDirUrl.name);
    else if (acceptlinks && curDirUrl.readable && curDirUrl.issymlink)
        entries.append(curDirUrl.name);
}

QString Drovalinte::searchremotedirs(const QStringList &dirs, int minbytes, int maxbytes,
                                     const QList<download::namepattern> &patterns)
{
    return download::bestacrossdirs(dirs, int(patterns.size()), [&](const QString &dir) {
        return searchremotedir(dir, minbytes, maxbytes, patterns);
    });
}

// Returns the best candidate's full address with its score, the number shown against the pattern
// count in the second label.
QPair<QString, int> Drovalinte::searchremotedir(QString dir, int minbytes, int maxbytes,
                                                const QList<download::namepattern> &patterns)
{
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    pdesc1->setText(tr("Searching in <a href=\"%1\">%1</a>").arg(dir));
    const QPair<QString, int> found = download::scorecandidates(listremotedir(dir, minbytes, maxbytes), patterns);
    // The base can change here, so the label and the returned address both use the new one.
    dir = download::linkbase(dir, found.first);
    // One call fills all three places in a single pass, so an escape such as %20 in the address is
    // not mistaken for a placeholder.
    pdesc2->setText(tr("%1/%2 matches in <a href=\"%3\">%3</a>")
                        .arg(QString::number(found.second), QString::number(patterns.size()), dir));
    return {dir + found.first, found.second};
}

QStringList Drovalinte::listremotedir(QString dir, int minbytes, int maxbytes)
{
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    // Only the FTP branch applies the size bounds; links read from a page are passed on unfiltered
    // by size.
    if (dir.startsWith(QLatin1String("ftp")))
        return listftpdir(dir, minbytes, maxbytes);
    return listpagelinks(dir);
}

QStringList Drovalinte::listftpdir(const QString &dir, int minbytes, int maxbytes)
{
    using download::curltransfer;
    // Declared before the transfer so that it outlives it, as the transfer's signals write into
    // it.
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
    // Connected before list() starts, so that nothing signalled during that call is missed.
    connect(&transfer, &curltransfer::done, &loop, &QEventLoop::quit);
    connect(&transfer, &curltransfer::listInfo, &store, &nDirListStor::sAppendSelfUrlInfoList);
    transfer.list(url.host(), download::curlftppath(path.toUtf8()));
    // If the transfer ended inside list(), its quit came before the loop ran, and exec() would
    // then wait forever.
    if (!transfer.isfinished())
        loop.exec();
    // A listing that broke off, stalled or was cut off counts as no listing
    // at all.
    reportunlistable(dir, transfer.cutoffreason());
    return transfer.completed() ? store.entries : QStringList();
}

QStringList Drovalinte::listpagelinks(const QString &dir)
{
    const download::fetchedtext page = fetchpage(dir);
    reportunlistable(dir, page.why);
    return download::pagelinks(page.text);
}

// An empty reason prints nothing; otherwise the message goes to stderr and the caller carries on.
void Drovalinte::reportunlistable(const QString &dir, download::cutoff why)
{
    const QString reason = download::unlistablereason(why);
    if (!reason.isEmpty())
        std::fprintf(stderr, "%s\n", tr("Could not list %1: %2").arg(dir, reason).toLocal8Bit().constData());
}

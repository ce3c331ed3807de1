// Directory listings and the best-match search over mirror directories.  The
// window's operations (searchremotedirs and the listings) are members of
// Drovalinte; the rules below are plain functions.
#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

#include "download/namepattern.h"
#include "download/transfer.h"

// Collects the names of an FTP listing's entries: readable files whose size
// lies strictly between minbytes and maxbytes, and readable symbolic links
// of any size when acceptlinks is set.
class nDirListStor : public QObject
{
    Q_OBJECT

public:
    QStringList entries;
    int minbytes = 0;
    int maxbytes = 0;
    bool acceptlinks = false;

public slots:
    void sAppendSelfUrlInfoList(const download::ftplistentry &curDirUrl);
};

namespace download {

// The link targets of a web page's <a href="..."> and <a href='...'> tags
// (tag and attribute in any case, nothing else in the tag), double-quoted
// ones first, each group in page order; sorting links (beginning with "?"),
// links ending in "/" (parent and subdirectories) and links whose last path
// component is longer than maxnamebytes (a "%XX" escape one byte) are left
// out.  A "<" begins a tag and the next ">" ends it; the page is read once,
// so time and memory grow with the page alone.
QStringList pagelinks(const QString &page);

// The entry whose last path component matches the most patterns (later
// entries win ties) and that count; the last entry with 0 when none
// matches, an empty name for an empty list.  The names come from the two
// listings, and neither lets a name hold a line feed (FTP lines end at one,
// a page's link is a run of non-blank characters), so a pattern's "$"
// always stands for the end of the name.
QPair<QString, int> scorecandidates(const QStringList &names, const QList<namepattern> &patterns);

// What a listing entry's name is appended to: for a name beginning with "/"
// the scheme and host of dir (everything before the first "/" after its
// "://"), for any other name dir itself.  Either way the address stays on
// dir's scheme and host, whatever the name holds: a name that is itself an
// address ("http://elsewhere/x") only becomes part of the path.
QString linkbase(const QString &dir, const QString &name);

// The search over a directory list: the first directory whose best entry
// matches every expression ends it; otherwise the earliest directory with
// the highest score above 0 wins.  searchone lists and scores a directory.
using directorysearch = std::function<QPair<QString, int>(const QString &dir)>;
QString bestacrossdirs(const QStringList &dirs, int expressions, const directorysearch &searchone);

} // namespace download

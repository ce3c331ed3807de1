// HTTP and FTP downloads: the request we send and the rules that decide what
// a transfer's answer means.  The window's operations (fetchtofile,
// fetchpagetext, showdownloadfailure) are members of Drovalinte.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

#include "download/transfer.h"

// An HTTP/1.1 GET with the fields "HOST", "User-Agent", "Accept" and
// "Connection", in this order, and no others.  The path goes out as given,
// but for blanks, control and non-ASCII bytes, which are escaped (%XX).
class vlngetrequestheader
{
public:
    vlngetrequestheader(const QString &host, const QByteArray &path);

    const QByteArray &path() const { return requestpath; }
    // The fields as "Name: value" lines, in order.
    QList<QByteArray> fieldlines() const;
    // The whole request as it goes out, ending with the empty line.
    QByteArray toByteArray() const;

private:
    QByteArray requestpath;
    QList<QPair<QByteArray, QByteArray>> fields;
};

namespace download {

// Redirects and refreshes followed in a row before a download counts as
// failed.
constexpr int maxfollowed = 10;

// A page fetched to be read: its text (Latin-1, up to its first zero byte),
// empty when it did not arrive, and then why it was cut off, if it was.
struct fetchedtext
{
    QString text;
    cutoff why = cutoff::none;
};

// Why a listing could not be read, for the line that names its directory:
// its size or its time; empty for any other end.
QString unlistablereason(cutoff why);

// Pages up to this size are scanned for an HTML refresh.
constexpr qint64 refreshscanlimit = 4096;

// Where and how one address is fetched.
struct fetchaddress
{
    curltransfer::kind how = curltransfer::kind::http;
    QString host;            // lower case, as the URL class reads it
    QByteArray requestpath;  // the text after the authority, query included
};

// The path of an address as written (not decoded, not re-encoded): what
// follows the authority, up to a fragment; "/" when nothing does.
QByteArray requestpathof(const QString &url);

// How fetchtofile reaches url: FTP for the scheme "ftp", TLS for "https",
// plain HTTP on port 80 for anything else.  With httponly (page fetches)
// "ftp" is spoken as HTTP too.
fetchaddress fetchaddressof(const QString &url, bool httponly);

// The path of an FTP address as the text that libcurl decodes back into
// exactly path: the bytes that curl would read as URL syntax are escaped.
QByteArray curlftppath(const QByteArray &path);

// The "Location" value (field name in any case) of a 3xx answer, unchanged;
// nothing for other answers and for a 3xx without one.
std::optional<QString> redirecttarget(long status, const headerfields &fields);

// The address of an HTML refresh in a downloaded file of at most
// refreshscanlimit bytes: on the first line holding content="0;url= (or
// else content='0;url=), the rest of that line up to the next quote of the
// same kind.  Empty when there is none.
QString refreshtarget(const QByteArray &content);

// What the end of one transfer of a download means.
struct fetchverdict
{
    enum class outcome { keep, follow, fail };
    outcome what = outcome::fail;
    QString next; // follow: the address to fetch instead
};

// How a finished transfer of a download is judged, in this order: an HTTP
// 3xx answer with a "Location" is followed; a transfer that broke off or
// fell short, or an HTTP error answer (400 and up), fails whatever it
// brought; a file of at most refreshscanlimit bytes that holds an HTML
// refresh is followed (smallcontent: the file's bytes when it is that
// small); a file below minbytes fails; anything else is kept.
fetchverdict judgedownload(curltransfer::kind how, long status, const headerfields &fields, bool completed,
                           qint64 size, const QByteArray &smallcontent, qint64 minbytes);

// The directory a download is written into while it arrives: a USB install
// stages it in the run's temporary directory, so that nothing reaches the
// drive before the transfer has ended; a hard-disk install beside target.
QString stagingdir(bool usb, const QString &tempdir, const QString &target);

} // namespace download

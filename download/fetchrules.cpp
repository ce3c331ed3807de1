// HTTP and FTP downloads as plain rules: the request header, the addresses
// as the transfers take them, redirects and refresh pages, the verdict on a
// finished transfer, and where a download is staged.
#include "download/fetch.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QUrl>

#include "app/fileroutines.h"

namespace download {
namespace {

// text with blanks, control bytes, non-ASCII bytes and the bytes of also
// written as %XX.
QByteArray escapebytes(const QByteArray &text, const QByteArray &also)
{
    QByteArray escaped;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7f || also.contains(c))
            escaped += '%' + QByteArray::number(byte, 16).rightJustified(2, '0').toUpper();
        else
            escaped += c;
    }
    return escaped;
}

} // namespace
} // namespace download

vlngetrequestheader::vlngetrequestheader(const QString &host, const QByteArray &path)
    // Bytes that cannot stand in a request line (blanks, control bytes such
    // as a line feed from a refresh page, non-ASCII) are escaped, so that no
    // address can end the line early or add fields; all else goes as written.
    : requestpath(download::escapebytes(path, {})),
      fields({{"HOST", host.toUtf8()},
              {"User-Agent", "Drovalinte/1.1.1"},
              {"Accept", "*/*"},
              {"Connection", "Keep-Alive"}})
{
}

QList<QByteArray> vlngetrequestheader::fieldlines() const
{
    QList<QByteArray> lines;
    for (const auto &field : fields)
        lines.append(field.first + ": " + field.second);
    return lines;
}

QByteArray vlngetrequestheader::toByteArray() const
{
    QByteArray request = "GET " + requestpath + " HTTP/1.1\r\n";
    for (const QByteArray &line : fieldlines())
        request += line + "\r\n";
    return request + "\r\n";
}

namespace download {

QByteArray requestpathof(const QString &url)
{
    const QByteArray text = url.toUtf8();
    const qsizetype schemeend = text.indexOf("://");
    qsizetype from = schemeend < 0 ? 0 : schemeend + 3;
    if (schemeend >= 0) {
        while (from < text.size() && !QByteArray("/?#").contains(text.at(from)))
            ++from;
    }
    QByteArray path = text.mid(from);
    const qsizetype fragment = path.indexOf('#');
    if (fragment >= 0)
        path.truncate(fragment);
    if (!path.startsWith('/'))
        path.prepend('/');
    return path;
}

fetchaddress fetchaddressof(const QString &url, bool httponly)
{
    const QUrl parsed(url);
    fetchaddress address;
    address.host = parsed.host();
    address.requestpath = requestpathof(url);
    const QString scheme = parsed.scheme();
    if (scheme == QLatin1String("ftp") && !httponly)
        address.how = curltransfer::kind::ftp;
    else if (scheme == QLatin1String("https"))
        address.how = curltransfer::kind::https;
    return address;
}

QByteArray curlftppath(const QByteArray &path)
{
    // curl takes the path after the first "/" of its URL: a leading "/" of
    // ours must survive as %2F to stay absolute.  It reads "?", "#" and
    // ";type=" as URL syntax, and refuses blanks and control bytes raw.
    QByteArray escaped = escapebytes(path, "%?#;");
    if (escaped.startsWith('/'))
        escaped.replace(0, 1, "%2F");
    return escaped;
}

std::optional<QString> redirecttarget(long status, const headerfields &fields)
{
    if (status < 300 || status > 399)
        return std::nullopt;
    for (const auto &field : fields) {
        if (field.first.compare("Location", Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(field.second);
    }
    return std::nullopt;
}

QString refreshtarget(const QByteArray &content)
{
    if (content.size() > refreshscanlimit)
        return {};
    const QStringList lines = fileroutines::splitlines(QString::fromUtf8(content));
    const QString doublemarker = QStringLiteral("content=\"0;url=");
    const QString singlemarker = QStringLiteral("content='0;url=");
    for (const QString &line : lines) {
        QString marker = doublemarker;
        qsizetype at = line.indexOf(marker);
        if (at < 0) {
            marker = singlemarker;
            at = line.indexOf(marker);
        }
        if (at < 0)
            continue;
        QString rest = line.mid(at + marker.size());
        const qsizetype quote = rest.indexOf(marker.at(8));
        if (quote >= 0)
            rest.truncate(quote);
        return rest;
    }
    return {};
}

fetchverdict judgedownload(curltransfer::kind how, long status, const headerfields &fields, bool completed,
                           qint64 size, const QByteArray &smallcontent, qint64 minbytes)
{
    using outcome = fetchverdict::outcome;
    const bool http = how != curltransfer::kind::ftp;
    if (http) {
        if (const auto location = redirecttarget(status, fields))
            return {outcome::follow, *location};
    }
    // A broken or truncated transfer, or an error answer, is no download
    // whatever its size.
    if (!completed || (http && status >= 400))
        return {outcome::fail, {}};
    if (size <= refreshscanlimit) {
        const QString refresh = refreshtarget(smallcontent);
        if (!refresh.isEmpty())
            return {outcome::follow, refresh};
    }
    if (size < minbytes)
        return {outcome::fail, {}};
    return {outcome::keep, {}};
}

QString stagingdir(bool usb, const QString &tempdir, const QString &target)
{
    return usb ? tempdir : QFileInfo(target).absolutePath() + QLatin1Char('/');
}

QString unlistablereason(cutoff why)
{
    switch (why) {
    case cutoff::toolarge:
        return QCoreApplication::translate("Drovalinte", "the listing is larger than %1 MiB")
            .arg(listingcapbytes / (1024 * 1024));
    case cutoff::toolong:
        return QCoreApplication::translate("Drovalinte", "the listing was still arriving after %1 s")
            .arg(qlonglong(listingtimelimit.count()));
    case cutoff::none:
    case cutoff::stalled:
        break;
    }
    return {};
}

} // namespace download

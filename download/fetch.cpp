#include "download/fetch.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <cerrno>
#include <cstdio>

#include "app/drovalinte.h"
#include "app/fileroutines.h"
#include "app/runend.h"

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

} // namespace download

namespace {

// Puts the finished download in place of target, replacing a file that is
// there: a rename within one file system, else a copy beside target that is
// then renamed over it, so target is never half written.
bool movetotarget(const QString &from, const QString &target)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray destination = QFile::encodeName(target);
    if (std::rename(source.constData(), destination.constData()) == 0)
        return true;
    if (errno != EXDEV)
        return false;
    const QString beside = uniquetempname(QFileInfo(target).absolutePath() + QLatin1Char('/'),
                                          QStringLiteral("tmp"));
    const QByteArray besidename = QFile::encodeName(beside);
    if (!QFile::copy(from, beside) || std::rename(besidename.constData(), destination.constData()) != 0) {
        QFile::remove(beside);
        return false;
    }
    QFile::remove(from);
    return true;
}

// The file's bytes when it is small enough to be a refresh page.
QByteArray smallcontent(QFile &file)
{
    if (file.size() > download::refreshscanlimit || !file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray content = file.readAll();
    file.close();
    return content;
}

} // namespace

void Drovalinte::fetchtofile(const QString &url, const QString &target, int minbytes, int followed)
{
    using download::fetchverdict;
    if (url.isEmpty() || followed > download::maxfollowed) {
        showdownloadfailure(url);
        return;
    }
    showfetchlines(url, target);
    // Either way a file already at target stays until the new one has
    // arrived whole.
    QFile file(uniquetempname(download::stagingdir(installtype == installkind::usb, tempdir, target),
                              QStringLiteral("tmp")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        showdownloadfailure(url);
        return;
    }
    const download::fetchaddress address = download::fetchaddressof(url, false);
    download::curltransfer transfer;
    connect(&transfer, &download::curltransfer::dataReadProgress, this, &Drovalinte::dlprogressupdate);
    connect(&transfer, &download::curltransfer::dataTransferProgress, this, &Drovalinte::dlprogressupdate64);
    runtransfer(transfer, address, &file);
    file.close();

    const fetchverdict verdict = download::judgedownload(address.how, transfer.statuscode(), transfer.fields(),
                                                         transfer.completed(), file.size(), smallcontent(file),
                                                         minbytes);
    if (verdict.what == fetchverdict::outcome::keep && movetotarget(file.fileName(), target)) {
        endfetch();
        return;
    }
    deletefileobj(file);
    if (verdict.what == fetchverdict::outcome::follow)
        fetchtofile(verdict.next, target, minbytes, followed + 1);
    else
        showdownloadfailure(url);
}

void Drovalinte::showfetchlines(const QString &url, const QString &target)
{
    pdesc5->clear();
    pdesc4->setText(tr("Downloading files, please wait..."));
    // The address may hold a listed name of a mirror: it is shown, and
    // linked to, as the text it is.
    pdesc3->setText(tr("<b>Source:</b> <a href=\"%1\">%1</a>").arg(url.toHtmlEscaped()));
    pdesc2->setText(tr("<b>Destination:</b> %1").arg(target));
    pdesc1->setText(tr("<b>Downloaded:</b> 0 bytes"));
}

void Drovalinte::runtransfer(download::curltransfer &transfer, const download::fetchaddress &address,
                             QIODevice *sink)
{
    QEventLoop loop;
    connect(&transfer, &download::curltransfer::done, &loop, &QEventLoop::quit);
    if (address.how == download::curltransfer::kind::ftp) {
        transfer.retrieve(address.host, download::curlftppath(address.requestpath), sink);
    } else {
        const vlngetrequestheader header(address.host, address.requestpath);
        transfer.get(address.how, address.host, header.path(), header.fieldlines(), sink);
    }
    if (!transfer.isfinished())
        loop.exec();
}

void Drovalinte::endfetch()
{
    for (QLabel *line : {pdesc4, pdesc3, pdesc2, pdesc1})
        line->clear();
    tprogress->setValue(0);
    // A run that only tests the download ends with it.
    if (testingdownload)
        runend::endprocess(runend::downloadcomplete, 0);
}

QString Drovalinte::fetchpagetext(const QString &url, int followed)
{
    if (followed > download::maxfollowed)
        return {};
    download::curltransfer transfer;
    runtransfer(transfer, download::fetchaddressof(url, true), nullptr);
    if (const auto location = download::redirecttarget(transfer.statuscode(), transfer.fields()))
        return fetchpagetext(*location, followed + 1);
    if (!transfer.completed() || transfer.statuscode() >= 400)
        return {};
    const QByteArray &body = transfer.body();
    const qsizetype zero = body.indexOf('\0');
    return QString::fromLatin1(zero < 0 ? body : body.left(zero));
}

void Drovalinte::showdownloadfailure(const QString &url)
{
    progresslayer->setEnabled(false);
    progresslayer->hide();
    rebootlayer->setEnabled(true);
    rebootlayer->show();
    // Plain text: an address with markup in it shows as it is.
    rebootmsgtext->setPlainText(tr("Download of %1 %2 from %3 failed. Please try downloading the ISO file "
                                   "from the website directly and supply it via the diskimage option.")
                                    .arg(chosendistro, chosenversion, url));
    fetchfailed = true;
    if (quitwhendone) {
        runend::endprocess(runend::downloadfailed, 0);
    }
}

// HTTP and FTP downloads: the window's members that run a transfer to a
// file or a page and show its progress and failure (the rules are in
// fetchrules.cpp).
#include "download/fetch.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>

#include "app/drovalinte.h"
#include "app/fileroutines.h"
#include "app/runend.h"

namespace {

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
    if (transfer.timedout())
        std::fprintf(stderr, "%s\n",
                     tr("Download of %1 stopped: nothing arrived for %2 s")
                         .arg(url, QString::number(download::curltransfer::stalltimeoutms / 1000.0))
                         .toLocal8Bit()
                         .constData());

    const fetchverdict verdict = download::judgedownload(address.how, transfer.statuscode(), transfer.fields(),
                                                         transfer.completed(), file.size(), smallcontent(file),
                                                         minbytes);
    if (verdict.what == fetchverdict::outcome::keep && movedownload(file.fileName(), target)) {
        endfetch();
        return;
    }
    deletefileobj(file);
    if (verdict.what == fetchverdict::outcome::follow)
        fetchtofile(verdict.next, target, minbytes, followed + 1);
    else
        showdownloadfailure(url);
}

bool Drovalinte::movedownload(const QString &from, const QString &target)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray destination = QFile::encodeName(target);
    if (std::rename(source.constData(), destination.constData()) == 0)
        return true;
    if (errno != EXDEV)
        return false;
    // Onto the drive with the copy thread: a drive that stops taking data
    // ends the install there instead of holding it.
    const QString beside = uniquetempname(QFileInfo(target).absolutePath() + QLatin1Char('/'),
                                          QStringLiteral("tmp"));
    const QByteArray besidename = QFile::encodeName(beside);
    if (!copywithprogress(from, beside) || std::rename(besidename.constData(), destination.constData()) != 0) {
        QFile::remove(beside);
        return false;
    }
    QFile::remove(from);
    return true;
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

QString Drovalinte::fetchpagetext(const QString &url)
{
    return fetchpage(url).text;
}

download::fetchedtext Drovalinte::fetchpage(const QString &url, QDeadlineTimer deadline, int followed)
{
    if (followed > download::maxfollowed)
        return {};
    if (deadline.isForever())
        deadline.setRemainingTime(download::curltransfer::listingtimeoutms);
    download::curltransfer transfer;
    transfer.setdeadline(deadline);
    runtransfer(transfer, download::fetchaddressof(url, true), nullptr);
    if (const auto location = download::redirecttarget(transfer.statuscode(), transfer.fields()))
        return fetchpage(*location, deadline, followed + 1);
    if (!transfer.completed() || transfer.statuscode() >= 400)
        return {QString(), transfer.cutoffreason()};
    const QByteArray &body = transfer.body();
    const qsizetype zero = body.indexOf('\0');
    return {QString::fromLatin1(zero < 0 ? body : body.left(zero))};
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

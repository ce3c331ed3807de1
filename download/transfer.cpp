#include "download/transfer.h"

#include "app/external.h"

#include <QIODevice>
#include <QSocketNotifier>

namespace download {

int curltransfer::stalltimeoutms = int(std::chrono::milliseconds(external::stalltime).count());
int curltransfer::listingtimeoutms = int(std::chrono::milliseconds(listingtimelimit).count());

namespace {

// libcurl reads up to this much per socket wake-up.
constexpr long receivebuffer = 512 * 1024;

void initcurlonce()
{
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    Q_UNUSED(ready);
}

} // namespace

bool shortofstatedlength(const headerfields &fields, qint64 received)
{
    QByteArray stated;
    for (const auto &field : fields) {
        if (field.first.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0)
            return false;
        if (field.first.compare("Content-Length", Qt::CaseInsensitive) == 0)
            stated = field.second.trimmed();
    }
    if (stated.isEmpty())
        return false;
    for (const char c : stated)
        if (c < '0' || c > '9')
            return false;
    while (stated.size() > 1 && stated.startsWith('0'))
        stated.remove(0, 1);
    bool fits = false;
    const qint64 length = stated.toLongLong(&fits);
    return !fits || received < length;
}

curltransfer::curltransfer(QObject *parent) : QObject(parent)
{
    initcurlonce();
    curltimer.setSingleShot(true);
    stalltimer.setSingleShot(true);
    texttimer.setSingleShot(true);
    connect(&curltimer, &QTimer::timeout, this, [this] { drive(CURL_SOCKET_TIMEOUT, 0); });
    connect(&stalltimer, &QTimer::timeout, this, [this] { cutoffnow(cutoff::stalled); });
    connect(&texttimer, &QTimer::timeout, this, [this] { cutoffnow(cutoff::toolong); });
}

curltransfer::~curltransfer()
{
    if (multi) {
        if (easy && !finished)
            curl_multi_remove_handle(multi, easy);
        curl_multi_setopt(multi, CURLMOPT_SOCKETFUNCTION, nullptr);
        curl_multi_setopt(multi, CURLMOPT_TIMERFUNCTION, nullptr);
    }
    if (easy)
        curl_easy_cleanup(easy);
    if (multi)
        curl_multi_cleanup(multi);
    curl_slist_free_all(headerlist);
}

void curltransfer::get(kind how, const QString &host, const QByteArray &requestpath,
                       const QList<QByteArray> &headerlines, QIODevice *target)
{
    ishttp = true;
    sink = target;
    easy = curl_easy_init();
    const bool tls = how == kind::https;
    const QByteArray url = (tls ? "https://" : "http://") + host.toUtf8() + (tls ? ":443/" : ":80/");
    // curl adds a Host field of its own unless told not to ("Host:" with no
    // value); our fields then go out exactly in the order given.
    headerlist = curl_slist_append(headerlist, "Host:");
    for (const QByteArray &line : headerlines)
        headerlist = curl_slist_append(headerlist, line.constData());
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headerlist);
    curl_easy_setopt(easy, CURLOPT_REQUEST_TARGET, requestpath.constData());
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &curltransfer::headercallback);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
    start(url);
}

void curltransfer::retrieve(const QString &host, const QByteArray &path, QIODevice *target)
{
    sink = target;
    easy = curl_easy_init();
    start("ftp://" + host.toUtf8() + ":21/" + path);
}

void curltransfer::list(const QString &host, const QByteArray &path)
{
    islisting = true;
    easy = curl_easy_init();
    start("ftp://" + host.toUtf8() + ":21/" + path);
}

void curltransfer::start(const QByteArray &url)
{
    multi = curl_multi_init();
    curl_multi_setopt(multi, CURLMOPT_SOCKETFUNCTION, &curltransfer::socketcallback);
    curl_multi_setopt(multi, CURLMOPT_SOCKETDATA, this);
    curl_multi_setopt(multi, CURLMOPT_TIMERFUNCTION, &curltransfer::timercallback);
    curl_multi_setopt(multi, CURLMOPT_TIMERDATA, this);

    curl_easy_setopt(easy, CURLOPT_URL, url.constData());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,ftp");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // Proxies from the environment (http_proxy, ftp_proxy, all_proxy ...)
    // are deliberately not used: the program runs as root from a su front
    // end, where such variables are rarely meant for it, and a proxy would
    // change the request we send.  An empty proxy turns them off.
    curl_easy_setopt(easy, CURLOPT_PROXY, "");
    // Redirects are the caller's business.
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    // The full path goes out with RETR and LIST, with no CWD steps.
    curl_easy_setopt(easy, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_NOCWD));
    curl_easy_setopt(easy, CURLOPT_BUFFERSIZE, receivebuffer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &curltransfer::writecallback);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &curltransfer::progresscallback);
    curl_easy_setopt(easy, CURLOPT_XFERINFODATA, this);

    started = true;
    stalltimer.start(stalltimeoutms);
    if (!sink) {
        if (textdeadline.isForever())
            textdeadline.setRemainingTime(listingtimeoutms);
        texttimer.start(int(qMax<qint64>(0, textdeadline.remainingTime())));
    }
    // Nothing happens before the caller's event loop runs: curl asks for a
    // zero time-out through timercallback and starts from there.
    if (curl_multi_add_handle(multi, easy) != CURLM_OK)
        QTimer::singleShot(0, this, [this] { finish(CURLE_FAILED_INIT); });
}

int curltransfer::socketcallback(CURL *, curl_socket_t fd, int what, void *self, void *)
{
    static_cast<curltransfer *>(self)->watchsocket(fd, what);
    return 0;
}

void curltransfer::watchsocket(curl_socket_t fd, int what)
{
    if (what == CURL_POLL_REMOVE) {
        const socketwatch watch = sockets.take(fd);
        for (QSocketNotifier *notifier : {watch.reader, watch.writer}) {
            if (notifier) {
                notifier->setEnabled(false);
                notifier->deleteLater();
            }
        }
        return;
    }
    socketwatch &watch = sockets[fd];
    if (!watch.reader) {
        watch.reader = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connect(watch.reader, &QSocketNotifier::activated, this,
                [this, fd] { socketevent(fd, CURL_CSELECT_IN); });
        watch.writer = new QSocketNotifier(fd, QSocketNotifier::Write, this);
        connect(watch.writer, &QSocketNotifier::activated, this,
                [this, fd] { socketevent(fd, CURL_CSELECT_OUT); });
    }
    watch.reader->setEnabled(what == CURL_POLL_IN || what == CURL_POLL_INOUT);
    watch.writer->setEnabled(what == CURL_POLL_OUT || what == CURL_POLL_INOUT);
}

int curltransfer::timercallback(CURLM *, long timeoutms, void *self)
{
    auto *transfer = static_cast<curltransfer *>(self);
    if (timeoutms < 0)
        transfer->curltimer.stop();
    else
        transfer->curltimer.start(int(timeoutms));
    return 0;
}

void curltransfer::socketevent(curl_socket_t fd, int action)
{
    if (action & CURL_CSELECT_IN)
        stalltimer.start(stalltimeoutms);
    drive(fd, action);
}

void curltransfer::drive(curl_socket_t fd, int action)
{
    if (finished || !started)
        return;
    int running = 0;
    curl_multi_socket_action(multi, fd, action, &running);
    int queued = 0;
    while (CURLMsg *message = curl_multi_info_read(multi, &queued)) {
        if (message->msg == CURLMSG_DONE) {
            finish(message->data.result);
            return;
        }
    }
}

void curltransfer::cutoffnow(cutoff reason)
{
    if (finished)
        return;
    why = reason;
    finish(reason == cutoff::toolarge ? CURLE_WRITE_ERROR : CURLE_OPERATION_TIMEDOUT);
}

void curltransfer::finish(CURLcode code)
{
    if (finished)
        return;
    finished = true;
    result = code;
    curltimer.stop();
    stalltimer.stop();
    texttimer.stop();
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    // curl takes a length it cannot count as no length at all, and then a
    // closed connection as the end of the body: a body that fell short of
    // what the answer stated is no complete download.
    if (ishttp && result == CURLE_OK && status >= 200 && status <= 299
        && shortofstatedlength(responsefields, received))
        result = CURLE_PARTIAL_FILE;
    if (islisting)
        takelistlines(true);
    curl_multi_remove_handle(multi, easy);
    emit done(!completed());
}

size_t curltransfer::writecallback(char *data, size_t size, size_t count, void *self)
{
    auto *transfer = static_cast<curltransfer *>(self);
    const size_t bytes = size * count;
    transfer->received += qint64(bytes);
    if (transfer->sink)
        return transfer->sink->write(data, qint64(bytes)) == qint64(bytes) ? bytes : 0;
    // A text to be read is kept within its cap; the transfer ends in the
    // event loop (curl is inside its own call here).
    if (transfer->received > listingcapbytes) {
        transfer->why = cutoff::toolarge;
        return 0;
    }
    if (transfer->islisting) {
        transfer->listpending.append(data, qsizetype(bytes));
        transfer->takelistlines(false);
    } else {
        transfer->bodybytes.append(data, qsizetype(bytes));
    }
    return bytes;
}

void curltransfer::takelistlines(bool atend)
{
    if (atend && !completed()) {
        listpending.clear();
        return;
    }
    qsizetype from = 0;
    for (;;) {
        // A line that keeps arriving is looked through only where it grew.
        qsizetype end = listpending.indexOf('\n', qMax(from, listscanned));
        if (end < 0) {
            listscanned = listpending.size();
            if (!atend || from >= listpending.size())
                break;
            end = listpending.size();
        }
        QByteArray line = listpending.mid(from, end - from);
        if (line.endsWith('\r'))
            line.chop(1);
        const ftplistentry entry = parselistline(QString::fromUtf8(line));
        if (entry.valid)
            emit listInfo(entry);
        from = end + 1;
    }
    const qsizetype taken = qMin(from, listpending.size());
    listpending.remove(0, taken);
    listscanned = qMax<qsizetype>(0, listscanned - taken);
}

size_t curltransfer::headercallback(char *data, size_t size, size_t count, void *self)
{
    auto *transfer = static_cast<curltransfer *>(self);
    const size_t bytes = size * count;
    const QByteArray line = QByteArray(data, qsizetype(bytes)).trimmed();
    if (line.startsWith("HTTP/")) {
        transfer->responsefields.clear();  // a new response (after a 1xx)
    } else {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            transfer->responsefields.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    return bytes;
}

int curltransfer::progresscallback(void *self, curl_off_t dltotal, curl_off_t dlnow, curl_off_t,
                                   curl_off_t)
{
    static_cast<curltransfer *>(self)->reportprogress(dlnow, dltotal);
    return 0;
}

void curltransfer::reportprogress(curl_off_t now, curl_off_t total)
{
    if (now == lastreported || islisting)
        return;
    lastreported = now;
    const bool fitsint = now <= INT_MAX && total <= INT_MAX;
    if (ishttp && fitsint)
        emit dataReadProgress(int(now), int(total));
    else
        emit dataTransferProgress(qint64(now), qint64(total));
}

} // namespace download

// One HTTP(S) or FTP transfer through libcurl, run on the GUI thread.
//
// libcurl's multi interface is driven by the Qt event loop: curl tells us
// which sockets to watch (QSocketNotifier) and when to call it back (QTimer),
// so a caller that waits in a local QEventLoop keeps the window repainting
// and costs no CPU while the network is idle.  Redirects are never followed
// here; the caller reads the status and header fields and decides.
#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTimer>

#include <curl/curl.h>

#include <chrono>

class QIODevice;
class QSocketNotifier;

namespace download {

// A text fetched to be read (an FTP listing, a web page kept in memory) is
// taken as it arrives, up to this size; a longer one is cut off and counts
// as no text at all.  No listing of a real mirror comes near it.
constexpr qint64 listingcapbytes = 16 * 1024 * 1024;
// ... and it must have arrived whole within this time, however steadily it
// comes.  Files written to disk have no such limit: a large image over a
// slow link is no fault.
constexpr std::chrono::seconds listingtimelimit{60};

// Why a transfer was cut off, if it was.
enum class cutoff {
    none,
    stalled,   // nothing arrived for the stall time
    toolarge,  // a kept text grew beyond listingcapbytes
    toolong,   // a kept text was still arriving at its deadline
};

// One entry of an FTP directory listing, as the listing line tells it.
struct ftplistentry
{
    QString name;
    qint64 size = 0;
    bool valid = false;     // the line was understood
    bool readable = false;  // a Unix line's "other" read bit; DOS lines always
    bool isfile = false;
    bool isdir = false;
    bool issymlink = false;
};

// The longest name of a file that a file system holds, in bytes.
inline constexpr int maxnamebytes = 255;

// Reads one line of an FTP LIST answer (download/transferrules.cpp): the
// Unix form ("-rw-r--r--  1 0  0  1048576 Dec 27 12:00 name", a link's
// " -> target" dropped) or the DOS form ("12-27-26  01:02PM  <DIR>  name").
// A line of neither form (such as "total 12") gives an entry that is not
// valid, and so does a name longer than maxnamebytes in UTF-8.  Read in one
// pass: time and memory grow with the line, whatever it holds.
ftplistentry parselistline(const QString &line);

// The header fields of an HTTP response, in arrival order, names and values
// with the blanks around them removed.
using headerfields = QList<QPair<QByteArray, QByteArray>>;

// Whether a body of received bytes falls short of the length the answer's
// "Content-Length" field states (field names in any case).  A length too
// large for a 64-bit count is no size anything can reach, so every body
// falls short of it; without the field, with one that is no number, or with
// a "Transfer-Encoding" (which the length does not govern), nothing is
// stated.
bool shortofstatedlength(const headerfields &fields, qint64 received);

class curltransfer : public QObject
{
    Q_OBJECT

public:
    // What the transfer talks to.  host is only the name (port and scheme
    // are chosen by the kind); requestpath is sent as it stands.
    enum class kind { http, https, ftp };

    explicit curltransfer(QObject *parent = nullptr);
    ~curltransfer() override;

    // HTTP: a GET of requestpath with exactly the given header lines (each
    // "Name: value") and nothing else.  The body goes to sink, or is kept
    // (body()) when sink is null.
    void get(kind how, const QString &host, const QByteArray &requestpath,
             const QList<QByteArray> &headerlines, QIODevice *sink);
    // FTP: anonymous login, binary retrieval of path into sink.
    void retrieve(const QString &host, const QByteArray &path, QIODevice *sink);
    // FTP: anonymous login and LIST of the directory path; every listing
    // line that parses is announced through listInfo.
    void list(const QString &host, const QByteArray &path);

    // A kept text (a listing, or a body with no sink) must have arrived by
    // deadline; without one it gets listingtimeoutms from its start.  Set
    // before the transfer starts.
    void setdeadline(QDeadlineTimer deadline) { textdeadline = deadline; }

    // After done(): whether curl finished the transfer cleanly (a cut-off,
    // a broken connection, a short body or a refused login make it false).
    bool completed() const { return result == CURLE_OK && why == cutoff::none; }
    cutoff cutoffreason() const { return why; }
    bool timedout() const { return why == cutoff::stalled; }
    long statuscode() const { return status; }
    const headerfields &fields() const { return responsefields; }
    const QByteArray &body() const { return bodybytes; }
    bool isfinished() const { return finished; }

    // A transfer that receives nothing (connecting included) for this long
    // ends as failed, and a kept text that has not arrived whole after
    // listingtimeoutms.  Tests shorten them.
    static int stalltimeoutms;
    static int listingtimeoutms;

signals:
    // HTTP progress while both counts fit in an int; larger transfers report
    // through dataTransferProgress instead so the counts stay right.
    void dataReadProgress(int done, int total);
    // FTP progress (and HTTP beyond 2 GiB).
    void dataTransferProgress(qint64 done, qint64 total);
    void listInfo(const download::ftplistentry &entry);
    // The transfer is over; error is the opposite of completed().
    void done(bool error);

private:
    void start(const QByteArray &url);
    void watchsocket(curl_socket_t fd, int what);
    void socketevent(curl_socket_t fd, int action);
    void drive(curl_socket_t fd, int action);
    void finish(CURLcode code);
    void cutoffnow(cutoff reason);
    void takelistlines(bool atend);
    void reportprogress(curl_off_t now, curl_off_t total);

    static int socketcallback(CURL *easy, curl_socket_t fd, int what, void *self, void *);
    static int timercallback(CURLM *multi, long timeoutms, void *self);
    static size_t writecallback(char *data, size_t size, size_t count, void *self);
    static size_t headercallback(char *data, size_t size, size_t count, void *self);
    static int progresscallback(void *self, curl_off_t dltotal, curl_off_t dlnow,
                                curl_off_t, curl_off_t);

    struct socketwatch
    {
        QSocketNotifier *reader = nullptr;
        QSocketNotifier *writer = nullptr;
    };

    CURLM *multi = nullptr;
    CURL *easy = nullptr;
    curl_slist *headerlist = nullptr;
    QHash<curl_socket_t, socketwatch> sockets;
    QTimer curltimer;   // curl's own time-outs
    QTimer stalltimer;  // no data for stalltimeoutms
    QTimer texttimer;   // a kept text's deadline
    QDeadlineTimer textdeadline{QDeadlineTimer::Forever};
    QIODevice *sink = nullptr;
    bool ishttp = false;
    bool islisting = false;
    cutoff why = cutoff::none;
    bool finished = false;
    bool started = false;
    CURLcode result = CURLE_OK;
    long status = 0;
    headerfields responsefields;
    QByteArray bodybytes;
    qint64 received = 0;  // body bytes taken, to the sink or kept
    QByteArray listpending;
    qsizetype listscanned = 0; // the bytes of listpending known to hold no line end
    curl_off_t lastreported = 0;  // nothing is reported before data arrives
};

} // namespace download

Q_DECLARE_METATYPE(download::ftplistentry)

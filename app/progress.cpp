// The progress page, the copy with progress, the out-of-space prompt and the
// wall clock of the refresh rule (the rules are in progressrules.cpp).
#include "app/progress.h"

#include "app/drovalinte.h"
#include "app/external.h"
#include "app/prompts.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QTime>
#include <QTimer>

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

void showcount(QProgressBar *bar, QLabel *counter, const QString &counttext, qint64 done, qint64 total)
{
    // The range first, so that a value beyond the old maximum is not dropped.
    const progress::barposition position = progress::scaledbar(done, total);
    bar->setRange(0, position.maximum);
    bar->setValue(position.value);
    counter->setText(counttext.arg(progress::formatbytesize(quint64(done)),
                                   progress::formatbytesize(quint64(total))));
}

} // namespace

namespace progress {

int wallclocksecond()
{
    return QTime::currentTime().second();
}

} // namespace progress

void Drovalinte::dlprogressupdate(int dlbytes, int maxbytes)
{
    if (progress::refreshdue(dlprogresssecond, progressclock()))
        showcount(tprogress, pdesc1, tr("<b>Downloaded:</b> %1 of %2"), dlbytes, maxbytes);
}

void Drovalinte::dlprogressupdate64(qint64 dlbytes, qint64 maxbytes)
{
    if (progress::refreshdue(dlprogress64second, progressclock()))
        showcount(tprogress, pdesc1, tr("<b>Downloaded:</b> %1 of %2"), dlbytes, maxbytes);
}

void Drovalinte::cpprogressupdate64(qint64 dlbytes, qint64 maxbytes)
{
    if (progress::refreshdue(cpprogress64second, progressclock()))
        showcount(tprogress, pdesc1, tr("<b>Copied:</b> %1 of %2"), dlbytes, maxbytes);
}

void Drovalinte::makestepcurrent(QLabel *step)
{
    step->setText(progress::markcurrent(step->text(), currentmarker));
}

void Drovalinte::markstepdone(QLabel *step)
{
    step->setText(progress::markdone(step->text(), currentmarker, donemarker));
}

void Drovalinte::markstepdonedirectly(QLabel *step)
{
    step->setText(progress::markdonedirectly(step->text(), donemarker));
}

void copyfileT::run()
{
    const external::runningwork counted;
    QFile source(sourcepath);
    QFile destination(destpath);
    source.open(QIODevice::ReadOnly);
    destination.open(QIODevice::WriteOnly | QIODevice::Truncate);
    const qint64 total = source.size();
    QByteArray buffer(progress::copychunkbytes, Qt::Uninitialized);
    qint64 copied = 0;
    flushedto = 0;
    bool written = source.isOpen() && destination.isOpen();
    // A source that could not be opened counts as being at its end; one that
    // cannot be written is still read through, as the page shows the copy.
    while (source.isOpen() && !source.atEnd() && !external::stoprequested() && !stalled) {
        const qint64 got = source.read(buffer.data(), buffer.size());
        if (got <= 0) {
            written = false;
            break;
        }
        if (destination.isOpen()
            && (destination.write(buffer.constData(), got) != got || !destination.flush()
                || !flushchunk(destination, copied, got))) {
            written = false; // a full or failing drive: nothing more will fit
            break;
        }
        copied += got;
        emit datacopied64(copied, total);
    }
    if (written && !flushall(destination))
        written = false;
    source.close();
    destination.close();
    succeeded = written && !stalled && copied == total && destination.error() == QFileDevice::NoError;
    emit finished();
}

bool copyfileT::flushchunk(QFile &destination, qint64 offset, qint64 length)
{
    const int fd = destination.handle();
    // The chunk starts on its way at once; the copy then waits for what lies
    // too far behind, so that writing and the drive go on together.
    const bool started = ::sync_file_range(fd, offset, length, SYNC_FILE_RANGE_WRITE) == 0;
    if (!started && errno != EINVAL && errno != ESPIPE && errno != ENOSYS)
        return false;
    const qint64 behind = offset + length - progress::copyaheadbytes;
    if (behind <= flushedto)
        return true;
    const bool arrived = started
        ? ::sync_file_range(fd, flushedto, behind - flushedto,
                            SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER) == 0
        : ::fdatasync(fd) == 0; // a file system without ranges: all of it
    if (!arrived)
        return false;
    flushedto = behind;
    return true;
}

bool copyfileT::flushall(QFile &destination)
{
    // The file's data and what is needed to read it back; the drive's answer
    // for writes that failed on their way (sync_file_range does not tell).
    return ::fdatasync(destination.handle()) == 0;
}

bool progress::runwatched(QThread &worker, const std::function<qint64()> &progress, std::atomic<bool> &stalled)
{
    QEventLoop loop;
    QObject::connect(&worker, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    QTimer look;
    external::progresswatch watch;
    QObject::connect(&look, &QTimer::timeout, &loop, [&] {
        if (!stalled && watch.stalled(progress())) {
            stalled = true;
            QTimer::singleShot(stallgracems, &loop, &QEventLoop::quit);
        }
    });
    look.start(500);
    worker.start(QThread::InheritPriority);
    loop.exec();
    look.stop();
    // Given up, it has had its grace period in the loop (which its end
    // cut short).
    return stalled ? worker.wait(100) : worker.wait();
}

void progress::disposeof(QThread *worker)
{
    if (worker->isRunning())
        QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    else
        delete worker;
}

bool Drovalinte::copywithprogress(const QString &sourcepath, const QString &destpath)
{
    // On the heap: a copy the kernel holds on a drive that no longer takes
    // data cannot be waited for, and goes on without its owner.
    auto *copier = new copyfileT;
    copier->sourcepath = sourcepath;
    copier->destpath = destpath;
    const bool copied = runcopythread(*copier);
    const bool stalled = copier->stalled;
    progress::disposeof(copier);
    if (stalled)
        enddrivefault(tr("Copying %1 to %2 (%3)").arg(sourcepath, destpath, stallreason(QFileInfo(destpath).path())));
    return copied;
}

bool Drovalinte::runcopythread(copyfileT &copier)
{
    pdesc5->setText(QString());
    pdesc4->setText(tr("Copying file, please wait..."));
    pdesc3->setText(tr("<b>Source:</b> <a href=\"%1\">%1</a>").arg(copier.sourcepath));
    pdesc2->setText(tr("<b>Destination:</b> %1").arg(copier.destpath));
    pdesc1->setText(tr("<b>Copied:</b> 0 bytes"));

    // The connections end with this call, also for a copy left running.
    QObject receiver;
    qint64 copied = 0;
    connect(&copier, &copyfileT::datacopied64, &receiver,
            [this, &copied](qint64 done, qint64 total) {
                copied = done;
                cpprogressupdate64(done, total);
            },
            Qt::QueuedConnection);
    if (!progress::runwatched(copier, [&copied] { return copied; }, copier.stalled))
        return false;

    for (QLabel *line : {pdesc4, pdesc3, pdesc2, pdesc1})
        line->setText(QString());
    tprogress->setValue(0);
    return copier.succeeded;
}

void Drovalinte::lowspacecheck(const QString &dirpath)
{
    if (outofspaceat(dirpath))
        askoutofspace(dirpath);
}

bool Drovalinte::outofspaceat(const QString &dirpath) const
{
    if (skipspacechecks)
        return false;
    struct statvfs stats;
    if (::statvfs(QFile::encodeName(dirpath + QStringLiteral("/.")).constData(), &stats) != 0)
        return false;
    return progress::outofspace(stats.f_frsize, stats.f_bfree, stats.f_bavail, ::geteuid() == 0);
}

void Drovalinte::askoutofspace(const QString &dirpath)
{
    // Unattended, the run stops: going on could only fill the drive further.
    const QMessageBox::StandardButton answer = prompts::ask(
        {QMessageBox::Warning, tr("%1 is out of space, abort installation?").arg(dirpath),
         tr("The directory %1 is out of space. Press 'Yes' to abort installation, 'No' to ignore this error and "
            "attempt to continue installation, and 'No to All' to ignore all out-of-space errors.")
             .arg(dirpath),
         QMessageBox::Yes | QMessageBox::No | QMessageBox::NoToAll, QMessageBox::Yes});
    switch (answer) {
    case QMessageBox::Yes:
        stoprun(0); // abandoned: no further install step may run
    case QMessageBox::NoToAll:
        skipspacechecks = true;
        return;
    default:
        return;
    }
}

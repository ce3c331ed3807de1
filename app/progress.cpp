// The progress page, the copy with progress, the out-of-space prompt and the
// wall clock of the refresh rule (the rules are in progressrules.cpp).
#include "app/progress.h"

#include "app/drivework.h"
#include "app/drovalinte.h"
#include "app/external.h"
#include "app/prompts.h"

#include <QCoreApplication>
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
    const QByteArray source = QFile::encodeName(sourcepath);
    const QByteArray destination = QFile::encodeName(destpath);
    const qint64 total = QFileInfo(sourcepath).size();
    // Made before the fork: the child allocates nothing.
    QByteArray buffer(progress::copychunkbytes, Qt::Uninitialized);
    char *const chunk = buffer.data();
    const drivework::outcome copied = drivework::run(
        [&](const drivework::channel &told) { return copyinchild(source.constData(), destination.constData(), chunk, told); },
        [&](qint64 count) { emit datacopied64(count, total); },
        [this] { return drivework::stalledorstopping(stalled); });
    succeeded = copied.done() && copied.count == total;
    failure = copied.failure();
    if (copied.done() && !succeeded)
        failure = QCoreApplication::translate("Drovalinte", "%1 of %2 bytes copied").arg(copied.count).arg(total);
    emit finished();
}

int copyfileT::copyinchild(const char *source, const char *destination, char *buffer, const drivework::channel &told)
{
    const int in = ::open(source, O_RDONLY | O_CLOEXEC);
    int error = in < 0 ? errno : 0;
    // A new file is made only for a source that is there.
    const int out = in < 0 && newonly ? -1
                                      : ::open(destination, O_WRONLY | O_CREAT | O_CLOEXEC | (newonly ? O_EXCL : O_TRUNC), 0666);
    if (out < 0 && error == 0)
        error = errno;
    qint64 copied = 0;
    flushedto = 0;
    // A source that could not be opened counts as being at its end; one
    // that cannot be written is still read through, as the page shows the
    // copy.
    while (in >= 0) {
        const ssize_t got = ::read(in, buffer, size_t(progress::copychunkbytes));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            if (got < 0 && error == 0)
                error = errno;
            break;
        }
        if (out >= 0 && error == 0) {
            int refused = drivework::writeall(out, buffer, got);
            if (refused == 0 && !flushchunk(out, copied, got))
                refused = errno != 0 ? errno : EIO;
            if (refused != 0) {
                error = refused;
                break; // a full or failing drive: nothing more will fit
            }
        }
        copied += got;
        told.advance(copied);
    }
    if (out >= 0 && error == 0 && !flushall(out))
        error = errno != 0 ? errno : EIO;
    if (in >= 0)
        ::close(in);
    if (out >= 0 && ::close(out) != 0 && error == 0)
        error = errno;
    return error;
}

bool copyfileT::flushchunk(int fd, qint64 offset, qint64 length)
{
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

bool copyfileT::flushall(int fd)
{
    // The file's data and what is needed to read it back; the drive's answer
    // for writes that failed on their way (sync_file_range does not tell).
    return ::fdatasync(fd) == 0;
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

bool Drovalinte::copywithprogress(const QString &sourcepath, const QString &destpath, bool newonly, QString *failure)
{
    // On the heap, disposed of like every watched worker: its child is
    // what a drive that no longer takes data holds, and is left behind.
    auto *copier = new copyfileT;
    copier->sourcepath = sourcepath;
    copier->destpath = destpath;
    copier->newonly = newonly;
    const bool copied = runcopythread(*copier);
    const bool stalled = copier->stalled && !copied;
    // Not given up, the copy's thread has ended.
    if (failure && !stalled)
        *failure = copier->failure;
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

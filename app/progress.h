// The progress page: byte counts as text, the bar's scale, the marks of the
// step list, and the thread that copies one file with progress.
//
// The progress slots, copywithprogress and the prompts are members of
// Drovalinte (app/drovalinte.h).
#pragma once

#include <QString>
#include <QThread>

#include <atomic>
#include <functional>

namespace drivework {
class channel;
} // namespace drivework

namespace progress {

// "%1 B" below 10000, "%1 KB" (whole KiB) below 10240000, else "%1 MB".
QString formatbytesize(quint64 bytes);

// What the bar shows for done of total bytes: counts beyond the bar's int
// range are scaled down together, so the bar keeps the proportion.
struct barposition
{
    int value = 0;
    int maximum = 0;
};
barposition scaledbar(qint64 done, qint64 total);

// The texts of a step label: made current, the current step marked done, and
// a step that was never current marked done.
QString markcurrent(const QString &text, const QString &currentmarker);
QString markdone(const QString &text, const QString &currentmarker, const QString &donemarker);
QString markdonedirectly(const QString &text, const QString &donemarker);

// Whether a file system with these statistics can take no more data: less
// than 1024 bytes left to us.  Root (privileged) may also use the blocks the
// file system keeps back for it.
bool outofspace(quint64 blocksize, quint64 freeblocks, quint64 availableblocks, bool privileged);

// The refresh rule of the progress slots, at most once per wall-clock
// second each: a refresh is due when second (0 to 59) differs from the
// second remembered, which then becomes second.
bool refreshdue(int &remembered, int second);

// The wall clock's current second, 0 to 59: the clock of the rule.
int wallclocksecond();

// Size of one chunk of the copy thread.
constexpr qint64 copychunkbytes = 262144;

// How long a worker given up for want of progress is waited for before it
// is left to itself.
constexpr int stallgracems = 2000;

// Waits in a local event loop (the window repainting) for worker, started
// here, to end.  Progress is a change of what progress() answers (on this
// thread) or of the sectors the watched drive has written; with none for
// the stall time, stalled is set, so that the worker gives its work up (a
// worker whose work runs in a child process, drivework, kills the child and
// ends at once), and it is waited for stallgracems more.  Answers false
// when it has not ended then, and it is left to itself (its object must
// outlive it).
bool runwatched(QThread &worker, const std::function<qint64()> &progress, std::atomic<bool> &stalled);

// Deletes a worker made on the heap for runwatched: now when it has ended,
// else once it does.
void disposeof(QThread *worker);

// How far the copy may run ahead of the drive: the bytes it reports are
// never more than this beyond those that reached the drive.
constexpr qint64 copyaheadbytes = 8 * 1024 * 1024;

} // namespace progress

// Copies sourcepath to destpath in 256 KiB chunks, reporting the bytes copied
// so far with datacopied64.  The copy itself runs in a child process
// (drivework::run), so that a drive that holds its writes holds only that
// child, which is then left behind.  Each chunk is sent on its way to the
// drive (flushchunk), and the copy waits for what lies more than
// copyaheadbytes behind, so the counts follow the drive and not the page
// cache; only the destination is flushed, never the other file systems.  A
// source that cannot be opened copies nothing; a destination that cannot be
// opened is still read through; a failed read, a short write (a full drive)
// or a flush the drive refuses ends the copy.  succeeded says whether every
// byte of the source reached the drive, failure why not.  Ends with its own
// finished() signal, emitted from inside run().
class copyfileT : public QThread
{
    Q_OBJECT

public:
    QString sourcepath;
    QString destpath;
    // The destination is made anew: where a file of its name is there
    // already, nothing is written through it and the copy fails.
    bool newonly = false;
    bool succeeded = false; // every byte of the source reached the drive
    QString failure;        // the system's reason when it did not
    // Set from the GUI thread when the copy made no progress for the stall
    // time; the copy's child is then killed and left.
    std::atomic<bool> stalled{false};

signals:
    void datacopied64(qint64 dlbytes, qint64 maxbytes);
    void finished();

protected:
    void run() override;
    // In the copy's child (system calls only): runs after each chunk
    // (length bytes from offset) is handed to the destination descriptor;
    // false, with errno set, when the drive refused what was flushed.
    virtual bool flushchunk(int destination, qint64 offset, qint64 length);
    // In the child, once the last chunk is written: waits until the whole
    // file is on the drive; false, with errno set, when it is not.
    virtual bool flushall(int destination);

private:
    // The copy, in the child: answers 0 or the errno value of what failed.
    int copyinchild(const char *source, const char *destination, char *buffer, const drivework::channel &told);
    qint64 flushedto = 0; // the bytes known to be on the drive
};

// Writing to a drive from a child process, which the program can leave
// behind.
//
// A drive that holds its writes keeps whoever writes to it or flushes it
// waiting in the kernel, in waits that no signal ends, and a process with a
// thread in such a wait cannot end: it stays, a zombie its parent waits for,
// until the drive lets go.  So the program's own writes and flushes of a
// drive (a file copied to it, the persistence file, the boot code, a menu)
// run in a child process of their own, as the tools do.  The thread that
// waits for the child only looks at it; when the work is given up (the
// drive took nothing for the stall time, or the program is ending) the
// child is killed, which takes effect once the drive lets it go, and left
// to itself, and the program can end.
//
// The child is a fork of the program.  It runs nothing but system calls on
// memory made ready before the fork (no allocation, no locks, no Qt), with
// the null device as its standard input and output and no other descriptor
// of the program's, and ends with _exit.  It tells how far it has come, and
// how it ended, through a pipe.
#pragma once

#include <QByteArray>
#include <QString>
#include <QThread>

#include <atomic>
#include <functional>

namespace drivework {

// The child's side of the pipe: what a body tells the program as it goes.
class channel
{
public:
    explicit channel(int pipefd) : fd(pipefd) {}
    // How far the work has come: a count that only grows (bytes, blocks).
    void advance(qint64 count) const;
    // The last word: the body's answer, with the last count told.
    void ended(int error) const;

private:
    int fd;
    mutable qint64 last = 0;
};

// The work done in the child.  It answers 0 when the work is done, else
// the errno value of the call that failed.
using body = std::function<int(const channel &)>;

enum class end {
    done,       // the body answered 0
    failed,     // it answered error
    givenup,    // given up: the child was killed and is not waited for
    crashed,    // the child ended without its last word (a signal)
    notstarted, // no pipe or no process; error says why
};

struct outcome
{
    drivework::end end = drivework::end::notstarted;
    int error = 0;     // with failed and notstarted: the errno value
    qint64 count = 0;  // the last count the child told

    bool done() const { return end == drivework::end::done; }
    bool givenup() const { return end == drivework::end::givenup; }
    // Why the work did not get done, for a failed step's report: the
    // system's reason ("Input/output error"); empty when it was done.
    QString failure() const;
};

// Runs work in a child process and waits for it on the calling thread,
// which never waits for the drive itself.  Every count the child tells is
// handed to onadvance, in order; between reports, at least every 50 ms,
// giveup is asked, and once it answers true the child is killed and
// waited for half a second at most.
outcome run(const body &work, const std::function<void(qint64 count)> &onadvance,
            const std::function<bool()> &giveup);

// The giveup of run for a watched worker: it has been found stalled, or the
// program is ending (external::stoprequested).
bool stalledorstopping(const std::atomic<bool> &stalled);

// Runs work in a child process on a worker thread (driveworkT), waiting in
// a local event loop under the stall watch (progress::runwatched) as the
// window repaints: a drive that takes nothing of it for the stall time
// gives it up.  Its progress is what the drive takes (and what the child
// tells).
outcome runwatched(const body &work);

// Bodies: system calls only, answering 0 or the errno value of the first
// call that failed.  They run in a child, or in the program itself.

// Writes all size bytes of data to fd from its current position, as many
// calls as it takes.
int writeall(int fd, const char *data, qint64 size);

// Writes data to the file or device at path from its start, opened with
// flags (O_WRONLY and O_CLOEXEC are added; without O_CREAT and O_TRUNC it
// must be there, and only the bytes written change) and mode 0666 less the
// umask, flushes it to its disk (fsync) when flush is set, and closes it;
// on a failure after opening, the file is removed when removeonfailure is
// set.
int writefile(const char *path, int flags, const char *data, qint64 size, bool flush, bool removeonfailure);

// Writes data to a new file temp (which must not exist), flushes it, and
// renames it over path; then flushes dir, the directory of both, so that
// the new name is on the disk too.  On a failure before the rename, temp is
// removed and path left as it was.
int replacefile(const char *temp, const char *path, const char *dir, const char *data, qint64 size);

} // namespace drivework

// A worker thread that runs one body in a child process (drivework::run),
// for progress::runwatched.
class driveworkT : public QThread
{
public:
    drivework::body work;
    // How it ended; read once the thread has finished.
    drivework::outcome outcome;
    // The last count the child told, for the watch.
    std::atomic<qint64> count{0};
    // Set when the drive took nothing for the stall time: the child is
    // given up.
    std::atomic<bool> stalled{false};

protected:
    void run() override;
};

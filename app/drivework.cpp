#include "app/drivework.h"

#include "app/external.h"
#include "app/progress.h"

#include <QCoreApplication>

#include <cerrno>
#include <climits>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace drivework {

namespace {

// One report of the child: how far it has come, or (last) how it ended.
struct record
{
    qint64 count = 0;
    qint32 error = 0;
    qint32 last = 0;
};
// A write of at most PIPE_BUF bytes to a pipe arrives whole.
static_assert(sizeof(record) <= PIPE_BUF);

// How often the waiting thread asks whether to give up.
constexpr int pollms = 50;
// How long a child that was killed is waited for before it is left.
constexpr int reapms = 500;
// Where the child keeps its end of the pipe.
constexpr int channelfd = 3;

void send(int fd, const record &report)
{
    while (::write(fd, &report, sizeof report) < 0 && errno == EINTR) {
    }
}

// In the child: the null device as standard input and output, the pipe as
// channelfd, and no other descriptor of the program's (a child left behind
// must not keep a pipe or a device of the program's open).  Answers where
// the pipe is.
int childdescriptors(int pipefd)
{
    if (pipefd <= channelfd) {
        const int moved = ::fcntl(pipefd, F_DUPFD_CLOEXEC, channelfd + 1);
        if (moved < 0)
            return pipefd;
        pipefd = moved;
    }
    const int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null >= 0) {
        for (int fd = 0; fd < 3; ++fd) {
            if (null != fd)
                ::dup2(null, fd);
        }
    }
    if (::dup2(pipefd, channelfd) < 0)
        return pipefd;
    if (::close_range(channelfd + 1, ~0U, 0) != 0) {
        for (int fd = channelfd + 1; fd < 4096; ++fd)
            ::close(fd);
    }
    return channelfd;
}

// Collects the child once it has ended, waiting up to ms for it; false when
// it is still there.
bool reap(pid_t pid, int ms)
{
    for (int waited = 0;; waited += 10) {
        const pid_t ended = ::waitpid(pid, nullptr, WNOHANG);
        if (ended == pid)
            return true;
        if (ended < 0 && errno != EINTR)
            return true; // not ours to collect (gone already)
        if (waited >= ms)
            return false;
        ::usleep(10000);
    }
}

QString translated(const char *text)
{
    return QCoreApplication::translate("Drovalinte", text);
}

} // namespace

void channel::advance(qint64 count) const
{
    last = count;
    record report;
    report.count = count;
    send(fd, report);
}

void channel::ended(int error) const
{
    record report;
    report.count = last;
    report.error = error;
    report.last = 1;
    send(fd, report);
}

QString outcome::failure() const
{
    switch (end) {
    case drivework::end::done:
        return {};
    case drivework::end::failed:
        return qt_error_string(error);
    case drivework::end::givenup:
        return translated(QT_TRANSLATE_NOOP("Drovalinte", "stopped"));
    case drivework::end::crashed:
        return translated(QT_TRANSLATE_NOOP("Drovalinte", "the writing process ended without an answer"));
    case drivework::end::notstarted:
        return translated(QT_TRANSLATE_NOOP("Drovalinte", "no process could be started to write (%1)"))
            .arg(qt_error_string(error));
    }
    return {};
}

outcome run(const body &work, const std::function<void(qint64 count)> &onadvance,
            const std::function<bool()> &giveup)
{
    outcome result;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        result.error = errno;
        return result;
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        result.error = errno;
        ::close(fds[0]);
        ::close(fds[1]);
        return result;
    }
    if (pid == 0) {
        ::close(fds[0]);
        const channel told(childdescriptors(fds[1]));
        told.ended(work(told));
        ::_exit(0);
    }
    ::close(fds[1]);
    const int in = fds[0];

    record report;
    qsizetype have = 0; // bytes of report read so far
    bool ended = false; // the last word came, or the pipe closed without it
    while (!ended) {
        pollfd ready{in, POLLIN, 0};
        if (::poll(&ready, 1, pollms) > 0) {
            const ssize_t got = ::read(in, reinterpret_cast<char *>(&report) + have, sizeof report - size_t(have));
            if (got == 0) {
                result.end = end::crashed;
                ended = true;
            } else if (got > 0 && (have += got) == qsizetype(sizeof report)) {
                have = 0;
                result.count = report.count;
                if (report.last) {
                    result.end = report.error == 0 ? end::done : end::failed;
                    result.error = report.error;
                    ended = true;
                } else if (onadvance) {
                    onadvance(report.count);
                }
            } else if (got < 0 && errno != EINTR && errno != EAGAIN) {
                result.end = end::crashed;
                ended = true;
            }
        }
        if (!ended && giveup && giveup()) {
            ::kill(pid, SIGKILL);
            reap(pid, reapms);
            ::close(in);
            result.end = end::givenup;
            return result;
        }
    }
    ::close(in);
    if (!reap(pid, reapms))
        ::kill(pid, SIGKILL);
    return result;
}

bool stalledorstopping(const std::atomic<bool> &stalled)
{
    return stalled.load() || external::stoprequested();
}

outcome runwatched(const body &work)
{
    // On the heap, disposed of like every watched worker (it ends soon
    // after it is given up: only its child may be held by the drive).
    auto *worker = new driveworkT;
    worker->work = work;
    const bool ended = progress::runwatched(*worker, [worker] { return worker->count.load(); }, worker->stalled);
    outcome result;
    if (ended)
        result = worker->outcome;
    else
        result.end = end::givenup;
    progress::disposeof(worker);
    return result;
}

int writeall(int fd, const char *data, qint64 size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (written == 0)
            return ENOSPC;
        data += written;
        size -= written;
    }
    return 0;
}

int writefile(const char *path, int flags, const char *data, qint64 size, bool flush, bool removeonfailure)
{
    const int fd = ::open(path, flags | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno;
    int error = writeall(fd, data, size);
    if (error == 0 && flush && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0 && removeonfailure)
        ::unlink(path);
    return error;
}

int replacefile(const char *temp, const char *path, const char *dir, const char *data, qint64 size)
{
    if (const int error = writefile(temp, O_CREAT | O_EXCL, data, size, true, true); error != 0)
        return error;
    if (::rename(temp, path) != 0) {
        const int error = errno;
        ::unlink(temp);
        return error;
    }
    // The new name on the disk too (where the file system flushes a
    // directory at all).
    const int fd = ::open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    return 0;
}

} // namespace drivework

void driveworkT::run()
{
    const external::runningwork counted;
    outcome = drivework::run(
        work, [this](qint64 told) { count = told; },
        [this] { return drivework::stalledorstopping(stalled); });
}

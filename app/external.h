// Running tool programs on worker threads.
//
// Every external program the installer uses goes through runexternal or
// runexternalwithinput.  The program runs under a worker thread while the
// caller waits in a local event loop, so the window keeps repainting; to the
// caller the call is synchronous.  Arguments are passed as a list, each
// element one argument, and no shell is involved.
//
// No tool can wait for an answer or run forever: its standard input is the
// null device (the one tool that is given a text keeps its pipe, closed once
// the text is written), and it is stopped when it outlasts the time limit of
// its kind of work.  What it wrote to standard error is kept, so that a step
// that fails with the tool can say why.
#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QThread>

#include <chrono>
#include <functional>

namespace external {

// A long step whose progress can be seen (a tool whose work shows, the copy
// of a file, a download) fails when it makes none for this long: a drive
// that has stopped taking data, or a server that has stopped sending it,
// would otherwise keep the run waiting for hours.
constexpr std::chrono::seconds stalltime{120};

// The kinds of work a tool does, each with a time limit of its own.
enum class toolwork {
    lookup,     // which
    query,      // mount, blkid, vol_id, fdisk -l
    change,     // e2label, mlabel, sfdisk -A, fdisk writing a partition table
    bootloader, // the syslinux and extlinux installers
    listing,    // 7z l
    extraction, // 7z taking members out of an image
    format,     // mke2fs on the persistence file
    sync,       // sync, which waits for the drive to take every cached write
};

// The time limit of a kind of work.  The program never changes them; a test
// may shorten one to see a tool stopped.
std::chrono::milliseconds timelimit(toolwork work);
void settimelimit(toolwork work, std::chrono::milliseconds limit);

// Whether a kind of work shows its progress while it runs: a tool that
// writes (7-Zip taking members out, mke2fs; sync while a drive is watched)
// is watched, and it fails when for stalllimit() it has made none: nothing
// new on its standard output, no byte more read or written by it (as the
// kernel counts them), and no sector more written to the watched drive.
bool showsprogress(toolwork work);

// The stall time the program runs with (stalltime); a test may shorten it.
std::chrono::milliseconds stalllimit();
void setstalllimit(std::chrono::milliseconds limit);

// The drive the install writes to, as its statistics file in sysfs
// (/sys/class/block/NAME/stat); empty: none.  The sectors it has written
// count as progress of every watched tool, and of the copy of a file.
void setwatcheddrive(const QString &statpath);
// The sectors the watched drive has written so far; 0 without one.
qint64 watcheddrivesectors();

// Watches a long step for progress: a change of the count it is given (a
// count that only grows while the step goes on: bytes, blocks, output) or
// of the sectors the watched drive has written.  It looks at them at most
// twice a second.
class progresswatch
{
public:
    progresswatch();
    // Takes the step's count now; true when neither it nor the drive has
    // moved for stalllimit().
    bool stalled(qint64 count);

private:
    QElapsedTimer sincechange;
    QElapsedTimer sincelook;
    qint64 lastcount = 0;
    qint64 lastsectors = 0;
    qint64 limitms = 0;
};

// How a run ended.
enum class toolend {
    exited,     // the program ended by itself; exitcode says how
    notstarted, // not found, not executable, or every tool is being stopped
    crashed,    // ended by a signal of its own
    timedout,   // stopped at its time limit
    stalled,    // stopped after it made no progress for the stall time
    stopped,    // stopped because the program is ending
};

struct toolresult
{
    QString program;    // as given
    QString output;     // standard output, ISO 8859-1 up to the first zero byte
    QString errors;     // standard error, as text in the locale's encoding
    toolend end = toolend::notstarted;
    int exitcode = -1;  // meaningful when end is exited
    std::chrono::milliseconds limit{0}; // the time limit it ran under

    // Ended by itself with exit code 0.
    bool succeeded() const { return end == toolend::exited && exitcode == 0; }
    // One line for a failed step's report: the tool's name and what went
    // wrong, with the last line it wrote to standard error.
    QString failure() const;
};

// Stops every tool that runs now, from any thread, and waits (a few seconds
// at most) until each is gone; a tool started afterwards does not start.
// Called once, when the program ends in the middle of an install.
void stopalltools();

// Whether stopalltools was called.  Long work on other threads (the copy of a
// file, the persistence file) looks at it between chunks and ends early.
bool stoprequested();

// Counts the work of such a thread for stopalltools, which waits until it
// has ended, for as long as the object lives.
class runningwork
{
public:
    runningwork();
    ~runningwork();
    runningwork(const runningwork &) = delete;
    runningwork &operator=(const runningwork &) = delete;
};

// The standard output of a tool in pieces, as it comes: the text between two
// line feeds, carriage returns or backspaces (with which a tool redraws its
// progress line), empty pieces left out.  pending keeps an unfinished piece
// for the next call; final hands it out too.
QStringList splitpieces(QByteArray &pending, const QByteArray &bytes, bool final);

} // namespace external

// Runs a program and captures its standard output and standard error.
class callexternappT : public QThread
{
public:
    QString program;
    QStringList arguments;
    external::toolwork work = external::toolwork::query;
    external::toolresult result;
    // When set, called on the worker thread with every piece of standard
    // output (external::splitpieces) as it arrives.
    std::function<void(const QStringList &pieces)> onpieces;

protected:
    void run() override;
    // The text for the program's standard input; none: the null device.
    virtual const QString *stdintext() const { return nullptr; }
};

// Like callexternappT, but first writes stdintext to the program's standard
// input and closes it.
class callexternappWriteToStdinT : public callexternappT
{
public:
    QString text;

protected:
    const QString *stdintext() const override { return &text; }
};

// Runs program with arguments to completion, or until the time limit of its
// kind of work, and answers what it printed and how it ended.  Callers that
// go by what a tool printed read output; those whose step fails with the
// tool also look at succeeded() and report failure().
external::toolresult runexternal(const QString &program, const QStringList &arguments,
                                 external::toolwork work);

// The same, handing the pieces of standard output (external::splitpieces) to
// onpieces on the calling thread while the program runs, so that the caller
// can show its progress.  output still holds all of it at the end.
external::toolresult runexternalstreamed(const QString &program, const QStringList &arguments,
                                         external::toolwork work,
                                         const std::function<void(const QStringList &pieces)> &onpieces);

// The same, writing stdintext (as ISO 8859-1, cut at its first zero
// character) to the program's standard input first.
external::toolresult runexternalwithinput(const QString &program, const QStringList &arguments,
                                          const QString &stdintext, external::toolwork work);

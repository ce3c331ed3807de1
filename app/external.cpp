#include "app/external.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QMutex>
#include <QProcess>

#include <array>
#include <atomic>
#include <memory>
#include <optional>

namespace external {

namespace {

using namespace std::chrono_literals;

constexpr int workkinds = int(toolwork::sync) + 1;

// In the order of toolwork.  A lookup or a query answers within seconds; an
// installer writes a few files; a listing reads a whole image's directory;
// one member of an image, a persistence file or the final sync may have to
// wait for gigabytes to reach a slow stick.
std::array<std::atomic<qint64>, workkinds> &limits()
{
    static std::array<std::atomic<qint64>, workkinds> table{
        qint64(std::chrono::milliseconds(20s).count()),  // lookup
        qint64(std::chrono::milliseconds(60s).count()),  // query
        qint64(std::chrono::milliseconds(120s).count()), // change
        qint64(std::chrono::milliseconds(300s).count()), // bootloader
        qint64(std::chrono::milliseconds(600s).count()), // listing
        qint64(std::chrono::milliseconds(3h).count()),   // extraction
        qint64(std::chrono::milliseconds(1h).count()),   // format
        qint64(std::chrono::milliseconds(1h).count()),   // sync
    };
    return table;
}

// The tools that run now, and whether the program is ending.
std::atomic<int> runningtools{0};
std::atomic<bool> stopping{false};

std::atomic<qint64> stallms{std::chrono::milliseconds(stalltime).count()};

// The watched drive's statistics file, set from the GUI thread and read by
// the workers.
QMutex drivelock;
QString drivestatpath;

// How often a watched step's progress is looked at.
constexpr int progresspollms = 500;

// How often a waiting worker looks at the clock and at the stop request.
constexpr int pollms = 50;
// How long a tool asked to end (SIGTERM) gets before it is killed.
constexpr int graceperiodms = 2000;

QString translated(const char *text)
{
    return QCoreApplication::translate("Drovalinte", text);
}

// Asks the process to end, then kills it when it does not; false when it
// still has not ended after a second grace period (a process the kernel
// holds in an uninterruptible wait, on a drive that no longer answers).
bool endprocess(QProcess &process)
{
    process.terminate();
    if (process.waitForFinished(graceperiodms))
        return true;
    process.kill();
    return process.waitForFinished(graceperiodms);
}

// The bytes a process has read and written so far, as the kernel counts
// them (its rchar and wchar); -1 when they cannot be read.
qint64 iocount(qint64 pid)
{
    QFile io(QStringLiteral("/proc/%1/io").arg(pid));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    qint64 total = 0;
    for (const QByteArray &line : io.readAll().split('\n')) {
        if (line.startsWith("rchar:") || line.startsWith("wchar:"))
            total += line.mid(6).trimmed().toLongLong();
    }
    return total;
}

QString lastline(const QString &text)
{
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        const QString line = it->trimmed();
        if (!line.isEmpty())
            return line;
    }
    return {};
}

} // namespace

std::chrono::milliseconds timelimit(toolwork work)
{
    return std::chrono::milliseconds(limits()[size_t(work)].load());
}

void settimelimit(toolwork work, std::chrono::milliseconds limit)
{
    limits()[size_t(work)].store(limit.count());
}

bool showsprogress(toolwork work)
{
    if (work == toolwork::sync) {
        // Its progress is only what the drive takes.
        const QMutexLocker locked(&drivelock);
        return !drivestatpath.isEmpty();
    }
    return work == toolwork::extraction || work == toolwork::format;
}

std::chrono::milliseconds stalllimit()
{
    return std::chrono::milliseconds(stallms.load());
}

void setstalllimit(std::chrono::milliseconds limit)
{
    stallms.store(limit.count());
}

void setwatcheddrive(const QString &statpath)
{
    const QMutexLocker locked(&drivelock);
    drivestatpath = statpath;
}

qint64 watcheddrivesectors()
{
    QString path;
    {
        const QMutexLocker locked(&drivelock);
        path = drivestatpath;
    }
    QFile stat(path);
    if (path.isEmpty() || !stat.open(QIODevice::ReadOnly))
        return 0;
    // The seventh field: sectors written.
    return stat.readAll().simplified().split(' ').value(6).toLongLong();
}

progresswatch::progresswatch()
    : lastsectors(watcheddrivesectors()), limitms(stalllimit().count())
{
    sincechange.start();
    sincelook.start();
}

bool progresswatch::stalled(qint64 count)
{
    if (sincelook.elapsed() >= progresspollms) {
        sincelook.restart();
        const qint64 sectors = watcheddrivesectors();
        if (count != lastcount || sectors != lastsectors) {
            lastcount = count;
            lastsectors = sectors;
            sincechange.restart();
        }
    }
    return sincechange.elapsed() >= limitms;
}

QString toolresult::failure() const
{
    const QString name = QFileInfo(program).fileName();
    QString what;
    switch (end) {
    case toolend::exited:
        if (exitcode == 0)
            return {};
        what = translated(QT_TRANSLATE_NOOP("Drovalinte", "%1 ended with status %2")).arg(name).arg(exitcode);
        break;
    case toolend::notstarted:
        what = translated(QT_TRANSLATE_NOOP("Drovalinte", "%1 could not be started")).arg(name);
        break;
    case toolend::crashed:
        what = translated(QT_TRANSLATE_NOOP("Drovalinte", "%1 crashed")).arg(name);
        break;
    case toolend::timedout:
        what = translated(QT_TRANSLATE_NOOP("Drovalinte", "%1 was stopped after %2 s, its time limit"))
                   .arg(name, QString::number(double(limit.count()) / 1000.0));
        break;
    case toolend::stalled:
        what = translated(QT_TRANSLATE_NOOP("Drovalinte", "%1 made no progress for %2 s"))
                   .arg(name, QString::number(double(limit.count()) / 1000.0));
        break;
    case toolend::stopped:
        what = translated(QT_TRANSLATE_NOOP("Drovalinte", "%1 was stopped")).arg(name);
        break;
    }
    const QString said = lastline(errors);
    return said.isEmpty() ? what : what + QStringLiteral(": ") + said;
}

void stopalltools()
{
    stopping = true;
    QElapsedTimer clock;
    clock.start();
    // Each worker sees the request within one poll and ends its tool within
    // the grace period, or kills it; one the kernel holds past the second
    // grace period is not waited for.
    while (runningtools.load() > 0 && clock.elapsed() < 2 * graceperiodms + 500)
        QThread::msleep(10);
}

bool stoprequested()
{
    return stopping.load();
}

runningwork::runningwork()
{
    runningtools.fetch_add(1);
}

runningwork::~runningwork()
{
    runningtools.fetch_sub(1);
}

QStringList splitpieces(QByteArray &pending, const QByteArray &bytes, bool final)
{
    pending += bytes;
    QStringList pieces;
    qsizetype start = 0;
    for (qsizetype i = 0; i < pending.size(); ++i) {
        const char c = pending.at(i);
        if (c != '\n' && c != '\r' && c != '\b')
            continue;
        if (i > start)
            pieces << QString::fromLatin1(pending.mid(start, i - start));
        start = i + 1;
    }
    pending.remove(0, start);
    if (final && !pending.isEmpty()) {
        pieces << QString::fromLatin1(pending);
        pending.clear();
    }
    return pieces;
}

} // namespace external

namespace {

using external::toolend;

QString latin1UpToZero(const QByteArray &bytes)
{
    const qsizetype zero = bytes.indexOf('\0');
    return QString::fromLatin1(zero < 0 ? bytes : bytes.left(zero));
}

QByteArray latin1CutAtZero(const QString &text)
{
    const qsizetype zero = text.indexOf(QChar(u'\0'));
    return (zero < 0 ? text : text.left(zero)).toLatin1();
}

// Starts the worker, waits for its finished() in a local loop, and makes sure
// the thread has ended before the caller destroys the object.  Pieces of
// output go to onpieces through the loop, in the order they came and all
// before finished().
external::toolresult runWorker(callexternappT &worker,
                               const std::function<void(const QStringList &)> &onpieces = {})
{
    QEventLoop loop;
    if (onpieces) {
        worker.onpieces = [&loop, &onpieces](const QStringList &pieces) {
            QMetaObject::invokeMethod(&loop, [&onpieces, pieces] { onpieces(pieces); }, Qt::QueuedConnection);
        };
    }
    QObject::connect(&worker, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    worker.start(QThread::InheritPriority);
    loop.exec();
    worker.wait();
    return worker.result;
}

} // namespace

void callexternappT::run()
{
    result = external::toolresult{};
    result.program = program;
    const external::runningwork counted;
    if (external::stoprequested())
        return;
    const QString *input = stdintext();
    // Held by pointer: a process that cannot be ended is let go, not waited
    // for (QProcess's destructor would wait for it).
    auto process = std::make_unique<QProcess>();
    if (!input)
        process->setStandardInputFile(QProcess::nullDevice());
    process->start(program, arguments, QIODevice::ReadWrite);
    if (!process->waitForStarted(-1))
        return;
    if (input) {
        process->write(latin1CutAtZero(*input));
        process->closeWriteChannel();
    }

    result.limit = external::timelimit(work);
    const qint64 limit = result.limit.count();
    const bool watched = external::showsprogress(work);
    const qint64 pid = process->processId();
    QElapsedTimer clock;
    clock.start();
    QByteArray output;
    QByteArray pending;
    // Streamed, the output is taken as it comes; otherwise all at the end.
    const auto takeoutput = [&](bool final) {
        if (!onpieces)
            return;
        const QByteArray bytes = process->readAllStandardOutput();
        output += bytes;
        const QStringList pieces = external::splitpieces(pending, bytes, final);
        if (!pieces.isEmpty())
            onpieces(pieces);
    };
    // What shows progress: output and the tool's own reading and writing
    // (besides what the drive takes).
    const auto progresscount = [&] {
        return qint64(output.size() + process->bytesAvailable()) + external::iocount(pid);
    };
    std::optional<external::progresswatch> watch;
    if (watched)
        watch.emplace();
    toolend end = toolend::exited;
    while (!process->waitForFinished(external::pollms) && process->state() != QProcess::NotRunning) {
        takeoutput(false);
        if (external::stoprequested()) {
            end = toolend::stopped;
        } else if (clock.elapsed() >= limit) {
            end = toolend::timedout;
        } else if (watch && watch->stalled(progresscount())) {
            end = toolend::stalled;
            result.limit = external::stalllimit();
        } else {
            continue;
        }
        if (!external::endprocess(*process)) {
            // Neither asked nor killed, it has not ended: the kernel keeps
            // it waiting on its drive.  Nobody waits for it any longer.
            result.end = end;
            result.output = latin1UpToZero(output);
            (void)process.release();
            return;
        }
        break;
    }
    if (end == toolend::exited && process->exitStatus() == QProcess::CrashExit)
        end = toolend::crashed;
    result.end = end;
    result.exitcode = end == toolend::exited ? process->exitCode() : -1;
    takeoutput(true);
    result.output = latin1UpToZero(onpieces ? output : process->readAllStandardOutput());
    result.errors = QString::fromLocal8Bit(process->readAllStandardError());
}

external::toolresult runexternal(const QString &program, const QStringList &arguments, external::toolwork work)
{
    callexternappT worker;
    worker.program = program;
    worker.arguments = arguments;
    worker.work = work;
    return runWorker(worker);
}

external::toolresult runexternalstreamed(const QString &program, const QStringList &arguments,
                                         external::toolwork work,
                                         const std::function<void(const QStringList &)> &onpieces)
{
    callexternappT worker;
    worker.program = program;
    worker.arguments = arguments;
    worker.work = work;
    return runWorker(worker, onpieces);
}

external::toolresult runexternalwithinput(const QString &program, const QStringList &arguments,
                                          const QString &stdintext, external::toolwork work)
{
    callexternappWriteToStdinT worker;
    worker.program = program;
    worker.arguments = arguments;
    worker.text = stdintext;
    worker.work = work;
    return runWorker(worker);
}

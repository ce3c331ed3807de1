#include "app/external.h"

#include <QEventLoop>
#include <QProcess>

namespace {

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
// the thread has ended before the caller destroys the object.
void runWorker(QThread &worker)
{
    QEventLoop loop;
    QObject::connect(&worker, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    worker.start(QThread::InheritPriority);
    loop.exec();
    worker.wait();
}

int exitcodeof(const QProcess &process)
{
    if (process.error() == QProcess::FailedToStart || process.exitStatus() == QProcess::CrashExit)
        return -1;
    return process.exitCode();
}

} // namespace

void callexternappT::run()
{
    QProcess process;
    process.start(program, arguments, QIODevice::ReadWrite);
    process.waitForFinished(-1);
    output = latin1UpToZero(process.readAllStandardOutput());
    exitcode = exitcodeof(process);
}

void callexternappWriteToStdinT::run()
{
    QProcess process;
    process.start(program, arguments, QIODevice::ReadWrite);
    // Written at once; the process holds the text until the pipe is open.  A
    // program that could not even be looked up leaves nothing to write to.
    if (process.state() != QProcess::NotRunning) {
        process.write(latin1CutAtZero(stdintext));
        process.closeWriteChannel();
    }
    process.waitForFinished(-1);
    output = latin1UpToZero(process.readAllStandardOutput());
    exitcode = exitcodeof(process);
}

QString runexternal(const QString &program, const QStringList &arguments, int *exitcode)
{
    callexternappT worker;
    worker.program = program;
    worker.arguments = arguments;
    runWorker(worker);
    if (exitcode)
        *exitcode = worker.exitcode;
    return worker.output;
}

QString runexternalwithinput(const QString &program, const QStringList &arguments, const QString &stdintext,
                             int *exitcode)
{
    callexternappWriteToStdinT worker;
    worker.program = program;
    worker.arguments = arguments;
    worker.stdintext = stdintext;
    runWorker(worker);
    if (exitcode)
        *exitcode = worker.exitcode;
    return worker.output;
}

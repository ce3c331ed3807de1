// Running tool programs on worker threads.
//
// Every external program the installer uses goes through runexternal or
// runexternalwithinput.  The program runs under a worker thread while the
// caller waits in a local event loop, so the window keeps repainting; to the
// caller the call is synchronous.  Arguments are passed as a list, each
// element one argument, and no shell is involved.
#pragma once

#include <QString>
#include <QStringList>
#include <QThread>

// Runs a program and captures its standard output.
class callexternappT : public QThread
{
public:
    QString program;
    QStringList arguments;
    QString output;
    int exitcode = -1;  // -1: did not start, or crashed

protected:
    void run() override;
};

// Like callexternappT, but first writes stdintext to the program's standard
// input and closes it.
class callexternappWriteToStdinT : public QThread
{
public:
    QString program;
    QStringList arguments;
    QString stdintext;
    QString output;
    int exitcode = -1;  // -1: did not start, or crashed

protected:
    void run() override;
};

// Runs program with arguments to completion and answers its standard output,
// read as ISO 8859-1 up to the first zero byte; empty when it printed nothing
// or could not start.  Standard error is not read.  Most callers go by what a
// tool printed; the few whose step fails with the tool (the boot-loader
// installers) also ask for its exit code through exitcode: -1 when the
// program could not start or crashed.
QString runexternal(const QString &program, const QStringList &arguments = {}, int *exitcode = nullptr);

// The same, writing stdintext (as ISO 8859-1, cut at its first zero
// character) to the program's standard input first.
QString runexternalwithinput(const QString &program, const QStringList &arguments, const QString &stdintext,
                             int *exitcode = nullptr);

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

protected:
    void run() override;
};

// Runs program with arguments to completion and answers its standard output,
// read as ISO 8859-1 up to the first zero byte; empty when it printed nothing
// or could not start.  Exit status and standard error are not looked at.
QString runexternal(const QString &program, const QStringList &arguments = {});

// The same, writing stdintext (as ISO 8859-1, cut at its first zero
// character) to the program's standard input first.
QString runexternalwithinput(const QString &program, const QStringList &arguments, const QString &stdintext);

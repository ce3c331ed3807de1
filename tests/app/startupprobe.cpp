// The program's start-up with a watcher attached, for tests that drive the
// whole start-up in real processes.
//
// Every instance writes, into the directory named by PROBE_DIR:
//   args.<pid>    its arguments as received (program name excepted), each
//                 ended by a zero byte
//   env.<pid>     the value of QT_X11_NO_MITSHM
//   events.<pid>  one line per thing it saw: "box<TAB>title<TAB>text" for a
//                 message box (answered with PROBE_ANSWER: "ok", the default,
//                 or "cancel"), "window" for the main window, which it then
//                 closes, ending the program the way a user does
//   exit.<pid>    written when start-up returns: its exit status
// PROBE_SCREENSHOT names a PNG file to save the shown window into first.
#include "app/drovalinte.h"
#include "app/startup.h"
#include "probewindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTimer>

#include <unistd.h>

namespace {

QString probefile(const char *kind)
{
    return QStringLiteral("%1/%2.%3").arg(qEnvironmentVariable("PROBE_DIR"), QLatin1String(kind)).arg(getpid());
}

void writefile(const char *kind, const QByteArray &content, QIODevice::OpenMode mode = QIODevice::WriteOnly)
{
    QFile file(probefile(kind));
    if (file.open(mode))
        file.write(content);
}

void logevent(const QString &line)
{
    writefile("events", line.toUtf8() + '\n', QIODevice::WriteOnly | QIODevice::Append);
}

void answer(QMessageBox *box)
{
    logevent(QStringLiteral("box\t%1\t%2").arg(box->windowTitle(), box->text()));
    const bool cancel = qEnvironmentVariable("PROBE_ANSWER") == QLatin1String("cancel");
    QAbstractButton *button = box->button(cancel ? QMessageBox::Cancel : QMessageBox::Ok);
    if (button)
        button->click();
}

void closewindow(Drovalinte *window)
{
    logevent(QStringLiteral("window"));
    const QString screenshot = qEnvironmentVariable("PROBE_SCREENSHOT");
    if (!screenshot.isEmpty())
        window->grab().save(screenshot);
    window->close();
}

} // namespace

int main(int argc, char **argv)
{
    QByteArray args;
    for (int i = 1; i < argc; ++i)
        args += QByteArray(argv[i]) + '\0';
    writefile("args", args);
    writefile("env", qgetenv("QT_X11_NO_MITSHM"));

    QApplication app(argc, argv);
    QTimer watcher;
    int windowseen = 0;
    QObject::connect(&watcher, &QTimer::timeout, [&windowseen] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            answer(box);
        } else if (Drovalinte *window = probe::shownwindow()) {
            // Give the window a moment to lay itself out before it is
            // photographed and closed.
            if (++windowseen == 5)
                closewindow(window);
        }
    });
    watcher.start(50);
    const int status = startup::start(app);
    writefile("exit", QByteArray::number(status));
    return status;
}

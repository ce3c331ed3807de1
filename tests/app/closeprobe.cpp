// The program's start-up with a person at the window who starts an install
// and closes the window while a tool runs, for the close-during-install
// test.  It writes into the directory named by PROBE_DIR:
//   events   one line per thing it did or saw: "ok" (pressed OK),
//            "close" (closed the window), "box<TAB>title<TAB>text" for a
//            message box, answered with PROBE_ANSWER ("yes" or "no"),
//            "result" (the result page came up; the window is then closed)
// The window is closed once the tool notes its process id in
// PROBE_DIR/tool.pid.  With PROBE_STALLMS the program gives up on a step
// without progress after that many milliseconds, and the window is left
// open until the result page comes up: "result<TAB>text" is its text.  The
// exit status is the program's own.
#include "app/drovalinte.h"
#include "app/external.h"
#include "app/startup.h"
#include "probewindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QTimer>

namespace {

QString probefile(const char *name)
{
    return qEnvironmentVariable("PROBE_DIR") + QLatin1Char('/') + QLatin1String(name);
}

void logevent(const QString &line)
{
    QFile file(probefile("events"));
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(line.toUtf8() + '\n');
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const bool stalls = qEnvironmentVariableIsSet("PROBE_STALLMS");
    if (stalls)
        external::setstalllimit(std::chrono::milliseconds(qEnvironmentVariableIntValue("PROBE_STALLMS")));
    QTimer watcher;
    bool pressed = false;
    bool closed = false;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            logevent(QStringLiteral("box\t%1\t%2").arg(box->windowTitle(), box->text()));
            const bool yes = qEnvironmentVariable("PROBE_ANSWER") == QLatin1String("yes");
            if (QAbstractButton *button = box->button(yes ? QMessageBox::Yes : QMessageBox::No))
                button->click();
            return;
        }
        Drovalinte *window = probe::shownwindow();
        if (!window)
            return;
        if (!pressed && window->firstlayer->isVisible()) {
            pressed = true;
            logevent(QStringLiteral("ok"));
            QMetaObject::invokeMethod(window, &Drovalinte::on_okbutton_clicked, Qt::QueuedConnection);
        } else if (stalls && !closed && window->rebootlayer->isVisible()) {
            closed = true;
            logevent(QStringLiteral("result\t%1").arg(window->rebootmsgtext->toPlainText()));
            QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
        } else if (!stalls && !closed && QFile::exists(probefile("tool.pid"))) {
            closed = true;
            logevent(QStringLiteral("close"));
            // Queued: the question it brings up must find this watcher free
            // to answer it.
            QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
        } else if (closed && window->rebootlayer->isVisible()) {
            logevent(QStringLiteral("result"));
            QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
        }
    });
    watcher.start(50);
    return startup::start(app);
}

/*
 * A 5 ms timer finds the active modal message box and clicks the next queued answer, while the
 * code that opened it still waits.
 */
#include "support/promptanswerer.h"

#include <QAbstractButton>
#include <QApplication>

namespace testsupport {

PromptAnswerer::PromptAnswerer(QList<QMessageBox::StandardButton> given) : answers(std::move(given))
{
    connect(&timer, &QTimer::timeout, this, &PromptAnswerer::look);
    timer.start(5);
}

void PromptAnswerer::look()
{
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box || box == answering)
        return;
    // Noted before onprompt runs, so a timer tick during that call cannot answer the box twice.
    answering = box;
    titles.append(box->windowTitle());
    if (onprompt)
        onprompt(box);
    const QMessageBox::StandardButton answer = answers.isEmpty() ? QMessageBox::No : answers.takeFirst();
    if (QAbstractButton *button = box->button(answer))
        button->click();
    else
        box->reject();
}

} // namespace testsupport

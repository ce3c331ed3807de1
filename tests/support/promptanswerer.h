// Answers the program's modal message boxes from a timer, the way a user
// would click them, and remembers what each one asked.
#pragma once

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>

namespace testsupport {

class PromptAnswerer : public QObject
{
public:
    // Each box that opens gets the next answer; once they run out, No.
    explicit PromptAnswerer(QList<QMessageBox::StandardButton> given);

    // Window titles of the boxes answered, in order.
    QStringList titles;
    // Called with each box before it is answered (to look at the window).
    std::function<void(QMessageBox *)> onprompt;

private:
    void look();
    QList<QMessageBox::StandardButton> answers;
    QPointer<QMessageBox> answering;
    QTimer timer;
};

} // namespace testsupport

// The one way the program asks or tells the user something.
//
// Every message box and question goes through ask().  With a person at the
// window it is a modal box as before.  While an unattended install runs
// (the "autoinstall" key), nobody would answer: ask() then writes the box's
// title and text to standard error and takes, at once, the answer that loses
// nothing, which the caller names with the question.  The caller then goes
// on with that answer, or ends the run when the answer stops it.
#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

namespace prompts {

// Whether boxes are answered by the program itself.  Start-up sets it once,
// from the command line, before the first box can appear.
void setunattended(bool unattended);
bool unattended();

struct question
{
    QMessageBox::Icon icon = QMessageBox::Information;
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    // The answer an unattended run takes: the one that loses nothing.
    QMessageBox::StandardButton unattendedanswer = QMessageBox::Ok;
    Qt::TextFormat format = Qt::AutoText;
    QWidget *parent = nullptr;
};

// Shows the box and answers the button chosen (closing the box gives its
// escape button, or NoButton); unattended, reports it on standard error and
// answers unattendedanswer.
QMessageBox::StandardButton ask(const question &q);

// What an unattended run writes for a box: its title, then its text (rich
// text as plain text), each on a line of its own.
QString reporttext(const question &q);

} // namespace prompts

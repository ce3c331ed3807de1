// Closes each message box that a test makes the program open, and keeps
// what it showed, so a test can run code that asks the user.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QList>
#include <QMessageBox>
#include <QTimer>

class MessageBoxWatcher
{
public:
    struct Box
    {
        QMessageBox::Icon icon;
        QString title;
        QString text;
    };

    MessageBoxWatcher()
    {
        QObject::connect(&timer, &QTimer::timeout, [this] { closeopenbox(); });
        timer.start(5);
    }

    QList<Box> boxes;

    QStringList titles() const
    {
        QStringList list;
        for (const Box &box : boxes)
            list << box.title;
        return list;
    }

private:
    void closeopenbox()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        boxes << Box{box->icon(), box->windowTitle(), box->text()};
        box->done(QMessageBox::Ok);
    }

    QTimer timer;
};

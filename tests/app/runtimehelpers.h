// Helpers of the runtime-service tests: whole-file reads and writes, and a
// timer that answers the program's modal message boxes.
#pragma once

#include <QFile>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

inline bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(content) == content.size();
}

// Answers every modal message box that shows up, and remembers the last one.
class BoxAnswerer : public QObject
{
public:
    // QMessageBox::NoButton: the box is closed with Escape.
    explicit BoxAnswerer(QMessageBox::StandardButton answer) : answer(answer)
    {
        connect(&timer, &QTimer::timeout, this, &BoxAnswerer::look);
        timer.start(20);
    }

    QMessageBox::StandardButton answer;
    int seen = 0;
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool hadParent = false;

    // The last box was a warning of its own (no parent) with these texts
    // and buttons; a mismatch fails the running test.
    void compareLastBox(const QString &expectedTitle, const QString &expectedText,
                        QMessageBox::StandardButtons expectedButtons) const
    {
        QCOMPARE(title, expectedTitle);
        QCOMPARE(text, expectedText);
        QCOMPARE(buttons, expectedButtons);
        QCOMPARE(icon, QMessageBox::Warning);
        QVERIFY(!hadParent);
    }

private:
    void look()
    {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        ++seen;
        title = box->windowTitle();
        text = box->text();
        buttons = box->standardButtons();
        icon = box->icon();
        hadParent = box->parentWidget() != nullptr;
        if (answer == QMessageBox::NoButton)
            QTest::keyClick(box, Qt::Key_Escape);
        else
            box->button(answer)->click();
    }

    QTimer timer;
};

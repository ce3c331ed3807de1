// Helpers of the runtime-service tests: whole-file reads and writes, and a
// timer that answers the program's modal message boxes.
#pragma once

#include <QFile>

#include "support/promptanswerer.h"

#include <QMessageBox>
#include <QTest>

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

// Answers the program's boxes like testsupport::PromptAnswerer (each box
// the next answer, then No) and keeps what the last one showed.
class ObservedAnswerer : public testsupport::PromptAnswerer
{
public:
    explicit ObservedAnswerer(QList<QMessageBox::StandardButton> given)
        : PromptAnswerer(std::move(given))
    {
        onprompt = [this](QMessageBox *box) {
            text = box->text();
            buttons = box->standardButtons();
            icon = box->icon();
            hadParent = box->parentWidget() != nullptr;
        };
    }

    int seen() const { return int(titles.size()); }

    // The last box was a warning of its own (no parent) with these texts
    // and buttons; a mismatch fails the running test.
    void compareLastBox(const QString &expectedTitle, const QString &expectedText,
                        QMessageBox::StandardButtons expectedButtons) const
    {
        QVERIFY(!titles.isEmpty());
        QCOMPARE(titles.last(), expectedTitle);
        QCOMPARE(text, expectedText);
        QCOMPARE(buttons, expectedButtons);
        QCOMPARE(icon, QMessageBox::Warning);
        QVERIFY(!hadParent);
    }

private:
    QString text;
    QMessageBox::StandardButtons buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool hadParent = false;
};

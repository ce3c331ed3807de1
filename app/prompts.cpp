/*
 * Puts a question to the user in a modal box, or answers it from the question itself once the
 * shared flag is set. The flag is read again at each ask(), so a change counts from the next
 * question on.
 */
#include "app/prompts.h"

#include <QTextDocumentFragment>

#include <atomic>
#include <cstdio>

namespace prompts {

namespace {

std::atomic<bool> nobodythere{false};

} // namespace

void setunattended(bool unattended)
{
    nobodythere = unattended;
}

bool unattended()
{
    return nobodythere.load();
}

QString reporttext(const question &q)
{
    // AutoText counts as rich only when Qt sees markup in it.
    const bool rich = q.format == Qt::RichText || (q.format == Qt::AutoText && Qt::mightBeRichText(q.text));
    const QString text = rich ? QTextDocumentFragment::fromHtml(q.text).toPlainText() : q.text;
    return q.title + QLatin1Char('\n') + text + QLatin1Char('\n');
}

QMessageBox::StandardButton ask(const question &q)
{
    if (unattended()) {
        std::fputs(reporttext(q).toLocal8Bit().constData(), stderr);
        std::fflush(stderr);
        return q.unattendedanswer;
    }
    QMessageBox box(q.icon, q.title, q.text, q.buttons, q.parent);
    box.setTextFormat(q.format);
    return QMessageBox::StandardButton(box.exec());
}

} // namespace prompts

// compiles
// What a rule may use, among it Qt Core's own members named "system" and
// the C library's headers whose program starters are refused.
#include <QCalendar>
#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

QString plainrule(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("\\d+"));
    const QString number = digits.match(text).captured(0);
    const long value = std::strtol(number.toLatin1().constData(), nullptr, 10);
    const QLocale locale = QLocale::system();
    const bool gregorian = QCalendar(QCalendar::System::Gregorian).isGregorian();
    const quint32 random = QRandomGenerator::system()->bounded(10u);
    return QCoreApplication::translate("Drovalinte", "%1 %2")
        .arg(locale.toString(qlonglong(value)), QDir::cleanPath(text))
        + (gregorian && random < 10 ? QString() : QStringLiteral("?"));
}

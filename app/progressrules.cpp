// The progress page as plain rules: byte counts as text, the bar's scale, the
// marks of the step list, the space left, and the refresh rule (its clock is
// in progress.cpp).
#include "app/progress.h"

#include <climits>

namespace progress {

QString formatbytesize(quint64 bytes)
{
    if (bytes < 10000)
        return QStringLiteral("%1 B").arg(bytes);
    if (bytes < 10240000)
        return QStringLiteral("%1 KB").arg(bytes >> 10);
    return QStringLiteral("%1 MB").arg(bytes >> 20);
}

barposition scaledbar(qint64 done, qint64 total)
{
    if (total <= 0)
        return {}; // unknown size: the bar shows that it is busy
    int shift = 0;
    while ((total >> shift) > INT_MAX)
        ++shift;
    const qint64 maximum = total >> shift;
    return {int(qBound<qint64>(0, done >> shift, maximum)), int(maximum)};
}

QString markcurrent(const QString &text, const QString &currentmarker)
{
    return QStringLiteral("<b>%1 %2</b>").arg(text, currentmarker);
}

QString markdone(const QString &text, const QString &currentmarker, const QString &donemarker)
{
    QString done = text;
    done.remove(QStringLiteral("<b>"));
    done.replace(currentmarker + QStringLiteral("</b>"), donemarker);
    return done;
}

QString markdonedirectly(const QString &text, const QString &donemarker)
{
    return QStringLiteral("%1 %2").arg(text, donemarker);
}

bool outofspace(quint64 blocksize, quint64 freeblocks, quint64 availableblocks, bool privileged)
{
    return (privileged ? freeblocks : availableblocks) * blocksize < 1024;
}

bool refreshdue(int &remembered, int second)
{
    if (second == remembered)
        return false;
    remembered = second;
    return true;
}

} // namespace progress

// File routines as plain rules: a text file's lines.
#include "app/fileroutines.h"

namespace fileroutines {

QStringList splitlines(const QString &text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.last().isEmpty())
        lines.removeLast(); // the line feed ended the last line
    for (QString &line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    return lines;
}

} // namespace fileroutines

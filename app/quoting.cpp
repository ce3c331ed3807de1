/*
 * Quotes a word for a shell: it's becomes 'it'\''s'.
 */
#include "app/quoting.h"

namespace quoting {

QString singlequoted(const QString &word)
{
    QString quoted = word;
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

} // namespace quoting

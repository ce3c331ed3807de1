// Words quoted for the languages that read them back.
#pragma once

#include <QString>

namespace quoting {

// word in single quotes, each single quote inside written as '\''.  A POSIX
// shell, and GRUB 2's configuration language, which quotes the same way,
// read any text back unchanged from it.
QString singlequoted(const QString &word);

} // namespace quoting

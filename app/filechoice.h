// What the window does with a file the user picked in one of its file dialogs.
#pragma once

#include <QString>

namespace filechoice {

// The disk-image type a picked file implies: isotype when the complete
// suffix (all after the first dot of the file name) holds "iso", then
// floppytype when it holds "img" or "flp" (the later test wins, so
// "a.iso.img" is a floppy image); empty when neither, leaving the type as
// it was.  Case is ignored.
QString imagetypefor(const QString &path, const QString &isotype, const QString &floppytype);

} // namespace filechoice

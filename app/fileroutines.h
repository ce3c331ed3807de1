// Temporary files and the run's private temporary directory.
//
// The window's file routines (deletion, resources, text rewriting, sub-
// directories) are members of Drovalinte, declared in app/drovalinte.h.
#pragma once

#include <QFile>
#include <QString>

namespace drivework {
struct outcome;
} // namespace drivework

// The directory this run keeps its temporary files in, ending in "/": a
// directory of its own (mode 0700) under the system temporary path, made on
// the first call and removed with everything in it when the program ends.
// The window preparation stores it in tempdir.  Should it not be possible to
// make one, answers the system temporary path itself.
QString privatetempdir();

// Removes that directory now, with everything in it (when it was made): the
// end of a run does so before the process ends.
void removeprivatetempdir();

// A file name in dir (ending in "/") with the given extension that does not
// exist at the moment of the call: "<dir>vl<n>.<ext>" first, then
// "<dir><n>.<ext>" with further numbers n (0 to 999998) while the name is
// taken.  The numbers come from a generator seeded with the current second.
QString uniquetempname(const QString &dir, const QString &extension);

// A file object named by uniquetempname; it creates nothing until opened,
// and leaves the file on disk when it goes.
class randtmpfile : public QFile
{
public:
    randtmpfile(const QString &dir, const QString &extension);
    ~randtmpfile() override;
};

namespace fileroutines {

// Writes content to a new file beside path, flushes it to disk and renames
// it over path, from a child process under the stall watch
// (drivework::runwatched).  On a failure the new file is removed and path is
// left as it was.  Answers how the writing ended: done() when path holds
// content.
drivework::outcome replacefilecontent(const QString &path, const QByteArray &content);

// Splits a text file's bytes into lines: a line ends at a line feed, a
// carriage return right before it is dropped; a last line without a line
// feed still counts.
QStringList splitlines(const QString &text);

// The lines of a text file (splitlines), read in the system's encoding, or
// as Latin-1 where the bytes are not valid in it; empty when the file cannot
// be read.
QStringList readtextlines(const QString &path);

} // namespace fileroutines

// Listing images and taking members out of them with 7-Zip.
//
// The window's listarchive, extractone and extractmany run 7z; the functions
// here read its technical listing and make the decisions about member names,
// so tests can feed them listings and names as tables.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Member files of an image with their sizes: two parallel lists, entry i of
// both describing the same member.
struct sizedfilelist
{
    QStringList paths;
    QList<quint64> sizes;
};

// The listing of an image: its files with their sizes, and its directories,
// each in listing order, the paths exactly as 7-Zip prints them (relative to
// the image's root, "/" between components).
struct archivelisting
{
    sizedfilelist files;
    QStringList directories;
};

namespace archive {

// Reads the output of "7z -bd -slt l IMAGE".  imagepath is the absolute path
// 7-Zip was given: the header entry that repeats it is not a member, and
// neither is El Torito's "[BOOT]" entry.  An output without members (an
// unreadable image, a missing 7-Zip) gives three empty lists.
archivelisting parselisting(const QString &output, const QString &imagepath);

// Whether a member or destination path stays where it is put: not absolute
// and without a ".." component.  Such paths are never extracted, on any
// install type, so that an image cannot write beside or above the target.
bool isconfinedpath(const QString &path);

// Whether a member can be taken out as a file: confined, and with a file
// name of its own (not empty, not ".").
bool isextractablemember(const QString &member);

// Whether a hard-disk install leaves the member alone: the image's GRUB files
// ("boot/grub" anywhere in the path) would replace the host's.
bool isrefusedonharddisk(const QString &member);

// The last path component of a member: the name 7-Zip's "e" gives the file.
QString memberfilename(const QString &member);

// Whether 7-Zip's standard output of an extraction reports success.  7-Zip
// ends a run that had no error with "Everything is Ok"; a run with a read or
// write error does not.
bool extractionsucceeded(const QString &output);

// The argument list of the listing of an image: technical listing, the empty
// password (so an encrypted image fails at once instead of asking for one),
// and the image after "--".
QStringList listarguments(const QString &imagepath);

// The argument list of one member's extraction into outputdir.  The image and
// the member come after "--" and -spd is given, so that neither can be a
// switch, a list file ("@...") or a wildcard; the password is the empty one.
QStringList extractarguments(const QString &outputdir, const QString &imagepath,
                             const QString &member);

// Whether 7-Zip's standard error says a write found the file system full
// (ENOSPC, whatever the locale's text for it).
bool reportsnospace(const QString &errors);

// Whether 7-Zip's exit code lets its listing stand: 0, or 1 for a warning
// (data after the end of an image, say).  2 and above are errors.
bool listingusable(int exitcode);

} // namespace archive

// Where an image's files may go on the target, decided on resolved paths.
//
// A destination is first normalised (".", empty components) and its
// directory resolved through the symbolic links already on disk; the rules
// then look at the real place only, never at the text of a name, so
// "boot/./grub", "boot//grub" and a link to /boot/grub are all the host's
// GRUB directory.  The decision is a plain function (judge) over resolved
// paths (placementrules.cpp); the few helpers that ask the file system are
// named as such and live in placement.cpp.
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace placement {

// A relative name made plain: "." and empty components dropped.  Empty when
// the name cannot stay below the place it is put: absolute, with a ".."
// component, or naming nothing (empty, ".").
QString normalisedname(const QString &name);

// Whether the absolute path equals dir or lies below it (both clean).
bool liesin(const QString &path, const QString &dir);

// dir (absolute, clean) and a name in it joined by one "/".
QString joined(const QString &dir, const QString &name);

// What a write may touch.
struct rules
{
    QString root;             // resolved; nothing is written outside it
    bool harddisk = false;    // the host's own file system
    QStringList forbidden;    // resolved; nothing lands in or below these
    // Hard disk only: the directories in which new names may be made, and
    // the existing files that may be replaced (the program's own).
    QSet<QString> owneddirs;
    QSet<QString> ownfiles;
};

enum class verdict {
    write,      // a new name where new names may go
    ask,        // an existing file that may be replaced once the user agrees
    outside,    // it would leave the root
    forbidden,  // a forbidden directory (the host's GRUB files)
    notowned,   // hard disk: a directory of the host's own
    existing,   // hard disk: an existing host file, never replaced
};

// The verdict for the entry name in the resolved directory dir, which
// exists (exists: the entry itself is already there, as anything).
verdict judge(const rules &r, const QString &dir, const QString &name, bool exists);

// Why a verdict other than write or ask keeps an entry out, in words.
QString reason(verdict v);

// The text a symbolic link gets on the target.  7-Zip writes an image's
// absolute link below its output directory (stagingdir); such a link meant
// the image's root, so it becomes the path from linkdir to that place
// below root, made relative so that it holds wherever the drive is mounted.
// A relative text stays as it is.  Empty when the link would lead outside
// root (judged on the text, lexically, from linkdir).
QString linktext(const QString &written, const QString &stagingdir, const QString &linkdir, const QString &root);

// ---- helpers that ask the file system (placement.cpp) -----------------

// The existing directory path really is (all links followed); empty when
// it is no directory.
QString resolveddir(const QString &path);

// An absolute path resolved as far as it exists: its deepest existing
// ancestor resolved, the rest appended ("/boot/grub" on a host without that
// directory is the resolved /boot followed by "grub").
QString resolvedpath(const QString &path);

// Where an entry really is: its directory resolved as resolvedpath does,
// its own name kept (a link at path is not followed).
QString resolvedentry(const QString &path);

// Whether anything (a broken link too) has this name.
bool entryexists(const QString &path);

// The text of the symbolic link at path as it is stored; empty when path is
// no link.
QString linkcontent(const QString &path);

// Moves from to to, never replacing an entry that is at to.
bool movenoreplace(const QString &from, const QString &to);

// One directory of each file system that the existing directories among
// dirs lie on (the first one named of it), in their order: flushing these
// flushes every one of those file systems once.
QStringList onedirperfilesystem(const QStringList &dirs);

} // namespace placement

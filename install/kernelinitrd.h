// Finding an image's kernel and initrd in its listing.
//
// Images rarely say where their kernel and initrd are, so they are found by
// size, by patterns of files that are never a kernel or initrd, and by
// ordered lists of name parts.  The rules are plain functions over listings;
// the window's locatekernel, locateinitrd, extractkernel and extractinitrd
// report their state on the progress page and take the file out.
#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include "install/archive.h"

namespace kernelinitrd {

using patternlist = QList<QRegularExpression>;

// Files that are never taken as a kernel or initrd, nor as the target of a
// menu path, as far as at least one candidate remains (46 patterns).
extern const patternlist ignoredfilepatterns;
// Initrd names, ruled out when looking for a kernel.
extern const patternlist initrdfilepatterns;
// Kernel names, ruled out when looking for an initrd.
extern const patternlist kernelfilepatterns;

// Stands instead of kernel options for a SaLT image.
inline const QString saltmarker = QStringLiteral("*SaLT*");

// The kernel file of a SaLT image.
inline const QString saltkernel = QStringLiteral("boot/grub2-linux.img");

// Case-insensitive patterns from their texts, used as they stand.
patternlist initpatternlists(const QStringList &patterns);

// Name parts, most wanted first.
extern const QStringList kernelcandidatenames;  // 16
extern const QStringList initrdcandidatenames;  // 31

// Size windows in bytes: larger than min, at most max.
struct sizewindow
{
    quint64 min;
    quint64 max;
    bool holds(quint64 size) const { return size > min && size <= max; }
};
inline constexpr sizewindow kernelsizes{614400, 20971519};
inline constexpr sizewindow initrdsizes{127999, 314572799};

// Progressive exclusion: applies each pattern in turn, dropping the entries it
// matches unless that would drop them all; a list of one entry is kept.
QStringList filteroutlist(QStringList files, patternlist patterns);

// The first survivor of filteroutlist, or "" for an empty list.
QString filteroutlistfirst(const QStringList &files, const patternlist &patterns);

// The member behind a path written in a boot menu, in normalised form
// ("/" separators, a leading "/", no trailing "/"): the first member whose
// normalised path ends with the normalised menu path (case-insensitive), less
// those ignoredfilepatterns rule out; "" when none matches.
QString locatefilepath(const QString &menupath, const QStringList &members);

// The kernel and initrd choices over a listing (no SaLT case): the files of
// the size window, filtered progressively, then the first file whose base
// name holds a candidate name, names deciding before listing order.
QString choosekernel(const sizedfilelist &files);
QString chooseinitrd(const sizedfilelist &files);

} // namespace kernelinitrd

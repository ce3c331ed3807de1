// Laying an ISO image out on the target: the decisions of the extraction
// step (unwrapping, the rescue-disk case, a redundant top directory, the
// image's own syslinux configuration, the list files of an install).
//
// The window's extractiso and extractrescueiso run 7-Zip and write the
// files; the functions here only look at listings and names.
#pragma once

#include <QString>
#include <QStringList>

#include "install/archive.h"

namespace extraction {

// How often an image may be unwrapped on the way to the image laid out.
inline constexpr int maxunwraplevels = 8;

// A listing of exactly one file (directories not counted): a compressed
// image, whose one member is the image to lay out.
bool iscompressedimage(const archivelisting &listing);

// Whether the image is a rescue disk: it holds "rescue/KRD.VERSION" (the
// whole path, any case).
bool isrescueimage(const QStringList &files);

// The ".iso" member that an image merely wraps, or "" when there is none.
// Only an image of 1 to 9 files and more than 12 bytes qualifies; the first
// member whose name ends in "iso" (any case, any character before it) alone
// decides: it is taken when larger than three quarters of the image size
// (size >> 2, times 3).
QString wrappediso(const sizedfilelist &files, qint64 imagesize);

// The extension of the temporary file that receives an unwrapped member:
// the last three characters of its path, each one that is not a letter or
// digit made "_", so that the name stays a plain name in the temporary
// directory.
QString unwrapextension(const QString &member);

// Where the image's files and directories go below the target.
struct layout
{
    bool redundanttopdir = false;
    QString topdirname;          // the shortest directory; "" without directories
    QStringList destinations;    // one per listed file, in listing order
    QStringList dirstocreate;    // parents before children
};

// The layout of a listing: with one top directory that holds every file and
// directory and is not one of boot, syslinux, grub, isolinux, extlinux or
// pxelinux, the files and directories lose it; otherwise they keep their
// listed paths.
layout layoutof(const archivelisting &listing);

// The places where an image's own syslinux, isolinux or extlinux
// configuration is looked for on a USB drive, in order.
extern const QStringList nativecfgcandidates;

// The candidates that a destination name equals exactly, in candidate order.
QStringList nativecfgpathsof(const QStringList &destinations);

// The SaLT root directory: the first directory ending in "/modules" (any
// case) without that ending, or current when there is none.  A directory
// that would lead out of the target (absolute, or with "..") is passed over.
QString saltrootof(const QStringList &directories, const QString &current);

// A rescue image's boot files: the members whose paths begin with "boot"
// (any case), in listing order.
sizedfilelist rescuebootfiles(const sizedfilelist &files);

// The directories a rescue image gets: its directories that begin with
// "boot" (any case), then "rescue".
QStringList rescuedirectories(const QStringList &directories);

// A path found in an image as the boot loader sees it: "/" separators and
// one leading "/" (an empty path gives "/").
QString rootedpath(const QString &path);

// Only the paths that stay below the target (relative, without ".."), so
// that no directory outside it is ever made.
QStringList confinedpaths(const QStringList &paths);

// The content of a list file: each line followed by a line feed.
QString listfiletext(const QStringList &lines);

// The entries of the directory list file: the created directories, the one
// created last first.
QStringList createdpathlines(const QStringList &created);

} // namespace extraction

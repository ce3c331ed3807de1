// The boot-configuration scan of an image.
//
// The window's getcfgkernelopts and extractcfgentries find an image's
// configuration files by name in its listing, take each out into a
// temporary file and hand it to the reader of its kind; the rules for
// finding, choosing and merging are plain functions here.
#pragma once

#include "install/menureaders.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace bootcfg {

// GRUB legacy menus, sought by both scans (temporary files "lst").
extern const QStringList grublegacynames;
// The other configurations, in the order each scan seeks them.
extern const QStringList optionscannames;
extern const QStringList entryscannames;

// The listing paths that contain name, ignoring case, in listing order.
QStringList cfgmatches(const QString &name, const QStringList &listing);

// Which reader takes a configuration, by its listing path.
enum class cfgkind { environmentblock, grub2, syslinux };
cfgkind kindofcfg(const QString &path);

// A SaLT image carries both its GRUB 2 kernel image and its environment.
bool issaltlisting(const QStringList &listing);

// The merge of the entries read from all configurations: the first of equal
// titles wins, slots no line filled (default kernel and initrd, untitled,
// no parameters) are dropped, and kernel and initrd paths are resolved with
// locate (the listing member behind a menu path, or "") falling back to the
// defaults.
menuentrylists mergeentries(const menuentrylists &collected, const QString &kernelpath,
                            const QString &initrdpath,
                            const std::function<QString(const QString &)> &locate);

// Drops the image's top directory from the front of a path ("image-1.0/..."
// or "/image-1.0/..." becomes "/..." or "..."), where it stands as a whole
// path component.
QString withouttopdir(const QString &path, const QString &topdirname);

} // namespace bootcfg

// The boot-configuration scan of an image.
//
// The window's getcfgkernelopts and extractcfgentries find an image's
// configuration files by name in its listing, take each out into a
// temporary file and hand it to the reader of its kind; the rules for
// finding, choosing and merging are plain functions here.
#pragma once

#include "install/menureaders.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QTemporaryDir;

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

// Every listing path that some name of the scans matches (a candidate for
// either scan, or for both), in listing order, each once.
QStringList scanmembers(const QStringList &listing);

// The configuration files of one image, taken out together into one
// temporary directory for the scans, so that reading a configuration costs
// no 7-Zip run of its own.  A member that is not there as a file (refused,
// or its run failed) is read the one-at-a-time way.
struct cfgbatch
{
    QString image;
    QStringList listing;
    std::shared_ptr<QTemporaryDir> dir;
    QSet<QString> files;  // members taken out, as regular files in dir
    bool taken = false;   // taken out already (on the first read)
    int depth = 0;        // open scopes
};

// While the outermost scope for an image lives, its configuration files are
// taken out once, on the first read, and kept; they go when it ends.
class cfgbatchscope
{
public:
    cfgbatchscope(cfgbatch &batch, const QString &image, const QStringList &listing);
    ~cfgbatchscope();
    cfgbatchscope(const cfgbatchscope &) = delete;
    cfgbatchscope &operator=(const cfgbatchscope &) = delete;

private:
    cfgbatch &batch;
};

} // namespace bootcfg

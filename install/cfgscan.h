// The boot-configuration scan of an image, as plain code (defined in
// cfgscanrules.cpp).
//
// A cfgscanner finds an image's configuration files by name in its listing,
// hands each to the reader of its kind, follows their includes within one
// budget, and merges what they offer.  It reads members only through a
// membertext function, so a test gives it an image in memory and the
// window gives it the files 7-Zip takes out (install/cfgscan.cpp).
#pragma once

#include "install/bootcfg.h"
#include "install/grub2.h"
#include "install/kernelopts.h"
#include "install/menureaders.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace bootcfg {

// GRUB legacy menus, sought by both scans.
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
// either scan, or for both), in listing order, each once: the members a scan
// may read, short of includes.
QStringList scanmembers(const QStringList &listing);

// The readers over the members of one image.  The public readers and the
// two scans each start an include budget of their own (maxincludereads), so
// a whole scan shares one.  The GRUB variables read go into vars and what
// the options ask of the target into naming; both belong to the caller and
// stay for the next scan.
class cfgscanner
{
public:
    // listing: the image's member paths in listing order; with none,
    // includes are not followed and an "append" naming a .cfg file counts as
    // options (a file a person chose).  text: a member's text.  kernelpath,
    // initrdpath: the defaults of every new menu slot.
    cfgscanner(const QStringList &listing, membertext text, grubvariables &vars, targetnaming &naming,
               const QString &kernelpath = QString(), const QString &initrdpath = QString());

    // The kernel options of the image (trimmed, or ""); saltmarker for a
    // SaLT image, which is read no further.
    QString kerneloptions();
    // The menu entries of all its configurations, merged; topdir, when not
    // empty, is dropped from the front of their kernel and initrd paths.
    menuentrylists menuentries(const QString &topdir = QString());

    // One configuration of the image (its include chain starts with it).
    QString grubkerneloptions(const QString &member);
    QString syslinuxappendopts(const QString &member);
    QString getgrub2kernelopts(const QString &member);
    menuentrylists parsegrubmenu(const QString &member);
    menuentrylists parsesyslinuxcfg(const QString &member);
    menuentrylists parsegrub2cfg(const QString &member);
    void loadgrubvars(const QString &member);

private:
    using optionsreader = QString (cfgscanner::*)(const QString &, const QStringList &);
    using menureader = menuentrylists (cfgscanner::*)(const QString &, const QStringList &);

    QStringList lines(const QString &member) const;
    QString adapt(const QString &options);
    menureaderhooks hooks(std::function<menuentrylists(const QString &)> include);
    // The members an included name refers to that are not on the chain, read
    // in listing order, one read of the budget each: the first non-empty
    // options; the entries of the first (firstdecides) or of the first that
    // has any.
    QString includedoptions(const QString &name, const QStringList &visited, optionsreader read);
    menuentrylists includedmenu(const QString &name, const QStringList &visited, bool firstdecides,
                                menureader read);
    // The readers along an include chain (visited: the members on it).
    QString syslinuxchain(const QString &member, const QStringList &visited);
    QString grub2optionschain(const QString &member, const QStringList &visited);
    menuentrylists syslinuxmenuchain(const QString &member, const QStringList &visited);
    menuentrylists grub2menuchain(const QString &member, const QStringList &visited);

    QStringList listing;
    membertext text;
    grubvariables &vars;
    targetnaming &naming;
    QString kernelpath;
    QString initrdpath;
    includebudget budget;
};

} // namespace bootcfg

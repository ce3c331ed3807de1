// Boot-menu entries and the readers of syslinux and GRUB legacy menus.
//
// The readers are plain functions over the prepared lines of a configuration
// file; the scanner (install/cfgscan.h) reads the members of an image and
// follows their includes.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The boot-menu entries of a configuration: four parallel lists of equal
// length, entry i being element i of each.
struct menuentrylists
{
    QStringList kernels; // kernel path as the configuration writes it
    QStringList initrds; // initrd path (may hold several, comma-separated)
    QStringList titles;  // menu title
    QStringList params;  // kernel parameters, already adapted to the target

    int size() const { return kernels.size(); }
    bool isEmpty() const { return kernels.isEmpty(); }

    void append(const QString &kernel, const QString &initrd, const QString &title,
                const QString &param);
    // Appends every entry of other behind the entries held.
    void append(const menuentrylists &other);

    bool operator==(const menuentrylists &other) const;
};

namespace bootcfg {

// What a menu reader needs besides the lines: the default kernel and initrd
// of a new slot, the kernel-option adaptation, and the include follower.
// An empty include function means "no file list": include lines are then
// passed over and an "append" naming a .cfg file counts as parameters.
struct menureaderhooks
{
    QString kernelpath;
    QString initrdpath;
    std::function<QString(const QString &)> adapt;
    std::function<menuentrylists(const QString &)> include;
};

// The slots a reader fills, by the rules every reader shares: slot 0 exists
// from the start with the default kernel and initrd and the title
// "Untitled Entry Grub 0"; a kernel keyword, or a title keyword while the
// current slot has a kernel, opens the next slot with the defaults and the
// reader's untitled name ("...%1" numbered by position); entries of an
// included file go behind the existing slots and never become current.
class menuslots
{
public:
    menuslots(const menureaderhooks &hooks, const QString &untitled);

    // Opens a slot when the current one has a kernel.
    void openslotifkernel();
    void setkernel(const QString &kernel); // also marks the slot as having one
    void clearkernelflag() { haskernel = false; }
    void settitle(const QString &title) { entries.titles[current] = title; }
    void setinitrd(const QString &initrd) { entries.initrds[current] = initrd; }
    void setparams(const QString &params) { entries.params[current] = params; }
    const QString &initrd() const { return entries.initrds.at(current); }
    void appendincluded(const menuentrylists &included);

    menuentrylists entries;

private:
    const menureaderhooks &hooks;
    QString untitled;
    int current = 0;
    bool haskernel = false;
};

// The entries of a syslinux-family configuration (isolinux, syslinux,
// extlinux, pxelinux), from its prepared lines.
menuentrylists readsyslinuxmenu(const QStringList &lines, const menureaderhooks &hooks);

// The entries of a GRUB legacy menu (menu.lst, grub.conf); no includes.
menuentrylists readgrubmenu(const QStringList &lines, const menureaderhooks &hooks);

} // namespace bootcfg

// Boot-menu entries and the readers of syslinux and GRUB legacy menus.
//
// The readers are plain functions over the prepared lines of a configuration
// file; the window's member functions (parsesyslinuxcfg, syslinuxinclude,
// parsegrubmenu) read the file, supply the defaults and follow includes out of
// the image.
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

// Include reads allowed in one scan of an image.  Beyond it includes are no
// longer followed (as if the name matched no member): a file included from
// many places is read again for each, which a crafted image can make
// exponential.
constexpr int maxincludereads = 256;

// The include reads of one scan.  A budgetscope opened by every reader entry
// starts the count afresh at the outermost one, so a whole scan of an image
// shares one budget and a reader called on its own gets a budget of its own.
struct includebudget
{
    int depth = 0;
    int reads = 0;

    // Counts one include read; false when the budget is spent.
    bool take();
};

class budgetscope
{
public:
    explicit budgetscope(includebudget &scanbudget);
    ~budgetscope();
    budgetscope(const budgetscope &) = delete;
    budgetscope &operator=(const budgetscope &) = delete;

private:
    includebudget &budget;
};

// Calls read(member, visited plus member) for each member of the image that
// an included name refers to (includecandidates, kernelopts.h) and that is
// not on the visited list, taking one read of the budget each, until read
// answers true.  With the budget spent nothing more is read.
void forincludecandidates(const QString &name, const QStringList &filelist,
                          const QStringList &visited, includebudget &budget,
                          const std::function<bool(const QString &, const QStringList &)> &read);

// The first run of non-white-space characters of text, or "".
QString firsttoken(const QString &text);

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
    menuslots(const menureaderhooks &readerhooks, const QString &untitledtitle);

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

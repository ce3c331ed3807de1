// Syslinux and GRUB legacy menu readers.
#include "install/menureaders.h"

#include "install/bootcfg.h"

// Every list gets exactly one element, which keeps index i pointing at the same entry in all four.
void menuentrylists::append(const QString &kernel, const QString &initrd, const QString &title,
                            const QString &param)
{
    kernels.append(kernel);
    initrds.append(initrd);
    titles.append(title);
    params.append(param);
}

void menuentrylists::append(const menuentrylists &other)
{
    kernels.append(other.kernels);
    initrds.append(other.initrds);
    titles.append(other.titles);
    params.append(other.params);
}

// Order counts: the same entries in another sequence compare unequal.
bool menuentrylists::operator==(const menuentrylists &other) const
{
    return kernels == other.kernels && initrds == other.initrds && titles == other.titles
        && params == other.params;
}

// The hooks are held by reference and must outlive this object. The slot appended here makes index
// 0 valid, which the setters rely on because they write to the current element without a check.
bootcfg::menuslots::menuslots(const menureaderhooks &readerhooks, const QString &untitledname)
    : hooks(readerhooks), untitled(untitledname)
{
    // Slot 0 carries the GRUB name whichever reader fills it.
    entries.append(hooks.kernelpath, hooks.initrdpath,
                   QStringLiteral("Untitled Entry Grub %1").arg(0), QString());
}

void bootcfg::menuslots::openslotifkernel()
{
    // Without a kernel the current slot is still being described, so it is used on; this lets a
    // title and the kernel after it share one slot.
    if (!haskernel)
        return;
    // The size before appending is the new slot's index, and included entries count too: with slot
    // 0 and two included entries, the next slot is 3 and its untitled name ends in 3.
    current = entries.size();
    entries.append(hooks.kernelpath, hooks.initrdpath, untitled.arg(current), QString());
}

void bootcfg::menuslots::setkernel(const QString &kernel)
{
    entries.kernels[current] = kernel;
    haskernel = true;
}

void bootcfg::menuslots::appendincluded(const menuentrylists &included)
{
    // current is left alone, so directives after the include line still describe the slot that was
    // being filled before it.
    entries.append(included);
}

namespace bootcfg {

// Each line goes to the first branch that accepts it. For "label a", "kernel /k", "label b", the
// first label names slot 0, the kernel fills it, and the second label opens slot 1.
menuentrylists readsyslinuxmenu(const QStringList &lines, const menureaderhooks &hooks)
{
    static const cfgkeyword menulabel(QStringLiteral("menu label"));
    static const cfgkeyword append(QStringLiteral("append"));
    static const cfgkeyword label(QStringLiteral("label"));
    static const QRegularExpression initrdoption = cfgregex(QStringLiteral("initrd=\\S{0,}"), CaseInsensitive);
    static const QRegularExpression uptoinitrd = cfgregex(QStringLiteral(".{0,}initrd="), CaseInsensitive);

    menuslots menu(hooks, QStringLiteral("Untitled Entry Syslinux %1"));
    for (const QString &line : lines) {
        const QString includename = hooks.include ? syslinuxincludename(line) : QString();
        if (!includename.isEmpty()) {
            menu.appendincluded(hooks.include(includename));
        } else if (menulabel.starts(line)) {
            // Unlike "label", "menu label" leaves the kernel flag alone.
            menu.settitle(menulabel.value(line));
        } else if (append.starts(line)) {
            QString options = append.value(line);
            if (initrdoption.match(options).hasMatch()) {
                // The pattern is greedy and drops everything up to the last "initrd=": "quiet
                // initrd=/i.img splash" leaves "/i.img splash" for firsttoken. It works on a copy
                // because options is still needed below.
                menu.setinitrd(firsttoken(QString(options).remove(uptoinitrd)));
                // Removed before adapt sees the options, so the initrd is kept in its own list and
                // not among the parameters as well.
                options.remove(initrdoption);
            }
            menu.setparams(hooks.adapt(options));
        } else if (label.starts(line)) {
            // The order matters: opening reads the kernel flag, the title goes to whichever slot
            // is then current, and only then is the flag cleared so that the following kernel
            // fills this slot.
            menu.openslotifkernel();
            menu.settitle(label.value(line));
            menu.clearkernelflag();
        } else if (kernelword().starts(line)) {
            menu.openslotifkernel();
            menu.setkernel(firsttoken(kernelword().value(line)));
        } else if (initrdword().starts(line)) {
            // A separate initrd line counts only while the slot still has the default path, so one
            // already taken from "append" is kept.
            if (menu.initrd() == hooks.initrdpath)
                menu.setinitrd(firsttoken(initrdword().value(line)));
        }
    }
    return menu.entries;
}

// Two kernel lines under one title give two slots: the first keeps the title, the second gets the
// untitled name with its position.
menuentrylists readgrubmenu(const QStringList &lines, const menureaderhooks &hooks)
{
    static const cfgkeyword title(QStringLiteral("title"));
    static const QRegularExpression titleword = cfgregex(QStringLiteral("title"), CaseInsensitive);

    menuslots menu(hooks, QStringLiteral("Untitled Entry Grub %1"));
    for (const QString &line : lines) {
        if (title.starts(line)) {
            menu.openslotifkernel();
            menu.settitle(QString(line).remove(titleword).trimmed());
            menu.clearkernelflag();
        } else if (initrdword().starts(line)) {
            menu.setinitrd(firsttoken(initrdword().value(line)));
        } else if (kernelword().starts(line)) {
            // Must precede setparams and setkernel, which write to the current slot and would
            // otherwise overwrite the previous entry.
            menu.openslotifkernel();
            // A kernel line without options leaves the slot's parameters as they are, and adapt is
            // not called.
            if (kernelword().hasoptions(line))
                menu.setparams(hooks.adapt(kernelword().options(line)));
            menu.setkernel(firsttoken(kernelword().value(line)));
        }
    }
    return menu.entries;
}

} // namespace bootcfg

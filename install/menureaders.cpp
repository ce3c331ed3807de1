// Syslinux and GRUB legacy menu readers.
#include "install/menureaders.h"

#include "app/drovalinte.h"
#include "install/kernelopts.h"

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

bool menuentrylists::operator==(const menuentrylists &other) const
{
    return kernels == other.kernels && initrds == other.initrds && titles == other.titles
        && params == other.params;
}

bootcfg::menuslots::menuslots(const menureaderhooks &readerhooks, const QString &untitledtitle)
    : hooks(readerhooks), untitled(untitledtitle)
{
    // Slot 0 carries the GRUB name whichever reader fills it.
    entries.append(hooks.kernelpath, hooks.initrdpath,
                   QStringLiteral("Untitled Entry Grub %1").arg(0), QString());
}

void bootcfg::menuslots::openslotifkernel()
{
    if (!haskernel)
        return;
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
    entries.append(included);
}

namespace bootcfg {

bool includebudget::take()
{
    if (reads >= maxincludereads)
        return false;
    ++reads;
    return true;
}

budgetscope::budgetscope(includebudget &scanbudget) : budget(scanbudget)
{
    if (budget.depth++ == 0)
        budget.reads = 0;
}

budgetscope::~budgetscope()
{
    --budget.depth;
}

void forincludecandidates(const QString &name, const QStringList &filelist,
                          const QStringList &visited, includebudget &budget,
                          const std::function<bool(const QString &, const QStringList &)> &read)
{
    for (const QString &member : includecandidates(name, filelist)) {
        if (visited.contains(member))
            continue;
        if (!budget.take() || read(member, visited + QStringList{member}))
            return;
    }
}

QString firsttoken(const QString &text)
{
    static const QRegularExpression blanks = cfgregex(QStringLiteral("\\s{1,}"));
    const QStringList pieces = text.split(blanks);
    for (const QString &piece : pieces) {
        if (!piece.isEmpty())
            return piece;
    }
    return QString();
}

namespace {

// The line without its (first) match of an anchored keyword pattern, trimmed.
QString afterkeyword(const QString &line, const QRegularExpression &keyword)
{
    return QString(line).remove(keyword).trimmed();
}

} // namespace

menuentrylists readsyslinuxmenu(const QStringList &lines, const menureaderhooks &hooks)
{
    static const QRegularExpression menulabel = cfgregex(QStringLiteral("^menu label\\s{1,}\\S{1,}"), CaseInsensitive);
    static const QRegularExpression menulabelkeyword = cfgregex(QStringLiteral("^menu label"), CaseInsensitive);
    static const QRegularExpression append = cfgregex(QStringLiteral("^append\\s{1,}\\S{1,}"), CaseInsensitive);
    static const QRegularExpression appendkeyword = cfgregex(QStringLiteral("^append"), CaseInsensitive);
    static const QRegularExpression initrdoption = cfgregex(QStringLiteral("initrd=\\S{0,}"), CaseInsensitive);
    static const QRegularExpression uptoinitrd = cfgregex(QStringLiteral(".{0,}initrd="), CaseInsensitive);
    static const QRegularExpression label = cfgregex(QStringLiteral("^label\\s{1,}\\S{1,}"), CaseInsensitive);
    static const QRegularExpression labelkeyword = cfgregex(QStringLiteral("^label"), CaseInsensitive);
    static const QRegularExpression kernel = cfgregex(QStringLiteral("^kernel\\s{1,}\\S{1,}"), CaseInsensitive);
    static const QRegularExpression kernelkeyword = cfgregex(QStringLiteral("^kernel"), CaseInsensitive);
    static const QRegularExpression initrd = cfgregex(QStringLiteral("^initrd\\s{1,}\\S{1,}"), CaseInsensitive);
    static const QRegularExpression initrdkeyword = cfgregex(QStringLiteral("^initrd"), CaseInsensitive);

    menuslots menu(hooks, QStringLiteral("Untitled Entry Syslinux %1"));
    for (const QString &line : lines) {
        const QString includename = hooks.include ? syslinuxincludename(line) : QString();
        if (!includename.isEmpty()) {
            menu.appendincluded(hooks.include(includename));
        } else if (menulabel.match(line).hasMatch()) {
            // Unlike "label", "menu label" leaves the kernel flag alone.
            menu.settitle(afterkeyword(line, menulabelkeyword));
        } else if (append.match(line).hasMatch()) {
            QString options = afterkeyword(line, appendkeyword);
            if (initrdoption.match(options).hasMatch()) {
                menu.setinitrd(firsttoken(QString(options).remove(uptoinitrd)));
                options.remove(initrdoption);
            }
            menu.setparams(hooks.adapt(options));
        } else if (label.match(line).hasMatch()) {
            menu.openslotifkernel();
            menu.settitle(afterkeyword(line, labelkeyword));
            menu.clearkernelflag();
        } else if (kernel.match(line).hasMatch()) {
            menu.openslotifkernel();
            menu.setkernel(firsttoken(afterkeyword(line, kernelkeyword)));
        } else if (initrd.match(line).hasMatch()) {
            if (menu.initrd() == hooks.initrdpath)
                menu.setinitrd(firsttoken(afterkeyword(line, initrdkeyword)));
        }
    }
    return menu.entries;
}

menuentrylists readgrubmenu(const QStringList &lines, const menureaderhooks &hooks)
{
    static const QRegularExpression title = cfgregex(QStringLiteral("^title\\s{1,}\\S{1,}"), CaseInsensitive);
    static const QRegularExpression titleword = cfgregex(QStringLiteral("title"), CaseInsensitive);
    static const QRegularExpression initrd = cfgregex(QStringLiteral("^initrd\\s{1,}\\S{1,}"), CaseInsensitive);
    static const QRegularExpression initrdkeyword = cfgregex(QStringLiteral("^initrd"), CaseInsensitive);
    static const QRegularExpression kernel = cfgregex(QStringLiteral("^kernel\\s{1,}\\S{1,}"), CaseInsensitive);
    static const QRegularExpression kernelwithoptions =
        cfgregex(QStringLiteral("^kernel\\s{1,}\\S{1,}\\s{1,}\\S{1,}"), CaseInsensitive);
    static const QRegularExpression kernelandpath = cfgregex(QStringLiteral("^kernel\\s{1,}\\S{1,}\\s{1,}"), CaseInsensitive);
    static const QRegularExpression kernelkeyword = cfgregex(QStringLiteral("^kernel"), CaseInsensitive);

    menuslots menu(hooks, QStringLiteral("Untitled Entry Grub %1"));
    for (const QString &line : lines) {
        if (title.match(line).hasMatch()) {
            menu.openslotifkernel();
            menu.settitle(QString(line).remove(titleword).trimmed());
            menu.clearkernelflag();
        } else if (initrd.match(line).hasMatch()) {
            menu.setinitrd(firsttoken(afterkeyword(line, initrdkeyword)));
        } else if (kernel.match(line).hasMatch()) {
            menu.openslotifkernel();
            if (kernelwithoptions.match(line).hasMatch())
                menu.setparams(hooks.adapt(QString(line).remove(kernelandpath)));
            menu.setkernel(firsttoken(afterkeyword(line, kernelkeyword)));
        }
    }
    return menu.entries;
}

} // namespace bootcfg

bootcfg::menureaderhooks Drovalinte::menudefaults()
{
    bootcfg::menureaderhooks hooks;
    hooks.kernelpath = kernelpath;
    hooks.initrdpath = initrdpath;
    hooks.adapt = [this](const QString &options) { return adaptkerneloptions(options); };
    return hooks;
}

menuentrylists Drovalinte::parsesyslinuxcfg(const QString &cfgpath, const QString &archivepath,
                                            const QStringList &filelist, const QStringList &visited)
{
    bootcfg::budgetscope scope(cfgincludebudget);
    bootcfg::menureaderhooks hooks = menudefaults();
    if (!filelist.isEmpty()) {
        hooks.include = [&](const QString &name) {
            return syslinuxinclude(name, archivepath, filelist, visited);
        };
    }
    return bootcfg::readsyslinuxmenu(bootcfg::readcfgfile(cfgpath), hooks);
}

menuentrylists Drovalinte::syslinuxinclude(const QString &name, const QString &archivepath,
                                           const QStringList &filelist, const QStringList &visited)
{
    // The first member not yet on the chain decides, even when it holds no
    // entry of its own: its untouched slot 0 comes along.
    return followmenuinclude(name, archivepath, filelist, visited, false,
                             [&](const QString &copy, const QStringList &chain) {
                                 return parsesyslinuxcfg(copy, archivepath, filelist, chain);
                             });
}

menuentrylists Drovalinte::followmenuinclude(
    const QString &name, const QString &archivepath, const QStringList &filelist, const QStringList &visited,
    bool firstdecides, const std::function<menuentrylists(const QString &, const QStringList &)> &read)
{
    bootcfg::budgetscope scope(cfgincludebudget);
    menuentrylists entries;
    bootcfg::forincludecandidates(
        name, filelist, visited, cfgincludebudget, [&](const QString &member, const QStringList &chain) {
            readextractedcfg(member, archivepath, QStringLiteral("cfg"),
                             [&](const QString &copy) { entries = read(copy, chain); });
            return firstdecides || !entries.isEmpty();
        });
    return entries;
}

menuentrylists Drovalinte::parsegrubmenu(const QString &cfgpath)
{
    return bootcfg::readgrubmenu(bootcfg::readcfgfile(cfgpath), menudefaults());
}

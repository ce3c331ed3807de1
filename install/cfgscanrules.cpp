// The boot-configuration scan of an image: its kernel options, the SaLT
// test, and the merged menu entries of all its configuration files, read
// through a membertext function.
#include "install/cfgscan.h"

#include "install/kernelinitrd.h"

#include <QSet>

#include <utility>

namespace bootcfg {

// Searches a listing for known configuration names, hands each match to the reader of its kind and
// merges what comes back. A chain method gives its reader a callback for includes, which leads
// through includedoptions or includedmenu back into the same chain method with the new member
// added to visited. The include budget, the GRUB variables and the target naming are shared by
// these calls, so the order in which files are read matters. kerneloptions and menuentries reset
// the budget once and then use the chain methods directly.
const QStringList grublegacynames = {QStringLiteral("menu.lst"), QStringLiteral("grub.conf")};

// Order is priority here, as the first name whose file yields options ends the search. "grubenv"
// stands before "grub.cfg" so that its variables are loaded when that file is read, and the broad
// ".cfg" comes last so that it cannot get ahead of the specific names.
const QStringList optionscannames = {
    QStringLiteral("syslinux.cfg"), QStringLiteral("isolinux.cfg"), QStringLiteral("extlinux.cfg"),
    QStringLiteral("pxelinux.cfg"), QStringLiteral("grubenv"),      QStringLiteral("menu_en.cfg"),
    QStringLiteral("en.cfg"),       QStringLiteral("extlinux.conf"), QStringLiteral("grub.cfg"),
    QStringLiteral(".cfg"),
};

// Without the catch-all ".cfg", a file with another name adds entries only when an include leads
// to it. "grubenv" must stay ahead of "grub.cfg" here too.
const QStringList entryscannames = {
    QStringLiteral("syslinux.cfg"), QStringLiteral("isolinux.cfg"), QStringLiteral("extlinux.cfg"),
    QStringLiteral("pxelinux.cfg"), QStringLiteral("grubenv"),      QStringLiteral("extlinux.conf"),
    QStringLiteral("grub.cfg"),
};

QStringList cfgmatches(const QString &name, const QStringList &listing)
{
    QStringList matches;
    for (const QString &path : listing) {
        // The name may stand anywhere in the path, so "pxelinux.cfg" also finds
        // "pxelinux.cfg/default".
        if (path.contains(name, Qt::CaseInsensitive))
            matches.append(path);
    }
    return matches;
}

cfgkind kindofcfg(const QString &path)
{
    // This test must come first, since "grubenv" also contains "grub". The whole path counts,
    // directories included: "boot/grub/en.cfg" goes to the GRUB 2 reader because of its directory.
    if (path.contains(QLatin1String("grubenv")))
        return cfgkind::environmentblock;
    if (path.contains(QLatin1String("grub")))
        return cfgkind::grub2;
    return cfgkind::syslinux;
}

bool issaltlisting(const QStringList &listing)
{
    return !cfgmatches(kernelinitrd::saltkernel, listing).isEmpty()
        && !cfgmatches(QStringLiteral("boot/grub/salt.env"), listing).isEmpty();
}

namespace {

// All four conditions must hold, so an entry that uses the default kernel but has a title or
// parameters of its own is kept.
bool untouchedslot(const menuentrylists &entries, int i, const QString &kernelpath,
                   const QString &initrdpath)
{
    return entries.kernels.at(i) == kernelpath && entries.initrds.at(i) == initrdpath
        && entries.titles.at(i).contains(QLatin1String("Untitled Entry"))
        && entries.params.at(i).isEmpty();
}

QString resolved(const QString &menupath, const QString &fallback,
                 const std::function<QString(const QString &)> &locate)
{
    // An empty menu path takes the default without a lookup; a path that locate cannot find takes
    // it as well.
    if (menupath.isEmpty())
        return fallback;
    const QString member = locate(menupath);
    return member.isEmpty() ? fallback : member;
}

} // namespace

menuentrylists mergeentries(const menuentrylists &collected, const QString &kernelpath,
                            const QString &initrdpath,
                            const std::function<QString(const QString &)> &locate)
{
    menuentrylists merged;
    QSet<QString> titles;
    for (int i = 0; i < collected.size(); ++i) {
        const QString &title = collected.titles.at(i);
        // The slot is tested with its paths as the reader left them, because after resolving they
        // might no longer equal the defaults. Titles A, B, A give two entries, and the second A is
        // lost with its kernel and parameters.
        if (titles.contains(title) || untouchedslot(collected, i, kernelpath, initrdpath))
            continue;
        titles.insert(title);
        merged.append(resolved(collected.kernels.at(i), kernelpath, locate),
                      resolved(collected.initrds.at(i), initrdpath, locate), title,
                      collected.params.at(i));
    }
    return merged;
}

QString withouttopdir(const QString &path, const QString &topdirname)
{
    // Only a whole component goes: "/image-1.0x/..." and the default
    // "/vlninit" keep their names whatever the top directory is called.
    const QString prefix = topdirname + QLatin1Char('/');
    QString stripped = path;
    // The slash after the directory is kept: with "image-1.0", nine characters are cut from
    // "image-1.0/boot/vmlinuz", giving "/boot/vmlinuz". The branch below cuts ten from
    // "/image-1.0/boot/vmlinuz" for the same result.
    if (stripped.startsWith(prefix))
        stripped = stripped.mid(topdirname.size());
    if (stripped.startsWith(QLatin1Char('/') + prefix))
        stripped = stripped.mid(topdirname.size() + 1);
    return stripped;
}

QStringList scanmembers(const QStringList &listing)
{
    QStringList names = grublegacynames + optionscannames + entryscannames;
    names.removeDuplicates();
    QStringList members;
    for (const QString &path : listing) {
        for (const QString &name : std::as_const(names)) {
            if (path.contains(name, Qt::CaseInsensitive)) {
                members << path;
                // One matching name is enough; going on would add "menu_en.cfg" again for "en.cfg"
                // and for ".cfg".
                break;
            }
        }
    }
    members.removeDuplicates();
    return members;
}

// vars and naming are held as references, so the caller's objects must outlive the scanner.
cfgscanner::cfgscanner(const QStringList &members, membertext membertexts, grubvariables &variables,
                       targetnaming &target, const QString &defaultkernel, const QString &defaultinitrd)
    : listing(members), text(std::move(membertexts)), vars(variables), naming(target), kernelpath(defaultkernel),
      initrdpath(defaultinitrd)
{
}

QStringList cfgscanner::lines(const QString &member) const
{
    // A member that cannot be read has the text "", which becomes one blank line, so the readers
    // need no error path.
    return preparecfglines(text(member));
}

QString cfgscanner::adapt(const QString &options)
{
    return adaptkerneloptions(options, naming);
}

menureaderhooks cfgscanner::hooks(std::function<menuentrylists(const QString &)> include)
{
    menureaderhooks hooks;
    hooks.kernelpath = kernelpath;
    hooks.initrdpath = initrdpath;
    hooks.adapt = [this](const QString &options) { return adapt(options); };
    // With no listing the hook stays an empty function, which is how a reader can tell that
    // includes are not to be followed.
    if (!listing.isEmpty())
        hooks.include = std::move(include);
    return hooks;
}

QString cfgscanner::includedoptions(const QString &name, const QStringList &visited, optionsreader read)
{
    for (const QString &member : includecandidates(name, listing)) {
        // visited holds only the chain that led here, not all files read. If a.cfg includes b.cfg
        // and b.cfg includes a.cfg, the second a.cfg is skipped and costs no budget, yet two
        // separate branches may both read the same file.
        if (visited.contains(member))
            continue;
        if (!budget.take())
            break;
        // The longer chain is a new list, so the next candidate in this loop starts again from the
        // unchanged visited.
        const QString options = (this->*read)(member, visited + QStringList{member}).trimmed();
        if (!options.isEmpty())
            return options;
    }
    return QString();
}

menuentrylists cfgscanner::includedmenu(const QString &name, const QStringList &visited, bool firstdecides,
                                        menureader read)
{
    menuentrylists entries;
    for (const QString &member : includecandidates(name, listing)) {
        if (visited.contains(member))
            continue;
        if (!budget.take())
            break;
        // Each round replaces the entries of the one before, so candidates are alternatives and
        // their menus are not joined.
        entries = (this->*read)(member, visited + QStringList{member});
        if (firstdecides || !entries.isEmpty())
            break;
    }
    return entries;
}

QString cfgscanner::syslinuxchain(const QString &member, const QStringList &visited)
{
    std::function<QString(const QString &)> include;
    if (!listing.isEmpty()) {
        // The callback refers to visited of this call, so it is valid only while syslinuxoptions
        // runs and must not be stored.
        include = [&](const QString &name) { return includedoptions(name, visited, &cfgscanner::syslinuxchain); };
    }
    return syslinuxoptions(lines(member), [this](const QString &options) { return adapt(options); }, include);
}

// Works like syslinuxchain, but vars goes along as well, so the main file and its includes work on
// one set of GRUB variables.
QString cfgscanner::grub2optionschain(const QString &member, const QStringList &visited)
{
    std::function<QString(const QString &)> include;
    if (!listing.isEmpty()) {
        include = [&](const QString &name) {
            return includedoptions(name, visited, &cfgscanner::grub2optionschain);
        };
    }
    return grub2options(lines(member), vars, [this](const QString &options) { return adapt(options); }, include);
}

menuentrylists cfgscanner::syslinuxmenuchain(const QString &member, const QStringList &visited)
{
    // The first member not yet on the chain decides, even when it holds no
    // entry of its own: its untouched slot 0 comes along.
    return readsyslinuxmenu(lines(member), hooks([&](const QString &name) {
                                return includedmenu(name, visited, false, &cfgscanner::syslinuxmenuchain);
                            }));
}

menuentrylists cfgscanner::grub2menuchain(const QString &member, const QStringList &visited)
{
    // Only the first candidate off the chain is read, whatever it holds.
    return readgrub2menu(lines(member), vars, hooks([&](const QString &name) {
                             return includedmenu(name, visited, true, &cfgscanner::grub2menuchain);
                         }));
}

QString cfgscanner::grubkerneloptions(const QString &member)
{
    // Legacy menus get no include callback, so this leaves the budget alone and can run in the
    // middle of a scan.
    return grublegacyoptions(lines(member), [this](const QString &options) { return adapt(options); });
}

QString cfgscanner::syslinuxappendopts(const QString &member)
{
    // A fresh budget is right only for a call from outside. kerneloptions calls syslinuxchain
    // instead, as a reset here would allow 256 more reads for each file of the scan.
    budget = includebudget();
    // The chain starts with the member itself, so a file that includes itself is not read again.
    return syslinuxchain(member, {member});
}

QString cfgscanner::getgrub2kernelopts(const QString &member)
{
    budget = includebudget();
    return grub2optionschain(member, {member});
}

menuentrylists cfgscanner::parsegrubmenu(const QString &member)
{
    // The empty function means that no include is followed, even when there is a listing.
    return readgrubmenu(lines(member), hooks({}));
}

menuentrylists cfgscanner::parsesyslinuxcfg(const QString &member)
{
    budget = includebudget();
    return syslinuxmenuchain(member, {member});
}

menuentrylists cfgscanner::parsegrub2cfg(const QString &member)
{
    budget = includebudget();
    return grub2menuchain(member, {member});
}

void cfgscanner::loadgrubvars(const QString &member)
{
    // Each line is expanded before its assignment is taken, so it can use variables set by the
    // lines above it.
    for (const QString &line : lines(member))
        takegrubassignment(expandgrubvars(line, vars), vars, true);
}

QString cfgscanner::kerneloptions()
{
    budget = includebudget();
    // Tested before any member is read, so for such an image the text function is not called.
    if (issaltlisting(listing))
        return kernelinitrd::saltmarker;

    // Reads each match of each name in turn until read answers options.
    const auto firstoptions = [&](const QStringList &names, const std::function<QString(const QString &)> &read) {
        for (const QString &name : names) {
            for (const QString &match : cfgmatches(name, listing)) {
                const QString options = read(match).trimmed();
                if (!options.isEmpty())
                    return options;
            }
        }
        return QString();
    };

    // These options are only the fallback: the second search runs in any case, and what it finds
    // wins.
    const QString legacyoptions =
        firstoptions(grublegacynames, [&](const QString &match) { return grubkerneloptions(match); });
    const QString otheroptions = firstoptions(optionscannames, [&](const QString &match) {
        switch (kindofcfg(match)) {
        case cfgkind::environmentblock:
            loadgrubvars(match);
            // An environment block only fills vars; the empty answer makes firstoptions go on to
            // the next match.
            return QString();
        case cfgkind::grub2:
            return grub2optionschain(match, {match});
        case cfgkind::syslinux:
            break;
        }
        return syslinuxchain(match, {match});
    });
    return otheroptions.isEmpty() ? legacyoptions : otheroptions;
}

menuentrylists cfgscanner::menuentries(const QString &topdir)
{
    budget = includebudget();
    menuentrylists collected;
    // Legacy menus are collected first, so on equal titles their entry survives the merge, whereas
    // in kerneloptions the legacy result gives way to the others.
    for (const QString &name : grublegacynames) {
        for (const QString &match : cfgmatches(name, listing))
            collected.append(parsegrubmenu(match));
    }
    for (const QString &name : entryscannames) {
        for (const QString &match : cfgmatches(name, listing)) {
            switch (kindofcfg(match)) {
            case cfgkind::environmentblock:
                // Adds no entries; the variables serve the GRUB 2 files read after it.
                loadgrubvars(match);
                break;
            case cfgkind::grub2:
                collected.append(grub2menuchain(match, {match}));
                break;
            case cfgkind::syslinux:
                collected.append(syslinuxmenuchain(match, {match}));
                break;
            }
        }
    }

    menuentrylists entries = mergeentries(collected, kernelpath, initrdpath, [&](const QString &menupath) {
        return kernelinitrd::locatefilepath(menupath, listing);
    });
    // This has to follow the merge, because the paths are looked up in a listing that still has
    // the top directory. A kernel found as "image-1.0/boot/vmlinuz" leaves as "/boot/vmlinuz".
    if (!topdir.isEmpty()) {
        for (QString &initrd : entries.initrds)
            initrd = withouttopdir(initrd, topdir);
        for (QString &kernel : entries.kernels)
            kernel = withouttopdir(kernel, topdir);
    }
    return entries;
}

} // namespace bootcfg

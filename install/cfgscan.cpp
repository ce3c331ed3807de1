// The boot-configuration scan of an image: its kernel options, the SaLT
// test, and the merged menu entries of all its configuration files.
#include "install/cfgscan.h"

#include "app/drovalinte.h"
#include "app/fileroutines.h"
#include "install/grub2.h"
#include "install/kernelinitrd.h"
#include "install/kernelopts.h"

#include <QSet>

namespace bootcfg {

const QStringList grublegacynames = {QStringLiteral("menu.lst"), QStringLiteral("grub.conf")};

const QStringList optionscannames = {
    QStringLiteral("syslinux.cfg"), QStringLiteral("isolinux.cfg"), QStringLiteral("extlinux.cfg"),
    QStringLiteral("pxelinux.cfg"), QStringLiteral("grubenv"),      QStringLiteral("menu_en.cfg"),
    QStringLiteral("en.cfg"),       QStringLiteral("extlinux.conf"), QStringLiteral("grub.cfg"),
    QStringLiteral(".cfg"),
};

const QStringList entryscannames = {
    QStringLiteral("syslinux.cfg"), QStringLiteral("isolinux.cfg"), QStringLiteral("extlinux.cfg"),
    QStringLiteral("pxelinux.cfg"), QStringLiteral("grubenv"),      QStringLiteral("extlinux.conf"),
    QStringLiteral("grub.cfg"),
};

QStringList cfgmatches(const QString &name, const QStringList &listing)
{
    QStringList matches;
    for (const QString &path : listing) {
        if (path.contains(name, Qt::CaseInsensitive))
            matches.append(path);
    }
    return matches;
}

cfgkind kindofcfg(const QString &path)
{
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
    if (stripped.startsWith(prefix))
        stripped = stripped.mid(topdirname.size());
    if (stripped.startsWith(QLatin1Char('/') + prefix))
        stripped = stripped.mid(topdirname.size() + 1);
    return stripped;
}

} // namespace bootcfg

void Drovalinte::readextractedcfg(const QString &member, const QString &archivepath,
                                  const QString &extension,
                                  const std::function<void(const QString &)> &read)
{
    randtmpfile copy(tempdir, extension);
    extractone(member, copy.fileName(), archivepath);
    read(copy.fileName());
    deletefileobj(copy);
}

QString Drovalinte::getcfgkernelopts(const QString &archivepath, const QStringList &filelist)
{
    bootcfg::budgetscope scope(cfgincludebudget);
    pdesc1->setText(tr("Extracting bootloader configuration"));
    if (bootcfg::issaltlisting(filelist))
        return kernelinitrd::saltmarker;

    // Reads each match of each name in turn until read answers options.
    const auto firstoptions = [&](const QStringList &names, const QString &extension,
                                  const std::function<QString(const QString &, const QString &)> &read) {
        QString options;
        for (const QString &name : names) {
            for (const QString &match : bootcfg::cfgmatches(name, filelist)) {
                readextractedcfg(match, archivepath, extension,
                                 [&](const QString &copy) { options = read(match, copy).trimmed(); });
                if (!options.isEmpty())
                    return options;
            }
        }
        return options;
    };

    const QString legacyoptions = firstoptions(
        bootcfg::grublegacynames, QStringLiteral("lst"),
        [&](const QString &, const QString &copy) { return grubkerneloptions(copy); });
    const QString otheroptions = firstoptions(
        bootcfg::optionscannames, QStringLiteral("cfg"), [&](const QString &match, const QString &copy) {
            switch (bootcfg::kindofcfg(match)) {
            case bootcfg::cfgkind::environmentblock:
                loadgrubvars(copy);
                return QString();
            case bootcfg::cfgkind::grub2:
                return getgrub2kernelopts(copy, archivepath, filelist, {match});
            case bootcfg::cfgkind::syslinux:
                break;
            }
            return syslinuxappendopts(copy, archivepath, filelist, {match});
        });
    return otheroptions.isEmpty() ? legacyoptions : otheroptions;
}

menuentrylists Drovalinte::extractcfgentries(const QString &archivepath, const QStringList &filelist)
{
    bootcfg::budgetscope scope(cfgincludebudget);
    pdesc1->setText(tr("Extracting bootloader configuration"));

    menuentrylists collected;
    for (const QString &name : bootcfg::grublegacynames) {
        for (const QString &match : bootcfg::cfgmatches(name, filelist)) {
            readextractedcfg(match, archivepath, QStringLiteral("lst"),
                             [&](const QString &copy) { collected.append(parsegrubmenu(copy)); });
        }
    }
    for (const QString &name : bootcfg::entryscannames) {
        for (const QString &match : bootcfg::cfgmatches(name, filelist)) {
            readextractedcfg(match, archivepath, QStringLiteral("cfg"), [&](const QString &copy) {
                switch (bootcfg::kindofcfg(match)) {
                case bootcfg::cfgkind::environmentblock:
                    loadgrubvars(copy);
                    break;
                case bootcfg::cfgkind::grub2:
                    collected.append(parsegrub2cfg(copy, archivepath, filelist, {match}));
                    break;
                case bootcfg::cfgkind::syslinux:
                    collected.append(parsesyslinuxcfg(copy, archivepath, filelist, {match}));
                    break;
                }
            });
        }
    }

    menuentrylists entries = bootcfg::mergeentries(
        collected, kernelpath, initrdpath,
        [&](const QString &menupath) { return kernelinitrd::locatefilepath(menupath, filelist); });
    // The image's files are written without a redundant top directory, so
    // the paths of its kernels and initrds lose it too.
    if (redundanttopdir && !topdirname.isEmpty()) {
        for (QString &initrd : entries.initrds)
            initrd = bootcfg::withouttopdir(initrd, topdirname);
        for (QString &kernel : entries.kernels)
            kernel = bootcfg::withouttopdir(kernel, topdirname);
    }
    return entries;
}

QString Drovalinte::getgrub2kernelopts(const QString &cfgpath, const QString &archivepath,
                                       const QStringList &filelist, const QStringList &visited)
{
    bootcfg::budgetscope scope(cfgincludebudget);
    std::function<QString(const QString &)> include;
    if (!filelist.isEmpty()) {
        include = [&](const QString &name) {
            return searchgrub2includeopts(name, archivepath, filelist, visited);
        };
    }
    return bootcfg::grub2options(bootcfg::readcfgfile(cfgpath), grubvars,
                                 [this](const QString &options) { return adaptkerneloptions(options); },
                                 include);
}

QString Drovalinte::searchgrub2includeopts(const QString &name, const QString &archivepath,
                                           const QStringList &filelist, const QStringList &visited)
{
    return firstincludeoptions(name, archivepath, filelist, visited,
                               [&](const QString &copy, const QStringList &chain) {
                                   return getgrub2kernelopts(copy, archivepath, filelist, chain);
                               });
}

// The boot-configuration scan of an image: its kernel options, the SaLT
// test, and the merged menu entries of all its configuration files.
#include "install/cfgscan.h"

#include "app/drovalinte.h"
#include "app/fileroutines.h"
#include "install/grub2.h"
#include "install/kernelinitrd.h"
#include "install/kernelopts.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <sys/stat.h>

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

QStringList scanmembers(const QStringList &listing)
{
    QStringList names = grublegacynames + optionscannames + entryscannames;
    names.removeDuplicates();
    QStringList members;
    for (const QString &path : listing) {
        for (const QString &name : std::as_const(names)) {
            if (path.contains(name, Qt::CaseInsensitive)) {
                members << path;
                break;
            }
        }
    }
    members.removeDuplicates();
    return members;
}

cfgbatchscope::cfgbatchscope(cfgbatch &b, const QString &image, const QStringList &listing)
    : batch(b)
{
    if (batch.depth++ > 0)
        return;
    batch.image = image;
    batch.listing = listing;
}

cfgbatchscope::~cfgbatchscope()
{
    if (--batch.depth == 0)
        batch = cfgbatch();
}

} // namespace bootcfg

namespace {

bool isregularfile(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

void Drovalinte::takeoutcfgbatch()
{
    bootcfg::cfgbatch &batch = cfgfiles;
    batch.taken = true;
    // The members extractone would take, and none that others lie below (an
    // image's link would take them along).
    const QSet<QString> holders = archive::membersholdingothers(batch.listing);
    QStringList members;
    for (const QString &member : bootcfg::scanmembers(batch.listing)) {
        if (archive::isextractablemember(member) && !holders.contains(placement::normalisedname(member))
            && !(installtype != installkind::usb && archive::isrefusedonharddisk(member)))
            members << member;
    }
    if (members.isEmpty())
        return;
    batch.dir = std::make_shared<QTemporaryDir>(placement::joined(tempdir, QStringLiteral("vlcfgXXXXXX")));
    if (!batch.dir->isValid())
        return;
    const QString dir = batch.dir->path();
    for (const QStringList &names : archive::splitbatches(members, archive::batchargumentbytes)) {
        const external::toolresult run = runbatch(batch.image, dir, names, {});
        const bool succeeded = run.succeeded() && archive::extractionsucceeded(run.output);
        for (const QString &name : names) {
            const QString produced = placement::joined(dir, name);
            if (succeeded && isregularfile(produced))
                batch.files.insert(name);
            else if (!succeeded)
                QFile::remove(produced); // what a failed run left is no copy to read
        }
    }
    lowspacecheck(dir);
}

void Drovalinte::readextractedcfg(const QString &member, const QString &archivepath,
                                  const QString &extension,
                                  const std::function<void(const QString &)> &read)
{
    if (cfgfiles.depth > 0 && cfgfiles.image == archivepath) {
        if (!cfgfiles.taken)
            takeoutcfgbatch();
        if (cfgfiles.files.contains(member)) {
            read(placement::joined(cfgfiles.dir->path(), member));
            return;
        }
    }
    randtmpfile copy(tempdir, extension);
    extractone(member, copy.fileName(), archivepath);
    read(copy.fileName());
    deletefileobj(copy);
}

QString Drovalinte::getcfgkernelopts(const QString &archivepath, const QStringList &filelist)
{
    bootcfg::budgetscope scope(cfgincludebudget);
    const bootcfg::cfgbatchscope together(cfgfiles, archivepath, filelist);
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
    const bootcfg::cfgbatchscope together(cfgfiles, archivepath, filelist);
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

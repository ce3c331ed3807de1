// The window's reading of boot configurations: an image's configuration
// files taken out with 7-Zip for the scanner, the two scans with what the
// run knows of the target, and the options of a file a person chose.
#include "install/cfgscan.h"

#include "app/drovalinte.h"
#include "app/external.h"
#include "app/fileroutines.h"
#include "install/archive.h"
#include "install/drives.h"
#include "install/placement.h"

#include <QFile>
#include <QSet>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <memory>

#include <sys/stat.h>

namespace {

// The text of a configuration file on disk, read in the locale's encoding,
// at most maxcfgfilebytes of it; "" when it cannot be opened.
QString readcfgtext(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    QStringDecoder decode(QStringConverter::System);
    return decode(file.read(bootcfg::maxcfgfilebytes));
}

bool isregularfile(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

// The configuration files of one image as a line source took them out.
struct cfgcopies
{
    bool taken = false;
    std::unique_ptr<QTemporaryDir> dir;
    QSet<QString> files; // members taken out, as regular files in dir
};

} // namespace

QSet<QString> Drovalinte::takeoutcfgfiles(const QString &imagepath, const QStringList &listing, const QString &dir)
{
    // The members extractone would take, and none that others lie below (an
    // image's link would take them along).
    const QSet<QString> holders = archive::membersholdingothers(listing);
    QStringList members;
    for (const QString &member : bootcfg::scanmembers(listing)) {
        if (archive::isextractablemember(member) && !holders.contains(placement::normalisedname(member))
            && !(installtype != installkind::usb && archive::isrefusedonharddisk(member)))
            members << member;
    }
    QSet<QString> files;
    if (members.isEmpty())
        return files;
    for (const QStringList &names : archive::splitbatches(members, archive::batchargumentbytes)) {
        const external::toolresult run = runbatch(imagepath, dir, names, {});
        const bool succeeded = run.succeeded() && archive::extractionsucceeded(run.output);
        for (const QString &name : names) {
            const QString produced = placement::joined(dir, name);
            if (succeeded && isregularfile(produced))
                files.insert(name);
            else if (!succeeded)
                QFile::remove(produced); // what a failed run left is no copy to read
        }
    }
    lowspacecheck(dir);
    return files;
}

bootcfg::membertext Drovalinte::imagecfgtexts(const QString &imagepath, const QStringList &listing)
{
    const auto copies = std::make_shared<cfgcopies>();
    return [this, imagepath, listing, copies](const QString &member) {
        if (!copies->taken) {
            copies->taken = true;
            copies->dir = std::make_unique<QTemporaryDir>(placement::joined(tempdir, QStringLiteral("vlcfgXXXXXX")));
            if (copies->dir->isValid())
                copies->files = takeoutcfgfiles(imagepath, listing, copies->dir->path());
        }
        if (copies->files.contains(member))
            return readcfgtext(placement::joined(copies->dir->path(), member));
        // An include outside the scan's names, or a member its run did not
        // bring: the one-at-a-time way, with what extractone asks.
        randtmpfile copy(tempdir, QStringLiteral("cfg"));
        extractone(member, copy.fileName(), imagepath);
        const QString text = readcfgtext(copy.fileName());
        deletefileobj(copy);
        return text;
    };
}

bootcfg::targetnaming Drovalinte::targetnaming()
{
    bootcfg::targetnaming naming{installtype == installkind::usb, QString(), volumelabel, rootidentifier,
                                 wantedlabel};
    // The device's own label counts only while the run knows none.
    if (volumelabel.isEmpty() || volumelabel == drives::nolabel)
        naming.devicelabel = readdevlabel(imagepartition);
    return naming;
}

void Drovalinte::takenaming(const bootcfg::targetnaming &naming)
{
    volumelabel = naming.volumelabel;
    rootidentifier = naming.rootidentifier;
    wantedlabel = naming.wantedlabel;
}

namespace {

// What read answers of a scanner over the members, with the window's GRUB
// variables, defaults and naming of the target; the window takes back what
// reading learnt of the target.
template <typename Read>
auto scanned(Drovalinte &window, const QStringList &listing, const bootcfg::membertext &texts, Read read)
{
    bootcfg::targetnaming naming = window.targetnaming();
    bootcfg::cfgscanner scanner(listing, texts, window.grubvars, naming, window.kernelpath, window.initrdpath);
    const auto answer = read(scanner);
    window.takenaming(naming);
    return answer;
}

} // namespace

QString Drovalinte::getcfgkernelopts(const QString &archivepath, const QStringList &filelist)
{
    return getcfgkernelopts(filelist, imagecfgtexts(archivepath, filelist));
}

QString Drovalinte::getcfgkernelopts(const QStringList &filelist, const bootcfg::membertext &texts)
{
    pdesc1->setText(tr("Extracting bootloader configuration"));
    return scanned(*this, filelist, texts, [](bootcfg::cfgscanner &scanner) { return scanner.kerneloptions(); });
}

menuentrylists Drovalinte::extractcfgentries(const QString &archivepath, const QStringList &filelist)
{
    return extractcfgentries(filelist, imagecfgtexts(archivepath, filelist));
}

menuentrylists Drovalinte::extractcfgentries(const QStringList &filelist, const bootcfg::membertext &texts)
{
    pdesc1->setText(tr("Extracting bootloader configuration"));
    // The image's files are written without a redundant top directory, so
    // the paths of its kernels and initrds lose it too.
    const QString topdir = redundanttopdir ? topdirname : QString();
    return scanned(*this, filelist, texts,
                   [&](bootcfg::cfgscanner &scanner) { return scanner.menuentries(topdir); });
}

QString Drovalinte::cfgfilekerneloptions(const QString &cfgpath)
{
    // A file on disk, without a listing: no includes are followed.
    return scanned(*this, {}, readcfgtext, [&](bootcfg::cfgscanner &file) {
        const QString options = file.syslinuxappendopts(cfgpath);
        return options.isEmpty() ? file.grubkerneloptions(cfgpath) : options;
    });
}

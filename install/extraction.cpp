// The ISO and rescue extraction steps: the window's members (the rules are
// in extractionrules.cpp).
#include "install/extraction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include <fcntl.h>

#include "app/drivework.h"
#include "app/drovalinte.h"
#include "app/fileroutines.h"
#include "install/archive.h"
#include "install/cfgscan.h"
#include "install/kernelinitrd.h"
#include "install/menureaders.h"
#include "install/placement.h"

// Runs again for an image unwrapped from another and for a rescue image handed on by extractiso.
// The marker test keeps the step from being switched twice, while the progress bar goes back to
// zero each time.
void Drovalinte::markextractionstep()
{
    if (!sdesc2->text().contains(currentmarker)) {
        markstepdone(sdesc1);
        makestepcurrent(sdesc2);
    }
    tprogress->setValue(0);
}

void Drovalinte::writelistfile(const QString &name, const QStringList &lines)
{
    QFile file(QDir::toNativeSeparators(targetpath + name));
    deletefileobj(file);
    // The uninstaller finds what the install wrote through this file.
    if (!writedrivefile(file.fileName(), extraction::listfiletext(lines).toLocal8Bit(), O_CREAT | O_TRUNC, false, false))
        reportfailedstep(tr("Writing the list file %1").arg(file.fileName()));
}

// Starts the bookkeeping that undolayout works from, so it must run before directories, kernel or
// files are written: names recorded earlier would be cleared here and never undone. It must also
// come before recordlayout, which overwrites the list files whose old content is kept here.
void Drovalinte::beginlayout()
{
    owneddirs.clear();
    ownfiles.clear();
    createdimagedirs.clear();
    layoutfiles.clear();
    layoutownfiles.clear();
    earlierlists.clear();
    layoutbegun = true;
    // For USB no earlier content is kept, so undolayout removes both list files instead of
    // restoring them.
    if (installtype == installkind::usb)
        return;
    for (const char *name : {"vlnfilel.txt", "vlnpathl.txt"}) {
        QFile list(targetpath + QLatin1String(name));
        // The bytes are kept unconverted, so undolayout can put them back exactly. A list that
        // does not open gets no entry.
        if (list.open(QIODevice::ReadOnly))
            earlierlists.insert(QLatin1String(name), list.readAll());
    }
    // What an earlier install on this disk listed is the program's own; the
    // lists are rewritten once this layout is done.
    for (const QString &line : fileroutines::readtextlines(targetpath + QStringLiteral("vlnfilel.txt"))) {
        const QString name = placement::normalisedname(line);
        // An empty name would make the path that of the target drive itself, and the drive would
        // count as one of the program's own files.
        if (!name.isEmpty())
            ownfiles << placement::resolvedentry(targetdrive + name);
    }
    for (const QString &line : fileroutines::readtextlines(targetpath + QStringLiteral("vlnpathl.txt"))) {
        const QString name = placement::normalisedname(line);
        const QString dir = name.isEmpty() ? QString() : placement::resolveddir(targetdrive + name);
        if (!dir.isEmpty())
            owneddirs << dir;
    }
}

// Makes nothing when the target does not resolve. The answer is the whole createdimagedirs member,
// including what was there before the call.
QStringList Drovalinte::createimagedirs(const QStringList &dirs)
{
    const QString root = placement::resolveddir(targetdrive);
    for (const QString &dir : dirs) {
        const QString name = placement::normalisedname(dir);
        if (!root.isEmpty() && !name.isEmpty())
            makeimagedir(root, name, dir);
    }
    return createdimagedirs;
}

// Takes back the layout begun by beginlayout: files first, then directories, then the kernel and
// initrd copies, then the list files. layoutbegun makes a second call do nothing.
void Drovalinte::undolayout()
{
    const QString root = placement::resolveddir(targetdrive);
    // When the target does not resolve, layoutbegun stays set, so a later call can still undo the
    // layout.
    if (!layoutbegun || root.isEmpty())
        return;
    layoutbegun = false;
    for (const QString &name : std::as_const(layoutfiles))
        QFile::remove(placement::joined(root, name));
    // Directories go in reverse order of creation, so boot/grub goes before boot. rmdir removes
    // only empty ones, so a directory that still holds other files stays.
    for (auto dir = createdimagedirs.crbegin(); dir != createdimagedirs.crend(); ++dir)
        QDir().rmdir(placement::joined(root, *dir));
    for (const QString &name : std::as_const(layoutownfiles))
        QFile::remove(targetpath + name);
    // The list files say again what they said before this layout.
    for (const QString &name : {QStringLiteral("vlnfilel.txt"), QStringLiteral("vlnpathl.txt")}) {
        if (earlierlists.contains(name))
            fileroutines::replacefilecontent(targetpath + name, earlierlists.value(name));
        else
            QFile::remove(targetpath + name);
    }
    layoutfiles.clear();
    layoutownfiles.clear();
    createdimagedirs.clear();
}

// Calls extractiso again on the unwrapped image, which may lead back here through passonimage. The
// level grows by one on each round, and maxunwraplevels ends the recursion for images nested too
// deep.
void Drovalinte::unwrapmember(const QString &member, const QString &imagepath, int unwraplevel)
{
    if (unwraplevel >= extraction::maxunwraplevels)
        return;
    randtmpfile unwrapped(tempdir, extraction::unwrapextension(member));
    pdesc1->setText(tr("<b>Extracting compressed iso:</b> %1").arg(member));
    extractone(member, unwrapped.fileName(), imagepath);
    extractiso(unwrapped.fileName(), unwraplevel + 1);
    // The laid-out image is no longer needed once its files are on the target.
    deletefilepath(unwrapped.fileName());
}

// The error text, not an empty listing, marks failure, so a readable image without files still
// answers true. On false the failure is already reported and the caller just returns.
bool Drovalinte::listimage(const QString &imagepath, archivelisting &listing)
{
    QString unreadable;
    listing = listarchive(imagepath, &unreadable);
    if (unreadable.isEmpty())
        return true;
    reportfailedstep(tr("Reading the image %1 (%2)").arg(imagepath, unreadable));
    return false;
}

// Answers true when another routine has taken the image over, and extractiso must then lay out
// nothing itself. The order decides for an image that fits several tests: compressed first, then
// rescue, then a wrapped ISO.
bool Drovalinte::passonimage(const QString &imagepath, const archivelisting &listing, int unwraplevel)
{
    const sizedfilelist &files = listing.files;
    if (extraction::iscompressedimage(listing)) {
        unwrapmember(files.paths.first(), imagepath, unwraplevel);
        return true;
    }
    if (extraction::isrescueimage(files.paths)) {
        extractrescueiso(imagepath);
        return true;
    }
    const QString wrapped = extraction::wrappediso(files, QFileInfo(imagepath).size());
    if (!wrapped.isEmpty()) {
        unwrapmember(wrapped, imagepath, unwraplevel);
        return true;
    }
    return false;
}

// Judges by the planned destinations, before anything is extracted. Candidates left in targetpath
// are deleted first, so an old one is not taken for this image's. hasnativecfg is only ever set
// here, never cleared.
void Drovalinte::findnativecfgs(const QStringList &destinations)
{
    for (const QString &candidate : extraction::nativecfgcandidates)
        deletefilepath(targetpath + candidate);
    const QStringList found = extraction::nativecfgpathsof(destinations);
    if (!found.isEmpty()) {
        hasnativecfg = true;
        nativecfgpaths << found;
    }
}

// Collects the kernel options and menu entries, then copies kernel and initrd into targetpath. It
// must run after beginlayout, which clears layoutownfiles; otherwise undolayout would not know of
// the two copies.
void Drovalinte::readbootentries(const QString &imagepath, const archivelisting &listing)
{
    const sizedfilelist &files = listing.files;
    // Both scans read the configuration files taken out once.
    const bootcfg::membertext texts = imagecfgtexts(imagepath, files.paths);
    kernelopts = getcfgkernelopts(files.paths, texts);
    // getcfgkernelopts may answer a marker in place of options. It is turned into issalt and
    // cleared below, so the marker is not left in kernelopts as if it were boot options.
    issalt = kernelopts == kernelinitrd::saltmarker;
    if (issalt) {
        saltroot = extraction::saltrootof(listing.directories, saltroot);
        kernelkeyword = QStringLiteral("linux");
        kernelopts.clear();
        dropinitrd();
    } else {
        const menuentrylists entries = extractcfgentries(files.paths, texts);
        extrakernels = entries.kernels;
        extrainitrds = entries.initrds;
        extratitles = entries.titles;
        extraparams = entries.params;
    }
    if (extractkernel(imagepath, targetpath + QStringLiteral("vlnkern"), files))
        layoutownfiles << QStringLiteral("vlnkern");
    // For a salt image the test stops before extractinitrd is called, so no vlninit is written.
    const bool initrd = !issalt && extractinitrd(imagepath, targetpath + QStringLiteral("vlninit"), files);
    if (initrd)
        layoutownfiles << QStringLiteral("vlninit");
    // A missing initrd has two causes: the image holds none, which is no error, or copying it
    // failed, which is reported when extractfailure gives a reason.
    if (!issalt && !initrd) {
        if (kernelinitrd::chooseinitrd(files).isEmpty())
            dropinitrd(); // the image has none: its kernel boots without
        else if (!extractfailure.isEmpty())
            reportfailedstep(tr("Copying the initrd from %1 (%2)").arg(imagepath, extractfailure));
    }
}

// Keeps the written names for undolayout and rewrites both list files. It has to come last in a
// layout, when createdimagedirs and the names are complete.
void Drovalinte::recordlayout(const QStringList &written)
{
    layoutfiles = written;
    writelistfile(QStringLiteral("vlnpathl.txt"), extraction::createdpathlines(createdimagedirs));
    writelistfile(QStringLiteral("vlnfilel.txt"), written);
}

// Lays out an ordinary image: list it, pass on compressed, rescue or wrapped ones, read the boot
// entries, make the directories, extract the files and record the result. unwraplevel counts the
// images already unwrapped on the way here.
void Drovalinte::extractiso(const QString &imagepath, int unwraplevel)
{
    markextractionstep();
    archivelisting listing;
    if (!listimage(imagepath, listing) || passonimage(imagepath, listing, unwraplevel))
        return;

    beginlayout();
    const extraction::layout layout = extraction::layoutof(listing);
    // An image that lists no directories leaves both members at their earlier values.
    if (!listing.directories.isEmpty()) {
        redundanttopdir = layout.redundanttopdir;
        topdirname = layout.topdirname;
    }
    if (installtype == installkind::usb)
        findnativecfgs(layout.destinations);
    // Must follow findnativecfgs, which may set hasnativecfg; with a native configuration, no
    // kernel, initrd or menu entries are taken from the image.
    if (!hasnativecfg)
        readbootentries(imagepath, listing);

    createimagedirs(layout.dirstocreate);
    // extractmany answers the names it wrote, in listing order; it may make
    // directories a listing left out, so the directory list comes after.
    QStringList written;
    // With skipextraction the directories are still made and both lists written, the file list
    // then being empty.
    if (!skipextraction)
        written = extractmany(imagepath, targetdrive, listing.files, layout.destinations);
    recordlayout(written);
}

// Unlike readbootentries, this copies nothing to targetpath: it keeps the kernel's and initrd's
// paths inside the image.
void Drovalinte::readrescueentries(const QString &imagepath, const sizedfilelist &files)
{
    kernelpath = extraction::rootedpath(locatekernel(imagepath, files));
    initrdpath = extraction::rootedpath(locateinitrd(imagepath, files));
    const bootcfg::membertext texts = imagecfgtexts(imagepath, files.paths);
    kernelopts = getcfgkernelopts(files.paths, texts);
    const menuentrylists entries = extractcfgentries(files.paths, texts);
    extrakernels.clear();
    extrainitrds.clear();
    extratitles.clear();
    extraparams.clear();
    for (int i = 0; i < entries.size(); ++i) {
        // Entries without parameters are dropped from all four lists together, so equal positions
        // still belong to one entry. With parameters "a", "" and "c", entries 0 and 2 remain, at
        // positions 0 and 1. value(i) answers an empty string where a list is shorter, which keeps
        // the lengths equal.
        if (entries.params.value(i).isEmpty())
            continue;
        extrakernels << entries.kernels.at(i);
        extrainitrds << entries.initrds.value(i);
        extratitles << entries.titles.value(i);
        extraparams << entries.params.value(i);
    }
}

// True for a write verdict, or for an ask verdict the user agrees to. Other verdicts are noted as
// skipped with their reason; a refused question is not noted here.
bool Drovalinte::mayplacerescuefile(const QString &dir, const QString &name, bool exists)
{
    const placement::verdict verdict = placement::judge(targetrules(placement::resolveddir(targetdrive)), dir, name,
                                                        exists);
    if (verdict == placement::verdict::ask)
        return askoverwrite(placement::joined(dir, name));
    if (verdict != placement::verdict::write)
        noteskipped(name, placement::joined(dir, name), placement::reason(verdict));
    return verdict == placement::verdict::write;
}

// Puts the boot files, the "liveusb" marker and a full copy of the image on the target. The boot
// files keep their own names, as their paths serve as destinations too. targetdrive must end in a
// separator, because names are appended to it directly.
void Drovalinte::extractrescueiso(const QString &imagepath)
{
    markextractionstep();
    archivelisting listing;
    if (!listimage(imagepath, listing))
        return;
    readrescueentries(imagepath, listing.files);

    const sizedfilelist bootfiles = extraction::rescuebootfiles(listing.files);
    beginlayout();
    createimagedirs(extraction::rescuedirectories(listing.directories));
    QStringList written = extractmany(imagepath, targetdrive, bootfiles, bootfiles.paths);

    // The marker and the image copy are recorded, relative to the target
    // like every other line, only when this step made them.
    const QString root = placement::resolveddir(targetdrive);
    const QString marker = targetdrive + QStringLiteral("liveusb");
    // Looked up before the marker is opened, since creating it would change the answer.
    const bool markerexisted = placement::entryexists(marker);
    if (!root.isEmpty() && mayplacerescuefile(root, QStringLiteral("liveusb"), markerexisted)) {
        QFile empty(marker);
        if (!empty.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            reportfailedstep(tr("Writing the marker %1").arg(marker));
        else if (!markerexisted)
            written << QStringLiteral("liveusb");
    }

    const QString copypath = targetdrive + QStringLiteral("rescue") + QDir::separator() + QStringLiteral("rescue.iso");
    pdesc1->setText(tr("Copying %1 to %2").arg(imagepath, copypath));
    const QString rescuedir = placement::resolveddir(targetdrive + QStringLiteral("rescue"));
    const bool copyexisted = placement::entryexists(copypath);
    // The resolved directory must lie inside the target, so a "rescue" that leads elsewhere gets
    // no copy.
    if (!rescuedir.isEmpty() && placement::liesin(rescuedir, root)
        && mayplacerescuefile(rescuedir, QStringLiteral("rescue.iso"), copyexisted)) {
        // Recorded before copying, so that undolayout also removes a copy that broke off halfway.
        // A rescue.iso that was there before is left out, and undoing does not delete it.
        if (!copyexisted)
            written << QStringLiteral("rescue/rescue.iso");
        if (!copywithprogress(imagepath, placement::joined(rescuedir, QStringLiteral("rescue.iso"))))
            reportfailedstep(tr("Copying %1 to %2").arg(imagepath, copypath));
    }
    recordlayout(written);
}

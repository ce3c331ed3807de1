// Window preparation: input page, lists, tools, temporary directory and the
// command-line keys (the rules of the keys are in optionsrules.cpp).
#include "app/options.h"

#include <QFile>
#include <QMessageBox>

#include <cstdio>

#include "app/customcatalogue.h"
#include "app/drovalinte.h"
#include "app/external.h"
#include "app/fileroutines.h"
#include "app/prompts.h"
#include "app/runend.h"

namespace options {

// Built once, on the first call. Row order matters: lookuptools reads volidtool when it reaches
// blkid, so the vol_id row has to stay above it.
const QList<Tool> &tooltable()
{
    // Only marks the text for the translators; lookuptools translates it later with tr, which is
    // why the context has to be the window's class.
    const char *either = QT_TRANSLATE_NOOP("Drovalinte", "either");
    const char *persistence = QT_TRANSLATE_NOOP("Drovalinte", "LiveUSB persistence");
    static const QList<Tool> table = {
        {"fdisk", "/sbin/fdisk", Tool::Tested, either, true, "util-linux", nullptr},
        {"df", "/bin/df", Tool::Tested, either, true, "util-linux", nullptr},
        {"sfdisk", "/sbin/sfdisk", Tool::Tested, either, true, silentpackage, &Drovalinte::sfdisktool},
        {"vol_id", "/lib/udev/vol_id", Tool::Tested, either, true, silentpackage, &Drovalinte::volidtool},
        {"blkid", "/sbin/blkid", Tool::UntestedWithVolid, either, true, "e2fsprogs", &Drovalinte::blkidtool},
        {"mke2fs", "/sbin/mke2fs", Tool::Tested, persistence, true, "e2fsprogs", &Drovalinte::mke2fstool},
        {"e2label", "/sbin/e2label", Tool::Tested, "Arch Linux", false, "e2fsprogs", &Drovalinte::e2labeltool},
        {"mlabel", "/usr/bin/mlabel", Tool::Tested, "Arch Linux", false, "mtools", &Drovalinte::mlabeltool},
        {"syslinux", "/usr/bin/vlnsylnx", Tool::Fixed, "", false, "", &Drovalinte::syslinuxtool},
        {"extlinux", "/usr/bin/vlnexlnx", Tool::Fixed, "", false, "", &Drovalinte::extlinuxtool},
        {"7z", "", Tool::None, either, true, "p7zip-full", &Drovalinte::archivertool},
    };
    return table;
}

} // namespace options

namespace {

// What handling the pairs carries from one pair to the next.
struct optionrun
{
    bool hidecustom = true;  // hide the kernel-and-initrd source at the end
    bool unattended = false; // an "autoinstall" switch ended the handling
};

using optionhandler = void (*)(Drovalinte &window, const QString &value, optionrun &run);

// Pairs a key word with the function that applies its value. The rows are plain function pointers,
// so a lambda used here cannot capture anything; state goes through the window or optionrun.
struct optionrow
{
    options::Key key;
    optionhandler apply;
};

// A value that names no known method leaves the radio buttons as they were.
void selectmethod(Drovalinte &w, const QString &value, optionrun &)
{
    switch (options::methodof(value)) {
    case options::Method::Distribution: w.radioDistro->setChecked(true); break;
    case options::Method::DiskImage: w.radioFloppy->setChecked(true); break;
    case options::Method::Custom: w.radioManual->setChecked(true); break;
    case options::Method::None: break;
    }
}

void selectdistribution(Drovalinte &w, const QString &value, optionrun &)
{
    // MatchFixedString compares the whole text but ignores case, so "ubuntu" finds "Ubuntu" and
    // "ubu" finds nothing. An unknown name keeps the current selection.
    const int index = w.distroselect->findText(value, Qt::MatchFixedString);
    if (index != -1)
        w.distroselect->setCurrentIndex(index);
}

// Searches the versions of the distribution selected at this moment, so a distribution pair has to
// come before the version pair on the command line.
void selectversion(Drovalinte &w, const QString &value, optionrun &)
{
    const QStringList itemdata = w.distroselect->itemData(w.distroselect->currentIndex(), Qt::UserRole).toStringList();
    // With item data {default, description, "8.04", "8.10"} the value "8.1" gives position 3, and
    // the text "8.10" is then looked up in the version box.
    const int position = options::versionposition(itemdata, value);
    // Item position - 2 of the built-in catalogue; a custom build's list
    // leaves its placeholders out, so the item is looked up by its text.
    const int index = position == -1 ? -1 : w.dverselect->findText(itemdata.at(position));
    if (index != -1)
        w.dverselect->setCurrentIndex(index);
}

void selectdrive(Drovalinte &w, const QString &value, optionrun &)
{
    int index = w.driveselect->findText(value, Qt::MatchFixedString);
    // A drive that is not in the list is added rather than refused; addItem appends, so the new
    // item's index is count - 1.
    if (index == -1) {
        w.driveselect->addItem(value);
        index = w.driveselect->count() - 1;
    }
    w.driveselect->setCurrentIndex(index);
}

void setpersistence(Drovalinte &w, const QString &value, optionrun &)
{
    // toInt accepts the whole text or nothing: "512" is set, while "512MB" leaves the value as it
    // was.
    bool isnumber = false;
    const int megabytes = value.toInt(&isnumber, 10);
    if (isnumber)
        w.persistencevalue->setValue(megabytes);
}

// Prints the lists as they stand when this pair is reached, so pairs that change them must come
// earlier. The two listing cases have no break and rely on printlistandexit not returning;
// otherwise a distribution listing would run on into the versions.
void printlisting(Drovalinte &w, const QString &value, optionrun &)
{
    switch (options::listingof(value)) {
    // Item 0 of the built-in list is the welcome item; a custom build has none.
    case options::Listing::Distros:
        w.printlistandexit(w.distroselect, customcatalogue::iscustombuild() ? 0 : 1);
    case options::Listing::Versions:
        w.printlistandexit(w.dverselect, 0);
    case options::Listing::None:
        break;
    }
}

// One handler for each key word, in the order the key words are tried.
constexpr optionrow optiontable[] = {
    {options::Key::Method, selectmethod},
    {options::Key::Distribution, selectdistribution},
    {options::Key::Version, selectversion},
    {options::Key::Isofile,
     [](Drovalinte &w, const QString &value, optionrun &) { w.choosediskimage(Drovalinte::tr("ISO"), value); }},
    {options::Key::Imgfile,
     [](Drovalinte &w, const QString &value, optionrun &) { w.choosediskimage(Drovalinte::tr("Floppy"), value); }},
    {options::Key::Kernelfile, [](Drovalinte &w, const QString &value, optionrun &) { w.KernelPath->setText(value); }},
    {options::Key::Initrdfile, [](Drovalinte &w, const QString &value, optionrun &) { w.InitrdPath->setText(value); }},
    {options::Key::Cfgfile,
     [](Drovalinte &w, const QString &value, optionrun &) { w.OptionEnter->setText(w.cfgfilekerneloptions(value)); }},
    {options::Key::Kernelopts, [](Drovalinte &w, const QString &value, optionrun &) { w.OptionEnter->setText(value); }},
    {options::Key::Installtype,
     [](Drovalinte &w, const QString &value, optionrun &) {
         // There is no "unknown" answer here: a value without "hard" or "hdd" selects the USB
         // drive.
         w.selectinstallkind(options::asksharddisk(value) ? installkind::harddisk : installkind::usb);
     }},
    {options::Key::Targetdrive, selectdrive},
    {options::Key::Showcustom,
     [](Drovalinte &, const QString &value, optionrun &run) {
         // Works in one direction only: a later pair with the switch off does not undo an earlier
         // one that was on.
         if (options::switchon(value))
             run.hidecustom = false;
     }},
    {options::Key::Nodistro,
     [](Drovalinte &w, const QString &value, optionrun &) {
         if (options::switchon(value))
             w.hidedistrosource();
     }},
    {options::Key::Message, [](Drovalinte &w, const QString &value, optionrun &) { w.intromessage->setText(value); }},
    {options::Key::Persistentspace, setpersistence},
    {options::Key::Testingdownload,
     [](Drovalinte &w, const QString &value, optionrun &) {
         // A download test also quits at the end, so no separate exitoncompletion pair is needed.
         if (options::switchon(value))
             w.testingdownload = w.quitwhendone = true;
     }},
    {options::Key::Exitoncompletion,
     [](Drovalinte &w, const QString &value, optionrun &) {
         if (options::switchon(value))
             w.quitwhendone = true;
     }},
    {options::Key::Skipextraction,
     [](Drovalinte &w, const QString &value, optionrun &) {
         if (options::switchon(value))
             w.skipextraction = true;
     }},
    {options::Key::Autoinstall,
     [](Drovalinte &w, const QString &value, optionrun &run) {
         // Setting unattended makes preparemainform return right after this pair, so autoinstall
         // belongs last on the command line.
         if (options::switchon(value))
             run.unattended = w.quitwhendone = w.overwriteeverything = true;
     }},
    {options::Key::Action, printlisting},
};

// Evaluated while compiling. preparemainform uses the key's number as the index into optiontable,
// so a row out of place would run another key's handler.
constexpr bool inkeyorder()
{
    int position = 0;
    for (const optionrow &row : optiontable) {
        if (int(row.key) != position++)
            return false;
    }
    // Catches rows missing at the end, which the loop cannot see: without the Action row position
    // would stop at 19, while keycount is 20.
    return position == options::keycount;
}
static_assert(inkeyorder(), "one handler for each key word, in key order");

} // namespace

// Sets up the form, then applies the pairs in command-line order, so for a repeated key such as
// message the last value stays. Answers true when an autoinstall switch ended the handling, false
// when all pairs were gone through.
bool Drovalinte::preparemainform(const OptionPairs &optionpairs)
{
    // Has to come before the pairs are handled, as their handlers switch some of these same flags
    // on.
    resetrunflags();
    secondlayer->setEnabled(false);
    secondlayer->hide();
    firstlayer->setEnabled(true);
    firstlayer->show();
    setWindowTitle(QStringLiteral("Drovalinte"));
    // The kind is stored as item data, so finding and reading the selection does not depend on the
    // translated text.
    typeselect->addItem(tr("Hard Disk"), int(installkind::harddisk));
    typeselect->addItem(tr("USB Drive"), int(installkind::usb));
    // choosediskimage finds these items by their text, so the isofile and imgfile handlers must
    // pass the same translated words.
    diskimagetypeselect->addItem(tr("ISO"));
    diskimagetypeselect->addItem(tr("Floppy"));
    optionslayer->setEnabled(true);
    optionslayer->show();
    // The catalogues are filled before any pair is applied, because the distribution and version
    // handlers search the boxes and the listings print them.
    filldistrocatalogue();
    fillcustomcatalogue();
    lookuptools();
    tempdir = privatetempdir();
    // The default kind, set before the pairs so that an installtype pair can replace it.
    selectinstallkind(installkind::usb);

    optionrun run;
    for (const auto &pair : optionpairs) {
        const options::Key key = options::keyof(pair.first);
        // Unknown keys are skipped silently. The test also protects the index below, since None is
        // -1.
        if (key == options::Key::None)
            continue;
        optiontable[int(key)].apply(*this, pair.second, run);
        if (run.unattended)
            return true; // later pairs are not handled, and nothing is hidden
    }
    // Decided after the loop, so a showcustom pair counts wherever it stands.
    if (run.hidecustom)
        hidecustomsource();
    return false;
}

// Goes through pointers to the members, so a new run flag needs its address added to this list to
// be cleared.
void Drovalinte::resetrunflags()
{
    for (bool *flag : {&skipextraction, &redundanttopdir, &want64bit, &wantlive, &wantnetinstall,
                       &wanthdmedia, &overwriteeverything, &acceptlinks, &skipspacechecks, &fetchfailed,
                       &quitwhendone, &testingdownload, &issalt, &hasnativecfg, &targetisext})
        *flag = false;
    persistencemb = 0;
}

// Fills the window's tool paths row by row. An entry may end up as a full path, a bare program
// name or an empty string, depending on the row and on what requirecommand finds.
void Drovalinte::lookuptools()
{
    using options::Tool;
    for (const Tool &tool : options::tooltable()) {
        const QString standard = QString::fromLatin1(tool.standardpath);
        QString path;
        // For blkid, once vol_id was found, /sbin/blkid is taken without looking; with volidtool
        // empty the file has to exist, or the search through which follows.
        if (tool.standard == Tool::Fixed
            || (tool.standard == Tool::UntestedWithVolid && !volidtool.isEmpty())
            || (tool.standard != Tool::None && QFile::exists(standard))) {
            path = standard;
        } else {
            // Only modes marked for translation in tooltable go through tr; "Arch Linux" is a name
            // and stays as it is.
            const QString mode = tool.translatemode ? tr(tool.mode) : QString::fromLatin1(tool.mode);
            path = requirecommand(QString::fromLatin1(tool.program), mode, QString::fromLatin1(tool.package));
        }
        // fdisk and df have no member: their path is dropped, and the look-up serves only to warn
        // when they are missing.
        if (tool.member)
            this->*tool.member = path;
    }
}

// Asks which for the program and warns when it is not found. The result is empty only for tools
// marked silent; others fall back to their bare name.
QString Drovalinte::requirecommand(const QString &program, const QString &mode, const QString &package)
{
    const QString found =
        runexternal(QStringLiteral("which"), {program}, external::toolwork::lookup).output.trimmed();
    // The output is taken only if it names an existing file, so a message printed in place of a
    // path is not mistaken for one.
    if (!found.isEmpty() && QFile::exists(found))
        return found;
    // Must stay ahead of the warning: sfdisk and vol_id may be missing without a message, and the
    // empty path is how lookuptools knows that vol_id is absent.
    if (package == QLatin1String(options::silentpackage))
        return {};
    prompts::ask({QMessageBox::Warning, tr("%1 not found").arg(program),
                  tr("%1 not found. This is required for %2 install mode.\n"
                     "Install the \"%3\" package or your distribution's equivalent.")
                      .arg(program, mode, package)});
    // An unattended run cannot get the tool installed: it stops here.
    if (prompts::unattended())
        stoprun(1);
    // After the warning an attended run goes on with the bare name, for example "7z", so the
    // member is not empty although nothing was found.
    return program;
}

installkind Drovalinte::selectedinstallkind() const
{
    bool isnumber = false;
    const int kind = typeselect->currentData().toInt(&isnumber);
    // With no item selected the data is invalid and isnumber is false. Numbers other than the two
    // kinds are also turned away before the cast.
    if (!isnumber || (kind != int(installkind::harddisk) && kind != int(installkind::usb)))
        return installkind::none;
    return installkind(kind);
}

void Drovalinte::selectinstallkind(installkind kind)
{
    // Does nothing when the box lacks the kind, so typeselect must be filled first.
    const int index = typeselect->findData(int(kind));
    if (index != -1)
        typeselect->setCurrentIndex(index);
}

void Drovalinte::choosediskimage(const QString &imagetype, const QString &path)
{
    // An unknown type leaves the type box alone, but the path and the source choice below are
    // still set.
    const int index = diskimagetypeselect->findText(imagetype);
    if (index != -1)
        diskimagetypeselect->setCurrentIndex(index);
    FloppyPath->setText(path);
    radioFloppy->setChecked(true);
}

// The form's layout gives the welcome message the room the hidden row leaves.
void Drovalinte::hidedistrosource()
{
    // The casts give the list one element type; the radio button and the boxes are of different
    // classes.
    for (QWidget *widget : {static_cast<QWidget *>(radioDistro), static_cast<QWidget *>(distroselect),
                            static_cast<QWidget *>(dverselect)}) {
        widget->setEnabled(false);
        widget->hide();
    }
}

// Disables as well as hides. The texts in the fields are kept, so values set by earlier pairs are
// still there.
void Drovalinte::hidecustomsource()
{
    const QList<QWidget *> widgets = {radioManual, labelkernel, labelinitrd, labeloption,
                                      KernelFileSelector, InitrdFileSelector, CfgFileSelector,
                                      OptionEnter, KernelPath, InitrdPath};
    for (QWidget *widget : widgets) {
        widget->setEnabled(false);
        widget->hide();
    }
    // A spacer is a layout item and not a widget, so it cannot be hidden. removeItem takes it out
    // of the layout without deleting it.
    radioLayout->removeItem(radiospacer);
}

// Writes one item per line as UTF-8 to standard output, starting at first. If the box holds no
// item from there on, nothing is printed and the process is still ended with 0.
void Drovalinte::printlistandexit(QComboBox *box, int first)
{
    for (int i = first; i < box->count(); ++i)
        std::puts(box->itemText(i).toUtf8().constData());
    runend::endprocess(nullptr, 0);
}

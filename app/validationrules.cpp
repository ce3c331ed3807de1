// The OK button's checks as a plain rule over what the form holds.
#include "app/validation.h"

#include <QCoreApplication>

#include "install/drives.h"

namespace validation {

namespace {

// A failure with its texts translated; subject, when given, fills the text.
Failure failure(int check, severity kind, const char *title, const char *text, const QString &subject = {})
{
    // The local variable hides the function of the same name from here on. The translation context
    // "Drovalinte" must equal the one in the callers' QT_TRANSLATE_NOOP marks, or the lookup finds
    // no translation and yields the source text.
    Failure failure{check, kind, QCoreApplication::translate("Drovalinte", title),
                    QCoreApplication::translate("Drovalinte", text)};
    // The default subject is null, so a text without %1 is left alone; a subject that is empty but
    // not null would still be filled in.
    if (!subject.isNull())
        failure.text = failure.text.arg(subject);
    return failure;
}

} // namespace

// Runs the checks in order of their numbers and returns at the first that fails, so at most one
// message results, and nullopt means all passed. Later checks rely on earlier ones having
// returned. Both callbacks must hold a function, since calling an empty std::function throws.
std::optional<Failure> firstfailure(const Form &form,
                                    const std::function<QString(const QString &)> &mountpointof,
                                    const std::function<bool(const QString &)> &usable)
{
    if (form.usbtype && form.drive.isEmpty() && !form.testingdownload) {
        return failure(1, severity::information, QT_TRANSLATE_NOOP("Drovalinte", "Insert a USB flash drive"),
                       QT_TRANSLATE_NOOP("Drovalinte", "No USB flash drives were found. If you have already "
                                                       "inserted a USB drive, try reformatting it as FAT32."));
    }
    // A run that only tests a download needs no drive; with none listed
    // there is nothing to look for a mount point of.
    const bool testrunwithoutdrive = form.testingdownload && form.drive.isEmpty();
    // Past check 1, an empty drive is possible here only in a download test, which the second
    // condition rules out, so mountpointof gets a real name. A download test with a drive listed
    // is still checked.
    if (form.usbtype && !testrunwithoutdrive && mountpointof(form.drive) == drives::notmounted) {
        Failure unmounted =
            failure(2, severity::warning, QT_TRANSLATE_NOOP("Drovalinte", "%1 not mounted"),
                    QT_TRANSLATE_NOOP("Drovalinte", "You must first mount the USB drive %1 to a mountpoint. Most "
                                                    "distributions will do this automatically after you remove "
                                                    "and reinsert the USB drive."),
                    form.drive);
        // failure() fills %1 in the text only, so the title's own %1 is filled here.
        unmounted.title = unmounted.title.arg(form.drive);
        return unmounted;
    }
    if (form.distro && form.nodistrochosen) {
        return failure(3, severity::information, QT_TRANSLATE_NOOP("Drovalinte", "Select a distro"),
                       QT_TRANSLATE_NOOP("Drovalinte", "You must select a distribution to load."));
    }
    if (form.diskimage && form.diskimagepath.isEmpty()) {
        return failure(4, severity::information, QT_TRANSLATE_NOOP("Drovalinte", "Select a disk image file"),
                       QT_TRANSLATE_NOOP("Drovalinte", "You must select a disk image file to load."));
    }
    if (form.manual && form.kernelpath.isEmpty()) {
        return failure(5, severity::information, QT_TRANSLATE_NOOP("Drovalinte", "Select a kernel and/or initrd file"),
                       QT_TRANSLATE_NOOP("Drovalinte", "You must select a kernel and/or initrd file to load."));
    }
    // Check 4 has already returned for an empty path, so usable is asked about a path that was
    // given.
    if (form.diskimage && !usable(form.diskimagepath)) {
        return failure(6, severity::information, QT_TRANSLATE_NOOP("Drovalinte", "Diskimage file not found"),
                       QT_TRANSLATE_NOOP("Drovalinte", "The specified diskimage file %1 does not exist."),
                       form.diskimagepath);
    }
    if (form.manual && !usable(form.kernelpath)) {
        return failure(7, severity::information, QT_TRANSLATE_NOOP("Drovalinte", "Kernel file not found"),
                       QT_TRANSLATE_NOOP("Drovalinte", "The specified kernel file %1 does not exist."),
                       form.kernelpath);
    }
    // The initrd is optional: an empty field or one of blanks only passes. The trimming serves
    // this test alone; usable gets the path as typed.
    if (form.manual && !form.initrdpath.trimmed().isEmpty() && !usable(form.initrdpath)) {
        return failure(8, severity::information, QT_TRANSLATE_NOOP("Drovalinte", "Initrd file not found"),
                       QT_TRANSLATE_NOOP("Drovalinte", "The specified initrd file %1 does not exist."),
                       form.initrdpath);
    }
    return std::nullopt;
}

} // namespace validation

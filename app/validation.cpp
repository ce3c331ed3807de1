// The OK button: check the form (the checks are in validationrules.cpp),
// then hand over to the install run.
#include "app/validation.h"

#include <QFile>

#include "app/drovalinte.h"
#include "app/prompts.h"

bool validation::usablepath(const QString &path)
{
    return QFile::exists(path) || path.startsWith(QLatin1String("http://"))
           || path.startsWith(QLatin1String("ftp://"));
}

// Copies the widgets' state into a plain Form, so that the rules need no window, and shows at most
// one box, for the first check that fails.
bool Drovalinte::checkform()
{
    validation::Form form;
    form.usbtype = selectedinstallkind() == installkind::usb;
    form.drive = driveselect->currentText();
    form.testingdownload = testingdownload;
    form.distro = radioDistro->isChecked();
    // findText() answers -1 for a missing entry, and currentIndex() is -1 in an empty list, so an
    // empty list counts as no choice too.
    form.nodistrochosen = distroselect->currentIndex() == distroselect->findText(tr("== Select Distribution =="));
    form.diskimage = radioFloppy->isChecked();
    form.diskimagepath = FloppyPath->text();
    form.manual = radioManual->isChecked();
    form.kernelpath = KernelPath->text();
    form.initrdpath = InitrdPath->text();

    const auto failure = validation::firstfailure(
        form, [this](const QString &device) { return mountpointof(device); }, validation::usablepath);
    if (!failure)
        return true;
    const QMessageBox::Icon icon =
        failure->kind == validation::severity::warning ? QMessageBox::Warning : QMessageBox::Information;
    prompts::ask({icon, failure->title, failure->text, QMessageBox::Ok, QMessageBox::Ok, Qt::AutoText, this});
    return false;
}

// In an unattended run a timer set at start-up calls this instead of a click. By the time
// checkform() answers false there, ask() has already reported the failure on standard error.
void Drovalinte::on_okbutton_clicked()
{
    if (checkform())
        gatherbootfiles();
    else if (prompts::unattended())
        stoprun(1); // nobody can mend the form
}

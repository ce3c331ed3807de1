// The main window: construction and the slots of the input page that need no
// other subsystem (file choosers, radio selection, closing).
#include "app/drovalinte.h"
#include "app/filechoice.h"
#include "app/progress.h"
#include "app/prompts.h"
#include "app/runend.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace filechoice {

// Fills the input page from file dialogs and handles the ways out of the window. A chooser puts
// the picked path, or the options read from it, in its field and selects the radio button of that
// source; for a disk image the type is first derived from the file name. Both closing buttons go
// through closeEvent, which asks first while an install runs, whereas killApplication ends the
// process without asking.
QString imagetypefor(const QString &path, const QString &isotype, const QString &floppytype)
{
    // The complete suffix starts at the first dot of the file name, so disc.iso.gz gives iso.gz
    // and still counts as an ISO image.
    const QString suffix = QFileInfo(path).completeSuffix();
    QString type;
    if (suffix.contains(QLatin1String("iso"), Qt::CaseInsensitive))
        type = isotype;
    // Tested after the ISO case without an else, so a suffix holding both, as in a.iso.img, gives
    // the floppy type. With neither, the type stays empty.
    if (suffix.contains(QLatin1String("img"), Qt::CaseInsensitive)
        || suffix.contains(QLatin1String("flp"), Qt::CaseInsensitive))
        type = floppytype;
    return type;
}

} // namespace filechoice

Drovalinte::Drovalinte(QWidget *parent)
    : QWidget(parent), progressclock(progress::wallclocksecond)
{
    // This also connects the on_object_signal slots by name, so renaming a widget or such a slot
    // breaks its connection without a compile error.
    setupUi(this);
}

Drovalinte::~Drovalinte() = default;

// Every chooser opens read-only in the home directory.
static QString choosefile(QWidget *parent, const QString &title, const QString &filter)
{
    return QFileDialog::getOpenFileName(parent, title, QDir::homePath(), filter, nullptr,
                                        QFileDialog::ReadOnly);
}

void Drovalinte::on_dverselect_currentIndexChanged()
{
    radioDistro->setChecked(true);
}

void Drovalinte::on_diskimagetypeselect_currentIndexChanged()
{
    radioFloppy->setChecked(true);
}

void Drovalinte::on_FloppyFileSelector_clicked()
{
    const QString filter = tr("All Files") + QLatin1String(" (*);;") + tr("ISO")
                           + QLatin1String(" (*.iso);;") + tr("Floppy") + QLatin1String(" (*.img)");
    const QString path = QDir::toNativeSeparators(choosefile(this, tr("Open Disk Image File"), filter));
    // The same translated words serve as type and as search text, so the box's items must carry
    // them too; otherwise the selection stays as it is.
    const QString type = filechoice::imagetypefor(path, tr("ISO"), tr("Floppy"));
    if (!type.isEmpty()) {
        const int index = diskimagetypeselect->findText(type);
        if (index >= 0)
            diskimagetypeselect->setCurrentIndex(index);
    }
    // A cancelled dialog gives an empty path, which leaves the field empty.
    FloppyPath->clear();
    FloppyPath->insert(path);
    // Needed even though the type box's slot does the same: that slot runs only when the index
    // really changes.
    radioFloppy->setChecked(true);
}

void Drovalinte::on_KernelFileSelector_clicked()
{
    const QString path = choosefile(this, tr("Open Kernel File"), tr("All Files (*)"));
    KernelPath->clear();
    KernelPath->insert(QDir::toNativeSeparators(path));
    radioManual->setChecked(true);
}

void Drovalinte::on_InitrdFileSelector_clicked()
{
    const QString path = choosefile(this, tr("Open Initrd File"), tr("All Files (*)"));
    InitrdPath->clear();
    InitrdPath->insert(QDir::toNativeSeparators(path));
    radioManual->setChecked(true);
}

void Drovalinte::on_CfgFileSelector_clicked()
{
    const QString path = choosefile(this, tr("Open Bootloader Config File"), tr("All Files (*)"));
    OptionEnter->clear();
    // The first syslinux append line's options, else those of the first GRUB
    // legacy kernel line that has any; a cancelled dialog gives none.
    if (!path.isEmpty())
        OptionEnter->insert(cfgfilekerneloptions(path));
    radioManual->setChecked(true);
}

void Drovalinte::on_cancelbutton_clicked()
{
    close();
}

void Drovalinte::on_fexitbutton_clicked()
{
    close();
}

void Drovalinte::killApplication()
{
    runend::endprocess(nullptr, 0);
}

void Drovalinte::stoprun(int windowstatus)
{
    const bool unattended = prompts::unattended();
    // An unattended run always ends with status 1, whatever windowstatus says. With quitwhendone
    // alone the failed text is still passed on, but with windowstatus.
    runend::endprocess(unattended || quitwhendone ? runend::failed : nullptr, unattended ? 1 : windowstatus);
}

void Drovalinte::closeEvent(QCloseEvent *event)
{
    if (!installrunning) {
        event->accept();
        return;
    }
    // Nobody closes the window of an unattended run; should it be closed all
    // the same, the install goes on.
    const QMessageBox::StandardButton answer = prompts::ask(
        {QMessageBox::Warning, tr("Stop the installation?"),
         tr("The installation is still running. Stop it now? The drive will not be bootable."),
         QMessageBox::Yes | QMessageBox::No, QMessageBox::No, Qt::AutoText, this});
    // Any answer but an explicit Yes keeps the window open and the install running.
    if (answer != QMessageBox::Yes) {
        event->ignore();
        return;
    }
    // stoprun does not return, so the event needs no accept here.
    stoprun(1);
}

// Window preparation: input page, lists, tools, temporary directory and the
// command-line keys.
#include "app/options.h"

#include <QCoreApplication>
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

const QStringList &keywords()
{
    static const QStringList words = {
        "method", "distribution", "version", "isofile", "imgfile", "kernelfile", "initrdfile",
        "cfgfile", "kernelopts", "installtype", "targetdrive", "showcustom", "nodistro", "message",
        "persistentspace", "testingdownload", "exitoncompletion", "skipextraction", "autoinstall",
        "action",
    };
    return words;
}

Key keyof(const QString &key)
{
    const QStringList &words = keywords();
    for (int i = 0; i < words.size(); ++i) {
        if (key.contains(words.at(i), Qt::CaseInsensitive))
            return Key(i);
    }
    return Key::None;
}

bool switchon(const QString &value)
{
    return value.contains(QLatin1Char('y'), Qt::CaseInsensitive);
}

Method methodof(const QString &value)
{
    if (value.contains(QLatin1String("distribution"), Qt::CaseInsensitive))
        return Method::Distribution;
    if (value.contains(QLatin1String("diskimage"), Qt::CaseInsensitive))
        return Method::DiskImage;
    if (value.contains(QLatin1String("custom"), Qt::CaseInsensitive))
        return Method::Custom;
    return Method::None;
}

bool asksharddisk(const QString &value)
{
    return value.contains(QLatin1String("Hard"), Qt::CaseInsensitive)
           || value.contains(QLatin1String("HDD"), Qt::CaseInsensitive);
}

Listing listingof(const QString &value)
{
    if (value.contains(QLatin1String("listdistros"), Qt::CaseInsensitive))
        return Listing::Distros;
    if (value.contains(QLatin1String("listversions"), Qt::CaseInsensitive))
        return Listing::Versions;
    return Listing::None;
}

bool asksunattended(const OptionPairs &optionpairs)
{
    for (const auto &pair : optionpairs) {
        if (keyof(pair.first) == Key::Autoinstall && switchon(pair.second))
            return true;
    }
    return false;
}

int versionposition(const QStringList &itemdata, const QString &value)
{
    for (int i = 2; i < itemdata.size(); ++i) {
        if (itemdata.at(i).contains(value, Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

const QList<Tool> &tooltable()
{
    const char *either = QT_TRANSLATE_NOOP("Drovalinte", "either");
    const char *persistence = QT_TRANSLATE_NOOP("Drovalinte", "LiveUSB persistence");
    static const QList<Tool> table = {
        {"fdisk", "/sbin/fdisk", Tool::Tested, either, true, "util-linux", &Drovalinte::fdisktool},
        {"df", "/bin/df", Tool::Tested, either, true, "util-linux", &Drovalinte::dftool},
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

bool Drovalinte::preparemainform(OptionPairs optionpairs)
{
    resetrunflags();
    secondlayer->setEnabled(false);
    secondlayer->hide();
    firstlayer->setEnabled(true);
    firstlayer->show();
    setWindowTitle(QStringLiteral("Drovalinte"));
    typeselect->addItem(tr("Hard Disk"), int(installkind::harddisk));
    typeselect->addItem(tr("USB Drive"), int(installkind::usb));
    diskimagetypeselect->addItem(tr("ISO"));
    diskimagetypeselect->addItem(tr("Floppy"));
    optionslayer->setEnabled(true);
    optionslayer->show();
    filldistrocatalogue();
    fillcustomcatalogue();
    lookuptools();
    tempdir = privatetempdir();
    selectinstallkind(installkind::usb);

    bool hidecustom = true;
    for (const auto &pair : optionpairs) {
        if (applyoption(pair.first, pair.second, hidecustom))
            return true;
    }
    if (hidecustom)
        hidecustomsource();
    return false;
}

void Drovalinte::resetrunflags()
{
    for (bool *flag : {&skipextraction, &redundanttopdir, &want64bit, &wantlive, &wantnetinstall,
                       &wanthdmedia, &overwriteeverything, &acceptlinks, &skipspacechecks, &fetchfailed,
                       &quitwhendone, &testingdownload, &issalt, &hasnativecfg, &targetisext})
        *flag = false;
    persistencemb = 0;
}

void Drovalinte::lookuptools()
{
    using options::Tool;
    for (const Tool &tool : options::tooltable()) {
        const QString standard = QString::fromLatin1(tool.standardpath);
        QString path;
        if (tool.standard == Tool::Fixed
            || (tool.standard == Tool::UntestedWithVolid && !volidtool.isEmpty())
            || (tool.standard != Tool::None && QFile::exists(standard))) {
            path = standard;
        } else {
            const QString mode = tool.translatemode ? tr(tool.mode) : QString::fromLatin1(tool.mode);
            path = requirecommand(QString::fromLatin1(tool.program), mode, QString::fromLatin1(tool.package));
        }
        this->*tool.member = path;
    }
}

QString Drovalinte::requirecommand(const QString &program, const QString &mode, const QString &package)
{
    const QString found =
        runexternal(QStringLiteral("which"), {program}, external::toolwork::lookup).output.trimmed();
    if (!found.isEmpty() && QFile::exists(found))
        return found;
    if (package == QLatin1String(options::silentpackage))
        return {};
    prompts::ask({QMessageBox::Warning, tr("%1 not found").arg(program),
                  tr("%1 not found. This is required for %2 install mode.\n"
                     "Install the \"%3\" package or your distribution's equivalent.")
                      .arg(program, mode, package)});
    // An unattended run cannot get the tool installed: it stops here.
    if (prompts::unattended())
        stoprun(1);
    return program;
}

bool Drovalinte::applyoption(const QString &key, const QString &value, bool &hidecustom)
{
    using options::Key;
    switch (options::keyof(key)) {
    case Key::None:
        break;
    case Key::Method:
        switch (options::methodof(value)) {
        case options::Method::Distribution: radioDistro->setChecked(true); break;
        case options::Method::DiskImage: radioFloppy->setChecked(true); break;
        case options::Method::Custom: radioManual->setChecked(true); break;
        case options::Method::None: break;
        }
        break;
    case Key::Distribution: {
        const int index = distroselect->findText(value, Qt::MatchFixedString);
        if (index != -1)
            distroselect->setCurrentIndex(index);
        break;
    }
    case Key::Version: {
        const QStringList itemdata = distroselect->itemData(distroselect->currentIndex(), Qt::UserRole).toStringList();
        const int position = options::versionposition(itemdata, value);
        // Item position - 2 of the built-in catalogue; a custom build's list
        // leaves its placeholders out, so the item is looked up by its text.
        const int index = position == -1 ? -1 : dverselect->findText(itemdata.at(position));
        if (index != -1)
            dverselect->setCurrentIndex(index);
        break;
    }
    case Key::Isofile:
        choosediskimage(tr("ISO"), value);
        break;
    case Key::Imgfile:
        choosediskimage(tr("Floppy"), value);
        break;
    case Key::Kernelfile:
        KernelPath->setText(value);
        break;
    case Key::Initrdfile:
        InitrdPath->setText(value);
        break;
    case Key::Cfgfile:
        OptionEnter->setText(cfgfilekerneloptions(value));
        break;
    case Key::Kernelopts:
        OptionEnter->setText(value);
        break;
    case Key::Installtype:
        selectinstallkind(options::asksharddisk(value) ? installkind::harddisk : installkind::usb);
        break;
    case Key::Targetdrive: {
        int index = driveselect->findText(value, Qt::MatchFixedString);
        if (index == -1) {
            driveselect->addItem(value);
            index = driveselect->count() - 1;
        }
        driveselect->setCurrentIndex(index);
        break;
    }
    case Key::Showcustom:
        if (options::switchon(value))
            hidecustom = false;
        break;
    case Key::Nodistro:
        if (options::switchon(value))
            hidedistrosource();
        break;
    case Key::Message:
        intromessage->setText(value);
        break;
    case Key::Persistentspace: {
        bool isnumber = false;
        const int megabytes = value.toInt(&isnumber, 10);
        if (isnumber)
            persistencevalue->setValue(megabytes);
        break;
    }
    case Key::Testingdownload:
        if (options::switchon(value))
            testingdownload = quitwhendone = true;
        break;
    case Key::Exitoncompletion:
        if (options::switchon(value))
            quitwhendone = true;
        break;
    case Key::Skipextraction:
        if (options::switchon(value))
            skipextraction = true;
        break;
    case Key::Autoinstall:
        if (options::switchon(value)) {
            quitwhendone = overwriteeverything = true;
            return true;
        }
        break;
    case Key::Action:
        switch (options::listingof(value)) {
        // Item 0 of the built-in list is the welcome item; a custom build has none.
        case options::Listing::Distros:
            printlistandexit(distroselect, customcatalogue::iscustombuild() ? 0 : 1);
            break;
        case options::Listing::Versions: printlistandexit(dverselect, 0); break;
        case options::Listing::None: break;
        }
        break;
    }
    return false;
}

installkind Drovalinte::selectedinstallkind() const
{
    bool isnumber = false;
    const int kind = typeselect->currentData().toInt(&isnumber);
    if (!isnumber || (kind != int(installkind::harddisk) && kind != int(installkind::usb)))
        return installkind::none;
    return installkind(kind);
}

void Drovalinte::selectinstallkind(installkind kind)
{
    const int index = typeselect->findData(int(kind));
    if (index != -1)
        typeselect->setCurrentIndex(index);
}

void Drovalinte::choosediskimage(const QString &imagetype, const QString &path)
{
    const int index = diskimagetypeselect->findText(imagetype);
    if (index != -1)
        diskimagetypeselect->setCurrentIndex(index);
    FloppyPath->setText(path);
    radioFloppy->setChecked(true);
}

void Drovalinte::hidedistrosource()
{
    for (QWidget *widget : {static_cast<QWidget *>(radioDistro), static_cast<QWidget *>(distroselect),
                            static_cast<QWidget *>(dverselect)}) {
        widget->setEnabled(false);
        widget->hide();
    }
    const QRect area = intromessage->geometry();
    intromessage->setGeometry(area.x(), area.y() - 20, area.width(), area.height() + 20);
}

void Drovalinte::hidecustomsource()
{
    const QList<QWidget *> widgets = {radioManual, labelkernel, labelinitrd, labeloption,
                                      KernelFileSelector, InitrdFileSelector, CfgFileSelector,
                                      OptionEnter, KernelPath, InitrdPath};
    for (QWidget *widget : widgets) {
        widget->setEnabled(false);
        widget->hide();
    }
    radioLayout->removeItem(radiospacer);
}

void Drovalinte::printlistandexit(QComboBox *box, int first)
{
    for (int i = first; i < box->count(); ++i)
        std::puts(box->itemText(i).toLatin1().constData());
    runend::endprocess(nullptr, 0);
}

// Kernel and initrd location: the window's members that choose and take out
// an image's kernel and initrd (the rules are in kernelinitrdrules.cpp).
#include "install/kernelinitrd.h"

#include "app/drovalinte.h"
#include "install/archive.h"

QString Drovalinte::locatefilepath(const QString &menupath, const QStringList &members)
{
    return kernelinitrd::locatefilepath(menupath, members);
}

QString Drovalinte::locatekernel(const QString &imagepath, const sizedfilelist &files)
{
    pdesc1->setText(tr("Locating kernel file in %1").arg(imagepath));
    if (issalt)
        return kernelinitrd::saltkernel;
    const QString kernel = kernelinitrd::choosekernel(files);
    if (kernel.isEmpty())
        pdesc1->clear();
    return kernel;
}

QString Drovalinte::locateinitrd(const QString &imagepath, const sizedfilelist &files)
{
    pdesc1->setText(tr("Locating initrd file in %1").arg(imagepath));
    const QString initrd = kernelinitrd::chooseinitrd(files);
    if (initrd.isEmpty())
        pdesc1->clear();
    return initrd;
}

namespace {

// Takes a located file out, naming it on the progress page; nothing located,
// nothing taken.
bool extractlocated(Drovalinte &window, const QString &member, const QString &status,
                    const QString &destfile, const QString &imagepath)
{
    if (member.isEmpty())
        return false;
    window.pdesc1->setText(status.arg(member));
    return window.extractone(member, destfile, imagepath);
}

} // namespace

bool Drovalinte::extractkernel(const QString &imagepath, const QString &destfile, const sizedfilelist &files)
{
    const QString kernel = locatekernel(imagepath, files);
    return extractlocated(*this, kernel, tr("Copying kernel file from %1"), destfile, imagepath);
}

bool Drovalinte::extractinitrd(const QString &imagepath, const QString &destfile, const sizedfilelist &files)
{
    const QString initrd = locateinitrd(imagepath, files);
    return extractlocated(*this, initrd, tr("Copying initrd file from %1"), destfile, imagepath);
}

// Helpers for the tests of the install run and its recipes.
#pragma once

#include <QString>
#include <QTemporaryDir>

#include "app/drovalinte.h"
#include "download/recipes.h"

namespace testsupport {

// A hard-disk install into a plain directory: the image's files go to
// drive/ in a temporary directory, the run's own files (kernel, initrd, list
// files) to drive/boot/ as on a hard disk, its temporary files to tmp/
// beside it.  The boot-loader step adds its entries to /boot/grub/grub.cfg
// and records the install in /etc/xdg: both are tmpfs mounts of the test's
// own mount namespace, made here (a test outside one gets no run: ready
// stays false).  Each run starts on an empty /boot/grub/grub.cfg and no
// install record, and takes its record away when it goes.  Every overwrite
// question is answered yes.
struct directoryrun
{
    QTemporaryDir target;
    Drovalinte window;
    QString root;  // the temporary directory, ending in "/"
    bool ready = false;

    // The temporary directory is made from templatepath (see QTemporaryDir).
    explicit directoryrun(const QString &templatepath = QString());
    // Leaves no install record behind for the runs that follow.
    ~directoryrun();
    // A file the run put on the drive: the run's own files (vlnkern, vlninit,
    // the list files) in boot/, every other name in the drive itself.
    QString at(const QString &name) const;
    // Whether the run got as far as the boot-loader step.
    bool reachedbootloader() const;
    // Makes the run install a catalogue entry: distribution and version as
    // the window's lists would hold them.
    void choosedistribution(const QString &distribution, const QString &version);
};

// An unattended run of the program itself that installs a catalogue entry
// on the hard disk ("rootcheck=no", "method=distribution", "installtype=Hard
// Disk", then arguments, then "autoinstall=y"); /boot and /etc/xdg should
// be the test's own tmpfs mounts.  Its temporary files go below tempdir
// when one is given.  Answers its standard output; *exitcode is its exit
// status, -1 when it crashed or had to be killed after two minutes.
QByteArray unattendedrun(const QStringList &arguments, int *exitcode, const QString &tempdir = QString());

// The words a recipe reads of a catalogue version, split as the install
// run splits it.
recipes::recipewords recipewordsof(const QString &version);

} // namespace testsupport

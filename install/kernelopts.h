// Kernel options for the install target, and the options of a GRUB legacy
// or syslinux configuration.
//
// An image's kernel command lines are written for booting from the disc:
// they name the root by the disc's label, say the system runs from a CD, or
// name the ISO 9660 file system.  The rewriting below makes them find the
// install target instead.  It labels nothing: a label the options ask for is
// handed back, and the boot-loader step, which owns the drive, applies it.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace bootcfg {

// The value behind the first "archisolabel=" of a line, up to the next blank.
QString archisolabelvalue(const QString &line);

// Whether a line asks for a labelled target ("root=...LABEL=..."): true when
// the target has no label yet and is named by label.
bool wantslivelabel(const QString &line, const QString &volumelabel,
                    const QString &rootidentifier);

// The rewriting that needs no device: root option, fixed replacements and
// the "archisolabel=" value; the result is trimmed.
QString rewritekerneloptions(const QString &line, const QString &rootidentifier,
                             const QString &volumelabel);

// What the rewriting knows of the install target, and the label it asks the
// target to get.
struct targetnaming
{
    bool usb = false;       // a USB drive, which an image's "archisolabel=" may label
    QString devicelabel;    // the label the target's device has ("None": none)
    QString volumelabel;    // the label as far as the run knows it: "" before
                            // one was read, "None" when there is none
    QString rootidentifier; // "UUID=..." or "LABEL=...", the target's name
    QString wantedlabel;    // the label the options ask for, "" for none
};

// Adapts a kernel command line to the target.  The first line with
// "archisolabel=" while no label is known takes the device's label; on a USB
// drive without one, the line's own value becomes the wanted label.  A line
// whose root option names a label while the target has none and is named by
// label asks for the label "LIVE".  A wanted label counts at once: the
// naming, and the line itself, read as they will once it is applied.  The
// result is the line as rewritekerneloptions makes it with that naming.
QString adaptkerneloptions(const QString &line, targetnaming &naming);

// The adapted options of the first GRUB legacy "kernel" line that carries
// options, or "".
QString grublegacyoptions(const QStringList &lines,
                          const std::function<QString(const QString &)> &adapt);

// The adapted options of the first syslinux "append" line.  include (empty
// when there is no file list) gives the options of an included file, or "".
QString syslinuxoptions(const QStringList &lines,
                        const std::function<QString(const QString &)> &adapt,
                        const std::function<QString(const QString &)> &include);

} // namespace bootcfg

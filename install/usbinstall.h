// USB boot-loader set-up: syslinux (FAT) or extlinux (ext2/3/4), boot flag,
// boot code, and the menu the drive boots: a generated one, or the image's
// own configuration adapted to the menu module written beside it.
//
// The texts and file names are decided here, by plain functions; the window's
// installtousb runs the tools and writes the files.
#pragma once

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <optional>

#include "install/menureaders.h"

namespace usbinstall {

// The main entry of a generated menu.
struct mainentry
{
    QString kernelpath;       // e.g. /vlnkern
    QString initrdoptkeyword; // "initrd=", or empty without an initrd
    QString initrdpath;       // e.g. /vlninit
    QString kernelopts;
};

// The text of a generated "syslinux.cfg", without the final line feed that
// savetextfile adds: the menu header, the default entry, then one entry
// "vlnentry<i>" for each of the image's menu entries.  Values are inserted
// as they stand.
QString generatedmenu(const mainentry &main, const menuentrylists &extra);

// For an image configuration path P relative to the drive ("syslinux/
// syslinux.cfg"): its directory with a final "/" ("syslinux/", "/" for a
// file at the top).
QString configdir(const QString &path);
// That directory as an absolute path on the drive ("/syslinux/", "/").
QString absoluteconfigdir(const QString &dir);
// The name the configuration is read under: P with "isolinux.cfg" and
// "extlinux.conf" turned into "syslinux.cfg".
QString syslinuxname(const QString &path);
// One line of an image configuration with every reference to the graphical
// menu module turned into the menu module written in absdir.
QString rewritemenuline(const QString &line, const QString &absdir);
// The pattern and replacement of that rewrite, for rewritefilelines.
const QRegularExpression &vesamenupattern();
QString menureplacement(const QString &absdir);
// The extlinux name of a configuration directory that holds "syslinux"
// ("boot/syslinux/" -> "boot/extlinux"), without a final "/"; empty when
// the directory has no such name.
QString extlinuxlinkname(const QString &dir);

// The configuration files syslinux 6.04 looks for, in its order: in each of
// the install directory (the top of the drive here), /boot/syslinux,
// /syslinux and /, "extlinux.conf" before "syslinux.cfg".  Relative to the
// drive.
QStringList configsearchorder();
// The first of configsearchorder() for which exists() holds: the file the
// drive will boot with; empty when there is none.
template <typename Exists>
QString loadedconfig(Exists exists)
{
    for (const QString &path : configsearchorder()) {
        if (exists(path))
            return path;
    }
    return QString();
}

// Whether the boot sector of a partition (its first 512 bytes or more)
// carries the mark the syslinux or extlinux installer writes.
bool hassyslinuxbootsector(const QByteArray &sector);

// The boot indicator of primary partition number (1-4) in a DOS partition
// table (the first sector of a disk); nothing when the sector holds no DOS
// table, the table is a GPT's protective one, or number is not 1-4.
std::optional<bool> activeflag(const QByteArray &sector, int number);

} // namespace usbinstall

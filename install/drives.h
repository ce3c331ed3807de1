// Target drives: the USB drive list, labels, UUIDs, file-system types, and
// the mapping between devices and mount points.
//
// The window's members (readdevlabel, mountpointof, candidatedrives, ...) run
// the tools; the functions here only read their output, so tests can feed
// them real output as tables.
#pragma once

#include <QString>
#include <QStringList>

namespace drives {

// Answers that stand in for an error; callers compare against these texts.
inline const QString nolabel = QStringLiteral("None");          // no label or UUID
inline const QString notmounted = QStringLiteral("NOT MOUNTED"); // device has no mount point
inline const QString notfound = QStringLiteral("NOT FOUND");     // no device on the mount point

// The value of a "blkid -s TAG DEVICE" answer (/dev/sdb1: LABEL="STICK"):
// the text after the last "=", quotes and line ends removed, trimmed; empty
// when the answer holds no "=".
QString blkidvalue(const QString &output);

// The value of a "vol_id -l/-u DEVICE" answer: line ends removed, trimmed.
QString volidvalue(const QString &output);

// The file-system type in a type tool's answer: vol_id -t prints the type
// alone; blkid -s TYPE prints the device, then TYPE="...", so only the value
// counts there (empty when blkid found no file system).
QString fstypeanswer(const QString &output, bool fromvolid);

// Whether a file-system type answer names a target file system
// (vfat, ext2, ext3 or ext4, anywhere in the text).
bool istargetfstype(const QString &type);

// Whether a file-system type answer names ext2, ext3 or ext4.
bool isextfstype(const QString &type);

// The mount points that `mount` prints for device, in line order: for each
// line whose text before " on " is the device, the text after it, cut before
// " (" or " type ", trimmed.  Tabs count as blanks.  The caller takes the
// first that is an existing directory.
QStringList mountpointcandidates(const QString &mountoutput, const QString &device);

// What `mount` says of a device's first mount: its mount point, file-system
// type and options; all empty when no line names the device.
struct mountentry
{
    QString mountpoint;
    QString type;
    QString options;
};
mountentry mountentryof(const QString &mountoutput, const QString &device);

// The device field (the text up to the first blank) of the first `mount`
// line that names a /dev/ path and holds " path "; notfound when none does.
QString mounteddevicefield(const QString &mountoutput, const QString &path);

// Whether a /dev/disk/by-id/ name is one of a USB or memory-card drive
// ("usb-" or "mmc-" and at least one more non-blank character).
bool isremovableidname(const QString &name);

// The whole disk of a partition by its name alone: without a final "p" and
// digit when it ends so, otherwise without its final digit (/dev/sdb1 ->
// /dev/sdb, /dev/mmcblk0p1 -> /dev/mmcblk0).  Only right for one-digit
// partition numbers; wholedisk() asks the kernel first.
QString wholediskbyname(const QString &partition);

// The whole disk that holds a partition, as the kernel sees it: for
// /sys/class/block/NAME/partition present, /dev/ followed by the name of the
// parent device (/dev/sdb10 -> /dev/sdb, /dev/nvme0n1p2 -> /dev/nvme0n1,
// /dev/loop3p1 -> /dev/loop3); a whole disk known to the kernel answers
// itself; wholediskbyname() when the kernel does not know the name.
// It reads /sys, so it lives in drives.cpp; sysblockdir is there for tests.
QString wholedisk(const QString &partition,
                  const QString &sysblockdir = QStringLiteral("/sys/class/block"));

// The kernel's statistics file of a block device (/dev/mapper/stick, a link
// to /dev/dm-0, gives /sys/class/block/dm-0/stat); empty when the kernel
// keeps none for it.  Reads the file system (drives.cpp).
QString statfileof(const QString &device);

// The partition number text of a partition on its disk: the partition path
// with the disk path and then every "p" removed (/dev/sdb10 on /dev/sdb ->
// "10", /dev/mmcblk0p1 on /dev/mmcblk0 -> "1").
QString partitionnumber(const QString &partition, const QString &disk);

// Where a file of the running system lies: the source of the file system
// that holds it (a device such as /dev/sda2, as the mount table names it)
// and the file's path on that file system ("/vmlinuz" for /boot/vmlinuz
// when /boot is a file system of its own).
struct filesystemplace
{
    QString source;
    QString path;
};

// The place of an absolute, clean path (links already resolved) by the
// text of /proc/self/mountinfo: the mount whose mount point is the longest
// leading part of the path (of two at the same point the later, which hides
// the other), its source, and the path below the mount point put below the
// mount's own root in its file system (a bind mount of /srv/boot on /boot
// gives /srv/boot/...).  Mountinfo's octal escapes (\040 for a blank) are
// undone.  An empty source when no line fits.
filesystemplace placeinmounts(const QString &mountinfo, const QString &path);

} // namespace drives

// The hard-disk boot-loader set-up: menu entries added to the host's GRUB 2
// ("/boot/grub/grub.cfg") and GRUB legacy ("/boot/grub/menu.lst")
// configurations, and the GRUB names of the target partition.
//
// The window's members (installtoharddisk, addgrubentries, finishinstall)
// read the install state and touch the host's files; everything that turns
// text into text is here, so tests can check it with tables.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>

#include <functional>

namespace harddisk {

// A device as GRUB counts it: disk number from 0, partition number from 1
// (0 for a whole disk).  disk is -1 when the name cannot be read.
struct GrubDevice
{
    int disk = -1;
    int partition = 0;
};

// Letter value of a drive letter: a-z and A-Z give 0-25, any other letter
// 999; a digit gives its value minus 1 ("1" -> 0), anything else -2.
int drivelettervalue(QChar c);

// The GRUB view of a device name.  sdX/hdX/vdX/xvdX names take the disk from
// their letters (a = 0, ..., z = 25, aa = 26) and the partition from the
// trailing number, however many digits it has; mmcblkNpM, nvmeXnYpM and
// loopNpM take disk N (X) and partition M.  Other names fall back to the
// old rule: the disk from the second-to-last character, the partition from
// the last.
GrubDevice grubdevice(const QString &device);

// "(hdD,P)" for GRUB 2 (partitions counted from 1) and for GRUB legacy
// (counted from 0); a whole disk is "(hdD)".
QString grub2rootspec(const QString &device);
QString grubrootspec(const QString &device);

// The longest word GRUB 2 reads, in bytes as the word stands in grub.cfg
// (quotes and escapes counted): a longer one makes the whole file unreadable
// ("token too large").  GRUB 2.06 takes a little under 8 KiB; this leaves
// room to spare.
inline constexpr int grub2wordmax = 4096;

// The longest line GRUB legacy reads from menu.lst, in bytes; it cuts a
// longer one short.
inline constexpr int legacylinemax = 1500;

// A text as one GRUB 2 double-quoted word: "^" dropped (the menu hotkey mark
// of syslinux titles), line breaks and other control characters turned into
// blanks, and \, " and $ escaped, so the word can neither end early nor
// expand a variable; cut short where the word would exceed grub2wordmax.
QString grub2quotedtitle(const QString &title);

// A text of blank-separated words for a GRUB 2 command line.  Returned as it
// stands when every character is harmless; otherwise each word that holds
// anything but letters, digits and _ . / : = , + - @ % ~ ^ is put in single
// quotes ('\'' for a quote inside), so no ;, }, quote, $ or line break of
// the text can end the command or add one.  GRUB hands the words to the
// kernel without the quotes.
QString grub2words(const QString &text);

// Whether every word of a GRUB 2 command text, as grub2words writes it,
// stays within grub2wordmax.
bool grub2wordsfit(const QString &words);

// A text for one line of menu.lst: line breaks become blanks, since GRUB
// legacy reads a command up to the end of its line.
QString legacyline(const QString &text);

// A partition as GRUB is to find it: the device whose name gives the
// (hdN,M) notation, and the UUID of its file system (empty when it has
// none), which GRUB 2 searches the disks for.
struct Partition
{
    QString device;
    QString uuid;
};

// The UUID as a GRUB command may carry it: hexadecimal digits in groups
// joined by "-" (ext, FAT, NTFS forms); empty for anything else.
QString grubuuid(const QString &uuid);

// The lines of a GRUB 2 entry that set its root to a partition, each after
// a tab: "set root=(hdN,M)", then, when the UUID is known, the search that
// Debian's own grub.cfg makes, "search --no-floppy --fs-uuid --set=root
// --hint=hdN,M UUID": it finds the partition whatever the order of the
// disks, and leaves the first root in place when it finds nothing.
QStringList grub2rootlines(const Partition &partition);

// The main entry and the image's own entries of an install.  The paths are
// paths on the partitions that hold the files: the main entry's on
// partition, image entry i's kernel on kernelparts i and its initrd on
// initrdparts i (a missing element means partition).
struct Entries
{
    QString kernelkeyword, kernelkind, kernelpath, kernelopts;
    QString initrdkeyword, initrdpath, initrdtail;
    QStringList kernels, initrds, titles, params; // parallel lists
    Partition partition;
    QList<Partition> kernelparts, initrdparts;
};

// Where a file of the running system lies: its partition and its path on
// that partition's file system.
struct Placed
{
    Partition partition;
    QString path;
};

// The entries with each image entry's kernel and initrd put on the
// partitions that hold them.  The image's paths are paths below "/" (where
// the image's files were written); placeof answers for such a path (made
// absolute and clean) where it lies, or a Placed without device when it
// cannot tell, and the path then stays as it is, on the main partition.  A
// path that is the main entry's own kernel or initrd (an entry without
// files of its own boots those) is already a path on the main partition.
Entries placedentries(Entries entries, const std::function<Placed(const QString &)> &placeof);

// The lines appended to grub.cfg: two empty lines, the "Drovalinte" entry,
// then one entry per image entry, each after an empty line; each entry sets
// its root to the partition of its kernel (grub2rootlines), and an initrd on
// another partition is named with that partition's notation in front.
// "kernel" in the keyword becomes "linux".  An image entry with a word GRUB
// cannot read is left out; a title too long is cut.  Whether the main entry
// can be written is the caller's question (grub2mainentryfits).
QStringList grub2entrylines(const Entries &entries);

// The same for menu.lst, with "title", "root (hdN,M)" and "boot" lines; an
// image entry with a line longer than legacylinemax is left out, a title too
// long is cut (legacymainentryfits for the main entry).
QStringList legacyentrylines(const Entries &entries);

// Whether the "Drovalinte" entry's kernel and initrd lines stay within
// GRUB's limits.
bool grub2mainentryfits(const Entries &entries);
bool legacymainentryfits(const Entries &entries);

// grub.cfg lines with the first "set timeout=N" line (any indentation, any
// case) replaced by "set timeout=15".
QStringList withgrub2timeout(QStringList lines);

// menu.lst lines with the first "hiddenmenu" line commented out and the first
// "timeout N" line replaced by "timeout", two tabs and "15".
QStringList withlegacymenu(QStringList lines);

// A configuration's lines as read: split at line feeds, a carriage return
// before one dropped, no empty last line for a final line feed.  Decoded as
// Latin-1, so that configlines and configcontent give back the host's bytes
// unchanged whatever their encoding.
QStringList configlines(const QByteArray &content);

// The new content: the (adapted) old lines and the appended lines, each
// ended by a line feed; the appended lines in the locale's encoding.
QByteArray configcontent(const QStringList &oldlines, const QStringList &appended);

// Rewrites the configuration at path, keeping the host's file safe: its
// bytes are first saved as path + ".bak" (written beside it, synced, read
// back and compared byte for byte, then renamed into place), and only then
// is the new content, adapt(old lines) followed by appended, written beside
// the file and renamed over it.  Answers an empty text on success, otherwise
// what went wrong, and the file itself is then unchanged.  A missing file is
// read as empty and gets no backup.
QString rewritewithbackup(const QString &path,
                          const std::function<QStringList(const QStringList &)> &adapt,
                          const QStringList &appended);

// The GRUB files as they are at one moment, to be put back should an
// install that changed them fail: their contents and modes, or that they
// were not there.
class savedfiles
{
public:
    explicit savedfiles(const QStringList &paths);
    // Puts every file back as it was (one that was not there is removed);
    // answers false when one could not be.
    bool restore() const;

private:
    struct saved
    {
        QString path;
        bool existed = false;
        QByteArray content;
        int permissions = 0;
    };
    QList<saved> files;
};

} // namespace harddisk

// Writes the zero blocks of a persistence file (megabytes blocks of 1 MiB)
// from a child process (drivework::run) that this worker thread waits for,
// reporting each block with blockswritten, and flushes the file.  A short
// write (a full drive, a file-size limit), a refused flush or the end of the
// program stops it; failure then says why, and written counts the blocks in
// the file.
class persistencefileT : public QThread
{
    Q_OBJECT

public:
    QString path;
    int megabytes = 0;
    int written = 0;
    QString failure;
    // Set when the drive stopped taking the blocks (see progress::runwatched).
    std::atomic<bool> stalled{false};

signals:
    void blockswritten(int count);

protected:
    void run() override;
};

// Listing images and taking members out of them with 7-Zip.
//
// The window's listarchive, extractone and extractmany run 7z; the functions
// here read its technical listing and make the decisions about member names,
// so tests can feed them listings and names as tables.
#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// Member files of an image with their sizes: two parallel lists, entry i of
// both describing the same member.
struct sizedfilelist
{
    QStringList paths;
    QList<quint64> sizes;
};

// The listing of an image: its files with their sizes, and its directories,
// each in listing order, the paths exactly as 7-Zip prints them (relative to
// the image's root, "/" between components).
struct archivelisting
{
    sizedfilelist files;
    QStringList directories;
};

namespace archive {

// Reads the output of "7z -bd -slt l IMAGE".  imagepath is the absolute path
// 7-Zip was given: the header entry that repeats it is not a member, and
// neither is El Torito's "[BOOT]" entry.  An output without members (an
// unreadable image, a missing 7-Zip) gives three empty lists.
archivelisting parselisting(const QString &output, const QString &imagepath);

// Whether a member or destination path stays where it is put: not absolute
// and without a ".." component.  Such paths are never extracted, on any
// install type, so that an image cannot write beside or above the target.
bool isconfinedpath(const QString &path);

// Whether a member can be taken out as a file: confined, and with a file
// name of its own (not empty, not ".").
bool isextractablemember(const QString &member);

// Whether a hard-disk install leaves the member alone: the image's GRUB files
// ("boot/grub" anywhere in the path) would replace the host's.
bool isrefusedonharddisk(const QString &member);

// The last path component of a member: the name 7-Zip's "e" gives the file.
QString memberfilename(const QString &member);

// Whether 7-Zip's standard output of an extraction reports success.  7-Zip
// ends a run that had no error with "Everything is Ok"; a run with a read or
// write error does not.
bool extractionsucceeded(const QString &output);

// The argument list of the listing of an image: technical listing, the empty
// password (so an encrypted image fails at once instead of asking for one),
// and the image after "--".
QStringList listarguments(const QString &imagepath);

// The argument list of one member's extraction into outputdir.  The image and
// the member come after "--" and -spd is given, so that neither can be a
// switch, a list file ("@...") or a wildcard; the password is the empty one.
QStringList extractarguments(const QString &outputdir, const QString &imagepath,
                             const QString &member);

// Whether 7-Zip's standard error says a write found the file system full
// (ENOSPC, whatever the locale's text for it).
bool reportsnospace(const QString &errors);

// The argument list of a batch: the members taken out with their paths into
// outputdir, in one run, never replacing a file there.  As for one member,
// the names come after "--" with -spd, so each names exactly itself; 7-Zip
// reports its progress on standard output ("NN% COUNT - NAME").
QStringList batcharguments(const QString &outputdir, const QString &imagepath, const QStringList &members);

// The members split into runs whose arguments stay well below the kernel's
// limit for one command line (maxbytes of names each, at least one name).
QList<QStringList> splitbatches(const QStringList &members, qsizetype maxbytes);
constexpr qsizetype batchargumentbytes = 256 * 1024;

// The members, normalised, that other members lie below ("a" when "a/b" is
// a member too): an image's symbolic link with members of its own.  7-Zip
// would take a name's members below it along, so such a member is taken out
// alone, after those before it are in place.
QSet<QString> membersholdingothers(const QStringList &members);

// Where a batch run stands, read from 7-Zip's progress pieces: which of its
// members is being written and how far (in thousandths, estimated from the
// run's percentage and the members' sizes).
class batchprogress
{
public:
    batchprogress(const QStringList &members, const QList<quint64> &sizes);
    // Reads one piece of 7-Zip's output; answers whether the position moved.
    bool read(const QString &piece);
    int current() const { return currentmember; } // -1 before the first
    int permille() const { return currentpermille; }

private:
    QHash<QString, int> indexof;
    QList<quint64> sizes;
    QList<quint64> before; // bytes of the run's members before each
    quint64 total = 0;
    int currentmember = -1;
    int currentpermille = 0;
};

// One member of a batch: where it goes (the resolved directory and the path
// in it, both judged and asked about already) and its listed size.  direct:
// landed is directroot, "/" and the member itself, with no link on the way,
// so 7-Zip may write it there at once.
struct batchmember
{
    QString member;
    QString landed;
    QString dir;
    quint64 size = 0;
    QString directroot;
};

// What became of a member of a batch: written, or not, and then why (empty
// when it was kept off on purpose, as a link that would lead out is).
struct batchoutcome
{
    bool written = false;
    QString failure;
};

// Whether 7-Zip's exit code lets its listing stand: 0, or 1 for a warning
// (data after the end of an image, say).  2 and above are errors.
bool listingusable(int exitcode);

} // namespace archive

// The first stage of an install run: the rules that turn the form's texts
// into the run's values.  Drovalinte::gatherbootfiles applies them.
#pragma once

#include <QString>

namespace installrun {

// A catalogue version with its flag suffixes taken out.  Each of "_Live",
// "_NetInstall", "_HdMedia" and "_x64" is looked for case-sensitively
// anywhere in the text, in that order; every occurrence of one that is found
// is removed and its flag set.  A desktop word stays in the version.
struct versionflags
{
    QString version;
    bool live = false;
    bool netinstall = false;
    bool hdmedia = false;
    bool x64 = false;
};
versionflags splitversion(QString version);

// The key most recipes put into their addresses: the version, lower-cased.
QString versionkeyof(const QString &version);

// Whether a path typed by the user is a download address: it begins with
// "http://" or "ftp://" (case-sensitive).
bool isremotepath(const QString &path);

// Where a boot file of the main entry (its kernel or initrd) lies on the
// target: the program's own file (ownname: "vlnkern" or "vlninit") in
// targetpath, or, for a file the image keeps in its own tree (a rescue
// disk), bootpath below targetdrive.  "" when bootpath names no file.
QString bootfileontarget(const QString &targetdrive, const QString &targetpath, const QString &bootpath,
                         const QString &ownname);

} // namespace installrun

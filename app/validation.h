// The checks of the OK button, in their fixed order.
#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace validation {

// What the checks read from the form.
struct Form
{
    bool usbtype = false;          // the "USB Drive" install type is chosen
    QString drive;                 // current text of the drive list
    bool testingdownload = false;  // a run that only tests a download
    bool distro = false;           // distribution source chosen
    bool nodistrochosen = false;   // ... and "== Select Distribution ==" (or nothing) is current
    bool diskimage = false;        // disk-image source chosen
    QString diskimagepath;
    bool manual = false;           // kernel-and-initrd source chosen
    QString kernelpath;
    QString initrdpath;
};

// How a failing check's box looks: an information, or a warning.
enum class severity { information, warning };

// The first failing check: its number (1 to 8) and its message box, the
// texts translated.
struct Failure
{
    int check = 0;
    severity kind = severity::information;
    QString title;
    QString text;
};

// A path the install run can use: an existing file or directory, or an
// address beginning with "http://" or "ftp://" (case-sensitive).  It asks
// the file system (validation.cpp).
bool usablepath(const QString &path);

// Runs the checks in order and answers the first that fails, or nothing
// when all pass.  mountpointof answers a device's mount point or
// "NOT MOUNTED"; it is asked only when check 2 is made.  usable answers
// whether the install run can use a path of the form (the window gives
// usablepath).
std::optional<Failure> firstfailure(const Form &form,
                                    const std::function<QString(const QString &)> &mountpointof,
                                    const std::function<bool(const QString &)> &usable);

} // namespace validation

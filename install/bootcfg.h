// The base of the boot-configuration readers: how the lines of a
// configuration are prepared, the keyword patterns the readers share, the
// names that include lines give and the members of an image they refer to,
// and the budget of include reads.
//
// The readers know an image only by its listing and by a function that
// answers a member's text (membertext); they never touch a file, a process
// or the window.
#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <functional>

namespace bootcfg {

enum cfgregexcase { CaseSensitive, CaseInsensitive };

// A configuration pattern with the meaning the readers give their patterns:
// "." matches any character, \s and \d are Unicode-wide.  Make each one
// once (a static), not on every line.
QRegularExpression cfgregex(const QString &pattern, cfgregexcase casing = CaseSensitive);

// The text of a member of an image, "" when it cannot be read.
using membertext = std::function<QString(const QString &member)>;

// A configuration file is read up to this many bytes; the rest is ignored,
// so a huge member of a hostile image cannot hold the scan up.
constexpr qint64 maxcfgfilebytes = 1024 * 1024;

// Prepares the lines of a configuration text: each trimmed, cut before its
// first "#" and trimmed again.  A prepared line holds no line end.
QStringList preparecfglines(const QString &text);

// The first run of non-white-space characters of text, or "".
QString firsttoken(const QString &text);

// A keyword of the readers, matched case-insensitively at the start of a
// prepared line; its patterns are made once, with the keyword.
class cfgkeyword
{
public:
    explicit cfgkeyword(const QString &word);

    // The keyword, white space and a word: "^word\s{1,}\S{1,}".
    bool starts(const QString &line) const;
    // What such a line names: the line without the keyword, trimmed.
    QString value(const QString &line) const;
    // The keyword, a path and at least one more word:
    // "^word\s{1,}\S{1,}\s{1,}\S{1,}".
    bool hasoptions(const QString &line) const;
    // The line without the keyword, the path and the white space after it.
    QString options(const QString &line) const;

private:
    QRegularExpression line;
    QRegularExpression word;
    QRegularExpression withoptions;
    QRegularExpression uptooptions;
};

// The keywords more than one reader knows.
const cfgkeyword &kernelword();
const cfgkeyword &initrdword();
const cfgkeyword &linuxword();

// The members of an image that an included configuration name refers to, in
// listing order: members whose path, less a trailing "/" and its first path
// component, equals the name (one leading "/" dropped) ignoring case; when
// none does, the members whose path contains the name, ignoring case.
QStringList includecandidates(const QString &name, const QStringList &listing);

// The file an "include NAME.cfg" or "append NAME.cfg" line of a syslinux
// configuration names (the "." standing for any character), or "".
QString syslinuxincludename(const QString &line);

// The file a "configfile NAME.cfg" or "source NAME.cfg" line of a GRUB 2
// configuration names, or "".
QString grub2includename(const QString &line);

// Include reads allowed in one scan of an image.  Beyond it includes are no
// longer followed (as if the name matched no member): a file included from
// many places is read again for each, which a crafted image can make
// exponential.
constexpr int maxincludereads = 256;

struct includebudget
{
    int reads = 0;

    // Counts one include read; false when the budget is spent.
    bool take();
};

} // namespace bootcfg

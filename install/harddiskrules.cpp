// Hard-disk GRUB entries as plain rules: GRUB's names for disks and
// partitions, the entry lines of GRUB 2 and GRUB legacy within GRUB's limits,
// the menu settings, and the configuration's bytes as lines and back.
#include "install/harddisk.h"

#include <QDir>
#include <QRegularExpression>

#include "app/fileroutines.h"
#include "app/quoting.h"

namespace harddisk {

// A letter outside a-z and A-Z, such as an accented one, passes isLetter and so gives 999 rather
// than a disk number. grubdevice adds 1 to the result when it reads a partition: "3" gives 2 here
// and partition 3 there, while "0" gives -1 and so partition 0, a whole disk.
int drivelettervalue(QChar c)
{
    if (c.isLetter()) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            return c.unicode() - 'a';
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            return c.unicode() - 'A';
        return 999;
    }
    return c.isDigit() ? c.digitValue() - 1 : -2;
}

namespace {

// a = 0, ..., z = 25, aa = 26, ... as the kernel names its sd/hd/vd disks.
int disknumberofletters(const QString &letters)
{
    // Each letter counts 1 to 26, not 0 to 25, so that "a" and "aa" stay distinct: "aa" runs 1,
    // then 1 * 26 + 1 = 27, and the final minus 1 gives 26. Only lower-case ASCII letters may come
    // in, which lettereddisk sees to.
    int n = 0;
    for (QChar c : letters)
        n = n * 26 + (c.unicode() - 'a' + 1);
    return n - 1;
}

// Group 1 holds the disk letters, group 2 the partition digits, empty for a whole disk. Matching
// is case-sensitive, so "sdA3" does not match and reaches the fallback in grubdevice.
const QRegularExpression &lettereddisk()
{
    static const QRegularExpression re(QStringLiteral("^(?:/dev/)?(?:x?v|s|h)d([a-z]+)(\\d*)$"));
    return re;
}

// Groups 1 to 3 are alternatives, so one match fills just one of them with the disk number; group
// 4 is the partition. The number after the "n" of an nvme name is required but not captured:
// "nvme0n1p2" is disk 0, partition 2.
const QRegularExpression &numbereddisk()
{
    static const QRegularExpression re(
        QStringLiteral("^(?:/dev/)?(?:mmcblk(\\d+)|nvme(\\d+)n\\d+|loop(\\d+))(?:p(\\d+))?$"));
    return re;
}

} // namespace

GrubDevice grubdevice(const QString &device)
{
    GrubDevice d;
    QRegularExpressionMatch m = lettereddisk().match(device);
    if (m.hasMatch()) {
        d.disk = disknumberofletters(m.captured(1));
        d.partition = m.captured(2).isEmpty() ? 0 : m.captured(2).toInt();
        return d;
    }
    m = numbereddisk().match(device);
    if (m.hasMatch()) {
        for (int group = 1; group <= 3; ++group)
            if (m.hasCaptured(group))
                d.disk = m.captured(group).toInt();
        d.partition = m.hasCaptured(4) ? m.captured(4).toInt() : 0;
        return d;
    }
    // Last resort, on the last two characters alone: "sdA3" gives disk 0, partition 3, and "sr0"
    // gives disk 17, partition 0. A name shorter than two characters keeps disk -1.
    if (device.size() >= 2) {
        d.disk = drivelettervalue(device.at(device.size() - 2));
        d.partition = drivelettervalue(device.at(device.size() - 1)) + 1;
    }
    return d;
}

namespace {

// firstpartition is the number the GRUB version gives to the first partition: "sdb3" becomes
// "(hd1,3)" with 1 and "(hd1,2)" with 0. The test is <= 0 because the fallback in grubdevice can
// yield partition -1, for a name ending in a symbol.
QString rootspec(const QString &device, int firstpartition)
{
    const GrubDevice d = grubdevice(device);
    if (d.partition <= 0)
        return QStringLiteral("(hd%1)").arg(d.disk);
    return QStringLiteral("(hd%1,%2)").arg(d.disk).arg(d.partition - 1 + firstpartition);
}

// Replaces one for one, tabs included, so the length stays the same.
QString blankedcontrols(QString text)
{
    for (QChar &c : text)
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    return text;
}

// The ASCII test comes first because isLetterOrNumber also accepts letters of other scripts, which
// are to be quoted. The blank is not in the set, as it separates words; grub2words allows for it
// itself.
bool issafewordchar(QChar c)
{
    static const QString extra = QStringLiteral("_./:=,+-@%~^");
    return (c.unicode() < 128 && c.isLetterOrNumber()) || extra.contains(c);
}

QString joined(const QStringList &parts)
{
    return parts.join(QLatin1Char(' '));
}

// Counts UTF-8 bytes, not characters: an accented letter may take two.
bool legacyfits(const QString &line)
{
    return line.toUtf8().size() <= legacylinemax;
}

} // namespace

QString grub2rootspec(const QString &device)
{
    return rootspec(device, 1);
}

QString grubrootspec(const QString &device)
{
    return rootspec(device, 0);
}

QString grub2quotedtitle(const QString &title)
{
    QString text = blankedcontrols(title);
    text.remove(QLatin1Char('^'));
    QString quoted;
    qsizetype bytes = 2; // the quotes
    for (qsizetype i = 0; i < text.size(); ++i) {
        // One character at a time (a surrogate pair is one), with its escape.
        QString piece(text.at(i));
        if (text.at(i).isHighSurrogate() && i + 1 < text.size())
            piece += text.at(++i);
        if (piece == QLatin1String("\\") || piece == QLatin1String("\"") || piece == QLatin1String("$"))
            piece.prepend(QLatin1Char('\\'));
        // A piece is measured with its escape and taken whole or not at all. A cut therefore never
        // leaves a lone backslash, which would escape the closing quote, nor half a surrogate
        // pair.
        const qsizetype size = piece.toUtf8().size();
        if (bytes + size > grub2wordmax)
            break;
        quoted += piece;
        bytes += size;
    }
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString grub2words(const QString &text)
{
    const auto harmless = [](const QString &s) {
        for (QChar c : s)
            if (c != QLatin1Char(' ') && !issafewordchar(c))
                return false;
        return true;
    };
    if (harmless(text))
        return text;
    // Controls are blanked before the split, so a tab or line feed separates words and no quoted
    // word holds a blank; grub2wordsfit relies on that. Runs of blanks shrink to one here, whereas
    // harmless text above keeps them.
    QStringList words = blankedcontrols(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString &word : words)
        if (!harmless(word))
            word = quoting::singlequoted(word);
    return joined(words);
}

// Splitting at blanks is right only for text that has been through grub2words. Quotes count
// towards the size, and the empty pieces between double blanks count as 0.
bool grub2wordsfit(const QString &words)
{
    for (const QString &word : words.split(QLatin1Char(' ')))
        if (word.toUtf8().size() > grub2wordmax)
            return false;
    return true;
}

// Replaces one for one, so a carriage return and line feed pair becomes two blanks. Tabs stay,
// unlike in blankedcontrols.
QString legacyline(const QString &text)
{
    QString line = text;
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line;
}

// Each group needs at least one digit, so "1A2B-3C4D" passes while a leading or doubled "-" gives
// an empty text, and grub2rootlines then writes no search line.
QString grubuuid(const QString &uuid)
{
    static const QRegularExpression form(QStringLiteral("^[0-9A-Fa-f]+(-[0-9A-Fa-f]+)*$"));
    return form.match(uuid).hasMatch() ? uuid : QString();
}

QStringList grub2rootlines(const Partition &partition)
{
    const QString spec = grub2rootspec(partition.device);
    QStringList lines{QStringLiteral("\tset root=") + spec};
    const QString uuid = grubuuid(partition.uuid);
    if (!uuid.isEmpty()) {
        // The hint is the device as GRUB names it, without the parentheses.
        lines << QStringLiteral("\tsearch --no-floppy --fs-uuid --set=root --hint=%1 %2")
                     .arg(spec.mid(1, spec.size() - 2), uuid);
    }
    return lines;
}

Entries placedentries(Entries e, const std::function<Placed(const QString &)> &placeof)
{
    // Rewrites the path through the pointer and returns its partition. When the main partition is
    // the answer, the path is left untouched.
    const auto place = [&](QString *path, const QStringList &own) -> Partition {
        if (path->isEmpty() || own.contains(*path))
            return e.partition;
        const Placed placed = placeof(QDir::cleanPath(QLatin1Char('/') + *path));
        if (placed.partition.device.isEmpty())
            return e.partition;
        *path = placed.path;
        return placed.partition;
    };
    // Any earlier partitions are discarded, since the loop appends one per title and element i
    // must belong to entry i.
    e.kernelparts.clear();
    e.initrdparts.clear();
    for (int i = 0; i < e.titles.size(); ++i) {
        QString kernel = e.kernels.value(i);
        QString initrd = e.initrds.value(i);
        e.kernelparts << place(&kernel, {e.kernelpath});
        e.initrdparts << place(&initrd, {e.initrdpath});
        // kernels and initrds may be shorter than titles. Only elements that exist are written
        // back, while the partition lists get an element for each title.
        if (i < e.kernels.size())
            e.kernels[i] = kernel;
        if (i < e.initrds.size())
            e.initrds[i] = initrd;
    }
    return e;
}

namespace {

// An image entry's initrd as the entry's kernel line sees it: its path, with
// its partition in front (in the notation of spec) when that is not the
// kernel's.
QString initrdon(const Entries &e, int i, QString (*spec)(const QString &))
{
    // Partitions are compared by device name alone, and a missing element counts as the main
    // partition. With the kernel on sda1 and the initrd on sdb2, the path gets "(hd1,2)" in front
    // for GRUB 2 and "(hd1,1)" for GRUB legacy. An empty path stays empty, never a bare notation.
    const QString device = e.initrdparts.value(i, e.partition).device;
    const QString path = e.initrds.value(i);
    if (path.isEmpty() || device == e.kernelparts.value(i, e.partition).device)
        return path;
    return spec(device) + path;
}

} // namespace

QStringList grub2entrylines(const Entries &e)
{
    QString keyword = e.kernelkeyword;
    keyword.replace(QLatin1String("kernel"), QLatin1String("linux"));
    QStringList lines{QString(), QString(), QStringLiteral("menuentry \"Drovalinte\" {")};
    lines << grub2rootlines(e.partition)
          << QLatin1Char('\t') + joined({keyword, grub2words(e.kernelkind), grub2words(e.kernelpath),
                                          grub2words(e.kernelopts)});
    // A kernel booted alone has no initrd line.
    if (!e.initrdkeyword.isEmpty() && !e.initrdpath.isEmpty())
        lines << QLatin1Char('\t') + joined({e.initrdkeyword, grub2words(e.initrdpath), grub2words(e.initrdtail)});
    lines << QStringLiteral("}");
    for (int i = 0; i < e.titles.size(); ++i) {
        const QString kernel = grub2words(e.kernels.value(i));
        const QString params = grub2words(e.params.value(i));
        // The partition notation goes in before quoting. Its parentheses are not safe characters,
        // so a prefixed path ends up in single quotes as one word.
        const QString initrd = grub2words(initrdon(e, i, grub2rootspec));
        // Tested before any line is added, so a skipped entry leaves nothing half written.
        if (!grub2wordsfit(kernel) || !grub2wordsfit(params) || !grub2wordsfit(initrd))
            continue;
        lines << QString() << QStringLiteral("menuentry %1 {").arg(grub2quotedtitle(e.titles.at(i)))
              << grub2rootlines(e.kernelparts.value(i, e.partition))
              << QStringLiteral("\tlinux ") + kernel + QLatin1Char(' ') + params
              << QStringLiteral("\tinitrd ") + initrd << QStringLiteral("}");
    }
    return lines;
}

// Measures the texts after grub2words, since quoting lengthens them. The list must match the
// fields that grub2entrylines writes for the main entry.
bool grub2mainentryfits(const Entries &e)
{
    for (const QString &text : {e.kernelkind, e.kernelpath, e.kernelopts, e.initrdpath, e.initrdtail})
        if (!grub2wordsfit(grub2words(text)))
            return false;
    return true;
}

QStringList legacyentrylines(const Entries &e)
{
    QStringList lines{QString(), QString(), QStringLiteral("title Drovalinte"),
                      QStringLiteral("root ") + grubrootspec(e.partition.device),
                      legacyline(joined({e.kernelkeyword, e.kernelkind, e.kernelpath, e.kernelopts}))};
    if (!e.initrdkeyword.isEmpty() && !e.initrdpath.isEmpty())
        lines << legacyline(joined({e.initrdkeyword, e.initrdpath, e.initrdtail}));
    lines << QStringLiteral("boot");
    for (int i = 0; i < e.titles.size(); ++i) {
        const QString kernel =
            legacyline(QStringLiteral("kernel ") + e.kernels.value(i) + QLatin1Char(' ') + e.params.value(i));
        const QString initrd = legacyline(QStringLiteral("initrd ") + initrdon(e, i, grubrootspec));
        if (!legacyfits(kernel) || !legacyfits(initrd))
            continue;
        QString title = e.titles.at(i);
        title.remove(QLatin1Char('^'));
        title = QStringLiteral("title ") + legacyline(title);
        // The limit is in bytes but chop counts characters. A line of 2006 ASCII characters loses
        // 506 at once and fits; one of 1006 characters taking 2006 bytes is shortened one
        // character at a time. Each pass removes at least one, so the loop ends.
        while (!legacyfits(title))
            title.chop(title.size() > legacylinemax ? title.size() - legacylinemax : 1);
        // The cut may have split a surrogate pair; its orphaned first half goes too.
        if (!title.isEmpty() && title.back().isHighSurrogate())
            title.chop(1);
        lines << QString() << title
              << QStringLiteral("root ") + grubrootspec(e.kernelparts.value(i, e.partition).device) << kernel
              << initrd << QStringLiteral("boot");
    }
    return lines;
}

// The texts are measured without legacyline, which swaps one-byte characters for blanks and so
// cannot change the size.
bool legacymainentryfits(const Entries &e)
{
    return legacyfits(joined({e.kernelkeyword, e.kernelkind, e.kernelpath, e.kernelopts}))
        && legacyfits(joined({e.initrdkeyword, e.initrdpath, e.initrdtail}));
}

namespace {

// The pattern must cover the whole line, which is why the callers' patterns end in ".{0,}" to take
// in whatever follows the setting.
QRegularExpression wholeline(const char *pattern)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(QLatin1String(pattern)),
                              QRegularExpression::CaseInsensitiveOption
                                  | QRegularExpression::DotMatchesEverythingOption
                                  | QRegularExpression::UseUnicodePropertiesOption);
}

} // namespace

QStringList withgrub2timeout(QStringList lines)
{
    // At least one digit must follow "=", so a line such as "set timeout=$x" is passed over. Only
    // the first match changes; later ones stay as the host has them.
    static const QRegularExpression timeout = wholeline("\\s{0,}set\\s{1,}timeout=\\d{1,}.{0,}");
    for (QString &line : lines) {
        if (timeout.match(line).hasMatch()) {
            line = QStringLiteral("set timeout=15");
            break;
        }
    }
    return lines;
}

QStringList withlegacymenu(QStringList lines)
{
    static const QRegularExpression hidden = wholeline("\\s{0,}hiddenmenu.{0,}");
    static const QRegularExpression timeout = wholeline("\\s{0,}timeout\\s{1,}\\d{1,}.{0,}");
    // Separate flags let the two settings come in either order, each replaced once. Only white
    // space may precede a setting, so a line already commented out with "#" does not match and
    // does not use up the replacement.
    bool hiddendone = false;
    bool timeoutdone = false;
    for (QString &line : lines) {
        if (!hiddendone && hidden.match(line).hasMatch()) {
            line = QStringLiteral("#hiddenmenu");
            hiddendone = true;
        } else if (!timeoutdone && timeout.match(line).hasMatch()) {
            line = QStringLiteral("timeout\t\t15");
            timeoutdone = true;
        }
    }
    return lines;
}

// Each byte becomes one character, so a UTF-8 accented letter shows up as two. Code that adapts
// these lines should match and insert ASCII only.
QStringList configlines(const QByteArray &content)
{
    return fileroutines::splitlines(QString::fromLatin1(content));
}

// The two lists must not be mixed: toLatin1 would lose characters above U+00FF, so oldlines has to
// come from configlines, and new text with such characters belongs in appended.
QByteArray configcontent(const QStringList &oldlines, const QStringList &appended)
{
    QByteArray content;
    for (const QString &line : oldlines)
        content += line.toLatin1() + '\n';
    for (const QString &line : appended)
        content += line.toLocal8Bit() + '\n';
    return content;
}

} // namespace harddisk

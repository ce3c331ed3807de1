// 7-Zip access as plain rules: its listing read, the member and destination
// names judged, the argument lists, batches and their progress.
#include "install/archive.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>

#include "install/placement.h"

namespace archive {

namespace {

// Marks the start of an entry in the technical listing. The same text is cut off again to leave
// the bare path, so the trailing space belongs to it.
const QString pathkey = QStringLiteral("Path = ");

bool isdirectoryline(const QString &line)
{
    return line.contains(QLatin1String("Folder = 1")) || line.contains(QLatin1String("Folder = +"));
}

quint64 sizeofline(QString line)
{
    bool ok = false;
    const quint64 size = line.remove(QStringLiteral("Size = ")).trimmed().toULongLong(&ok, 10);
    return ok ? size : 0;
}

} // namespace

// Walks the lines with one index that the lambda shares: each nextline call also moves the loop
// on, so the order of the calls matters. After a path line the first call must meet the folder
// line and the second, made for files alone, the size line. Output that breaks off after a path
// yields empty lines there, and so a file of size 0.
archivelisting parselisting(const QString &output, const QString &imagepath)
{
    QStringList lines = output.split(QLatin1Char('\n'));
    for (QString &line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    const QString headerline = pathkey + imagepath;
    archivelisting listing;
    auto nextline = [&lines](qsizetype &i) { return ++i < lines.size() ? lines.at(i) : QString(); };
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        if (!line.contains(pathkey) || line.contains(QLatin1String("Path = [BOOT]")) || line == headerline)
            continue;
        const QString path = line.remove(pathkey);
        if (isdirectoryline(nextline(i))) {
            listing.directories.append(path);
            continue;
        }
        listing.files.paths.append(path);
        listing.files.sizes.append(sizeofline(nextline(i)));
    }
    return listing;
}

bool isconfinedpath(const QString &path)
{
    if (path.startsWith(QLatin1Char('/')))
        return false;
    // The search for ".." is a cheap first test; the split then compares whole components, so
    // "a..b/c" passes while "a/../c" does not. An empty path passes too, which is why
    // isextractablemember tests the name as well.
    return !path.contains(QLatin1String("..")) || !path.split(QLatin1Char('/')).contains(QStringLiteral(".."));
}

bool isextractablemember(const QString &member)
{
    const QString name = memberfilename(member);
    return isconfinedpath(member) && !name.isEmpty() && name != QLatin1String(".");
}

bool isrefusedonharddisk(const QString &member)
{
    return member.contains(QLatin1String("boot/grub"));
}

QString memberfilename(const QString &member)
{
    return member.mid(member.lastIndexOf(QLatin1Char('/')) + 1);
}

bool extractionsucceeded(const QString &output)
{
    return output.contains(QLatin1String("Everything is Ok"));
}

QStringList listarguments(const QString &imagepath)
{
    return {QStringLiteral("-bd"), QStringLiteral("-p"), QStringLiteral("-slt"), QStringLiteral("l"),
            QStringLiteral("--"), imagepath};
}

bool reportsnospace(const QString &errors)
{
    // The space after the number keeps longer ones, such as 280, from matching.
    return errors.contains(QLatin1String("errno=28 "));
}

bool listingusable(int exitcode)
{
    return exitcode == 0 || exitcode == 1;
}

QStringList extractarguments(const QString &outputdir, const QString &imagepath,
                             const QString &member)
{
    return {QStringLiteral("-bd"), QStringLiteral("-p"), QStringLiteral("-aos"), QStringLiteral("-spd"),
            QStringLiteral("-o") + QDir::toNativeSeparators(outputdir), QStringLiteral("e"),
            QStringLiteral("--"), QDir::toNativeSeparators(imagepath), QDir::toNativeSeparators(member)};
}

QStringList batcharguments(const QString &outputdir, const QString &imagepath, const QStringList &members)
{
    // Unlike the other two lists this one has no -bd, which would switch off the progress that
    // batchprogress reads; -bsp1 sends that progress to standard output. "x" keeps the members'
    // paths where "e" drops them.
    QStringList arguments{QStringLiteral("-p"), QStringLiteral("-aos"), QStringLiteral("-spd"),
                          QStringLiteral("-bb0"), QStringLiteral("-bso1"), QStringLiteral("-bsp1"),
                          QStringLiteral("-o") + QDir::toNativeSeparators(outputdir), QStringLiteral("x"),
                          QStringLiteral("--"), QDir::toNativeSeparators(imagepath)};
    for (const QString &member : members)
        arguments << QDir::toNativeSeparators(member);
    return arguments;
}

QList<QStringList> splitbatches(const QStringList &members, qsizetype maxbytes)
{
    QList<QStringList> batches;
    qsizetype bytes = 0;
    for (const QString &member : members) {
        // Counts the encoded bytes, not the characters, plus one for the terminating null of the
        // argument.
        const qsizetype size = QFile::encodeName(member).size() + 1;
        // With maxbytes 10, "abcd" and "efgh" count 5 each and share a run; a following "i" would
        // make 12 and opens the next. A name above the limit still gets a run of its own.
        if (batches.isEmpty() || (bytes + size > maxbytes && !batches.last().isEmpty())) {
            batches.append(QStringList());
            bytes = 0;
        }
        batches.last() << member;
        bytes += size;
    }
    return batches;
}

QSet<QString> membersholdingothers(const QStringList &members)
{
    QSet<QString> names;
    for (const QString &member : members)
        names.insert(placement::normalisedname(member));
    QSet<QString> holders;
    for (const QString &name : std::as_const(names)) {
        // Tries each leading part that ends before a slash: "a/b/c" looks up "a" and "a/b".
        // Cutting at slashes keeps "boot2" from counting as below "boot".
        for (qsizetype slash = name.indexOf(QLatin1Char('/')); slash > 0;
             slash = name.indexOf(QLatin1Char('/'), slash + 1)) {
            const QString above = name.left(slash);
            if (names.contains(above))
                holders.insert(above);
        }
    }
    return holders;
}

batchprogress::batchprogress(const QStringList &members, const QList<quint64> &memberSizes)
    : sizes(memberSizes)
{
    for (int i = 0; i < members.size(); ++i) {
        indexof.insert(members.at(i), i);
        // Sizes 100 and 300 give starts 0 and 100 and a total of 400. A size missing from the list
        // counts as 0.
        before << total;
        total += sizes.value(i);
    }
}

bool batchprogress::read(const QString &piece)
{
    // "NN%", then the count of files done and " - " with the file being
    // written, as far as the line has room for them.
    static const QRegularExpression line(QStringLiteral("^\\s*(\\d{1,3})%(?: (\\d+))?(?: - (.*))?$"),
                                         QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = line.match(piece);
    if (!match.hasMatch() || total == 0)
        return false;
    // Turns the characters back into single bytes and decodes those as a file name, so the piece
    // must hold one character per output byte.
    int member = indexof.value(QFile::decodeName(match.captured(3).toLatin1()), -1);
    // A name that is absent or cut short isn't found; the count of finished files then serves as
    // the index of the next one, held to the last member.
    if (member < 0 && match.hasCaptured(2))
        member = qMin(match.captured(2).toInt(), int(sizes.size()) - 1);
    if (member < 0)
        member = qMax(currentmember, 0);
    const quint64 size = sizes.value(member);
    const quint64 done = quint64(double(total) * qBound(0, match.captured(1).toInt(), 100) / 100.0);
    const quint64 start = before.value(member);
    // With sizes 100 and 300, "50% 1" means 200 bytes done; the second member starts at 100, so it
    // stands at 100 * 1000 / 300 = 333. A percentage that lags behind the member's start gives 0.
    const int permille = size == 0 || done <= start ? 0 : int(qMin<quint64>(1000, (done - start) * 1000 / size));
    // Within one member the position only rises; a change of member counts as a move even at 0.
    if (member == currentmember && permille <= currentpermille)
        return false;
    currentmember = member;
    currentpermille = permille;
    return true;
}

} // namespace archive

// FTP listing lines as plain rules.  A line is read left to right; the only
// step taken again is the date after a run of digits, and each run is tried
// once, so a line of any length costs time in proportion to it.
#include "download/transfer.h"

namespace download {

namespace {

// The listing's blanks, digits and letters are ASCII ones.
bool blank(QChar c)
{
    return c == QLatin1Char(' ') || (c.unicode() >= 0x09 && c.unicode() <= 0x0d);
}

bool digit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool letter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}

bool oneof(QChar c, const char *set)
{
    for (; *set; ++set)
        if (c == QLatin1Char(*set))
            return true;
    return false;
}

struct reader
{
    QStringView line;
    qsizetype at = 0;

    // The character ahead of the place; U+0000, which no rule takes, past the end.
    QChar peek(qsizetype ahead = 0) const { return at + ahead < line.size() ? line[at + ahead] : QChar(); }
    // Steps over a run of characters of a kind; answers its length.
    template <typename kind> qsizetype skip(kind is)
    {
        const qsizetype from = at;
        while (at < line.size() && is(line[at]))
            ++at;
        return at - from;
    }
    bool take(QChar c)
    {
        if (peek() != c)
            return false;
        ++at;
        return true;
    }
    // "H:MM" or "HH:MM".
    bool clock()
    {
        const qsizetype hours = digit(peek(1)) ? 2 : 1;
        if (!digit(peek()) || peek(hours) != QLatin1Char(':') || !digit(peek(hours + 1)) || !digit(peek(hours + 2)))
            return false;
        at += hours + 3;
        return true;
    }
};

// Where a name may begin so that it runs to the end of the line: past the
// last line feed but one that ends the line (a name holds none), and before
// the end, that line feed left out.
struct namespan
{
    qsizetype from = 0;
    qsizetype end = 0;

    explicit namespan(QStringView line)
    {
        end = line.size();
        if (end > 0 && line[end - 1] == QLatin1Char('\n'))
            --end;
        for (qsizetype i = 0; i < end; ++i)
            if (line[i] == QLatin1Char('\n'))
                from = i + 1;
    }
    bool startsat(qsizetype at) const { return at >= from && at < end; }
};

// "Mon DD HH:MM" or "Mon DD YYYY", blanks before it, then one blank.
bool datefollows(reader &r)
{
    if (r.skip(blank) == 0 || r.skip(letter) != 3 || r.skip(blank) == 0)
        return false;
    const qsizetype day = r.skip(digit);
    if (day < 1 || day > 2 || r.skip(blank) == 0)
        return false;
    if (!r.clock()) {
        if (!digit(r.peek()) || !digit(r.peek(1)) || !digit(r.peek(2)) || !digit(r.peek(3)))
            return false;
        r.at += 4;
    }
    return blank(r.peek());
}

// "-rw-r--r--  1 0  0  1048576 Dec 27 12:00 name": the size is the first
// run of digits that the date and one blank follow, before the line's first
// line feed; the name is the rest of the line.
bool readunix(QStringView line, const namespan &name, ftplistentry &entry)
{
    if (line.size() < 10 || !oneof(line[0], "-dlcbps"))
        return false;
    for (qsizetype i = 1; i < 10; ++i)
        if (!oneof(line[i], "-rwxsStTlL"))
            return false;
    reader r{line, 10};
    r.skip([](QChar c) { return !blank(c); });
    if (r.skip(blank) == 0)
        return false;
    for (qsizetype from = r.at; from < line.size() && line[from] != QLatin1Char('\n');) {
        if (!digit(line[from])) {
            ++from;
            continue;
        }
        reader date{line, from};
        const qsizetype digits = date.skip(digit);
        if (datefollows(date) && name.startsat(date.at + 1)) {
            entry.isfile = line[0] == QLatin1Char('-');
            entry.isdir = line[0] == QLatin1Char('d');
            entry.issymlink = line[0] == QLatin1Char('l');
            entry.readable = line[7] == QLatin1Char('r');
            entry.size = line.mid(from, digits).toLongLong();
            entry.name = line.mid(date.at + 1, name.end - date.at - 1).toString();
            if (entry.issymlink) {
                const qsizetype arrow = entry.name.indexOf(QLatin1String(" -> "));
                if (arrow >= 0)
                    entry.name.truncate(arrow);
            }
            entry.valid = !entry.name.isEmpty();
            return true;
        }
        from += digits;
    }
    return false;
}

// "12-27-26  01:02PM  <DIR>  name" or "... 524288 name".  The blanks before
// the name go to it as far as the name would otherwise be empty.
bool readdos(QStringView line, const namespan &name, ftplistentry &entry)
{
    reader r{line};
    const auto twodigits = [&r] { return r.skip(digit) == 2; };
    if (!twodigits() || !r.take(QLatin1Char('-')) || !twodigits() || !r.take(QLatin1Char('-')))
        return false;
    const qsizetype year = r.skip(digit);
    if (year < 2 || year > 4 || r.skip(blank) == 0 || !r.clock())
        return false;
    if (oneof(r.peek(), "AaPp") && oneof(r.peek(1), "Mm"))
        r.at += 2;
    if (r.skip(blank) == 0)
        return false;
    const qsizetype sizefrom = r.at;
    const bool isdir = line.mid(r.at).startsWith(QLatin1String("<DIR>"));
    if (isdir)
        r.at += 5;
    else if (r.skip(digit) == 0)
        return false;
    const qsizetype sizeend = r.at;
    const qsizetype blanks = r.skip(blank);
    const qsizetype from = qMin(r.at, name.end - 1);
    if (blanks == 0 || from <= sizeend || !name.startsat(from))
        return false;
    entry.isdir = isdir;
    entry.isfile = !isdir;
    entry.size = isdir ? 0 : line.mid(sizefrom, sizeend - sizefrom).toLongLong();
    entry.readable = true;
    entry.name = line.mid(from, name.end - from).toString();
    entry.valid = true;
    return true;
}

} // namespace

ftplistentry parselistline(const QString &line)
{
    ftplistentry entry;
    if (!QStringView(line).isValidUtf16())
        return entry;
    const namespan name(line);
    if (readunix(line, name, entry) || readdos(line, name, entry)) {
        if (entry.name.toUtf8().size() > maxnamebytes)
            entry.valid = false;
    }
    return entry;
}

} // namespace download

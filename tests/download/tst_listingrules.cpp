// The two listings a server controls, read in one pass: a page's links and
// an FTP listing's lines give what the expressions they replaced gave
// (copied below as they were) on random and hostile input, leave out names
// no file system holds, and read pages and lines of many megabytes.
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtTest>

#include "download/mirrorsearch.h"
#include "download/transfer.h"
#include "support/testsupport.h"

using download::ftplistentry;

namespace {

// ---- the old readers -------------------------------------------------------

QRegularExpression insensitive(const QString &pattern)
{
    // The Unicode option makes \S refuse blanks outside ASCII, such as the no-break space, so a
    // target holding one is no link.
    return QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption
                                           | QRegularExpression::DotMatchesEverythingOption
                                           | QRegularExpression::UseUnicodePropertiesOption);
}

// What is needed to find and cut out links in one kind of quote: an expression that decides
// whether a line holds a link, and the two parts removed around the target.
struct linkpatterns
{
    QRegularExpression line;
    QRegularExpression opening;
    // Plain text is enough here, because quote and bracket have no upper or lower case; the
    // opening needs an expression to cover <A HREF= as well.
    QString closing;
};

linkpatterns makelinkpatterns(QChar quote)
{
    const QString q(quote);
    // The target must have at least one character, no blank, and no question mark at its start. So
    // <a href="x.iso"> is a link, while <a href="?C=N;O=D"> and <a href=""> are not.
    return {insensitive(QStringLiteral("<a href=") + q + QStringLiteral("(?!\\?)\\S{1,}") + q + QStringLiteral(">")),
            insensitive(QStringLiteral("<a href=") + q), q + QStringLiteral(">")};
}

// Relies on lines that hold one tag at most, as oldpagelinks() cuts them. What remains of a line
// after the cuts is the target: <a href="x.iso"> becomes x.iso.
QStringList quotedlinks(const QStringList &lines, const linkpatterns &patterns)
{
    QStringList links;
    for (const QString &line : lines) {
        if (!patterns.line.match(line).hasMatch())
            continue;
        QString link = line;
        // Both removals take out every occurrence, not only the first and the last, so a second
        // opening inside a target disappears too.
        link.remove(patterns.opening);
        link.remove(patterns.closing, Qt::CaseSensitive);
        links.append(link);
    }
    return links;
}

QStringList oldpagelinks(const QString &page)
{
    QString text = page;
    // A break after each > and before each < puts every tag on a line of its own. A tag that
    // already has a line break inside is torn apart and gives no link.
    text.replace(QLatin1Char('>'), QStringLiteral(">\n"));
    text.replace(QLatin1Char('<'), QStringLiteral("\n<"));
    const QStringList lines = text.split(QLatin1Char('\n'));
    // Static, so the expressions are compiled once and not again for each of the thousands of
    // random pages.
    static const linkpatterns doublequoted = makelinkpatterns(QLatin1Char('"'));
    static const linkpatterns singlequoted = makelinkpatterns(QLatin1Char('\''));
    // All links in double quotes come before those in single quotes, whatever their order on the
    // page. The lists are compared in order, so the new reader has to keep this too.
    QStringList links = quotedlinks(lines, doublequoted) + quotedlinks(lines, singlequoted);
    // A target ending in a slash is a directory, and only files are wanted.
    links.removeIf([](const QString &link) { return link.endsWith(QLatin1Char('/')); });
    return links;
}

// Tries the Unix form first and the DOS form second. A line that fits neither gives the default
// entry.
ftplistentry oldparselistline(const QString &line)
{
    // The groups are type, nine permission letters, size, date and name. The size is the number
    // directly before the date, which lets the columns between permissions and size vary. One
    // blank ends the date, and further ones belong to the name.
    static const QRegularExpression unixlistline(QStringLiteral(
        "^([-dlcbps])([-rwxsStTlL]{9})\\S*\\s+.*?(\\d+)\\s+"
        "([A-Za-z]{3}\\s+\\d{1,2}\\s+(?:\\d{1,2}:\\d{2}|\\d{4}))\\s(.+)$"));
    // The groups are date, time with or without AM or PM, the word <DIR> or a size, and the name.
    // Here all blanks before the name are skipped, as long as one character is left for it.
    static const QRegularExpression doslistline(QStringLiteral(
        "^(\\d{2}-\\d{2}-\\d{2,4})\\s+(\\d{1,2}:\\d{2}(?:[AaPp][Mm])?)\\s+(<DIR>|\\d+)\\s+(.+)$"));
    ftplistentry entry;
    const QRegularExpressionMatch unix = unixlistline.match(line);
    if (unix.hasMatch()) {
        const QChar type = unix.captured(1).at(0);
        const QString permissions = unix.captured(2);
        entry.isfile = type == QLatin1Char('-');
        entry.isdir = type == QLatin1Char('d');
        entry.issymlink = type == QLatin1Char('l');
        // The nine letters are three each for owner, group and others, so index 6 is the read
        // right of others.
        entry.readable = permissions.at(6) == QLatin1Char('r');
        // A number too large for 64 bits gives 0 and leaves the entry valid.
        entry.size = unix.captured(3).toLongLong();
        entry.name = unix.captured(5);
        // Only a link's name is cut, so "x -> y" becomes x, while a plain file called "n -> t"
        // keeps its whole name.
        if (entry.issymlink) {
            const int arrow = entry.name.indexOf(QLatin1String(" -> "));
            if (arrow >= 0)
                entry.name.truncate(arrow);
        }
        // A link whose name begins with the arrow, such as " -> x", has nothing left after the cut
        // and is not valid.
        entry.valid = !entry.name.isEmpty();
        return entry;
    }
    const QRegularExpressionMatch dos = doslistline.match(line);
    if (dos.hasMatch()) {
        entry.isdir = dos.captured(3) == QLatin1String("<DIR>");
        entry.isfile = !entry.isdir;
        // Directories carry no size in this form, so it is set to 0.
        entry.size = entry.isfile ? dos.captured(3).toLongLong() : 0;
        // The DOS form shows no permissions, so every entry counts as readable.
        entry.readable = true;
        entry.name = dos.captured(4);
        entry.valid = true;
    }
    return entry;
}

// ---- what changed: names no file system holds ----------------------------

qsizetype lastcomponentbytes(const QString &link)
{
    // Without a slash lastIndexOf() gives -1, so mid() starts at 0 and the whole link is the name.
    const QString name = link.mid(link.lastIndexOf(QLatin1Char('/')) + 1);
    static const QRegularExpression escape(QStringLiteral("%[0-9A-Fa-f]{2}"));
    // Each escape shrinks to one character before counting: 255 times %41 counts as 255, not 765.
    // The copy is there because replace() changes the string it is called on, and name is const.
    return QString(name).replace(escape, QStringLiteral("%")).size();
}

QStringList expectedlinks(const QString &page)
{
    QStringList links = oldpagelinks(page);
    // A name of exactly the limit stays; the first one dropped is one longer.
    links.removeIf([](const QString &link) { return lastcomponentbytes(link) > download::maxnamebytes; });
    return links;
}

ftplistentry expectedentry(const QString &line)
{
    ftplistentry entry = oldparselistline(line);
    // The length is taken in UTF-8 and after a link's target was cut off. Only valid is cleared,
    // so name, size and kind must still agree with the old reader.
    if (entry.name.toUtf8().size() > download::maxnamebytes)
        entry.valid = false;
    return entry;
}

// Puts all fields into one string, so that one comparison covers the whole entry and a failed test
// prints both sides in readable form.
QString describe(const ftplistentry &entry)
{
    return QStringLiteral("valid %1 name [%2] size %3 file %4 dir %5 link %6 readable %7")
        .arg(entry.valid)
        .arg(entry.name)
        .arg(entry.size)
        .arg(entry.isfile)
        .arg(entry.isdir)
        .arg(entry.issymlink)
        .arg(entry.readable);
}

// Taking a QString lets the rows below repeat a plain literal, which is converted from UTF-8 on
// the call.
QString repeated(const QString &piece, qsizetype count)
{
    return piece.repeated(count);
}

// bounded(n) gives 0 to n - 1, so the list must not be empty.
QString pick(QRandomGenerator &random, const QStringList &from)
{
    return from.at(random.bounded(int(from.size())));
}

// Pieces of pages: tags right and nearly right, quotes, blanks in and
// outside ASCII, escapes, and runs around the longest name.
QString randompage(QRandomGenerator &random)
{
    // The byte escapes are UTF-8: \xc2\xa0 is the no-break space, \xc2\x85 the next-line control
    // and \xc3\xa9 an e with acute accent.
    static const QStringList pieces{
        "<a href=\"", "<A HREF=\"", "<a HrEf='", "<a href='", "<a href=", "<a  href=\"", "<ahref=\"", "<a href=\"?",
        "\"", "'", ">", "<", "\">", "'>", "</a>", "/", "x.iso", "sub/", "../", "?C=N;O=D", "http://h.example/f",
        " ", "\t", "\n", "\r", "\xc2\xa0", "\xc2\x85", "\xc3\xa9", "%41", "%4", "%zz", "%", "<b>", "=", "a"};
    QString page;
    const int count = 1 + random.bounded(40);
    for (int i = 0; i < count; ++i) {
        // Of 30 equal draws five give unusual runs or characters, four a nearly complete link, and
        // the other 21 a single piece.
        switch (random.bounded(30)) {
        // 250 to 261 letters, so that names fall on both sides of the limit of 255.
        case 0: page += repeated(QStringLiteral("n"), 250 + random.bounded(12)); break;
        // 80 to 89 escapes, written with 240 to 267 characters. All are within the limit, but a
        // reader counting what is written would drop the longest.
        case 1: page += repeated(QStringLiteral("%6E"), 80 + random.bounded(10)); break;
        // An em space: a blank that a test for ASCII blanks alone would let into a target.
        case 2: page += QChar(0x2003); break;
        case 3: page += QChar(0x100 + random.bounded(0x100)); break;
        // Half of a surrogate pair, which is no valid text by itself but may still stand in a
        // QString.
        case 4: page += QChar(0xd800); break;
        case 5:
        case 6:
        case 7:
        case 8: {
            // A tag that may well be a link: an opening, a target of pieces, a closing.
            const QString quote = random.bounded(2) ? QStringLiteral("\"") : QStringLiteral("'");
            page += (random.bounded(2) ? QStringLiteral("<a href=") : QStringLiteral("<A hReF=")) + quote;
            // One to four pieces. Four times out of five they come from the short list that mostly
            // suits a target, otherwise from all pieces, brackets and blanks included.
            for (int j = random.bounded(4); j >= 0; --j)
                page += random.bounded(5) ? pick(random, {"x.iso", "sub/", "%41", "a", "\"", "'", "?", "/", "\xc3\xa9"})
                                          : pick(random, pieces);
            page += quote + QStringLiteral(">");
            break;
        }
        default: page += pick(random, pieces); break;
        }
    }
    return page;
}

// A listing line: most of the time one of the two forms, each part right
// or nearly right; at times a soup of their pieces.
QString randomline(QRandomGenerator &random)
{
    const auto maybe = [&](const QStringList &right, const QStringList &wrong) {
        // One draw in six takes a wrong part. With a dozen or so parts to a line this still leaves
        // a fair share of lines right throughout.
        return random.bounded(6) == 0 ? pick(random, wrong) : pick(random, right);
    };
    const QStringList blanks{" ", "  ", "   ", "\t", " \t "};
    const QStringList oddblanks{"", "\n", "\r", "\v", "\f", "\xc2\xa0", "\xc2\x85", " \n "};
    // Some names hold an arrow or look like another size and date, as "12 Dec 27 12:00 x" does, to
    // check where the name is taken to begin and where a link's name ends.
    const QStringList names{"image.iso", "a b  c.txt", " lead", "x", "\xc3\xa9t\xc3\xa9.iso", "n -> t", "12 Dec 27 12:00 x",
                            "-> x", " -> x"};
    // The runs straddle the limit: 254 to 257 letters of one byte, and 126 to 129 letters of two
    // bytes, which makes 252 to 258.
    const QStringList oddnames{"", "\n", "x\n", "x\ny", "\r", repeated("n", 254 + random.bounded(4)),
                               repeated("\xc3\xa9", 126 + random.bounded(4)), QString(QChar(0xdc00)) + "x"};
    // The $ of the old expressions also matches before one final newline, so a line with "\n"
    // behind it is accepted without that newline in the name, while two newlines are not.
    const QStringList tails{"", "", "", "\n", "\r", " ", "\n\n"};
    QString line;
    // Two draws in five give a Unix line, two a DOS line and one the soup.
    switch (random.bounded(5)) {
    case 0:
    case 1: {
        line = maybe({"-", "d", "l", "c", "b", "p", "s"}, {"x", "D", "L", ""});
        line += maybe({"rw-r--r--", "rwxrwxrwx", "rw-------", "rwsr-xr-T", "------r--"}, {"rw-r--r-", "rw-r--r-x!", "RW-r--r--"});
        line += maybe({"", "", "+", "."}, {"x y", "\n"}) + maybe(blanks, oddblanks);
        // None to three columns between the permissions and the size, where servers put link
        // count, owner and group, or leave some out.
        const int junk = random.bounded(4);
        for (int i = 0; i < junk; ++i)
            line += maybe({"1", "0", "ftp", "owner", "12", "4096"}, {"12 Dec", "Dec 27", "1:00", "\n", "2024"})
                    + maybe(blanks, oddblanks);
        // The wrong sizes include one too large for 64 bits and \xd9\xa3, an Arabic digit three.
        // The old \d takes ASCII digits only, whereas a test by Unicode category would accept it.
        line += maybe({"1048576", "12", "0", "4700000000"}, {"", "x", "99999999999999999999", "\xd9\xa3"});
        // Any three ASCII letters pass as a month, since the old expression has no list of names;
        // "mar" is therefore right and "Dece" wrong.
        line += maybe(blanks, oddblanks) + maybe({"Dec", "Jan", "mar"}, {"De", "Dece", "D3c", "\xc3\x89te"});
        line += maybe(blanks, oddblanks) + maybe({"27", "3", "03"}, {"123", "", "x"});
        line += maybe(blanks, oddblanks) + maybe({"12:00", "1:05", "2025", "09:15"}, {"12:345", "123:45", "202", "20245", "12:0", ""});
        // Exactly one blank parts the date from the name, so with two the second becomes the first
        // character of the name.
        line += maybe({" "}, {"", "  ", "\t", "\n", "\r"});
        line += maybe(names, oddnames) + pick(random, tails);
        break;
    }
    case 2:
    case 3: {
        // Two to four digits pass for the year, which makes the odd "01-02-123" a right one.
        line = maybe({"12-27-26", "12-27-2026", "01-02-123"}, {"1-27-26", "12-27-2", "12-27-20267", "12/27/26"});
        line += maybe(blanks, oddblanks) + maybe({"01:02", "1:02", "13:02"}, {"123:02", "01:2", ""});
        line += maybe({"PM", "AM", "pm", "aM", ""}, {"P", "PMx", "M"});
        line += maybe(blanks, oddblanks) + maybe({"<DIR>", "524288", "0"}, {"<dir>", "<DIR", "x", ""});
        line += maybe(blanks, oddblanks) + maybe(names, oddnames) + pick(random, tails);
        break;
    }
    default: {
        static const QStringList soup{"-rw-r--r--", "drwxr-xr-x", "lrwxrwxrwx", "12", "1048576", " ", "  ", "\t", "\n",
                                      "\r", "\v", "\xc2\xa0", "Dec", "dec", "27", "12:00", "2024", "name", " -> ",
                                      "12-27-26", "01:02PM", "<DIR>", "x", "\xc3\xa9", "\xd9\xa3", ":"};
        // None to 15 pieces, so the empty line occurs as well.
        const int count = random.bounded(16);
        for (int i = 0; i < count; ++i)
            line += pick(random, soup);
        break;
    }
    }
    return line;
}

} // namespace

// Two tests compare the readers with the old expressions on random input from a fixed seed. The
// others state their results outright, to pin the name limit and to cover input so large that the
// old expressions would not finish in useful time. The large cases have no time check of their
// own: a reader that slows down with the square of the length shows itself by not coming to an
// end.
class tst_listingrules : public QObject
{
    Q_OBJECT

private slots:
    void pagelinksasbefore();
    void longestlinkname_data();
    void longestlinkname();
    void largepages_data();
    void largepages();
    void listlinesasbefore();
    void longestlistedname_data();
    void longestlistedname();
    void longlines_data();
    void longlines();
};

void tst_listingrules::pagelinksasbefore()
{
    // The seed is fixed, so every run builds the same pages and a failure can be repeated.
    QRandomGenerator random(20261227);
    int links = 0;
    for (int i = 0; i < 6000; ++i) {
        const QString page = randompage(random);
        const QStringList expected = expectedlinks(page);
        // Counted from the old reader's results, so the total tells about the generated pages and
        // not about the code under test.
        links += int(expected.size());
        QVERIFY2(download::pagelinks(page) == expected, qPrintable(page));
    }
    // The pages hold links to find, not only tags to leave out.
    QVERIFY2(links > 3000, qPrintable(QString::number(links)));
}

// All rows sit at or next to the limit of 255, which applies to what follows the last slash, with
// each complete escape counted as one byte.
void tst_listingrules::longestlinkname_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("kept");
    QTest::newRow("255 bytes") << repeated("a", 255) << true;
    QTest::newRow("256 bytes") << repeated("a", 256) << false;
    QTest::newRow("255 bytes in a directory") << "dir/" + repeated("a", 255) << true;
    // The directory part has 300 characters and does not matter; the name is x.iso.
    QTest::newRow("a long directory, a short name") << repeated("d", 300) + "/x.iso" << true;
    QTest::newRow("an address, a long name") << "http://m.example/pub/" + repeated("a", 256) << false;
    QTest::newRow("255 escapes") << repeated("%41", 255) << true;
    QTest::newRow("256 escapes") << repeated("%41", 256) << false;
    QTest::newRow("254 escapes and a letter") << repeated("%e9", 254) + "a" << true;
    // %4g is no escape because g is not a hexadecimal digit. 85 times three bytes make 255 and
    // stay; in the next row 86 times three make 258 and are dropped.
    QTest::newRow("no escape: %4g is three bytes") << repeated("%4g", 85) << true;
    QTest::newRow("no escape: 86 times %4g") << repeated("%4g", 86) << false;
    QTest::newRow("a bare % at the end") << repeated("a", 254) + "%" << true;
}

void tst_listingrules::longestlinkname()
{
    QFETCH(QString, target);
    QFETCH(bool, kept);
    // The target appears once in each kind of quote, so both ways of finding links meet the limit,
    // and a kept target is expected twice.
    const QString page = "<a href=\"" + target + "\">x</a>\n<a href='" + target + "'>y</a>";
    const QStringList expected = kept ? QStringList{target, target} : QStringList();
    QCOMPARE(download::pagelinks(page), expected);
}

// Pages of 16 MiB, of what a server may send: as many tags as fit, one tag
// holding the whole page, tags that never end.
void tst_listingrules::largepages_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("links");
    QTest::addColumn<QString>("each");
    // 16 << 20 is 16777216, counted in characters.
    const int size = 16 << 20;
    const QString tag = QStringLiteral("<a href=\"x.iso\">");
    // The tag has 16 characters, so the page holds 1048576 of them, and each has to give a link.
    QTest::newRow("tags") << repeated(tag, size / tag.size()) << int(size / tag.size()) << "x.iso";
    const QString line = tag + QStringLiteral("x</a>\n");
    QTest::newRow("tags in lines") << repeated(line, size / line.size()) << int(size / line.size()) << "x.iso";
    // A target of 16777216 letters is one name far over the limit, so the tag is read to its end
    // and gives nothing.
    QTest::newRow("one long target") << "<a href=\"" + repeated("a", size) + "\">" << 0 << "";
    // Nearly as long, but the last slash is followed by x alone, so the name is one character and
    // the whole path is kept.
    QTest::newRow("a long path to a short name") << "<a href=\"" + repeated("a/", size / 2) + "x\">" << 1
                                                 << repeated("a/", size / 2) + "x";
    // No tag is ever closed. A reader that searched from each opening to the end of the page would
    // do so more than a million times.
    QTest::newRow("openings only") << repeated("<a href=\"x", size / 10) << 0 << "";
    QTest::newRow("closings only") << repeated("\">", size / 2) << 0 << "";
}

void tst_listingrules::largepages()
{
    QFETCH(QString, page);
    QFETCH(int, links);
    QFETCH(QString, each);
    const QStringList found = download::pagelinks(page);
    QCOMPARE(found.size(), links);
    // For the rows with 0 links the loop does not run, and their empty value is never compared.
    for (const QString &link : found)
        QCOMPARE(link, each);
}

void tst_listingrules::listlinesasbefore()
{
    QRandomGenerator random(4711);
    int valid = 0;
    for (int i = 0; i < 40000; ++i) {
        const QString line = randomline(random);
        const ftplistentry expected = expectedentry(line);
        // valid is a bool and adds 1 for each line that should be accepted.
        valid += expected.valid;
        const ftplistentry entry = download::parselistline(line);
        QVERIFY2(describe(entry) == describe(expected),
                 qPrintable(line + QStringLiteral("\ngot ") + describe(entry) + QStringLiteral("\nnot ") + describe(expected)));
    }
    // At least a tenth of the 40000 lines must be valid and a tenth not. Otherwise a change to
    // randomline() could leave one side untested without a failure.
    QVERIFY2(valid > 4000 && valid < 36000, qPrintable(QString::number(valid)));
    // Lines too long for the old expression's taste, still short enough for it.
    const QStringList hostile{
        "-rw-r--r-- " + repeated("1", 3000) + " ",
        "-rw-r--r-- " + repeated("1", 3000) + " Dec 27 12:00 x",
        "-rw-r--r-- " + repeated("1 ", 1500) + "Dec 27 12:00 x",
        "-rw-r--r-- " + repeated("12 Dec 27 ", 300) + "x",
        "-rw-r--r-- " + repeated(" ", 3000) + "5 Dec 27 2024 " + repeated(" ", 3000),
        "12-27-26 01:02PM " + repeated(" ", 3000) + "<DIR>" + repeated(" ", 3000),
        "12-27-26 01:02PM " + repeated("1", 3000) + repeated(" ", 3000) + "\n",
    };
    for (const QString &line : hostile)
        QCOMPARE(describe(download::parselistline(line)), describe(expectedentry(line)));
}

// The limit counts bytes of UTF-8, not characters: 127 letters of two bytes and one of one byte
// make 255 and pass, while 128 letters of two bytes make 256 and do not.
void tst_listingrules::longestlistedname_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("valid");
    QTest::newRow("255 bytes") << repeated("a", 255) << true;
    QTest::newRow("256 bytes") << repeated("a", 256) << false;
    QTest::newRow("255 bytes in UTF-8") << repeated("\xc3\xa9", 127) + "a" << true;
    QTest::newRow("256 bytes in UTF-8") << repeated("\xc3\xa9", 128) << false;
}

void tst_listingrules::longestlistedname()
{
    QFETCH(QString, name);
    QFETCH(bool, valid);
    // The same name in the three forms that take different paths: a Unix file, a Unix link whose
    // target is cut off, and a DOS file.
    const QStringList lines{"-rw-r--r--    1 0        0         1048576 Dec 27 12:00 " + name,
                            "lrwxrwxrwx    1 0        0               9 Dec 27 12:00 " + name + " -> x",
                            "12-27-26  01:02PM            524288 " + name};
    for (const QString &line : lines) {
        const ftplistentry entry = download::parselistline(line);
        // The name is returned whole even when it is too long; only valid tells that the entry
        // must not be used.
        QCOMPARE(entry.name, name);
        QCOMPARE(entry.valid, valid);
    }
    // A link's target does not count.
    QVERIFY(download::parselistline("lrwxrwxrwx 1 0 0 9 Dec 27 12:00 x -> " + repeated("a", 300)).valid);
}

// Lines of a megabyte and more; the old expression would take hours on some.
void tst_listingrules::longlines_data()
{
    QTest::addColumn<QString>("line");
    // The expected entry is kept as the text of describe(), written out by hand in each row,
    // because the old reader cannot be asked about lines this long.
    QTest::addColumn<QString>("entry");
    const int mib = 1 << 20;
    // kind: f(ile), d(irectory), - (no entry at all)
    const auto entry = [](bool valid, const QString &name, qint64 size, const char *kind) {
        ftplistentry one;
        one.valid = valid;
        one.name = name;
        one.size = size;
        one.isfile = QByteArray(kind) == "f";
        one.isdir = QByteArray(kind) == "d";
        // The Unix lines below grant others the read right and DOS lines count as readable, so an
        // entry that was recognised is readable.
        one.readable = QByteArray(kind) != "-";
        return describe(one);
    };
    const QString none = entry(false, QString(), 0, "-");
    // A million digits with no date behind them: each could begin the size, and none leads to an
    // entry.
    QTest::newRow("digits") << "-rw-r--r-- " + repeated("1", mib) << none;
    // The number overflows and the size becomes 0, but the line has the right form and stays
    // valid.
    QTest::newRow("digits, then a date: too large a size")
        << "-rw-r--r-- 1 0 0 " + repeated("9", mib) + " Dec 27 12:00 name" << entry(true, "name", 0, "f");
    // Each of the million numbers could be the size until the next column shows that it is not;
    // the last one, directly before the date, counts.
    QTest::newRow("a size at every step") << "-rw-r--r-- " + repeated("1 ", mib) + "Dec 27 12:00 name"
                                          << entry(true, "name", 1, "f");
    QTest::newRow("blanks") << "-rw-r--r-- " + repeated(" ", mib) + "5 Dec 27 2024 n" << entry(true, "n", 5, "f");
    // Each "Dec 27" is followed by 12, which is neither a time nor a year of four digits, and the
    // last by x. So there are about a hundred thousand beginnings of a date and no complete one.
    QTest::newRow("dates without a time") << "-rw-r--r-- 1 " + repeated("12 Dec 27 ", mib / 10) + "x" << none;
    // The name is over the limit, so the entry is not valid, but name, size and kind are still
    // filled in.
    QTest::newRow("a long name") << "-rw-r--r-- 1 0 0 7 Dec 27 12:00 " + repeated("n", mib)
                                 << entry(false, repeated("n", mib), 7, "f");
    // Only blanks follow <DIR>. The separator takes all but the last, which is left as the name
    // because a name needs one character.
    QTest::newRow("DOS: blanks around the size") << "12-27-26  01:02PM " + repeated(" ", mib) + "<DIR>" + repeated(" ", mib)
                                                 << entry(true, " ", 0, "d");
}

void tst_listingrules::longlines()
{
    QFETCH(QString, line);
    QFETCH(QString, entry);
    QCOMPARE(describe(download::parselistline(line)), entry);
}

DROVALINTE_TEST_MAIN(tst_listingrules, 0)
#include "tst_listingrules.moc"

// The search patterns' matcher against QRegularExpression, which the search
// used before and whose answers it must give: the classes and letter case
// over the code points, every recipe pattern and random patterns of the
// same language on names made of their own pieces, and names of a size
// that would keep a backtracking matcher busy for hours.
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtTest>

#include <optional>

#include "app/catalogue.h"
#include "download/namepattern.h"
#include "download/transfer.h"
#include "download/recipes.h"
#include "support/installruns.h"
#include "support/testsupport.h"

using download::namepattern;

namespace {

// What the search compiled each pattern to before.
QRegularExpression reference(const QString &pattern)
{
    return QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption
                                           | QRegularExpression::DotMatchesEverythingOption
                                           | QRegularExpression::UseUnicodePropertiesOption);
}

QString text(char32_t c)
{
    return QString::fromUcs4(&c, 1);
}

bool issurrogate(char32_t c)
{
    return c >= 0xd800 && c < 0xe000;
}

// A pattern that is the one character c.
QString literal(char32_t c)
{
    return c < 0x80 && QStringLiteral("\\^$.|?*+()[]{}").contains(QChar(c)) ? QLatin1Char('\\') + text(c) : text(c);
}

namepattern compiled(const QString &pattern)
{
    const std::optional<namepattern> one = namepattern::compile(pattern);
    if (!one)
        qFatal("pattern %s does not compile", qPrintable(pattern));
    return *one;
}

// Every pattern the recipes make of the catalogue's versions.
QStringList recipepatterns()
{
    QStringList all;
    for (const catalogue::Entry &entry : catalogue::entries()) {
        for (const QString &version : entry.versions) {
            const QList<recipes::recipeplan> plans =
                recipes::plansfor(QString::fromUtf8(entry.name), testsupport::recipewordsof(version));
            for (const recipes::recipeplan &plan : plans)
                for (const QString &pattern : plan.imagesearch.patterns + plan.initrdsearch.patterns)
                    if (!all.contains(pattern))
                        all << pattern;
        }
    }
    return all;
}

// Characters that test the edges of case and class: letters that fold
// into ASCII ones (Kelvin sign, long s, dotted and dotless i), blanks in
// and outside ASCII, digits of other scripts, a letter outside the BMP,
// a line feed, and half of a surrogate pair.
const QStringList oddpieces{
    QStringLiteral(" "), QStringLiteral("\t"), QStringLiteral("\n"), QStringLiteral("\r"),
    QString(QChar(0xa0)), QString(QChar(0x85)), QString(QChar(0x2003)), QString(QChar(0x180e)),
    QString(QChar(0x212a)), QString(QChar(0x17f)), QString(QChar(0x130)), QString(QChar(0x131)),
    QString(QChar(0xe9)), QString(QChar(0xdf)), QString(QChar(0x663)), QString(QChar(0x2167)),
    text(0x10400), text(0x10428), text(0x1d7ce), QString(QChar(0xd800)), QString(QChar(0xdc00)),
    QStringLiteral("_"), QStringLiteral("."), QStringLiteral("-"), QStringLiteral("7"), QStringLiteral("x"),
    QString()};

// A name made of pieces: the given ones as they are, in another case, with
// a character dropped or changed, and the odd characters among them.
QString randomname(QRandomGenerator &random, const QStringList &pieces, int count)
{
    QString name;
    for (int i = 0; i < count; ++i) {
        QString piece = pieces.isEmpty() || random.bounded(4) == 0 ? oddpieces.at(random.bounded(int(oddpieces.size())))
                                                                 : pieces.at(random.bounded(int(pieces.size())));
        switch (random.bounded(6)) {
        case 0: piece = piece.toUpper(); break;
        case 1:
            if (!piece.isEmpty())
                piece.remove(random.bounded(int(piece.size())), 1);
            break;
        case 2:
            if (!piece.isEmpty())
                piece[random.bounded(int(piece.size()))] = oddpieces.at(random.bounded(int(oddpieces.size()) - 1)).at(0);
            break;
        default: break;
        }
        name += piece;
    }
    return name;
}

// The literal runs of a pattern, unescaped, as pieces of names.
QStringList piecesof(const QString &pattern)
{
    QString plain = pattern;
    plain.replace(QRegularExpression(QStringLiteral("\\\\[sSdDwW]|\\{[0-9,]*\\}|[\\^$*+?()!]")), QStringLiteral(" "));
    plain.replace(QRegularExpression(QStringLiteral("\\\\(.)")), QStringLiteral("\\1"));
    QStringList pieces = plain.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // And one name the pattern is written for: each class as one of its
    // characters, each quantified atom once.
    QString sample = pattern;
    sample.replace(QRegularExpression(QStringLiteral("^\\^\\(\\?!\\.\\*[^)]*\\)|\\{[0-9,]*\\}|[\\^$*+?]")), QString());
    sample.replace(QLatin1String("\\d"), QLatin1String("4")).replace(QLatin1String("\\D"), QLatin1String("D"));
    sample.replace(QLatin1String("\\s"), QLatin1String(" ")).replace(QLatin1String("\\S"), QLatin1String("S"));
    sample.replace(QLatin1String("\\w"), QLatin1String("w")).replace(QLatin1String("\\W"), QLatin1String("-"));
    sample.replace(QRegularExpression(QStringLiteral("\\\\(.)")), QStringLiteral("\\1"));
    pieces << sample;
    // Longer pieces too: two neighbours at once.
    for (qsizetype i = 0; i + 1 < pieces.size() && i < 8; ++i)
        pieces << pieces.at(i) + pieces.at(i + 1);
    return pieces;
}

// A random pattern of the language: atoms of a small alphabet (with the
// odd letters), quantified or not, anchored or not, at times under a
// leading exclusion.
QString randompattern(QRandomGenerator &random)
{
    static const QStringList atoms{
        QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("k"), QStringLiteral("s"), QStringLiteral("i"),
        QStringLiteral("I"), QStringLiteral("K"), QString(QChar(0x17f)), QString(QChar(0x130)), QStringLiteral("7"),
        QStringLiteral("\\."), QStringLiteral("\\-"), QStringLiteral("\\\\"), QStringLiteral("\\ "),
        QStringLiteral("-"), QStringLiteral(" "), QStringLiteral("."), QStringLiteral("\\s"), QStringLiteral("\\S"),
        QStringLiteral("\\d"), QStringLiteral("\\D"), QStringLiteral("\\w"), QStringLiteral("\\W"),
        QString(QChar(0xe9)), text(0x10400)};
    static const QStringList quantifiers{QString(), QString(), QString(), QStringLiteral("*"), QStringLiteral("+"),
                                         QStringLiteral("?"), QStringLiteral("{2}"), QStringLiteral("{0,}"),
                                         QStringLiteral("{1,}"), QStringLiteral("{0,2}"), QStringLiteral("{1,3}"),
                                         QStringLiteral("{2,}"), QStringLiteral("{0,0}")};
    const auto sequence = [&](int length) {
        QString out = random.bounded(3) == 0 ? QStringLiteral("^") : QString();
        for (int i = 0; i < length; ++i)
            out += atoms.at(random.bounded(int(atoms.size()))) + quantifiers.at(random.bounded(int(quantifiers.size())));
        return out + (random.bounded(3) == 0 ? QStringLiteral("$") : QString());
    };
    if (random.bounded(5) == 0) {
        QString rest = sequence(random.bounded(4));
        if (rest.startsWith(QLatin1Char('^')))
            rest.remove(0, 1);
        return QStringLiteral("^(?!.*") + sequence(1 + random.bounded(3)) + QLatin1Char(')') + rest;
    }
    return sequence(1 + random.bounded(6));
}

} // namespace

class tst_namepattern : public QObject
{
    Q_OBJECT

private slots:
    void language_data();
    void language();
    void everyrecipepatterncompiles();
    void classes();
    void lettercase();
    void recipepatterns();
    void randompatterns();
    void longestnames();
    void longnames_data();
    void longnames();
    void matchesnothing();
};

// What compiles, and what it matches where QRegularExpression would say
// the same; what lies outside the language does not compile.
void tst_namepattern::language_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("compiles");
    QTest::addColumn<QStringList>("names");  // for one that compiles: checked against the expression
    const QStringList some{"", "a", "A", "ab", "aab", "ba", "a.b", "a-b", "a\\b", "a b", "x\nb", "b\n", "ab\n",
                           "a{2}", "aaaa", "a7", "_", "\xc3\xa9"};
    for (const char *pattern : {"", "a", "ab", "^a", "b$", "^ab$", "a*", "a+b", "a?b", "a{2}", "a{2,}", "a{1,3}b",
                                "a{0,255}b", "a{255}", "\\.", "\\-", "\\\\", "\\ ", "\\{", "a\\{2\\}", ".", "^.$",
                                "\\s", "\\S+", "\\d", "\\D", "\\w", "\\W", "^(?!.*b)", "^(?!.*b)a",
                                "^(?!.*^b)", "^(?!.*b$)", "^(?!.*)", "^(?!.*\\))a", "^(?!.*a{2})$", "$", "^", "^$",
                                "#", "a b", "\xc3\xa9"})
        QTest::newRow(pattern) << QString::fromUtf8(pattern) << true << some;
    for (const char *pattern : {"(a)", "a|b", "[ab]", "a*?", "a++", "a**", "a{2}{3}", "*a", "+", "?", "{2}", "a{",
                                "a{,3}", "a{x}", "a{1, 3}", "a{256}", "a{0,256}", "a{3,2}", "a{1000}", "a^", "$a",
                                "^^a", "a$$", "\\b", "\\n", "\\1", "\\Q", "\\x41", "\\p{L}", "a\\", "(?i)a",
                                "(?!.*b)", "^(?=.*b)", "^(?!.*b", "^(?!.*(b))", "^(?!.*^(?!.*b))", "^(?!.*b)^a",
                                "a(?!.*b)", "\\\xc3\xa9", "]", "}", "a]", "a}", "^(?!.*b)(?!.*c)"})
        QTest::newRow(pattern) << QString::fromUtf8(pattern) << false << QStringList();
    QTest::newRow("half a surrogate pair") << QString(QChar(0xd800)) << false << QStringList();
}

void tst_namepattern::language()
{
    QFETCH(QString, pattern);
    QFETCH(bool, compiles);
    QFETCH(QStringList, names);
    const std::optional<namepattern> one = namepattern::compile(pattern);
    QCOMPARE(bool(one), compiles);
    if (!one)
        return;
    QCOMPARE(one->pattern(), pattern);
    const QRegularExpression expression = reference(pattern);
    QVERIFY2(expression.isValid(), qPrintable(expression.errorString()));
    for (const QString &name : names)
        QVERIFY2(one->matches(name) == expression.match(name).hasMatch(), qPrintable(name));
}

void tst_namepattern::everyrecipepatterncompiles()
{
    const QStringList patterns = ::recipepatterns();
    QVERIFY(patterns.size() > 100);
    for (const QString &pattern : patterns)
        QVERIFY2(namepattern::compile(pattern), qPrintable(pattern));
}

// Each class and "." on every code point, one character alone, and between
// two letters.
void tst_namepattern::classes()
{
    for (const char *cls : {"\\s", "\\S", "\\d", "\\D", "\\w", "\\W", "."}) {
        const QString pattern = QStringLiteral("^") + QLatin1String(cls) + QStringLiteral("$");
        const namepattern mine = compiled(pattern);
        const QRegularExpression expression = reference(pattern);
        const namepattern between = compiled(QStringLiteral("a") + QLatin1String(cls) + QStringLiteral("b"));
        const QRegularExpression betweenexpression = reference(QStringLiteral("a") + QLatin1String(cls) + QStringLiteral("b"));
        int matched = 0;
        for (char32_t c = 0; c <= 0x10ffff; ++c) {
            if (issurrogate(c))
                continue;
            const QString one = text(c);
            const bool expected = expression.match(one).hasMatch();
            matched += expected;
            if (mine.matches(one) != expected)
                QFAIL(qPrintable(QStringLiteral("%1 on U+%2").arg(QLatin1String(cls)).arg(uint(c), 4, 16, QLatin1Char('0'))));
            const QString inside = QLatin1Char('a') + one + QLatin1Char('b');
            if ((c < 0x10000 || c % 7 == 0) && between.matches(inside) != betweenexpression.match(inside).hasMatch())
                QFAIL(qPrintable(QStringLiteral("a%1b on U+%2").arg(QLatin1String(cls)).arg(uint(c), 4, 16, QLatin1Char('0'))));
        }
        // Each class holds some characters and leaves out others ("." none).
        QVERIFY(matched > 0 && (matched < 0x110000 - 0x800 || QByteArray(cls) == "."));
    }
}

// A literal character matches the characters QRegularExpression matches
// to it without regard to case, and only those: first that this is the
// set of characters that fold alike (every BMP character against all BMP
// characters, and astral letters among themselves), then the matcher on
// every pair in such a set and its neighbours.
void tst_namepattern::lettercase()
{
    QHash<char32_t, QList<char32_t>> byfold;
    QString bmp;
    QString astral;
    for (char32_t c = 0; c <= 0x10ffff; ++c) {
        if (issurrogate(c))
            continue;
        byfold[QChar::toCaseFolded(c)].append(c);
        if (c < 0x10000)
            bmp += QChar(char16_t(c));
        else if (QChar::toCaseFolded(c) != c || QChar::toUpper(c) != c || c % 4099 == 0)
            astral += text(c);
    }
    const auto foldset = [&](char32_t c) { return byfold.value(QChar::toCaseFolded(c)); };
    const auto found = [](char32_t c, const QString &in) {
        QList<char32_t> all;
        QRegularExpressionMatchIterator it =
            reference(QStringLiteral("\\x{%1}").arg(uint(c), 0, 16)).globalMatch(in);
        while (it.hasNext())
            all.append(it.next().captured().toUcs4().first());
        return all;
    };
    for (char32_t p = 0; p < 0x10000; ++p) {
        if (issurrogate(p))
            continue;
        QList<char32_t> expected;
        for (char32_t s : foldset(p))
            if (s < 0x10000)
                expected.append(s);
        QCOMPARE(found(p, bmp), expected);
    }
    for (char32_t p : astral.toUcs4()) {
        QList<char32_t> expected;
        for (char32_t s : foldset(p))
            if (astral.contains(text(s)))
                expected.append(s);
        QCOMPARE(found(p, astral), expected);
    }
    // The matcher itself, on each set and the characters beside its members.
    for (char32_t p = 0; p <= 0x10ffff; ++p) {
        if (issurrogate(p) || (p >= 0x10000 && !astral.contains(text(p))))
            continue;
        const namepattern mine = compiled(literal(p));
        const QRegularExpression expression = reference(literal(p));
        QList<char32_t> near = foldset(p) + QList<char32_t>{QChar::toUpper(p), QChar::toLower(p), p + 1, p ? p - 1 : 1};
        for (char32_t s : near) {
            if (issurrogate(s) || s > 0x10ffff)
                continue;
            if (mine.matches(text(s)) != expression.match(text(s)).hasMatch())
                QFAIL(qPrintable(QStringLiteral("U+%1 against U+%2").arg(uint(p), 4, 16).arg(uint(s), 4, 16)));
        }
    }
}

// Every recipe pattern on many names made of its own pieces.
void tst_namepattern::recipepatterns()
{
    QRandomGenerator random(20261227);
    for (const QString &pattern : ::recipepatterns()) {
        const namepattern mine = compiled(pattern);
        const QRegularExpression expression = reference(pattern);
        const QStringList pieces = piecesof(pattern);
        int matched = 0;
        for (int i = 0; i < 600; ++i) {
            const QString name = randomname(random, pieces, 1 + random.bounded(i < 300 ? 6 : 14));
            const bool expected = expression.match(name).hasMatch();
            matched += expected;
            QVERIFY2(mine.matches(name) == expected, qPrintable(pattern + QStringLiteral(" on ") + name));
        }
        // The names reach both answers.
        QVERIFY2(matched > 0 && matched < 600, qPrintable(pattern));
    }
}

void tst_namepattern::randompatterns()
{
    QRandomGenerator random(4711);
    for (int i = 0; i < 3000; ++i) {
        const QString pattern = randompattern(random);
        const namepattern mine = compiled(pattern);
        const QRegularExpression expression = reference(pattern);
        QVERIFY2(expression.isValid(), qPrintable(pattern));
        const QStringList pieces = piecesof(pattern) + QStringList{"a", "b", "k", "s", "i", "7", "."};
        for (int j = 0; j < 40; ++j) {
            const QString name = randomname(random, pieces, random.bounded(10));
            QVERIFY2(mine.matches(name) == expression.match(name).hasMatch(),
                     qPrintable(pattern + QStringLiteral(" on ") + name));
        }
    }
}

// Names as long as a listing lets through (maxnamebytes, or three times
// that in "%XX" escapes), made of a recipe pattern's pieces over and over,
// with and without the ending the pattern asks for: still short enough for
// the old expressions to answer.
void tst_namepattern::longestnames()
{
    QRandomGenerator random(1227);
    for (const QString &pattern : ::recipepatterns()) {
        const namepattern mine = compiled(pattern);
        const QRegularExpression expression = reference(pattern);
        const QStringList pieces = piecesof(pattern);
        for (const int length : {download::maxnamebytes, 3 * download::maxnamebytes}) {
            QString name;
            while (name.size() < length)
                name += pieces.at(random.bounded(int(pieces.size())));
            for (const QString &one : {name.left(length), name.left(length - 4) + QStringLiteral(".iso"),
                                       name.left(length - 5) + QStringLiteral(" .iso")})
                QVERIFY2(mine.matches(one) == expression.match(one).hasMatch(), qPrintable(pattern + QStringLiteral(" on ") + one));
        }
    }
}

// Names far longer than any file name, built so that the answer is known:
// they end (or not) in what the pattern asks for after long runs of what
// keeps a backtracking matcher guessing.
void tst_namepattern::longnames_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("matches");
    const int mib = 1 << 20;
    const auto repeated = [](const char *piece, int size) {
        QString out;
        while (out.size() < size)
            out += QLatin1String(piece);
        return out;
    };
    const QString sabayon = QStringLiteral("^Sabayon\\S{0,}Linux\\S{0,}5.2\\S{0,}\\S{0,}amd64\\S{0,}.iso$");
    const QString body = QStringLiteral("Sabayon") + repeated("Linux5.2amd64", mib);
    QTest::newRow("Sabayon, no .iso") << sabayon << body << false;
    QTest::newRow("Sabayon, .iso") << sabayon << body + QStringLiteral(".iso") << true;
    QTest::newRow("Sabayon, a blank before .iso") << sabayon << body + QStringLiteral(" .iso") << false;
    const QString kubuntu = QStringLiteral("kubuntu\\S{0,}12.04\\S{0,}desktop\\S{0,}i386\\S{0,}.iso$");
    const QString runs = repeated("kubuntu12.04desktopi386", mib);
    QTest::newRow("kubuntu, no .iso") << kubuntu << runs << false;
    QTest::newRow("kubuntu, .iso") << kubuntu << runs + QStringLiteral("_iso") << true;
    QTest::newRow("kubuntu, blanks between") << kubuntu << repeated("kubuntu 12.04 desktop i386 ", mib) + QStringLiteral(".iso")
                                             << false;
    QTest::newRow("nocodecs, none") << "^(?!.*nocodecs)" << repeated("nocodec", mib) << true;
    QTest::newRow("nocodecs, at the end") << "^(?!.*nocodecs)" << repeated("nocodec", mib) + QStringLiteral("s") << false;
    QTest::newRow("puppy, digits") << "^puppy-\\d{1,}\\S{1,}.iso$" << QStringLiteral("puppy-") + repeated("4", mib) + ".iso"
                                   << true;
    QTest::newRow("puppy, no iso") << "^puppy-\\d{1,}\\S{1,}.iso$" << QStringLiteral("puppy-") + repeated("4", mib) << false;
    QTest::newRow("counted, a long run of a") << "a{0,255}a{0,255}b" << repeated("a", mib) << false;
    QTest::newRow("counted, then b") << "a{0,255}a{0,255}b" << repeated("a", mib) + QStringLiteral("b") << true;
}

void tst_namepattern::longnames()
{
    QFETCH(QString, pattern);
    QFETCH(QString, name);
    QFETCH(bool, matches);
    QCOMPARE(compiled(pattern).matches(name), matches);
}

void tst_namepattern::matchesnothing()
{
    const namepattern nothing;
    QVERIFY(!nothing.matches(QString()));
    QVERIFY(!nothing.matches(u"anything"));
    QVERIFY(nothing.pattern().isEmpty());
}

DROVALINTE_TEST_MAIN(tst_namepattern, 0)
#include "tst_namepattern.moc"

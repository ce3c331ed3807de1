#include "download/namepattern.h"

#include <QChar>

namespace download {

// The classes as PCRE2 defines them with Unicode properties: \s is the Z
// categories plus the horizontal and vertical blanks that are not in them.
bool isunicodeblank(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return (c >= 0x09 && c <= 0x0d) || c == 0x85 || c == 0x180e;
    }
}

namespace {

bool isdigitpoint(char32_t c)
{
    return QChar::category(c) == QChar::Number_DecimalDigit;
}

bool iswordpoint(char32_t c)
{
    const QChar::Category category = QChar::category(c);
    return c == U'_' || (category >= QChar::Number_DecimalDigit && category <= QChar::Number_Other)
           || (category >= QChar::Letter_Uppercase && category <= QChar::Letter_Other);
}

// Two characters are the same without regard to case when they fold alike
// (as PCRE2 compares them; the tests hold it to that).
char32_t foldcase(char32_t c)
{
    return QChar::toCaseFolded(c);
}

constexpr int maxcount = 255;

std::u32string codepoints(QStringView text)
{
    std::u32string points;
    points.reserve(size_t(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar unit = text.at(i);
        if (unit.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            points.push_back(QChar::surrogateToUcs4(unit, text.at(++i)));
        else
            points.push_back(unit.unicode());
    }
    return points;
}

// Reads a count of "{n}", "{n,}" or "{n,m}" at pattern[at], just after "{";
// at is left after the "}".  No count is negative, so -1 is "no bound".
bool readcounts(const std::u32string &pattern, size_t &at, int &least, int &most)
{
    const auto number = [&](int &value) {
        const size_t from = at;
        value = 0;
        while (at < pattern.size() && pattern[at] >= U'0' && pattern[at] <= U'9' && at - from < 4)
            value = value * 10 + int(pattern[at++] - U'0');
        return at > from && value <= maxcount;
    };
    if (!number(least))
        return false;
    most = least;
    if (at < pattern.size() && pattern[at] == U',') {
        ++at;
        most = -1;
        if (at < pattern.size() && pattern[at] != U'}' && (!number(most) || most < least))
            return false;
    }
    return at < pattern.size() && pattern[at++] == U'}';
}

} // namespace

bool namepattern::atom::accepts(const character &c) const
{
    switch (what) {
    case kind::literal: return c.folded == folded;
    case kind::any: return true;
    case kind::space: return c.blank;
    case kind::nonspace: return !c.blank;
    case kind::digit: return c.digit;
    case kind::nondigit: return !c.digit;
    case kind::word: return c.word;
    case kind::nonword: return !c.word;
    }
    return false;
}

std::vector<namepattern::character> namepattern::charactersof(const std::u32string &points)
{
    std::vector<character> characters;
    characters.reserve(points.size());
    for (const char32_t c : points)
        characters.push_back({foldcase(c), isunicodeblank(c), isdigitpoint(c), iswordpoint(c)});
    return characters;
}

std::optional<namepattern::sequence> namepattern::parse(const std::u32string &pattern)
{
    static const std::u32string metacharacters = U"\\^$.|?*+()[]{}";
    static const std::u32string classletters = U"sSdDwW";
    static const kind classes[] = {kind::space, kind::nonspace, kind::digit, kind::nondigit, kind::word, kind::nonword};
    sequence run;
    size_t at = 0;
    if (at < pattern.size() && pattern[at] == U'^') {
        run.atstart = true;
        ++at;
    }
    while (at < pattern.size()) {
        const char32_t c = pattern[at++];
        atom one;
        if (c == U'$') {
            if (at != pattern.size())
                return std::nullopt;
            run.atend = true;
            break;
        } else if (c == U'\\') {
            if (at == pattern.size())
                return std::nullopt;
            const char32_t escaped = pattern[at++];
            const size_t letter = classletters.find(escaped);
            if (letter != std::u32string::npos)
                one.what = classes[letter];
            else if (escaped >= 0x20 && escaped < 0x7f && !QChar::isLetterOrNumber(escaped))
                one.folded = foldcase(escaped);
            else
                return std::nullopt;
        } else if (c == U'.') {
            one.what = kind::any;
        } else if (metacharacters.find(c) != std::u32string::npos || (c >= 0xd800 && c < 0xe000)) {
            return std::nullopt;
        } else {
            one.folded = foldcase(c);
        }

        // A counted atom becomes least copies that must be read, then either
        // one that repeats or most - least that may each be skipped.
        int least = 1;
        int most = 1;
        if (at < pattern.size()) {
            switch (pattern[at]) {
            case U'*': least = 0; most = -1; ++at; break;
            case U'+': least = 1; most = -1; ++at; break;
            case U'?': least = 0; most = 1; ++at; break;
            case U'{':
                ++at;
                if (!readcounts(pattern, at, least, most))
                    return std::nullopt;
                break;
            default: break;
            }
        }
        for (int i = 0; i < least; ++i)
            run.atoms.push_back(one);
        atom optional = one;
        optional.optional = true;
        optional.repeats = most < 0;
        for (int i = least; i < (most < 0 ? least + 1 : most); ++i)
            run.atoms.push_back(optional);
    }
    return run;
}

std::optional<namepattern> namepattern::compile(const QString &pattern)
{
    if (!QStringView(pattern).isValidUtf16())
        return std::nullopt;
    std::u32string rest = codepoints(pattern);
    namepattern compiled;
    static const std::u32string lookahead = U"^(?!.*";
    if (rest.compare(0, lookahead.size(), lookahead) == 0) {
        // X runs to the first ")" that is not escaped.
        size_t close = lookahead.size();
        while (close < rest.size() && rest[close] != U')')
            close += rest[close] == U'\\' ? 2 : 1;
        if (close >= rest.size())
            return std::nullopt;
        compiled.excluded = parse(rest.substr(lookahead.size(), close - lookahead.size()));
        if (!compiled.excluded)
            return std::nullopt;
        // What follows is read from the start of the name.
        rest = rest.substr(close + 1);
        if (!rest.empty() && rest[0] == U'^')
            return std::nullopt;
        rest.insert(rest.begin(), U'^');
    }
    std::optional<sequence> body = parse(rest);
    if (!body)
        return std::nullopt;
    compiled.body = *body;
    compiled.text = pattern;
    compiled.compiled = true;
    return compiled;
}

bool namepattern::sequence::occursin(const std::vector<character> &name) const
{
    // live[i]: the first i atoms have been read, ending here.
    const size_t count = atoms.size();
    std::vector<char> live(count + 1, 0);
    std::vector<char> next(count + 1, 0);
    const auto skipoptional = [&](std::vector<char> &states) {
        for (size_t i = 0; i < count; ++i)
            if (states[i] && atoms[i].optional)
                states[i + 1] = 1;
    };
    live[0] = 1;
    skipoptional(live);
    for (size_t at = 0; at < name.size(); ++at) {
        if (live[count]) {
            // "$" is the end of the name, or just before a line feed that ends it.
            if (!atend || (at + 1 == name.size() && name[at].folded == U'\n'))
                return true;
        }
        const character &c = name[at];
        std::fill(next.begin(), next.end(), 0);
        next[0] = !atstart;  // a match may begin at any later place too
        bool any = next[0];
        for (size_t i = 0; i < count; ++i) {
            if (live[i] && atoms[i].accepts(c)) {
                next[atoms[i].repeats ? i : i + 1] = 1;
                any = true;
            }
        }
        if (!any)
            return false;
        skipoptional(next);
        live.swap(next);
    }
    return live[count];
}

bool namepattern::matches(QStringView name) const
{
    // QRegularExpression finds nothing in a text that is no valid UTF-16.
    if (!compiled || !name.isValidUtf16())
        return false;
    const std::vector<character> characters = charactersof(codepoints(name));
    if (excluded && excluded->occursin(characters))
        return false;
    return body.occursin(characters);
}

} // namespace download

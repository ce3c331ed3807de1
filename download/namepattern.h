// The search patterns of the mirror search, matched in time linear in the
// name whatever a server lists.
//
// A pattern is read as a QRegularExpression with CaseInsensitiveOption,
// DotMatchesEverythingOption and UseUnicodePropertiesOption reads it, and
// matches exactly the names that expression matches, but only a small part
// of that language compiles: literal characters, escaped punctuation
// ("\.", "\-", "\\"), ".", the classes \s \S \d \D \w \W, each atom followed
// by at most one of "*", "+", "?", "{n}", "{n,}", "{n,m}" (counts up to
// 255), "^" as the first and "$" as the last character, and a leading
// "^(?!.*X)" where X is such a pattern (the name holds no match of X).
//
// The idea: the positions between the atoms (a counted atom written out as
// that many copies) are the states of an automaton; a name is read one code
// point at a time while a set of states is carried along, so no choice is
// ever retried.
#pragma once

#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace download {

// Whether c is white space as \s reads it with Unicode properties.
bool isunicodeblank(char32_t c);

class namepattern
{
public:
    // A pattern that matches nothing.
    namepattern() = default;

    // The pattern, or nothing when it lies outside the language above.
    static std::optional<namepattern> compile(const QString &pattern);

    bool matches(QStringView name) const;

    // The text it was compiled from (empty for one that matches nothing).
    const QString &pattern() const { return text; }

private:
    enum class kind { literal, any, space, nonspace, digit, nondigit, word, nonword };

    // A character of a name, with what the atoms ask of it looked up once.
    struct character
    {
        char32_t folded = 0;
        bool blank = false;
        bool digit = false;
        bool word = false;
    };

    struct atom
    {
        kind what = kind::literal;
        char32_t folded = 0;   // a literal's case-folded code point
        bool optional = false; // may be skipped
        bool repeats = false;  // may be read again and again
        bool accepts(const character &c) const;
    };

    // A run of atoms, anchored or not at either end.
    struct sequence
    {
        std::vector<atom> atoms;
        bool atstart = false;
        bool atend = false;
        bool occursin(const std::vector<character> &name) const;
    };

    static std::optional<sequence> parse(const std::u32string &pattern);
    static std::vector<character> charactersof(const std::u32string &points);

    QString text;
    bool compiled = false;
    sequence body;
    std::optional<sequence> excluded;  // the X of a leading "^(?!.*X)"
};

} // namespace download

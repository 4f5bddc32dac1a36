// The pattern match of member names, and which members a run's -i and -x
// patterns choose.
#include "common/member_choice.hpp"
#include "voxaunpack/member_name.hpp"

#include <gtest/gtest.h>

#include <string>

namespace {

struct MatchCase {
    const char* pattern;
    const char* name;
    CharacterSet characters;
    bool matches;
};

constexpr CharacterSet sjis = CharacterSet::shiftJis;
constexpr CharacterSet utf8 = CharacterSet::utf8;

template <std::size_t count> void expectMatches(const MatchCase (&cases)[count])
{
    for (const MatchCase& c : cases) {
        EXPECT_EQ(matchesPattern(c.pattern, c.name, c.characters), c.matches)
            << c.pattern << " against " << c.name << (c.characters == utf8 ? " (UTF-8)" : " (Shift_JIS)");
    }
}

TEST(MemberChoice, PatternsMatchWholeNames)
{
    const MatchCase cases[] = {
        // Exact names, and the whole name only.
        {"README.TXT", "README.TXT", sjis, true},
        {"README", "README.TXT", sjis, false},
        {"EADME.TXT", "README.TXT", sjis, false},
        {"", "", sjis, true},
        {"", "A", sjis, false},
        // ASCII letters in either case.
        {"readme.txt", "README.TXT", sjis, true},
        {"ReAdMe.TxT", "readme.txt", utf8, true},
        {"README.TXU", "README.TXT", sjis, false},
        // *: any run, none included.
        {"*", "", sjis, true},
        {"*", "TITLE.BMP", sjis, true},
        {"*.BMP", "TITLE.BMP", sjis, true},
        {"*.BMP", "TITLE.BMP.TXT", sjis, false},
        {"T*E*.*", "TITLE.BMP", sjis, true},
        {"*TXT", "TXT", sjis, true},
        {"**.T*T", "A.TXT", sjis, true},
        {"*A*B", "AAAAAAAAAC", sjis, false},
        {"*.BMP*", "TITLE.BMP", sjis, true},
        {"README.TXT**", "README.TXT", sjis, true},
        {"README.TXT*?**", "README.TXT", sjis, false},
        // ?: exactly one character.
        {"???", "000", sjis, true},
        {"??", "000", sjis, false},
        {"????", "000", sjis, false},
        {"00?", "007", sjis, true},
        // [...]: one of a set, ranges, negation, literal ] and -.
        {"00[0-4]", "003", sjis, true},
        {"00[0-4]", "005", sjis, false},
        {"[a-c]*", "BONUS", sjis, true},
        {"[A-C]*", "bonus", sjis, true},
        {"[!0]*", "100", sjis, true},
        {"[!0]*", "000", sjis, false},
        {"[^0-8]??", "900", sjis, true},
        {"[^0-8]??", "800", sjis, false},
        {"[!a-z]", "Q", sjis, false},
        {"[]]", "]", sjis, true},
        {"[!]]", "]", sjis, false},
        {"[!]]", "X", sjis, true},
        {"[a-]", "-", sjis, true},
        {"[-a]", "-", sjis, true},
        {"[ab]", "-", sjis, false},
        // A '[' without its ']' is itself; '\' is a plain character.
        {"[AB", "[AB", sjis, true},
        {"[AB", "A", sjis, false},
        {"A\\B", "A\\B", sjis, true},
        {"*[*]", "A*", sjis, true},
        {"*[?]", "AB", sjis, false},
    };
    expectMatches(cases);
}

// Where a set ends, and which '[' opens none, is decided once for the
// whole pattern; runs of '*' and the least length a match needs as well.
TEST(MemberChoice, SetsAndRunsAsCompiled)
{
    const MatchCase cases[] = {
        // A set ends at the first ']' after its first character.
        {"[a[bc]", "[", sjis, true},
        {"[a[bc]", "c", sjis, true},
        {"[a[bc]", "]", sjis, false},
        {"[a-]]", "-]", sjis, true},
        {"[]", "[]", sjis, true},
        {"[!", "[!", sjis, true},
        {"[!]", "[!]", sjis, true},
        {"[[[", "[[[", sjis, true},
        {"[[[", "[[", sjis, false},
        // A '[' with no ']' after it is itself, whatever comes before it.
        {"[x*", "[xyz", sjis, true},
        {"a]b[c", "a]b[c", sjis, true},
        {"[ab]*[", "b[", sjis, true},
        {"[x*[ab]", "*", sjis, true},  // one set: x * [ a b
        // A range around the capitals holds their lower case, and nothing
        // else: Z-a is Z [ \ ] ^ _ ` a.
        {"[Z-a]", "_", sjis, true},
        {"[Z-a]", "z", sjis, true},
        {"[Z-a]", "A", sjis, true},
        {"[Z-a]", "b", sjis, false},
        {"[!Z-a]", "z", sjis, false},
        {"[a-c]", "B", sjis, true},
        // Runs of '*', and names shorter than what the rest needs.
        {"***", "", sjis, true},
        {"a***b", "ab", sjis, true},
        {"a***b", "axxbxb", sjis, true},
        {"a***b", "axxbxc", sjis, false},
        {"????*", "abc", sjis, false},
        {"?*?", "ab", sjis, true},
        {"*a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaa", sjis, false},
        {"*a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaab", sjis, true},
    };
    expectMatches(cases);
}

// Patterns of 100,000 characters, once quadratic in their length: a name
// is matched in steps proportional to its length and the pattern's.
TEST(MemberChoice, LongHostilePatternsMatchAsShortOnes)
{
    const std::string brackets(100000, '[');
    std::string starsAndLetters;
    while (starsAndLetters.size() < 100000)
        starsAndLetters += "*a";
    const std::string as(1000, 'a');
    EXPECT_TRUE(matchesPattern(brackets, brackets, sjis));
    EXPECT_FALSE(matchesPattern(brackets, brackets.substr(1), sjis));
    EXPECT_FALSE(matchesPattern(brackets, "M0001.BIN", utf8));
    // One set of 100,000 characters, closed by the last ']'.
    EXPECT_TRUE(matchesPattern(brackets + "*]", "*", sjis));
    EXPECT_FALSE(matchesPattern(brackets + "*]", "x", sjis));
    EXPECT_TRUE(matchesPattern(starsAndLetters.substr(0, 2000), as, sjis));
    EXPECT_FALSE(matchesPattern(starsAndLetters.substr(0, 1000) + "b", as, sjis));
    EXPECT_FALSE(matchesPattern(starsAndLetters, as, sjis));
    EXPECT_TRUE(matchesPattern(std::string(100000, '*'), as, sjis));
}

// A double-byte Shift_JIS character, or a UTF-8 sequence, is one character
// for '?' and sets; a trail byte is never a letter, nor a '*' or '?'.
TEST(MemberChoice, MultiByteCharactersCountAsOne)
{
    // 日本語.TXT, 表 (0x95 0x5C), ア (0x83 0x41, a trail byte of 'A'), ｱ
    // (half-width, one byte), ＊ (0x81 0x96), and the same in UTF-8.
    const std::string nihongo = "\x93\xfa\x96\x7b\x8c\xea.TXT";
    const std::string hyou = "\x95\x5c.TXT";
    const std::string a = "\x83\x41";
    const MatchCase cases[] = {
        {"???.TXT", nihongo.c_str(), sjis, true},
        {"??????.TXT", nihongo.c_str(), sjis, false},
        {"\x93\xfa*", nihongo.c_str(), sjis, true},
        {"*\x8c\xea.txt", nihongo.c_str(), sjis, true},
        {"\x93\xfa\x96\x7b\x8c\xea.TXT", nihongo.c_str(), sjis, true},
        {"?.TXT", hyou.c_str(), sjis, true},
        {"\x95\\.TXT", hyou.c_str(), sjis, true},
        {"?\\.TXT", hyou.c_str(), sjis, false},
        {"?", a.c_str(), sjis, true},
        {"\x83\x61", a.c_str(), sjis, false},  // not ア lowered
        {"\x83?", a.c_str(), sjis, false},     // the trail byte is no character of its own
        {"?", "\xb1", sjis, true},
        {"\x81\x96", "AB", sjis, false},  // ＊ is no wildcard
        {"[\x93\xfa\x96\x7b]?\x8c\xea.TXT", nihongo.c_str(), sjis, true},
        {"[\x88\x9f-\x98\x72]*", nihongo.c_str(), sjis, true},  // 亜-腕: the first-level kanji
        {"[!\x93\xfa]*", nihongo.c_str(), sjis, false},
        {"???.TXT", "日本語.TXT", utf8, true},
        {"?????????.TXT", "日本語.TXT", utf8, false},
        {"日*.txt", "日本語.TXT", utf8, true},
        {"[本日]本?.TXT", "日本語.TXT", utf8, true},
        {"[ぁ-ん]", "あ", utf8, true},
        {"[ぁ-ん]", "ア", utf8, false},
        {"?", "\xf0\x9f\x98\x80", utf8, true},
        // Bytes that begin no character are one each.
        {"??", "\xff\xfe", sjis, true},
        {"???", "\xe6\x97", utf8, false},
        {"??", "\xe6\x97", utf8, true},
        {"?", "\x93", sjis, true},
        // A lead byte whose next byte is no trail byte is a character alone.
        {"*.TXT", "AB\x81.TXT", sjis, true},
        {"AB?.TXT", "AB\x81.TXT", sjis, true},
        {"AB?", "AB\x81\x7f", sjis, false},
    };
    expectMatches(cases);
}

TEST(MemberChoice, IncludesThenExcludes)
{
    struct Case {
        MemberChoice choice;
        const char* name;
        bool chosen;
    };
    const Case cases[] = {
        {{}, "ANY", true},
        {{{"*.TXT"}, {}}, "A.TXT", true},
        {{{"*.TXT"}, {}}, "A.BMP", false},
        {{{"*.TXT", "*.BMP"}, {}}, "A.BMP", true},
        {{{}, {"*.BMP"}}, "A.BMP", false},
        {{{}, {"*.BMP"}}, "A.TXT", true},
        {{{"A*"}, {"*.BMP"}}, "A.BMP", false},
        {{{"A*"}, {"*.BMP"}}, "A.TXT", true},
        {{{"A*"}, {"*.BMP", "*.TXT"}}, "A.TXT", false},
        {{{"A*"}, {"*.BMP"}}, "B.TXT", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isChosen(compileChoice(c.choice), c.name, sjis), c.chosen) << c.name;
        EXPECT_EQ(c.choice.choosesEvery(), c.choice.includes.empty() && c.choice.excludes.empty());
    }
}

TEST(MemberChoice, LowerCaseNamesKeepDoubleByteCharacters)
{
    struct Case {
        std::string stored;
        std::string lowered;
    };
    const Case cases[] = {
        {"README.TXT", "readme.txt"},
        {"Mixed_09.Z~", "mixed_09.z~"},
        {"\x83\x41.TXT", "\x83\x41.txt"},            // ア: its trail byte is 'A'
        {"\x83\x5a\x83\x41X", "\x83\x5a\x83\x41x"},  // セア then X
        {"\xb1X", "\xb1x"},                          // half-width ｱ is one byte
        {"\x83X", "\x83X"},                          // a lead byte takes 'X' as its trail
        {"\x83 X", "\x83 x"},                        // a space is no trail byte
        {"", ""},
    };
    for (const Case& c : cases) {
        std::string name = c.stored;
        lowerCaseLetters(name.data());
        EXPECT_EQ(name, c.lowered) << c.stored;
    }
}

}  // namespace

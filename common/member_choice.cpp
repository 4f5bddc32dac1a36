// The pattern match of member names and the include/exclude decision.
#include "member_choice.hpp"

#include "shift_jis.hpp"

#include <cstdint>
#include <utility>

namespace {

// A character as one number: its bytes, the first one highest, so that
// the order of numbers is that of the code points in UTF-8 and of the
// byte pairs in Shift_JIS.
using Character = std::uint32_t;

bool isUtf8Continuation(unsigned char byte)
{
    return byte >= 0x80 && byte <= 0xBF;
}

// The length of the UTF-8 sequence that the lead byte begins, 1 for a byte
// that begins none.
std::size_t utf8SequenceLength(unsigned char lead)
{
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 1;
}

// The bytes of the character at text[at]: a sequence cut short, or a lead
// byte without its trail, is its first byte alone.
std::size_t characterLength(std::string_view text, std::size_t at, CharacterSet characters)
{
    const auto byteAt = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const std::size_t left = text.size() - at;
    if (characters == CharacterSet::shiftJis)
        return left >= 2 && isShiftJisLeadByte(byteAt(at)) && isShiftJisTrailByte(byteAt(at + 1)) ? 2 : 1;
    const std::size_t length = utf8SequenceLength(byteAt(at));
    if (length > left)
        return 1;
    for (std::size_t i = 1; i < length; ++i) {
        if (!isUtf8Continuation(byteAt(at + i)))
            return 1;
    }
    return length;
}

std::vector<Character> charactersOf(std::string_view text, CharacterSet characters)
{
    std::vector<Character> result;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = characterLength(text, at, characters);
        Character character = 0;
        for (std::size_t i = 0; i < length; ++i)
            character = (character << 8) | static_cast<unsigned char>(text[at + i]);
        result.push_back(character);
        at += length;
    }
    return result;
}

Character lowerCase(Character c)
{
    return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

Character upperCase(Character c)
{
    return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}

struct Token {
    enum class Kind { literal, anyOne, anyRun, set } kind;
    Character literal = 0;
    bool negated = false;
    std::vector<std::pair<Character, Character>> ranges;  // first and last, both included
};

// Reads the set whose '[' stands at pattern[open]; false when no ']'
// closes it. next is the position after the ']'.
bool readSet(const std::vector<Character>& pattern, std::size_t open, Token& set, std::size_t& next)
{
    std::size_t i = open + 1;
    set.kind = Token::Kind::set;
    set.negated = i < pattern.size() && (pattern[i] == '!' || pattern[i] == '^');
    if (set.negated)
        ++i;
    const std::size_t first = i;
    for (; i < pattern.size(); ++i) {
        if (pattern[i] == ']' && i > first) {
            next = i + 1;
            return true;
        }
        const bool range = i + 2 < pattern.size() && pattern[i + 1] == '-' && pattern[i + 2] != ']';
        set.ranges.emplace_back(pattern[i], range ? pattern[i + 2] : pattern[i]);
        if (range)
            i += 2;
    }
    return false;
}

std::vector<Token> tokensOf(std::string_view text, CharacterSet characters)
{
    const std::vector<Character> pattern = charactersOf(text, characters);
    std::vector<Token> tokens;
    for (std::size_t i = 0; i < pattern.size();) {
        Token token;
        std::size_t next = i + 1;
        if (pattern[i] == '*') {
            token.kind = Token::Kind::anyRun;
        } else if (pattern[i] == '?') {
            token.kind = Token::Kind::anyOne;
        } else if (pattern[i] != '[' || !readSet(pattern, i, token, next)) {
            token = Token{Token::Kind::literal, pattern[i], false, {}};
            next = i + 1;
        }
        tokens.push_back(std::move(token));
        i = next;
    }
    return tokens;
}

bool setHolds(const Token& set, Character c)
{
    for (const auto& [first, last] : set.ranges) {
        if (first <= c && c <= last)
            return true;
    }
    return false;
}

bool matchesOne(const Token& token, Character c)
{
    switch (token.kind) {
    case Token::Kind::literal:
        return lowerCase(token.literal) == lowerCase(c);
    case Token::Kind::anyOne:
        return true;
    case Token::Kind::set:
        return (setHolds(token, lowerCase(c)) || setHolds(token, upperCase(c))) != token.negated;
    case Token::Kind::anyRun:
        break;
    }
    return false;
}

}  // namespace

bool matchesPattern(std::string_view pattern, std::string_view name, CharacterSet characters)
{
    const std::vector<Token> tokens = tokensOf(pattern, characters);
    const std::vector<Character> text = charactersOf(name, characters);
    // The last '*' seen takes one more character each time what follows it
    // fails; an earlier '*' never needs to, so this takes at most
    // tokens x characters steps.
    constexpr std::size_t none = static_cast<std::size_t>(-1);
    std::size_t t = 0;
    std::size_t c = 0;
    std::size_t lastRun = none;
    std::size_t runTakesUpTo = 0;
    while (c < text.size()) {
        if (t < tokens.size() && tokens[t].kind == Token::Kind::anyRun) {
            lastRun = t++;
            runTakesUpTo = c;
        } else if (t < tokens.size() && matchesOne(tokens[t], text[c])) {
            ++t;
            ++c;
        } else if (lastRun != none) {
            t = lastRun + 1;
            c = ++runTakesUpTo;
        } else {
            return false;
        }
    }
    while (t < tokens.size() && tokens[t].kind == Token::Kind::anyRun)
        ++t;
    return t == tokens.size();
}

bool isChosen(const MemberChoice& choice, std::string_view name, CharacterSet characters)
{
    const auto matchesAny = [&](const std::vector<const char*>& patterns) {
        for (const char* pattern : patterns) {
            if (matchesPattern(pattern, name, characters))
                return true;
        }
        return false;
    };
    return (choice.includes.empty() || matchesAny(choice.includes)) && !matchesAny(choice.excludes);
}

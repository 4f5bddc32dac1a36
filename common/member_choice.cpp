// The pattern match of member names and the include/exclude decision.
#include "member_choice.hpp"

#include "shift_jis.hpp"

#include <algorithm>
#include <array>

namespace {

using Character = PatternCharacter;
using Kind = PatternToken::Kind;

constexpr std::size_t none = static_cast<std::size_t>(-1);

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

// Reads text into its characters; characters has room for one per byte,
// the most there can be. Returns how many there are.
std::size_t decodeCharacters(std::string_view text, CharacterSet characters, Character* decoded)
{
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = characterLength(text, at, characters);
        Character character = 0;
        for (std::size_t i = 0; i < length; ++i)
            character = (character << 8) | static_cast<unsigned char>(text[at + i]);
        decoded[count++] = character;
        at += length;
    }
    return count;
}

Character lowerCase(Character c)
{
    return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
}

// A name's character is looked up lowered: a range that holds capitals
// holds their lower case as well.
void addRange(CompiledPattern& pattern, Character first, Character last)
{
    pattern.ranges.emplace_back(first, last);
    const Character capitalsFrom = std::max<Character>(first, 'A');
    const Character capitalsTo = std::min<Character>(last, 'Z');
    if (capitalsFrom <= capitalsTo)
        pattern.ranges.emplace_back(lowerCase(capitalsFrom), lowerCase(capitalsTo));
}

// The set made of pattern[first] up to its ']' at close: single
// characters, and "a-z" ranges, a '-' first or last being itself.
PatternToken setToken(const std::vector<Character>& pattern, std::size_t first, std::size_t close, bool negated,
                      CompiledPattern& compiled)
{
    PatternToken set;
    set.kind = Kind::set;
    set.negated = negated;
    set.firstRange = static_cast<std::uint32_t>(compiled.ranges.size());
    for (std::size_t i = first; i < close; ++i) {
        const bool range = i + 2 < close && pattern[i + 1] == '-';
        addRange(compiled, pattern[i], range ? pattern[i + 2] : pattern[i]);
        if (range)
            i += 2;
    }
    set.rangeCount = static_cast<std::uint32_t>(compiled.ranges.size()) - set.firstRange;
    return set;
}

bool setHolds(const CompiledPattern& pattern, const PatternToken& set, Character c)
{
    const auto* range = pattern.ranges.data() + set.firstRange;
    for (std::uint32_t i = 0; i < set.rangeCount; ++i, ++range) {
        if (range->first <= c && c <= range->second)
            return true;
    }
    return false;
}

bool matchesOne(const CompiledPattern& pattern, const PatternToken& token, Character c)
{
    switch (token.kind) {
    case Kind::literal:
        return token.literal == lowerCase(c);
    case Kind::anyOne:
        return true;
    case Kind::set:
        return setHolds(pattern, token, lowerCase(c)) != token.negated;
    case Kind::anyRun:
        break;
    }
    return false;
}

std::size_t setIndex(CharacterSet characters)
{
    return characters == CharacterSet::shiftJis ? 0 : 1;
}

bool matchesAny(const std::vector<CompiledPattern>& patterns, const Character* name, std::size_t length)
{
    for (const CompiledPattern& pattern : patterns) {
        if (matchesCompiled(pattern, name, length))
            return true;
    }
    return false;
}

}  // namespace

CompiledPattern compilePattern(std::string_view text, CharacterSet characters)
{
    std::vector<Character> pattern(text.size());
    pattern.resize(decodeCharacters(text, characters, pattern.data()));
    // A set ends at the first ']' after its first character, so there is
    // one exactly when the pattern's last ']' lies past that character: a
    // '[' without its ']' is told at once, never by reading the rest again.
    std::size_t lastClose = none;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == ']')
            lastClose = i;
    }
    CompiledPattern compiled;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const Character c = pattern[i];
        std::size_t first = i + 1;
        const bool negated = first < pattern.size() && (pattern[first] == '!' || pattern[first] == '^');
        if (negated)
            ++first;
        PatternToken token;
        if (c == '*') {
            compiled.anyRun = true;
            // A run of '*' matches what one does.
            if (!compiled.tokens.empty() && compiled.tokens.back().kind == Kind::anyRun)
                continue;
            token.kind = Kind::anyRun;
        } else if (c == '?') {
            token.kind = Kind::anyOne;
        } else if (c == '[' && lastClose != none && lastClose > first) {
            const std::size_t close = std::find(pattern.begin() + first + 1, pattern.end(), ']') - pattern.begin();
            token = setToken(pattern, first, close, negated, compiled);
            i = close;
        } else {
            token.kind = Kind::literal;
            token.literal = lowerCase(c);
        }
        if (token.kind != Kind::anyRun)
            ++compiled.fixedCharacters;
        compiled.tokens.push_back(token);
    }
    return compiled;
}

bool matchesCompiled(const CompiledPattern& pattern, const Character* text, std::size_t length)
{
    if (length < pattern.fixedCharacters || (!pattern.anyRun && length != pattern.fixedCharacters))
        return false;
    const std::vector<PatternToken>& tokens = pattern.tokens;
    // The last '*' seen takes one more character each time what follows it
    // fails; an earlier '*' never needs to, so this takes at most
    // tokens x characters steps.
    std::size_t t = 0;
    std::size_t c = 0;
    std::size_t lastRun = none;
    std::size_t runTakesUpTo = 0;
    while (c < length) {
        if (t < tokens.size() && tokens[t].kind == Kind::anyRun) {
            lastRun = t++;
            runTakesUpTo = c;
        } else if (t < tokens.size() && matchesOne(pattern, tokens[t], text[c])) {
            ++t;
            ++c;
        } else if (lastRun != none) {
            t = lastRun + 1;
            c = ++runTakesUpTo;
        } else {
            return false;
        }
    }
    while (t < tokens.size() && tokens[t].kind == Kind::anyRun)
        ++t;
    return t == tokens.size();
}

bool matchesPattern(std::string_view pattern, std::string_view name, CharacterSet characters)
{
    std::vector<Character> text(name.size());
    const std::size_t length = decodeCharacters(name, characters, text.data());
    return matchesCompiled(compilePattern(pattern, characters), text.data(), length);
}

CompiledChoice compileChoice(const MemberChoice& choice)
{
    CompiledChoice compiled;
    compiled.choosesEvery = choice.choosesEvery();
    for (const CharacterSet characters : {CharacterSet::shiftJis, CharacterSet::utf8}) {
        const std::size_t set = setIndex(characters);
        for (const char* pattern : choice.includes)
            compiled.includes[set].push_back(compilePattern(pattern, characters));
        for (const char* pattern : choice.excludes)
            compiled.excludes[set].push_back(compilePattern(pattern, characters));
    }
    return compiled;
}

bool isChosen(const CompiledChoice& choice, std::string_view name, CharacterSet characters)
{
    if (choice.choosesEvery)
        return true;
    // A member's name is a few characters: read on the stack, a longer
    // text alone takes memory of its own.
    std::array<Character, 64> onStack;
    std::vector<Character> longer;
    Character* text = onStack.data();
    if (name.size() > onStack.size()) {
        longer.resize(name.size());
        text = longer.data();
    }
    const std::size_t length = decodeCharacters(name, characters, text);
    const std::size_t set = setIndex(characters);
    return (choice.includes[set].empty() || matchesAny(choice.includes[set], text, length))
           && !matchesAny(choice.excludes[set], text, length);
}

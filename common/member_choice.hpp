// Which members a run handles: the -i and -x patterns, matched against each
// member's name as its file is named.
#pragma once

#include "platform.hpp"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

// A character as one number: its bytes, the first one highest, so that
// the order of numbers is that of the code points in UTF-8 and of the
// byte pairs in Shift_JIS.
using PatternCharacter = std::uint32_t;

// One step of a compiled pattern.
struct PatternToken {
    enum class Kind : std::uint8_t { literal, anyOne, anyRun, set } kind = Kind::literal;
    bool negated = false;          // a set: matches what is not in it
    PatternCharacter literal = 0;  // in lower case
    std::uint32_t firstRange = 0;  // a set: its ranges in CompiledPattern::ranges
    std::uint32_t rangeCount = 0;
};

// A pattern as it is matched: read once into its steps, each set decided
// then, for every name it is tried against.
struct CompiledPattern {
    std::vector<PatternToken> tokens;  // a run of '*' as one
    // Sets' characters, first and last, both included, with every letter's
    // lower case added, so that a name's character is looked up lowered.
    std::vector<std::pair<PatternCharacter, PatternCharacter>> ranges;
    std::size_t fixedCharacters = 0;  // the tokens that take exactly one character
    bool anyRun = false;              // some token is '*'
};

// pattern in its compiled form, its characters read in the given set.
// '*' matches any run of characters, none included; '?' one character;
// "[...]" one character of the set; any other character itself. ASCII
// letters match without regard to case, as names do on Windows, in sets
// and ranges too. In a set, a '!' or '^' first negates it, a ']' first
// (after the negation) is one of its characters, "a-z" is a range by
// character code (in Shift_JIS the two bytes' value, in UTF-8 the code
// point), and a '-' first or last is itself; a '[' without its ']' is
// itself. There is no escape: '\' is a character like any other. A
// Shift_JIS lead byte with its trail byte, or a UTF-8 sequence, is one
// character; a byte that begins none is one on its own. Takes time in
// proportion to the pattern's length.
CompiledPattern compilePattern(std::string_view pattern, CharacterSet characters);

// True when the whole of a name, as its characters, matches the pattern.
// Allocates nothing, and takes at most the pattern's length times the
// name's steps.
bool matchesCompiled(const CompiledPattern& pattern, const PatternCharacter* name, std::size_t length);

// True when the whole of name matches pattern, both in the given character
// set: compiled for this one match.
bool matchesPattern(std::string_view pattern, std::string_view name, CharacterSet characters);

// The patterns of the command line, in the order given.
struct MemberChoice {
    std::vector<const char*> includes;  // -i: a member must match one of them, when there are any
    std::vector<const char*> excludes;  // -x: a member matching one of them is left out

    bool choosesEvery() const { return includes.empty() && excludes.empty(); }
};

// The patterns of a run compiled once for all of its members, in both
// character sets a name may come in.
struct CompiledChoice {
    std::vector<CompiledPattern> includes[2];  // by CharacterSet
    std::vector<CompiledPattern> excludes[2];
    bool choosesEvery = true;
};

CompiledChoice compileChoice(const MemberChoice& choice);

// True when a member of that name is handled: it matches some include
// pattern, or there is none, and matches no exclude pattern. The name is
// read into its characters once for all the patterns.
bool isChosen(const CompiledChoice& choice, std::string_view name, CharacterSet characters);


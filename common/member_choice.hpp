// Which members a run handles: the -i and -x patterns, matched against each
// member's name as its file is named.
#pragma once

#include "platform.hpp"

#include <string_view>
#include <vector>

// True when the whole of name matches pattern, both in the given character
// set. '*' matches any run of characters, none included; '?' one
// character; "[...]" one character of the set; any other character itself.
// ASCII letters match without regard to case, as names do on Windows, in
// sets and ranges too. In a set, a '!' or '^' first negates it, a ']'
// first (after the negation) is one of its characters, "a-z" is a range by
// character code (in Shift_JIS the two bytes' value, in UTF-8 the code
// point), and a '-' first or last is itself; a '[' without its ']' is
// itself. There is no escape: '\' is a character like any other. A
// Shift_JIS lead byte with its trail byte, or a UTF-8 sequence, is one
// character; a byte that begins none is one on its own.
bool matchesPattern(std::string_view pattern, std::string_view name, CharacterSet characters);

// The patterns of the command line, in the order given.
struct MemberChoice {
    std::vector<const char*> includes;  // -i: a member must match one of them, when there are any
    std::vector<const char*> excludes;  // -x: a member matching one of them is left out

    bool choosesEvery() const { return includes.empty() && excludes.empty(); }
};

// True when a member of that name is handled: it matches some include
// pattern, or there is none, and matches no exclude pattern.
bool isChosen(const MemberChoice& choice, std::string_view name, CharacterSet characters);


// The decisions of the Windows platform services that turn on what the
// system answers: which found files a wildcard stands for, whether a
// failed creation met a name already there, which key answers the prompt
// and which year's zone rules are kept. They take the system's answers as
// their inputs, so that each can be tried with the answers Windows gives
// where Wine gives others. Only platform_windows.cpp and its tests use
// them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <windows.h>

// True when a found file's long name matches the pattern. The system's
// search matches short names as well, so that *.IDX finds VOICE.IDXOLD
// through VOICE~1.IDX; this check drops such a file. It errs towards a
// match, never against one the long name makes by the system's rules:
// '*' takes any run of characters, '?' one character or, before a dot or
// at the end, none, and a '.' also matches the end of the name, as "*.*"
// matches a name without a dot.
bool longNameMatches(std::wstring_view name, std::wstring_view pattern);

// A file as the system's search returns it.
struct FoundFile {
    std::wstring name;
    DWORD attributes = 0;
};

// The names of the archives that a search for a pattern whose last part
// is lastPart stands for, from the files it found in the order it found
// them (creation order on FAT): the plain files that match by their long
// name, in order of their names without regard to case, as a folder's
// listing shows them. Hidden and system files are left out, as dir, copy
// and del leave them out (a hidden one is still unpacked when named in
// full), and so is a name holding '\', '/' or ':', which Wine hands on
// from a Unix folder as it is.
std::vector<std::wstring> archivesFound(const std::vector<FoundFile>& found, std::wstring_view lastPart);

// True for the errors by which Windows says that a name is already there.
bool isNameTaken(DWORD error);

// True when a creation of a new file that failed with createError met a
// name already there. Windows answers "exists" for a file but access
// denied for a folder, as it does for a folder the user may not write
// into; the attributes read from the name itself (INVALID_FILE_ATTRIBUTES
// when nothing is there) tell the two apart.
bool creationMetTakenName(DWORD createError, DWORD attributesAtName);

// The console input as the key prompt uses it, through the calls given.
struct KeyInput {
    void* console;
    void (*discardTyped)(void* console);                      // drops what was typed so far
    bool (*readRecord)(void* console, INPUT_RECORD& record);  // waits for the next record; false at the end
    void (*showPrompt)(void* console);
};

// Shows the prompt and waits for a key pressed after it: keys typed while
// the run printed answer no prompt not yet shown. Returns the record of
// the key that answered, or one of no event when the input ended first.
INPUT_RECORD awaitKeyPress(const KeyInput& input);

// The zone's rules of the year last asked, so that the members of an
// archive, which mostly share a few years, ask the system once per year.
struct YearRules {
    WORD year = 0;  // none kept
    TIME_ZONE_INFORMATION rules = {};
};

// The zone's rules of year, from kept when it holds that year's, else
// from rulesOf, whose answer is kept; false when rulesOf has none.
bool rulesOfYear(WORD year, YearRules& kept, bool (*rulesOf)(WORD year, TIME_ZONE_INFORMATION& rules),
                 TIME_ZONE_INFORMATION& rules);

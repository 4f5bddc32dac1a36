// The decisions of the Windows platform services on the system's answers.
#include "platform_windows_rules.hpp"

#include <algorithm>
#include <cwchar>

namespace {

// A key pressed down, not released, and not a shift, control or lock key
// alone, which a user holds or toggles on the way to another key.
bool isKeyPress(const INPUT_RECORD& record)
{
    if (record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown)
        return false;
    switch (record.Event.KeyEvent.wVirtualKeyCode) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_LWIN:
    case VK_RWIN:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
        return false;
    default:
        return true;
    }
}


bool sameCharacterIgnoringCase(wchar_t a, wchar_t b)
{
    return CompareStringOrdinal(&a, 1, &b, 1, TRUE) == CSTR_EQUAL;
}

// Names in order without regard to case, as a folder's listing shows
// them; names that differ in case alone (a folder that tells case apart)
// in a fixed order too.
bool comesBefore(const std::wstring& a, const std::wstring& b)
{
    const int order =
        CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE);
    return order == CSTR_LESS_THAN || (order == CSTR_EQUAL && a < b);
}

}  // namespace

bool longNameMatches(std::wstring_view name, std::wstring_view pattern)
{
    // after[n]: the pattern's rest from the next position matches the name
    // from n; here[n]: the same from the current position.
    const std::size_t end = name.size();
    std::vector<char> after(end + 1, 0);
    std::vector<char> here(end + 1, 0);
    after[end] = 1;
    for (std::size_t p = pattern.size(); p-- > 0;) {
        const wchar_t c = pattern[p];
        for (std::size_t n = end + 1; n-- > 0;) {
            const bool more = n < end;
            bool matches = false;
            if (c == L'*')
                matches = after[n] || (more && here[n + 1]);
            else if (c == L'?')
                matches = (more && after[n + 1]) || ((!more || name[n] == L'.') && after[n]);
            else if (c == L'.')
                matches = more ? name[n] == L'.' && after[n + 1] : after[n];
            else
                matches = more && sameCharacterIgnoringCase(c, name[n]) && after[n + 1];
            here[n] = matches ? 1 : 0;
        }
        after.swap(here);
    }
    return after[0] != 0;
}

std::vector<std::wstring> archivesFound(const std::vector<FoundFile>& found, std::wstring_view lastPart)
{
    constexpr DWORD leftOut = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    std::vector<std::wstring> names;
    for (const FoundFile& file : found) {
        // The folder part put before a name holding '\' or ':' would read
        // it as a path elsewhere.
        const bool plainName = file.name.find_first_of(L"\\/:") == std::wstring::npos;
        if ((file.attributes & leftOut) == 0 && plainName && longNameMatches(file.name, lastPart))
            names.push_back(file.name);
    }
    std::sort(names.begin(), names.end(), comesBefore);
    return names;
}

bool isNameTaken(DWORD error)
{
    return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
}

bool creationMetTakenName(DWORD createError, DWORD attributesAtName)
{
    return isNameTaken(createError) || attributesAtName != INVALID_FILE_ATTRIBUTES;
}


INPUT_RECORD awaitKeyPress(const KeyInput& input)
{
    input.discardTyped(input.console);
    input.showPrompt(input.console);
    INPUT_RECORD record = {};
    while (input.readRecord(input.console, record)) {
        if (isKeyPress(record))
            return record;
    }
    return INPUT_RECORD{};
}

bool rulesOfYear(WORD year, YearRules& kept, bool (*rulesOf)(WORD year, TIME_ZONE_INFORMATION& rules),
                 TIME_ZONE_INFORMATION& rules)
{
    if (year != kept.year) {
        TIME_ZONE_INFORMATION ofYear;
        if (!rulesOf(year, ofYear))
            return false;
        kept.rules = ofYear;
        kept.year = year;
    }
    rules = kept.rules;
    return true;
}

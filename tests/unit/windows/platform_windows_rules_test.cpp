// The decisions of the Windows platform services, given the answers that
// Windows gives: Wine answers some of these calls otherwise (it sorts every
// listing, never finds A.IDX for A?.IDX, and says "exists" for a folder),
// so that the programs run under Wine cannot show them. Built for Windows
// and run under Wine by tests/run-windows-tests.
#include "common/platform_windows_rules.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

constexpr DWORD plain = FILE_ATTRIBUTE_ARCHIVE;

struct SearchCase {
    const char* title;
    std::vector<FoundFile> found;  // in the order the search returns them
    const wchar_t* lastPart;
    std::vector<std::wstring> archives;
};

TEST(WindowsWildcardRules, ArchivesAreThePlainFilesThatMatchInOrderOfTheirNames)
{
    const SearchCase cases[] = {
        // FAT returns a folder's files in the order they were made.
        {"in creation order",
         {{L"C.IDX", plain}, {L"b.idx", plain}, {L"A.IDX", plain}},
         L"*.IDX",
         {L"A.IDX", L"b.idx", L"C.IDX"}},
        {"names that differ in case alone", {{L"a.IDX", plain}, {L"A.IDX", plain}}, L"?.IDX", {L"A.IDX", L"a.IDX"}},
        // As dir passes them over.
        {"a system file",
         {{L"A.IDX", plain}, {L"B.IDX", plain | FILE_ATTRIBUTE_SYSTEM}, {L"AB.IDX", plain}},
         L"*.IDX",
         {L"A.IDX", L"AB.IDX"}},
        {"a hidden file", {{L"H.IDX", FILE_ATTRIBUTE_HIDDEN}, {L"A.IDX", 0}}, L"*.IDX", {L"A.IDX"}},
        {"a folder", {{L"DIR.IDX", FILE_ATTRIBUTE_DIRECTORY}, {L"A.IDX", FILE_ATTRIBUTE_NORMAL}}, L"*.IDX", {L"A.IDX"}},
        {"found by its short name alone", {{L"VOICE.IDXOLD", plain}, {L"VOICE.IDX", plain}}, L"*.IDX", {L"VOICE.IDX"}},
        {"names holding a separator",
         {{L"sub\\E.IDX", plain}, {L"C:E.IDX", plain}, {L"E.IDX", plain}},
         L"*.IDX",
         {L"E.IDX"}},
        // '?' before a dot or at the end takes a character or none.
        {"? before a dot",
         {{L"A.IDX", plain}, {L"AB.IDX", plain}, {L"ABC.IDX", plain}},
         L"A?.IDX",
         {L"A.IDX", L"AB.IDX"}},
        {"?? before a dot", {{L"A.IDX", plain}, {L"ABC.IDX", plain}}, L"A??.IDX", {L"A.IDX", L"ABC.IDX"}},
        {"? at the end", {{L"A.ID", plain}, {L"A.IDX", plain}, {L"A.IDXX", plain}}, L"A.ID?", {L"A.ID", L"A.IDX"}},
        {"? elsewhere takes one", {{L"AB.IDX", plain}, {L"B.IDX", plain}}, L"?B.IDX", {L"AB.IDX"}},
        {"*.* and a name without a dot", {{L"NOTES", plain}}, L"*.*", {L"NOTES"}},
    };
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(archivesFound(c.found, c.lastPart), c.archives);
    }
}

// Windows refuses a new file over a folder as access denied, as over
// nothing in a folder the user may not write into.
TEST(WindowsCreationRules, AFailedCreationMetANameThereWhenAnythingIsThere)
{
    const struct {
        const char* title;
        DWORD createError;
        DWORD attributesAtName;
        bool taken;
    } cases[] = {
        {"a file", ERROR_FILE_EXISTS, plain, true},
        {"a file, as the other error says it", ERROR_ALREADY_EXISTS, plain, true},
        {"a folder", ERROR_ACCESS_DENIED, FILE_ATTRIBUTE_DIRECTORY, true},
        {"a link to a folder", ERROR_ACCESS_DENIED, FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT, true},
        {"a folder the user may not write into", ERROR_ACCESS_DENIED, INVALID_FILE_ATTRIBUTES, false},
        {"a full disk", ERROR_DISK_FULL, INVALID_FILE_ATTRIBUTES, false},
        {"a missing folder on the way", ERROR_PATH_NOT_FOUND, INVALID_FILE_ATTRIBUTES, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(creationMetTakenName(c.createError, c.attributesAtName), c.taken);
    }
}

// A console input of queued records: what was typed before the prompt,
// and what the user types once it shows.
struct QueuedKeys {
    std::deque<INPUT_RECORD> records;
    std::vector<INPUT_RECORD> typedAfterPrompt;
    bool promptShown = false;
};

INPUT_RECORD keyRecord(WORD key, bool down = true)
{
    INPUT_RECORD record = {};
    record.EventType = KEY_EVENT;
    record.Event.KeyEvent.bKeyDown = down ? TRUE : FALSE;
    record.Event.KeyEvent.wRepeatCount = 1;
    record.Event.KeyEvent.wVirtualKeyCode = key;
    return record;
}

INPUT_RECORD mouseRecord()
{
    INPUT_RECORD record = {};
    record.EventType = MOUSE_EVENT;
    return record;
}

INPUT_RECORD answerTo(QueuedKeys& keys)
{
    KeyInput input;
    input.console = &keys;
    input.discardTyped = [](void* console) { static_cast<QueuedKeys*>(console)->records.clear(); };
    input.readRecord = [](void* console, INPUT_RECORD& record) {
        QueuedKeys& queued = *static_cast<QueuedKeys*>(console);
        if (queued.records.empty())
            return false;
        record = queued.records.front();
        queued.records.pop_front();
        return true;
    };
    input.showPrompt = [](void* console) {
        QueuedKeys& queued = *static_cast<QueuedKeys*>(console);
        queued.promptShown = true;
        queued.records.insert(queued.records.end(), queued.typedAfterPrompt.begin(), queued.typedAfterPrompt.end());
    };
    return awaitKeyPress(input);
}

TEST(WindowsKeyPrompt, OnlyAKeyPressedAfterThePromptAnswersIt)
{
    const struct {
        const char* title;
        std::vector<INPUT_RECORD> typedDuringTheRun;
        std::vector<INPUT_RECORD> typedAfterPrompt;
        WORD answer;  // 0: none, the input ended
    } cases[] = {
        {"a key typed during the run", {keyRecord('A'), keyRecord('A', false)}, {keyRecord('B')}, 'B'},
        {"releases, shifts, locks and the mouse",
         {},
         {keyRecord('A', false), keyRecord(VK_SHIFT), keyRecord(VK_CAPITAL), mouseRecord(), keyRecord(VK_RETURN)},
         VK_RETURN},
        {"the input ends", {keyRecord('A')}, {keyRecord(VK_CONTROL)}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        QueuedKeys keys;
        keys.records.assign(c.typedDuringTheRun.begin(), c.typedDuringTheRun.end());
        keys.typedAfterPrompt = c.typedAfterPrompt;

        const INPUT_RECORD answer = answerTo(keys);

        EXPECT_TRUE(keys.promptShown);
        EXPECT_EQ(answer.EventType == KEY_EVENT ? answer.Event.KeyEvent.wVirtualKeyCode : 0, c.answer);
    }
}

// Rules told apart by their bias alone, one per year; the system is asked
// once for each year in turn.
std::vector<WORD> yearsAsked;

bool rulesTellingTheYear(WORD year, TIME_ZONE_INFORMATION& rules)
{
    yearsAsked.push_back(year);
    if (year == 1999)
        return false;
    rules = {};
    rules.Bias = year;
    return true;
}

// Members around New Year ask for two years in turn: each gets the rules
// of its own.
TEST(WindowsZoneRules, EachYearGetsItsOwnRulesWhateverWasAskedBefore)
{
    yearsAsked.clear();
    YearRules kept;
    const WORD years[] = {2007, 2006, 2006, 2007, 1999, 2007};
    const bool known[] = {true, true, true, true, false, true};
    for (std::size_t i = 0; i < std::size(years); ++i) {
        SCOPED_TRACE(years[i]);
        TIME_ZONE_INFORMATION rules = {};
        EXPECT_EQ(rulesOfYear(years[i], kept, rulesTellingTheYear, rules), known[i]);
        if (known[i]) {
            EXPECT_EQ(rules.Bias, years[i]);
        }
    }
    EXPECT_EQ(yearsAsked, (std::vector<WORD>{2007, 2006, 2007, 1999}));
}

}  // namespace

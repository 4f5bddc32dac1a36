// The Windows build on a console in any code page, and paths in any
// language, under Wine.
#include "../fixture/fixture.hpp"
#include "build_under_test.hpp"
#include "console_screen.hpp"
#include "expected_text.hpp"
#include "run_program.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using WindowsConsole = ConsoleTest;

RunOptions inLanguage(const std::string& lang)
{
    RunOptions options;
    options.environment = {{"LANG", lang}};
    return options;
}

// ゲーム (game): a folder name that code page 1252 lacks.
const std::string gameFolder = "ゲーム";

TEST_F(WindowsConsole, ShowsTheJapaneseTextsInEveryCodePage)
{
    TempFolder folder;
    const std::uint16_t time = dosTime(13, 18, 22);
    const std::uint16_t date = dosDate(2004, 11, 28);
    // VOXA日本 as the data type; タイトル.BMP, 表.TXT (a 0x5C trail byte),
    // ｱｲｳ.TXT (half-width katakana) and README.TXT as names.
    writeFileBytes(folder / "J.IDX", voxaIndexBytes({"VOXA\x93\xfa\x96\x7b",
                                                     {{"\x83\x5e\x83\x43\x83\x67\x83\x8b", ".BMP", time, date, 0, 5},
                                                      {"\x95\x5c", ".TXT", time, date, 3, 5},
                                                      {"\xb1\xb2\xb3", ".TXT", time, date, 6, 5},
                                                      {"README", ".TXT", time, date, 9, 5}}}));
    writeFileBytes(folder / "J.VXA", patternBytes(20, 31));
    writeFileBytes(folder / "C.DAT", ripaFileBytes({"RIPA DAT", 2, {0x0001, 0x0002, 0x0003}, patternBytes(64, 32), 32}));
    const std::vector<ConsoleRun> runs = {
        {voxaunpack, {"J.IDX"}}, {voxaunpack, {"MISSING.IDX"}}, {voxaunpack, {}},
        {ripacut, {"C.DAT"}},    {ripacut, {"MISSING.DAT"}},    {ripacut, {}},
    };
    // The columns line up where a double-byte character takes two.
    const std::vector<ConsoleScreen> expected = {
        {"DATA TYPE:VOXA日本  FILES:4\n"
         "J.VXA\n"
         "タイトル.BMP        5 2004/11/28 13:18:22 00000000\n"
         "表.TXT              5 2004/11/28 13:18:22 00000003\n"
         "ｱｲｳ.TXT             5 2004/11/28 13:18:22 00000006\n"
         "README.TXT          5 2004/11/28 13:18:22 00000009\n",
         0},
        {"ファイルがオープンできません.\n", 1},
        {usageOnConsole(voxaunpack), 1},
        {"cutting ... 000          [0001-0002]\n"
         "cutting ... 001          [0002-0003]\n"
         "Completed.\n",
         0},
        {"ファイルが開けません.\n", 1},
        {usageOnConsole(ripacut), 1},
    };
    expectScreensInEveryLanguage(runs, folder.path(), expected);
}

// An archive and a cut file in a folder whose name the system's code page
// lacks are found and unpacked into folders beside them. A redirected log
// gets the paths in the system's code page, the console gets them whole.
TEST_F(WindowsConsole, PathsInAnyLanguageOpenUnderAWesternCodePage)
{
    TempFolder folder;
    fs::create_directories(folder / gameFolder);
    const Bytes data = patternBytes(7, 33);
    writeFileBytes(folder / (gameFolder + "/VOICE.IDX"), voxaIndexBytes({"VOXA", {{"A", ".TXT", 0, 0, 2, 4}}}));
    writeFileBytes(folder / (gameFolder + "/VOICE.VXA"), data);
    const Bytes cut = ripaFileBytes({"RIPA DAT", 1, {0x0001, 0x0002}, patternBytes(32, 34), 32});
    writeFileBytes(folder / (gameFolder + "/CUT.DAT"), cut);
    const std::string index = gameFolder + "\\VOICE.IDX";
    const std::string listing = "A.TXT               4 1980/00/00 00:00:00 00000002\n";
    // ゲーム in code page 932.
    const struct {
        const char* lang;
        std::string shownFolder;
    } codePages[] = {{"en_US.UTF-8", "???"}, {"ja_JP.UTF-8", "\x83\x51\x81\x5b\x83\x80"}};

    for (const auto& codePage : codePages) {
        SCOPED_TRACE(codePage.lang);
        fs::remove_all(folder / (gameFolder + "/VOICE"));
        fs::remove_all(folder / (gameFolder + "/CUT"));

        const RunResult unpack = runProgram(voxaunpack, {index}, folder.path(), inLanguage(codePage.lang));
        const RunResult cutRun = runProgram(ripacut, {gameFolder + "\\CUT.DAT"}, folder.path(), inLanguage(codePage.lang));

        EXPECT_EQ(unpack.out, "DATA TYPE:VOXA  FILES:1\n" + codePage.shownFolder + "\\VOICE.VXA\n" + listing);
        EXPECT_EQ(unpack.err, "");
        EXPECT_EQ(unpack.status, 0);
        EXPECT_EQ(readFileBytes(folder / (gameFolder + "/VOICE/A.TXT")), expectedMember(data, 2, 4));
        EXPECT_EQ(cutRun.out, "cutting ... 000          [0001-0002]\nCompleted.\n");
        EXPECT_EQ(cutRun.status, 0);
        EXPECT_EQ(readFileBytes(folder / (gameFolder + "/CUT/000")), Bytes(cut.begin() + 32, cut.begin() + 64));
    }

    const std::vector<ConsoleScreen> screens = runOnConsole({{voxaunpack, {index}}}, folder.path(), "en_US.UTF-8");

    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(screens[0].text,
              "DATA TYPE:VOXA  FILES:1\n" + gameFolder + "\\VOICE.VXA\n" + listing + consoleKeyPrompt + "\n");
    EXPECT_EQ(screens[0].status, 0);
}

// The length limits count UTF-16 units, 263 for the argument and for its
// cut with .VXA, whatever the bytes of the characters.
TEST_F(WindowsConsole, PathLengthsCountUtf16Units)
{
    const auto repeated = [](const std::string& text, std::size_t times) {
        std::string result;
        for (std::size_t i = 0; i < times; ++i)
            result += text;
        return result;
    };
    const struct {
        std::string argument;
        std::string message;
    } cases[] = {
        {repeated("ゲ", 259) + ".IDX", text::indexNotOpened},       // 263 units, its .VXA as long
        {repeated("ゲ", 260) + ".IDX", text::argumentTooLong},      // 264 units
        {repeated("ゲ", 259) + ".X", text::indexNotOpened},         // 261 units, its .VXA 263
        {repeated("ゲ", 260) + ".X", text::argumentTooLong},        // its .VXA 264 units
        {repeated("\xf0\x9f\x8e\xae", 131) + ".X", text::argumentTooLong},  // 🎮: two units each, 264 with .VXA
    };
    TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument.size());

        const RunResult result = runProgram(voxaunpack, {c.argument}, folder.path());

        EXPECT_EQ(result.err, c.message);
        EXPECT_EQ(result.status, 1);
    }
}

}  // namespace

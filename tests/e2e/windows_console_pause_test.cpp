// The Windows build in a console of its own, as for an archive dropped on
// it in Explorer: it asks for a key before the console closes, and only
// then. The console tests make such a console with console_launcher.exe.
#include "../fixture/fixture.hpp"
#include "build_under_test.hpp"
#include "console_screen.hpp"
#include "expected_text.hpp"
#include "run_program.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using WindowsConsolePause = ConsoleTest;

struct PauseCase {
    const char* what;
    ConsoleRun run;
    std::string screen;  // what the run leaves on the screen once a key answered any prompt
    int status;
};

// The archives and the cut file of the cases, in folder.
void writeInputs(const TempFolder& folder)
{
    const std::uint16_t time = dosTime(13, 18, 22);
    const std::uint16_t date = dosDate(2004, 11, 28);
    writeFileBytes(folder / "A.IDX", voxaIndexBytes({"VOXA", {{"README", ".TXT", time, date, 0, 4}}}));
    writeFileBytes(folder / "A.VXA", patternBytes(4, 41));
    // The second member lies past the end of the data.
    writeFileBytes(folder / "S.IDX",
                   voxaIndexBytes({"VOXA", {{"ONE", ".TXT", time, date, 0, 2}, {"TWO", ".TXT", time, date, 2, 8}}}));
    writeFileBytes(folder / "S.VXA", patternBytes(4, 42));
    // ".." is refused with the listing line still open.
    writeFileBytes(folder / "U.IDX", voxaIndexBytes({"VOXA", {{"..", "", time, date, 0, 4}}}));
    writeFileBytes(folder / "U.VXA", patternBytes(4, 43));
    writeFileBytes(folder / "C.DAT", ripaFileBytes({"RIPA DAT", 1, {0x0001, 0x0002}, patternBytes(32, 44), 32}));
}

std::string readFileString(const std::string& path)
{
    const Bytes bytes = readFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

const std::string listingOfA = "DATA TYPE:VOXA  FILES:1\n"
                               "A.VXA\n"
                               "README.TXT          4 2004/11/28 13:18:22 00000000\n";
const std::string prompt = consoleKeyPrompt + "\n";
const std::string notOpened = "ファイルがオープンできません.\n";

TEST_F(WindowsConsolePause, AsksForAKeyAfterEveryRunInAConsoleOfItsOwn)
{
    TempFolder folder;
    writeInputs(folder);
    const std::vector<PauseCase> cases = {
        {"an unpacked archive", {voxaunpack, {"A.IDX"}}, listingOfA + prompt, 0},
        {"a listing", {voxaunpack, {"-l", "A.IDX"}}, listingOfA + prompt, 0},
        {"a message", {voxaunpack, {"MISSING.IDX"}}, notOpened + prompt, 1},
        {"the usage line", {voxaunpack, {}}, usageOnConsole(voxaunpack) + prompt, 1},
        {"the version", {ripacut, {"--version"}}, "ripacut " PROJECT_VERSION "\n" + prompt, 0},
        {"data cut short",
         {voxaunpack, {"S.IDX"}},
         "DATA TYPE:VOXA  FILES:2\n"
         "S.VXA\n"
         "ONE.TXT             2 2004/11/28 13:18:22 00000000\n"
         "TWO.TXT             8 2004/11/28 13:18:22 00000002\n"
         "データが途中で終わっています.\n"
             + prompt,
         3},
        {"a cut file", {ripacut, {"C.DAT"}}, "cutting ... 000          [0001-0002]\nCompleted.\n" + prompt, 0},
        {"a refused name",
         {voxaunpack, {"U.IDX"}},
         "DATA TYPE:VOXA  FILES:1\nU.VXA\n..                  4 2004/11/28 13:18:22 00000000\n"
         "不正なファイル名です.\n"
             + prompt,
         2},
        // Archives dropped together are one run, with one prompt.
        {"two archives",
         {voxaunpack, {"-l", "A.IDX", "A.IDX"}},
         "A.IDX:\n" + listingOfA + "\nA.IDX:\n" + listingOfA + prompt,
         0},
        // The message goes to the file; the prompt still starts a line of
        // its own.
        {"an open line",
         {voxaunpack, {"U.IDX"}, "2>err.txt"},
         "DATA TYPE:VOXA  FILES:1\nU.VXA\n..                  4 2004/11/28 13:18:22 00000000\n" + prompt,
         2},
        // Started from a shell, or with a stream that is no console, the
        // program neither asks nor waits.
        {"from cmd", {"cmd", {"/c", windowsPath(voxaunpack), "-l", "A.IDX"}}, listingOfA, 0},
        {"a message from cmd", {"cmd", {"/c", windowsPath(voxaunpack), "MISSING.IDX"}}, notOpened, 1},
        {"input redirected", {voxaunpack, {"-l", "A.IDX"}, "</dev/null"}, listingOfA, 0},
        {"output redirected", {voxaunpack, {"-l", "A.IDX"}, ">out.txt"}, "", 0},
        {"output redirected, a message on the console", {voxaunpack, {"MISSING.IDX"}, ">none.txt"}, notOpened, 1},
    };
    std::vector<ConsoleRun> runs;
    for (const PauseCase& c : cases)
        runs.push_back(c.run);

    const std::vector<ConsoleScreen> screens = runOnConsole(runs, folder.path(), "ja_JP.UTF-8");

    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(screens[i].text, cases[i].screen);
        EXPECT_EQ(screens[i].status, cases[i].status);
    }
    EXPECT_EQ(readFileBytes(folder / "A/README.TXT"), patternBytes(4, 41));
    // Nothing of the prompt reaches a file.
    EXPECT_EQ(readFileString(folder / "out.txt"), withCrLf(listingOfA));
    EXPECT_EQ(readFileString(folder / "none.txt"), "");
    EXPECT_EQ(readFileString(folder / "err.txt"), withCrLf(text::unsafeName));
}

// An English user reads the prompt, as every message, in English.
TEST_F(WindowsConsolePause, AsksInTheUsersLanguage)
{
    TempFolder folder;
    writeInputs(folder);

    const std::vector<ConsoleScreen> screens =
        runOnConsole({{voxaunpack, {"MISSING.IDX"}}}, folder.path(), "ja_JP.UTF-8", "en_US.UTF-8");

    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(screens[0].text,
              "voxaunpack: MISSING.IDX: cannot open: File not found\n" + consoleKeyPromptInEnglish + "\n");
    EXPECT_EQ(screens[0].status, 1);
}

}  // namespace

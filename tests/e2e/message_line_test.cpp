// A message after a listing line left open: on a terminal (a console on
// Windows) it starts a line of its own; into files and pipes the bytes
// stay as they were.
#include "../fixture/fixture.hpp"
#include "build_under_test.hpp"
#include "console_screen.hpp"
#include "expected_text.hpp"
#include "run_program.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// An archive whose second member fails: the lines up to that member's,
// which is left open, and the message.
struct FailingArchive {
    const char* title;
    std::string argument;
    std::function<void(const std::string& folder)> layOut;
    std::string lines;  // standard output, the last line without its end
    std::string message;
    std::optional<long long> fileSizeLimit;
};

// A/B.TXT: a name with a separator, refused on every system.
const FailingArchive refusedName = {
    "a refused name",
    "BAD.IDX",
    [](const std::string& f) {
        writeFileBytes(f + "/BAD.IDX", voxaIndexBytes({"VOXA", {{"OK", "", 0, 0, 0, 4}, {"A/B", ".TXT", 0, 0, 0, 4}}}));
        writeFileBytes(f + "/BAD.VXA", patternBytes(8, 1));
    },
    "DATA TYPE:VOXA  FILES:2\nBAD.VXA\n"
    "OK                  4 1980/00/00 00:00:00 00000000\n"
    "A/B.TXT             4 1980/00/00 00:00:00 00000000",
    text::unsafeName,
    std::nullopt};

// The file size limit stops BIG.BIN while it is copied.
const FailingArchive writeFailure = {
    "a write failure",
    "W.IDX",
    [](const std::string& f) {
        writeFileBytes(f + "/W.IDX",
                       voxaIndexBytes({"VOXA", {{"SMALL", ".BIN", 0, 0, 0, 100}, {"BIG", ".BIN", 0, 0, 0, 10000}}}));
        writeFileBytes(f + "/W.VXA", patternBytes(10000, 2));
    },
    "DATA TYPE:VOXA  FILES:2\nW.VXA\n"
    "SMALL.BIN          64 1980/00/00 00:00:00 00000000\n"
    "BIG.BIN          2710 1980/00/00 00:00:00 00000000",
    text::writeFailed,
    6000};

// The process's own memory at a low, unmapped address: reading it really
// fails.
const FailingArchive readError = {
    "a read error",
    "MEM.IDX",
    [](const std::string& f) {
        writeFileBytes(f + "/MEM.IDX",
                       voxaIndexBytes({"VOXA", {{"OK", ".BIN", 0, 0, 0, 0}, {"BAD", ".BIN", 0, 0, 16, 10}}}));
        fs::create_symlink("/proc/self/mem", f + "/MEM.VXA");
    },
    "DATA TYPE:VOXA  FILES:2\nMEM.VXA\n"
    "OK.BIN              0 1980/00/00 00:00:00 00000000\n"
    "BAD.BIN             a 1980/00/00 00:00:00 00000010",
    text::readFailed,
    std::nullopt};

const FailingArchive failingArchives[] = {refusedName, writeFailure, readError};

enum class Output { terminal, terminalApart, pipe, file };

// Runs the archive with standard output where given; standard error goes
// along with it except on terminalApart, where it goes to a file.
RunResult runWithOutput(const FailingArchive& archive, const std::vector<std::string>& arguments, Output output,
                        const std::string& folder)
{
    RunOptions options;
    options.fileSizeLimit = archive.fileSizeLimit;
    options.combineOutput = output != Output::terminalApart;
    if (output != Output::file)
        options.onOutput = [](const std::string&) { return true; };
    options.outputOnTerminal = output == Output::terminal || output == Output::terminalApart;
    return runProgram(voxaunpack, arguments, folder, options);
}

// On a pseudo-terminal the line end comes before the message, with both
// streams on the terminal in the order written, and with standard error
// elsewhere. The pseudo-terminal is raw: the bytes arrive as written.
TEST(MessageLine, OnATerminalTheMessageStartsALineOfItsOwn)
{
    SKIP_ON_WINDOWS_BUILD("on a terminal Wine gives the program a console, which draws its own screen");
    for (const FailingArchive& archive : failingArchives) {
        SCOPED_TRACE(archive.title);
        TempFolder folder;
        archive.layOut(folder.path());
        TempFolder apartFolder;
        archive.layOut(apartFolder.path());

        const RunResult together = runWithOutput(archive, {archive.argument}, Output::terminal, folder.path());
        const RunResult apart = runWithOutput(archive, {archive.argument}, Output::terminalApart, apartFolder.path());

        EXPECT_EQ(together.out, archive.lines + "\n" + archive.message);
        EXPECT_EQ(together.status, 2);
        EXPECT_EQ(apart.out, archive.lines + "\n");
        EXPECT_EQ(apart.err, archive.message);
        EXPECT_EQ(apart.status, 2);
    }
}

// With several archives the empty line before the next one still follows:
// the line end on screen is the message's, not the next archive's.
TEST(MessageLine, OnATerminalTheNextArchiveStillFollowsAnEmptyLine)
{
    SKIP_ON_WINDOWS_BUILD("on a terminal Wine gives the program a console, which draws its own screen");
    TempFolder folder;
    refusedName.layOut(folder.path());
    readError.layOut(folder.path());

    const RunResult result = runWithOutput(refusedName, {"BAD.IDX", "MEM.IDX"}, Output::terminal, folder.path());

    EXPECT_EQ(result.out, "BAD.IDX:\n" + refusedName.lines + "\nBAD.IDX: " + refusedName.message + "\nMEM.IDX:\n"
                              + readError.lines + "\nMEM.IDX: " + readError.message
                              + summaryLine(true, 2, 2, "BAD.IDX (2), MEM.IDX (2)"));
    EXPECT_EQ(result.status, 2);
}

// A log made of both streams, in a file or through a pipe, ends with the
// message right after the open line, as it always did; with several
// archives the next one's empty line ends it.
TEST(MessageLine, IntoAFileOrAPipeTheBytesStayAsTheyWere)
{
    for (const Output output : {Output::pipe, Output::file}) {
        SCOPED_TRACE(output == Output::pipe ? "a pipe" : "a file");
        for (const FailingArchive& archive : failingArchives) {
            SCOPED_TRACE(archive.title);
            TempFolder folder;
            archive.layOut(folder.path());

            const RunResult result = runWithOutput(archive, {archive.argument}, output, folder.path());

            EXPECT_EQ(result.out, archive.lines + archive.message);
            EXPECT_EQ(result.status, 2);
        }
        TempFolder folder;
        refusedName.layOut(folder.path());
        readError.layOut(folder.path());

        const RunResult several = runWithOutput(refusedName, {"BAD.IDX", "MEM.IDX"}, output, folder.path());

        EXPECT_EQ(several.out, "BAD.IDX:\n" + refusedName.lines + "BAD.IDX: " + refusedName.message + "\nMEM.IDX:\n"
                                   + readError.lines + "MEM.IDX: " + readError.message
                                   + summaryLine(true, 2, 2, "BAD.IDX (2), MEM.IDX (2)"));
        EXPECT_EQ(several.status, 2);
    }
}

using WindowsConsoleMessageLine = ConsoleTest;

// A real console, in a Western and a Japanese code page: the listing line,
// then the message on the next screen line. CON.TXT is CON to Windows (the
// archive is DEV.IDX, as CON.IDX would be the console itself); a folder in
// the way of B.BIN makes its file fail to open for writing.
TEST_F(WindowsConsoleMessageLine, TheMessageShowsOnTheNextScreenLine)
{
    TempFolder folder;
    writeFileBytes(
        folder / "DEV.IDX",
        voxaIndexBytes(
            {"VOXA", {{"OK", "", 0, 0, 0, 4}, {"CON", ".TXT", dosTime(13, 18, 22), dosDate(2004, 11, 28), 10, 3}}}));
    writeFileBytes(folder / "DEV.VXA", patternBytes(16, 1));
    writeFileBytes(folder / "W.IDX", voxaIndexBytes({"VOXA", {{"A", ".BIN", 0, 0, 0, 2}, {"B", ".BIN", 0, 0, 0, 1}}}));
    writeFileBytes(folder / "W.VXA", patternBytes(4, 2));
    fs::create_directories(folder / "W/B.BIN");
    readError.layOut(folder.path());
    const std::string conLines = "DATA TYPE:VOXA  FILES:2\nDEV.VXA\n"
                                 "OK                  4 1980/00/00 00:00:00 00000000\n"
                                 "CON.TXT             3 2004/11/28 13:18:22 0000000a\n";
    const std::string wLines = "DATA TYPE:VOXA  FILES:2\nW.VXA\n"
                               "A.BIN               2 1980/00/00 00:00:00 00000000\n"
                               "B.BIN               1 1980/00/00 00:00:00 00000000\n";
    // The messages as the screen shows them, in UTF-8.
    const std::string unsafeName = "不正なファイル名です.\n";
    const std::string writeFailed = "書き込みに失敗しました.\n";
    const std::string readFailed = "読み込みに失敗しました.\n";
    const std::vector<ConsoleRun> runs = {
        {voxaunpack, {"DEV.IDX"}},
        {voxaunpack, {"W.IDX"}},
        {voxaunpack, {"MEM.IDX"}},
        {voxaunpack, {"DEV.IDX", "MEM.IDX"}},
    };
    const std::vector<ConsoleScreen> expected = {
        {conLines + unsafeName, 2},
        {wLines + writeFailed, 2},
        {readError.lines + "\n" + readFailed, 2},
        {"DEV.IDX:\n" + conLines + "DEV.IDX: " + unsafeName + "\nMEM.IDX:\n" + readError.lines
             + "\nMEM.IDX: " + readFailed + "2 個中 2 個のアーカイブが完了しませんでした: DEV.IDX (2), MEM.IDX (2)\n",
         2},
    };
    // A console of the program's own asks for a key at the end.
    expectScreensInEveryLanguage(runs, folder.path(), expected);
}

}  // namespace

// The Windows build getting out what can be had: -p takes a member named
// as no Windows file can be, -c goes on past the names Windows refuses and
// a read-only file, and -d is made with its parents under every kind of
// path Windows takes.
#include "../fixture/fixture.hpp"
#include "build_under_test.hpp"
#include "expected_text.hpp"
#include "file_tree.hpp"
#include "run_program.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

using WindowsRescue = WindowsBuildOnly;

// W.IDX with W.VXA: members Windows cannot make between good ones.
const Bytes data = patternBytes(12, 31);
// The last two numbers of a member are its offset and its size. LOCKED takes bytes 0 and 1, which
// GOOD1 holds too; the other four cover the 12 bytes of the data end to end. The expected output
// below follows this order.
const VoxaIndex windowsIndex = {"VOXA",
                                {{"GOOD1", "", 0, 0, 0, 3},
                                 {"CON", ".TXT", 0, 0, 3, 3},
                                 {"A*B", ".TXT", 0, 0, 6, 3},
                                 {"LOCKED", "", 0, 0, 0, 2},
                                 {"GOOD2", "", 0, 0, 9, 3}}};

void layOutWindows(const std::string& folder)
{
    writeFileBytes(folder + "/W.IDX", voxaIndexBytes(windowsIndex));
    writeFileBytes(folder + "/W.VXA", data);
}

// Size comes before offset here, the reverse of the index above and of bytesAt.
std::string lineOf(const std::string& name, unsigned size, unsigned offset)
{
    return listingLine(name, size, offset) + "\n";
}

std::string bytesAt(std::size_t offset, std::size_t size)
{
    return textOf(expectedMember(data, offset, size));
}

TEST_F(WindowsRescue, PipeTakesMembersNamedAsWindowsCannotName)
{
    TempFolder folder;
    layOutWindows(folder.path());

    // Leaving out GOOD* keeps CON.TXT, A*B.TXT and LOCKED, so the output is bytes 3 to 5, 6 to 8,
    // then 0 and 1, with no listing between them.
    const RunResult piped = runProgram(voxaunpack, {"-p", "-x", "GOOD*", "W.IDX"}, folder.path());
    // Testing writes no file either, yet it refuses the name that -p takes.
    const RunResult tested = runProgram(voxaunpack, {"-t", "-i", "CON.TXT", "W.IDX"}, folder.path());

    EXPECT_EQ(piped.rawOut, bytesAt(3, 3) + bytesAt(6, 3) + bytesAt(0, 2));
    EXPECT_EQ(piped.err, "");
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(tested.err, text::unsafeName);
    EXPECT_EQ(tested.status, 2);
    // Neither run may leave a folder W behind.
    EXPECT_EQ(folderEntries(folder.path()), (std::vector<std::string>{"W.IDX", "W.VXA"}));
}

TEST_F(WindowsRescue, ContinueGoesOnPastRefusedNamesAndAReadOnlyFile)
{
    TempFolder folder;
    layOutWindows(folder.path());
    fs::create_directory(folder / "W");
    // Five bytes, where the member has two, so that an overwrite would show in the check at the
    // end.
    writeFileBytes(folder / "W/LOCKED", patternBytes(5, 32));
    // The mode comes after the writing: once it is 0444, only root could open the file to write.
    chmod((folder / "W/LOCKED").c_str(), 0444);
    // With -c the line of a member that fails is ended as well, because the next one follows it.
    const std::string lines = "DATA TYPE:VOXA  FILES:5\nW.VXA\n" + lineOf("GOOD1", 3, 0) + lineOf("CON.TXT", 3, 3)
                              + lineOf("A*B.TXT", 3, 6) + lineOf("LOCKED", 2, 0) + lineOf("GOOD2", 3, 9);

    const RunResult result = runProgram(voxaunpack, {"-c", "W.IDX"}, folder.path());

    EXPECT_EQ(result.out, lines);
    // Two refused names and one failed write, each told as it happens, then the summary with their
    // count and their names in index order.
    EXPECT_EQ(result.err, text::unsafeName + text::unsafeName + text::writeFailed
                              + notWrittenLine(3, "CON.TXT, A*B.TXT, LOCKED"));
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(textOf(readFileBytes(folder / "W/GOOD1")), bytesAt(0, 3));
    // GOOD2 is last in the index, so its bytes show that the run got past all three failures.
    EXPECT_EQ(textOf(readFileBytes(folder / "W/GOOD2")), bytesAt(9, 3));
    EXPECT_EQ(readFileBytes(folder / "W/LOCKED"), patternBytes(5, 32));
    EXPECT_EQ(folderEntries(folder / "W"), (std::vector<std::string>{"GOOD1", "GOOD2", "LOCKED"}));
}

TEST_F(WindowsRescue, TheFolderOfDIsMadeWithItsParents)
{
    struct Row {
        const char* title;
        // A function, since a full path is known only once the row's own temporary folder exists.
        std::function<std::string(const std::string&)> directory;  // from the run's folder on this side
        std::string made;                                          // below the run's folder, on this side
    };
    // The blank inside the name has to come through the command line as part of one argument.
    const std::string japanese = "\x8f\x6f\x97\xcd \x83\x74\x83\x48\x83\x8b\x83\x5f";  // 出力 フォルダ
    const std::vector<Row> rows = {
        {"relative, with backslashes", [](const std::string&) { return std::string("A\\B\\C"); }, "A/B/C"},
        {"a drive path", [](const std::string& f) { return windowsPath(f) + "\\D\\E"; }, "D/E"},
        {"a \\\\?\\ path", [](const std::string& f) { return "\\\\?\\" + windowsPath(f) + "\\F\\G\\H"; }, "F/G/H"},
        {"Japanese parts", [&](const std::string&) { return hostFileName(japanese) + "\\" + hostFileName(japanese); },
         hostFileName(japanese) + "/" + hostFileName(japanese)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.title);
        TempFolder folder;
        layOutWindows(folder.path());

        // The two patterns leave out the names Windows refuses, so a status other than 0 can only
        // come from the folder or the writing.
        const RunResult result =
            runProgram(voxaunpack, {"-x", "CON.TXT", "-x", "A*", "-d", row.directory(folder.path()), "W.IDX"},
                       folder.path());

        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.status, 0);
        // The members lie directly in the folder given, with no W between.
        EXPECT_EQ(folderEntries(folder / row.made), (std::vector<std::string>{"GOOD1", "GOOD2", "LOCKED"}));
    }
}

TEST_F(WindowsRescue, AFileInThePathOfDIsTheFolderFailure)
{
    TempFolder folder;
    layOutWindows(folder.path());
    writeFileBytes(folder / "FILE", patternBytes(3, 33));

    const RunResult result = runProgram(voxaunpack, {"-d", "FILE\\NEW\\DEEPER", "W.IDX"}, folder.path());

    // The header is printed but no member's line: the folder is needed before the first member.
    EXPECT_EQ(result.out, "DATA TYPE:VOXA  FILES:5\nW.VXA\n");
    EXPECT_EQ(result.err, text::folderNotMade);
    EXPECT_EQ(result.status, 2);
    // FILE is still there, and no folder W was made in place of the one asked for.
    EXPECT_EQ(folderEntries(folder.path()), (std::vector<std::string>{"FILE", "W.IDX", "W.VXA"}));
}

}  // namespace

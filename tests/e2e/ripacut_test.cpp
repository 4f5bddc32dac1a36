// ripacut run as a user runs it: progress lines, piece files, failures.
#include "../fixture/fixture.hpp"
#include "build_under_test.hpp"
#include "expected_text.hpp"
#include "failure_cases.hpp"
#include "file_systems.hpp"
#include "run_program.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const std::string program = programUnderTest("ripacut", RIPACUT_PROGRAM);

std::string pieceName(int index)
{
    char name[16];
    std::snprintf(name, sizeof name, "%03d", index);
    return name;
}

class Ripacut : public ::testing::Test {
protected:
    TempFolder folder;

    Bytes writeCut(const std::string& name, const RipaFile& file)
    {
        const Bytes bytes = ripaFileBytes(file);
        writeFileBytes(folder / name, bytes);
        return bytes;
    }

    RunResult run(const std::vector<std::string>& arguments, const RunOptions& options = {})
    {
        return runProgram(program, arguments, folder.path(), options);
    }

    Bytes piece(const std::string& path) { return readFileBytes(folder / path); }

    // The pieces table entries 0 to last describe, checked against input.
    void expectPieces(const std::string& outputFolder, const Bytes& input, const std::vector<std::uint16_t>& table,
                      std::size_t pieces)
    {
        std::vector<std::string> names;
        for (std::size_t i = 0; i < pieces; ++i) {
            const long start = table[i] * 32L;
            const long length = table[i + 1] * 32L - start;
            names.push_back(pieceName(static_cast<int>(i)));
            EXPECT_EQ(
                piece(outputFolder + "/" + names.back()),
                expectedMember(input, static_cast<std::size_t>(start), static_cast<std::size_t>(std::max(length, 0L))))
                << names.back();
        }
        std::sort(names.begin(), names.end());
        EXPECT_EQ(folderEntries(folder / outputFolder), names);
    }
};

TEST_F(Ripacut, CutsTheTableIntoNumberedPieces)
{
    RipaFile file{"RIPA DAT", 2, {0x0001, 0x0010, 0x0020}, patternBytes(1024 - 32, 1), 32};
    const Bytes input = writeCut("CUT.DAT", file);

    const RunResult result = run({"CUT.DAT", "ignored"});

    EXPECT_EQ(result.out, "cutting ... 000          [0001-0010]\n"
                          "cutting ... 001          [0010-0020]\n"
                          "Completed.\n");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(folderEntries(folder / "CUT"), (std::vector<std::string>{"000", "001"}));
    EXPECT_EQ(piece("CUT/000"), Bytes(input.begin() + 32, input.begin() + 512));
    EXPECT_EQ(piece("CUT/001"), Bytes(input.begin() + 512, input.begin() + 1024));
}

TEST_F(Ripacut, EmptyAndBackwardPiecesAndPiecesPastTheEnd)
{
    // Below its start, equal to it, then a piece whose tail lies past the
    // input's end and one wholly beyond it.
    const std::vector<std::uint16_t> table = {0x10, 0x08, 0x08, 0x20, 0x28, 0x30};
    const Bytes input = writeCut("E.DAT", {"RIPA DAT", 5, table, patternBytes(1200 - 64, 2), 64});

    const RunResult result = run({"E.DAT"});

    EXPECT_EQ(result.out, "cutting ... 000          [0010-0008]\n"
                          "cutting ... 001          [0008-0008]\n"
                          "cutting ... 002          [0008-0020]\n"
                          "cutting ... 003          [0020-0028]\n"
                          "cutting ... 004          [0028-0030]\n"
                          "Completed.\n");
    EXPECT_EQ(result.status, 0);
    expectPieces("E", input, table, 5);
    EXPECT_EQ(piece("E/000").size(), 0u);
    EXPECT_EQ(piece("E/004"), Bytes(256, 0xFF));
}

TEST_F(Ripacut, AZeroEndEntryOrTheInputsEndStopsTheTable)
{
    struct Case {
        const char* title;
        Bytes input;
        std::string out;
        std::vector<std::string> pieces;
    };
    Bytes shortTable = ripaFileBytes({"RIPA DAT", 10, {0x0001, 0x0002}, {}, 0});
    shortTable.push_back(0x05);  // entry 2 is this last byte alone
    const std::vector<Case> cases = {
        {"count 0", ripaFileBytes({"RIPA DAT", 0, {0x0001, 0x0002}, {}, 0}), "Completed.\n", {}},
        {"magic in 18 bytes", ripaFileBytes({"RIPA DAT", 3, {0x0001}, {}, 0}), "Completed.\n", {}},
        {"second entry 0", ripaFileBytes({"RIPA DAT", 3, {0x0001, 0x0000, 0x0005}, {}, 0}), "Completed.\n", {}},
        {"count past the entries present",
         shortTable,
         "cutting ... 000          [0001-0002]\ncutting ... 001          [0002-0005]\nCompleted.\n",
         {"000", "001"}},
        {"count 65,535 ended by a zero entry",
         ripaFileBytes({"RIPA DAT", 65535, {0x0001, 0x0002, 0x0003, 0x0004, 0x0000}, patternBytes(200, 3), 32}),
         "cutting ... 000          [0001-0002]\ncutting ... 001          [0002-0003]\n"
         "cutting ... 002          [0003-0004]\nCompleted.\n",
         {"000", "001", "002"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        TempFolder caseFolder;
        writeFileBytes(caseFolder / "T.DAT", c.input);

        const RunResult result = runProgram(program, {"T.DAT"}, caseFolder.path());

        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(folderEntries(caseFolder / "T"), c.pieces);
    }
    TempFolder last;
    writeFileBytes(last / "T.DAT", shortTable);
    runProgram(program, {"T.DAT"}, last.path());
    EXPECT_EQ(readFileBytes(last / "T/001"), Bytes(96, 0xFF));
}

TEST_F(Ripacut, PiecesBeyondTheWindowOfALongInput)
{
    const std::vector<std::uint16_t> table = {0x0001, 0x07F0, 0x0800, 0x0A00, 0x1000};
    const Bytes input = writeCut("LONG.DAT", {"RIPA DAT", 4, table, patternBytes(0x1000 * 32 - 32, 4), 32});
    ASSERT_GT(input.size(), 65536u);

    const RunResult result = run({"LONG.DAT"});

    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    expectPieces("LONG", input, table, 4);
}

TEST_F(Ripacut, NamesTheThousandAndFirstPiece1000)
{
    std::vector<std::uint16_t> table;
    for (int k = 0; k <= 1001; ++k)
        table.push_back(static_cast<std::uint16_t>(0x100 + k));
    const Bytes input = writeCut("MANY.DAT", {"RIPA DAT", 1001, table, patternBytes(0x500 * 32, 5), 0x100 * 32});

    const RunResult result = run({"MANY.DAT"});

    EXPECT_EQ(result.status, 0);
    EXPECT_NE(result.out.find("cutting ... 999          [04e7-04e8]\n"
                              "cutting ... 1000         [04e8-04e9]\n"
                              "Completed.\n"),
              std::string::npos);
    expectPieces("MANY", input, table, 1001);
}

TEST_F(Ripacut, ExistingPieceFilesAreTruncated)
{
    const Bytes input = writeCut("X.DAT", {"RIPA DAT", 1, {0x0001, 0x0002}, patternBytes(32, 6), 32});
    std::filesystem::create_directory(folder / "X");
    writeFileBytes(folder / "X/000", patternBytes(5000, 7));

    EXPECT_EQ(run({"X.DAT"}).status, 0);
    EXPECT_EQ(piece("X/000"), Bytes(input.begin() + 32, input.end()));
}

void writeGoodCut(TempFolder& folder, const std::string& name)
{
    writeFileBytes(folder / name, ripaFileBytes({"RIPA DAT", 1, {0x0001, 0x0002}, patternBytes(32, 1), 32}));
}

TEST_F(Ripacut, ReportsEveryFailureWithItsMessageAndStatus)
{
    // Entries 0 to 32,759 fill the window; none of them ends the table.
    const std::vector<std::uint16_t> fullTable(32760, 0x0001);
    const std::string longName(264, 'x');
    expectFailures(
        program,
        {
            {"no argument", {}, nullptr, "", "Usage: " + invocationName(program) + " [RIPA.DAT type file]\n", 1},
            {"missing input", {"NONE.DAT"}, nullptr, "", text::inputNotOpened, 1},
            {"input is a folder",
             {"DIR.DAT"},
             [](TempFolder& f) { std::filesystem::create_directory(f / "DIR.DAT"); },
             "",
             text::inputNotOpened,
             1},
            {"wrong magic",
             {"BAD.DAT"},
             [](TempFolder& f) {
                 writeFileBytes(f / "BAD.DAT", ripaFileBytes({"RIPA DAX", 1, {1, 2}, {}, 0}));
             },
             "",
             text::unsupportedCutFormat,
             2},
            {"empty input",
             {"E.DAT"},
             [](TempFolder& f) { writeFileBytes(f / "E.DAT", {}); },
             "",
             text::unsupportedCutFormat,
             2},
            {"input of seven bytes",
             {"S.DAT"},
             [](TempFolder& f) {
                 writeFileBytes(f / "S.DAT", {'R', 'I', 'P', 'A', ' ', 'D', 'A'});
             },
             "",
             text::unsupportedCutFormat,
             2},
            {"table past the window",
             {"W.DAT"},
             [&](TempFolder& f) {
                 writeFileBytes(f / "W.DAT", ripaFileBytes({"RIPA DAT", 32760, fullTable, {}, 0}));
             },
             "",
             text::unsupportedCutFormat,
             2},
            {"argument without a dot",
             {"NODOT"},
             [](TempFolder& f) { writeGoodCut(f, "NODOT"); },
             "",
             text::argumentWithoutDot,
             1},
            {"argument over the path buffer", {longName + ".D"}, nullptr, "", text::argumentTooLong, 1},
            {"longest argument that fits", {longName.substr(3) + ".D"}, nullptr, "", text::inputNotOpened, 1},
        });
}
TEST_F(Ripacut, TheLargestCountTheWindowHolds)
{
    SKIP_ON_WINDOWS_BUILD("each new file scans the whole folder, so 32,759 pieces take minutes");
    const std::vector<std::uint16_t> fullTable(32760, 0x0001);
    writeCut("FULL.DAT", {"RIPA DAT", 32759, fullTable, {}, 0});

    const RunResult result = run({"FULL.DAT"});

    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(folderEntries(folder / "FULL").size(), 32759u);
    EXPECT_NE(result.out.find("cutting ... 32758        [0001-0001]\nCompleted.\n"), std::string::npos);
}

TEST_F(Ripacut, StandardOutputComesBeforeTheMessageInACombinedLog)
{
    writeCut("C.DAT", {"RIPA DAT", 2, {0x0001, 0x0002, 0x0003}, patternBytes(64, 1), 32});
    std::filesystem::create_directories(folder / "C/001");
    RunOptions combined;
    combined.combineOutput = true;

    const RunResult result = run({"C.DAT"}, combined);

    EXPECT_EQ(result.out,
              "cutting ... 000          [0001-0002]\ncutting ... 001          [0002-0003]\n" + text::writeFailed);
    EXPECT_EQ(result.status, 2);
}

TEST_F(Ripacut, APieceFileThatCannotBeCreatedStopsTheRun)
{
    writeCut("B.DAT", {"RIPA DAT", 3, {0x0001, 0x0002, 0x0003, 0x0004}, patternBytes(96, 1), 32});
    std::filesystem::create_directories(folder / "B/001");

    const RunResult blocked = run({"B.DAT"});

    EXPECT_EQ(blocked.out, "cutting ... 000          [0001-0002]\ncutting ... 001          [0002-0003]\n");
    EXPECT_EQ(blocked.err, text::writeFailed);
    EXPECT_EQ(blocked.status, 2);
    EXPECT_EQ(folderEntries(folder / "B"), (std::vector<std::string>{"000", "001"}));
}

TEST_F(Ripacut, AReadOnlyPieceFileStopsTheRun)
{
    SKIP_WHERE_READ_ONLY_FILES_ARE_WRITABLE();
    writeCut("R.DAT", {"RIPA DAT", 3, {0x0001, 0x0002, 0x0003, 0x0004}, patternBytes(96, 1), 32});
    const RunOptions asUser = readOnlyFileIn(folder.path(), "R", "000", "old");

    const RunResult readOnly = run({"R.DAT"}, asUser);

    EXPECT_EQ(readOnly.out, "cutting ... 000          [0001-0002]\n");
    EXPECT_EQ(readOnly.err, text::writeFailed);
    EXPECT_EQ(readOnly.status, 2);
    EXPECT_EQ(piece("R/000"), (Bytes{'o', 'l', 'd'}));
}

TEST_F(Ripacut, WriteErrorsUnderAFileSizeLimit)
{
    struct Case {
        const char* title;
        std::uint16_t endBlock;  // the second piece runs from block 0x10
        long long limit;
    };
    // 0x10 + 0x13C blocks: 10,112 bytes, failing at the 8,193rd; 0x10 +
    // 0x80 blocks: one full block, failing at its close.
    const std::vector<Case> cases = {{"during the copy", 0x10 + 0x13C, 6000}, {"at the close", 0x10 + 0x80, 4000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        TempFolder caseFolder;
        const std::vector<std::uint16_t> table = {0x0001, 0x0010, c.endBlock,
                                                  static_cast<std::uint16_t>(c.endBlock + 1)};
        const Bytes input = ripaFileBytes({"RIPA DAT", 3, table, patternBytes(20000, 8), 32});
        writeFileBytes(caseFolder / "W.DAT", input);
        RunOptions limited;
        limited.fileSizeLimit = c.limit;

        const RunResult result = runProgram(program, {"W.DAT"}, caseFolder.path(), limited);

        char line[64];
        std::snprintf(line, sizeof line, "cutting ... 001          [0010-%04x]\n", c.endBlock);
        EXPECT_EQ(result.out, "cutting ... 000          [0001-0010]\n" + std::string(line));
        EXPECT_EQ(result.err, text::writeFailed);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(folderEntries(caseFolder / "W"), (std::vector<std::string>{"000", "001"}));
        EXPECT_EQ(readFileBytes(caseFolder / "W/000"), expectedMember(input, 32, 480));
        EXPECT_EQ(readFileBytes(caseFolder / "W/001"), expectedMember(input, 512, static_cast<std::size_t>(c.limit)));
    }
}

TEST_F(Ripacut, AReadErrorOnTheInputIsReported)
{
    // The header and the first piece read well; the second piece lies past
    // the point where every read fails.
    const Bytes input = ripaFileBytes({"RIPA DAT", 2, {0x0001, 0x0002, 0x0900}, patternBytes(70000, 9), 32});
    writeFileBytes(folder / "source.DAT", input);
    FailingMount failing(folder / "source.DAT", 65536, folder / "mnt");
    if (!failing.mounted())
        GTEST_SKIP() << failing.skipReason();
    std::filesystem::create_symlink("mnt/source.DAT", folder / "IO.DAT");

    const RunResult result = run({"IO.DAT"});

    EXPECT_EQ(result.out, "cutting ... 000          [0001-0002]\ncutting ... 001          [0002-0900]\n");
    EXPECT_EQ(result.err, text::readFailed);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(piece("IO/000"), expectedMember(input, 32, 32));
}

}  // namespace

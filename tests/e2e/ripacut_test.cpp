// ripacut run as a user runs it: progress lines, piece files, failures.
#include "../fixture/fixture.hpp"
#include "build_under_test.hpp"
#include "expected_text.hpp"
#include "failure_cases.hpp"
#include "file_systems.hpp"
#include "run_program.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const std::string& program = ripacut;

// The number is padded to at least three digits and grows when it needs more: 7 gives "007", 1000
// gives "1000". The buffer holds the longest int with its sign and terminator.
std::string pieceName(int index)
{
    char name[16];
    std::snprintf(name, sizeof name, "%03d", index);
    return name;
}

// The pieces table entries 0 to pieces describe, checked against input,
// and nothing else in outputFolder.
void expectPiecesIn(const std::string& outputFolder, const Bytes& input, const std::vector<std::uint16_t>& table,
                    std::size_t pieces)
{
    std::vector<std::string> names;
    for (std::size_t i = 0; i < pieces; ++i) {
        // Table entries count blocks of 32 bytes, and a piece ends where the next entry points.
        // The arithmetic is signed so that a backward pair gives a negative length: entries 0x10
        // and 0x08 give start 512 and length -256.
        const long start = table[i] * 32L;
        const long length = table[i + 1] * 32L - start;
        names.push_back(pieceName(static_cast<int>(i)));
        // The length is raised to 0 before the cast; a negative one would otherwise turn into a
        // huge std::size_t. A backward piece is thus expected as an empty file, not as a missing
        // one.
        EXPECT_EQ(
            readFileBytes(outputFolder + "/" + names.back()),
            expectedMember(input, static_cast<std::size_t>(start), static_cast<std::size_t>(std::max(length, 0L))))
            << names.back();
    }
    // The lists are compared in string order, which is not piece order once names have four
    // digits: "1000" sorts between "100" and "101".
    std::sort(names.begin(), names.end());
    EXPECT_EQ(folderEntries(outputFolder), names);
}

// GoogleTest builds a new fixture object for each test, so each test starts with a folder of its
// own. Tests that loop over cases make a TempFolder per case instead and call runProgram directly,
// because run() is tied to the fixture's folder.
class Ripacut : public ::testing::Test {
protected:
    TempFolder folder;

    // Returns the bytes it wrote, so that a test takes its expected pieces from the same content
    // the program reads.
    Bytes writeCut(const std::string& name, const RipaFile& file)
    {
        const Bytes bytes = ripaFileBytes(file);
        writeFileBytes(folder / name, bytes);
        return bytes;
    }

    // The program starts with the test's folder as its current folder, so relative arguments
    // resolve there and the output folder appears beside the input.
    RunResult run(const std::vector<std::string>& arguments, const RunOptions& options = {})
    {
        return runProgram(program, arguments, folder.path(), options);
    }

    Bytes piece(const std::string& path) { return readFileBytes(folder / path); }

    void expectPieces(const std::string& outputFolder, const Bytes& input, const std::vector<std::uint16_t>& table,
                      std::size_t pieces)
    {
        expectPiecesIn(folder / outputFolder, input, table, pieces);
    }
};

TEST_F(Ripacut, CutsTheTableIntoNumberedPieces)
{
    // The values are the magic, the count, the table, the body and the body's offset in the file.
    // A count of 2 needs three entries, since the last piece ends at the entry after its own. The
    // body fills bytes 32 to 1023, so the input ends exactly at block 0x20.
    RipaFile file{"RIPA DAT", 2, {0x0001, 0x0010, 0x0020}, patternBytes(1024 - 32, 1), 32};
    const Bytes input = writeCut("CUT.DAT", file);

    const RunResult result = run({"CUT.DAT"});

    // The name is padded to 12 columns and followed by a space; the brackets hold the start and
    // end entries in hexadecimal, as blocks and not bytes.
    EXPECT_EQ(result.out, "cutting ... 000          [0001-0010]\n"
                          "cutting ... 001          [0010-0020]\n"
                          "Completed.\n");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(folderEntries(folder / "CUT"), (std::vector<std::string>{"000", "001"}));
    // Blocks 0x01 and 0x10 are bytes 32 and 512, so piece 000 has 480 bytes. The ranges are
    // written out here instead of computed by expectPieces, which gives a check that does not
    // depend on that helper.
    EXPECT_EQ(piece("CUT/000"), Bytes(input.begin() + 32, input.begin() + 512));
    EXPECT_EQ(piece("CUT/001"), Bytes(input.begin() + 512, input.begin() + 1024));
}

TEST_F(Ripacut, EmptyAndBackwardPiecesAndPiecesPastTheEnd)
{
    // Below its start, equal to it, then a piece whose tail lies past the
    // input's end and one wholly beyond it.
    const std::vector<std::uint16_t> table = {0x10, 0x08, 0x08, 0x20, 0x28, 0x30};
    // The input is 1,200 bytes long. Piece 003 covers bytes 1,024 to 1,279 and finds 176 of them;
    // piece 004 starts at byte 1,280 and finds none.
    const Bytes input = writeCut("E.DAT", {"RIPA DAT", 5, table, patternBytes(1200 - 64, 2), 64});

    const RunResult result = run({"E.DAT"});

    EXPECT_EQ(result.out, "cutting ... 000          [0010-0008]\n"
                          "cutting ... 001          [0008-0008]\n"
                          "cutting ... 002          [0008-0020]\n"
                          "cutting ... 003          [0020-0028]\n"
                          "cutting ... 004          [0028-0030]\n"
                          "Completed.\n");
    // Pieces 003 and 004 lack 80 and 256 bytes.
    EXPECT_EQ(result.err, text::dataEnded);
    // Two pieces are short, yet the message appears once, after all five have been cut: missing
    // data does not stop the run.
    EXPECT_EQ(result.status, 3);
    expectPieces("E", input, table, 5);
    EXPECT_EQ(piece("E/000").size(), 0u);
    // Bytes the input cannot supply are written as 0xFF, so a piece keeps the length its table
    // entries give it.
    EXPECT_EQ(piece("E/004"), Bytes(256, 0xFF));
}

TEST_F(Ripacut, AZeroEndEntryOrTheInputsEndStopsTheTable)
{
    struct Case {
        const char* title;
        Bytes input;
        std::string out;
        std::vector<std::string> pieces;
        bool shortData;  // a piece lacks a block or more of the input
    };
    // The header takes 16 bytes and each entry two, so this input has 20 bytes and, with the next
    // line, 21. The count of 10 promises far more entries than are present.
    Bytes shortTable = ripaFileBytes({"RIPA DAT", 10, {0x0001, 0x0002}, {}, 0});
    shortTable.push_back(0x05);  // entry 2 is this last byte alone
    // A piece is cut while the count allows it and its end entry is not zero; an entry beyond the
    // input reads as zero. In shortTable the lone byte 0x05 is the low half of entry 2, giving
    // 0x0005, and entry 3 is absent, so two pieces come out. A zero as the first start entry does
    // not end the table.
    const std::vector<Case> cases = {
        {"count 0", ripaFileBytes({"RIPA DAT", 0, {0x0001, 0x0002}, {}, 0}), "Completed.\n", {}, false},
        {"magic in 18 bytes", ripaFileBytes({"RIPA DAT", 3, {0x0001}, {}, 0}), "Completed.\n", {}, false},
        {"second entry 0", ripaFileBytes({"RIPA DAT", 3, {0x0001, 0x0000, 0x0005}, {}, 0}), "Completed.\n", {}, false},
        {"a start entry of 0: the first piece starts at the header",
         ripaFileBytes({"RIPA DAT", 2, {0x0000, 0x0002, 0x0003}, patternBytes(64, 3), 32}),
         "cutting ... 000          [0000-0002]\ncutting ... 001          [0002-0003]\nCompleted.\n",
         {"000", "001"},
         false},
        {"count past the entries present",
         shortTable,
         "cutting ... 000          [0001-0002]\ncutting ... 001          [0002-0005]\nCompleted.\n",
         {"000", "001"},
         true},
        {"count 65,535 ended by a zero entry",
         ripaFileBytes({"RIPA DAT", 65535, {0x0001, 0x0002, 0x0003, 0x0004, 0x0000}, patternBytes(200, 3), 32}),
         "cutting ... 000          [0001-0002]\ncutting ... 001          [0002-0003]\n"
         "cutting ... 002          [0003-0004]\nCompleted.\n",
         {"000", "001", "002"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // A folder per case keeps the pieces of one case out of the listing of the next.
        TempFolder caseFolder;
        writeFileBytes(caseFolder / "T.DAT", c.input);

        const RunResult result = runProgram(program, {"T.DAT"}, caseFolder.path());

        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, c.shortData ? text::dataEnded : "");
        // Reaching the end of the table early is an ordinary end with status 0; status 3 comes
        // only from data missing in a piece.
        EXPECT_EQ(result.status, c.shortData ? 3 : 0);
        EXPECT_EQ(folderEntries(caseFolder / "T"), c.pieces);
    }
    // The folders of the loop are gone by now, so shortTable is run once more to look into a
    // piece. Piece 001 runs from block 2 to block 5, which is 96 bytes, all past the 21 bytes of
    // input.
    TempFolder last;
    writeFileBytes(last / "T.DAT", shortTable);
    runProgram(program, {"T.DAT"}, last.path());
    EXPECT_EQ(readFileBytes(last / "T/001"), Bytes(96, 0xFF));
}

TEST_F(Ripacut, PiecesBeyondTheWindowOfALongInput)
{
    // The first 65,536 bytes end at block 0x0800. The table has a piece that ends exactly there,
    // one that starts there and one that lies wholly beyond, so a mistake at the edge shows in a
    // piece's bytes.
    const std::vector<std::uint16_t> table = {0x0001, 0x07F0, 0x0800, 0x0A00, 0x1000};
    const Bytes input = writeCut("LONG.DAT", {"RIPA DAT", 4, table, patternBytes(0x1000 * 32 - 32, 4), 32});
    // Guards the premise: with a shorter input the test would pass without reaching past the
    // window.
    ASSERT_GT(input.size(), 65536u);

    const RunResult result = run({"LONG.DAT"});

    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    expectPieces("LONG", input, table, 4);
}

TEST_F(Ripacut, NamesTheThousandAndFirstPiece1000)
{
    std::vector<std::uint16_t> table;
    // 1,002 entries make 1,001 pieces of one block each, numbered 0 to 1000. The table ends at
    // byte 2,020, well before the body at block 0x100, so the two do not overlap.
    for (int k = 0; k <= 1001; ++k)
        table.push_back(static_cast<std::uint16_t>(0x100 + k));
    const Bytes input = writeCut("MANY.DAT", {"RIPA DAT", 1001, table, patternBytes(0x500 * 32, 5), 0x100 * 32});

    const RunResult result = run({"MANY.DAT"});

    EXPECT_EQ(result.status, 0);
    // Entry 999 is 0x100 + 999 = 0x4e7. The longer name takes one space from the padding, so the
    // bracket stays in its column.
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
    // The old file is far longer than the 32 bytes of the new piece, so a tail left in place would
    // make the comparison fail.
    writeFileBytes(folder / "X/000", patternBytes(5000, 7));

    EXPECT_EQ(run({"X.DAT"}).status, 0);
    EXPECT_EQ(piece("X/000"), Bytes(input.begin() + 32, input.end()));
}

// The content is valid, so a run that fails on this file can only have failed over its name.
void writeGoodCut(TempFolder& folder, const std::string& name)
{
    writeFileBytes(folder / name, ripaFileBytes({"RIPA DAT", 1, {0x0001, 0x0002}, patternBytes(32, 1), 32}));
}

TEST_F(Ripacut, ReportsEveryFailureWithItsMessageAndStatus)
{
    // Entries 0 to 32,759 fill the window; none of them ends the table.
    const std::vector<std::uint16_t> fullTable(32760, 0x0001);
    // With ".D" added this argument has 266 characters and is refused for its length. The case
    // that drops three of them has 263 and gets as far as opening a file that does not exist; the
    // different message shows that the length check let it through.
    const std::string longName(264, 'x');
    expectFailures(
        program,
        {
            {"no argument", {}, nullptr, "", usageLines(program), 1},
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
                 // Only the eighth letter differs, so the whole magic has to be compared for this
                 // to be refused.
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
                 // This is the magic without its last letter. A comparison over just the bytes
                 // present would accept it.
                 writeFileBytes(f / "S.DAT", {'R', 'I', 'P', 'A', ' ', 'D', 'A'});
             },
             "",
             text::unsupportedCutFormat,
             2},
            {"table past the window",
             {"W.DAT"},
             [&](TempFolder& f) {
                 // Piece 32,759 would need entry 32,760 as its end. The 16 header bytes and 32,760
                 // entries of two bytes already make 65,536, so that entry lies just past the
                 // window and the file is refused instead of cut in part.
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
    // The same table as in the refused case, with a count one lower: the last piece, 32758, ends
    // at entry 32,759, the last one in the window. Every entry is 1, so all pieces are empty and
    // no data is missing.
    const std::vector<std::uint16_t> fullTable(32760, 0x0001);
    writeCut("FULL.DAT", {"RIPA DAT", 32759, fullTable, {}, 0});

    const RunResult result = run({"FULL.DAT"});

    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(folderEntries(folder / "FULL").size(), 32759u);
    // The number takes five digits here and the padding still brings the bracket to the same
    // column.
    EXPECT_NE(result.out.find("cutting ... 32758        [0001-0001]\nCompleted.\n"), std::string::npos);
}

TEST_F(Ripacut, StandardOutputComesBeforeTheMessageInACombinedLog)
{
    writeCut("C.DAT", {"RIPA DAT", 2, {0x0001, 0x0002, 0x0003}, patternBytes(64, 1), 32});
    // A folder that bears the piece's name blocks the file even for root, whom file permissions
    // would not stop.
    std::filesystem::create_directories(folder / "C/001");
    RunOptions combined;
    // With both streams in one log, text still held in the output buffer when the message is
    // written would show up after it.
    combined.combineOutput = true;

    const RunResult result = run({"C.DAT"}, combined);

    EXPECT_EQ(result.out,
              "cutting ... 000          [0001-0002]\ncutting ... 001          [0002-0003]\n" + text::writeFailed);
    EXPECT_EQ(result.status, 2);
}

TEST_F(Ripacut, APieceFileThatCannotBeCreatedStopsTheRun)
{
    // The table has a third piece, so a run that went on after the failure would show it as a line
    // for 002 and a file.
    writeCut("B.DAT", {"RIPA DAT", 3, {0x0001, 0x0002, 0x0003, 0x0004}, patternBytes(96, 1), 32});
    std::filesystem::create_directories(folder / "B/001");

    const RunResult blocked = run({"B.DAT"});

    // The line for 001 is present although its file cannot be made, since a piece is announced
    // before its file is opened.
    EXPECT_EQ(blocked.out, "cutting ... 000          [0001-0002]\ncutting ... 001          [0002-0003]\n");
    EXPECT_EQ(blocked.err, text::writeFailed);
    EXPECT_EQ(blocked.status, 2);
    // Piece 000 was complete before the failure and stays; the entry 001 is the folder made above.
    EXPECT_EQ(folderEntries(folder / "B"), (std::vector<std::string>{"000", "001"}));
}

TEST_F(Ripacut, AReadOnlyPieceFileStopsTheRun)
{
    SKIP_WHERE_THE_ORDINARY_USER_CANNOT_RUN_PROGRAMS();
    writeCut("R.DAT", {"RIPA DAT", 3, {0x0001, 0x0002, 0x0003, 0x0004}, patternBytes(96, 1), 32});
    // Root may write to read-only files, so the helper also supplies the options that run the
    // program as a user whom the permission stops.
    const RunOptions asUser = readOnlyFileIn(folder.path(), "R", "000", "old");

    const RunResult readOnly = run({"R.DAT"}, asUser);

    EXPECT_EQ(readOnly.out, "cutting ... 000          [0001-0002]\n");
    EXPECT_EQ(readOnly.err, text::writeFailed);
    EXPECT_EQ(readOnly.status, 2);
    // The old content is still there, so the refusal came before anything was truncated.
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
    // 0x80 blocks: one full block, failing at its close; 0x10 + 0x1400
    // blocks: 163,840 bytes, more than two read chunks of 65,536, failing in
    // the second.
    const std::vector<Case> cases = {{"during the copy", 0x10 + 0x13C, 6000},
                                     {"at the close", 0x10 + 0x80, 4000},
                                     {"in the middle one of three read chunks", 0x10 + 0x1400, 100000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        TempFolder caseFolder;
        // The last entry adds a third piece of one block. It must not appear, because the failure
        // in piece 001 ends the run.
        const std::vector<std::uint16_t> table = {0x0001, 0x0010, c.endBlock,
                                                  static_cast<std::uint16_t>(c.endBlock + 1)};
        // The input has 170,032 bytes and the longest second piece ends at byte 164,352, so no
        // case is short of data and a write failure is the only possible cause.
        const Bytes input = ripaFileBytes({"RIPA DAT", 3, table, patternBytes(170000, 8), 32});
        writeFileBytes(caseFolder / "W.DAT", input);
        RunOptions limited;
        // The limit applies to the program's run; the test has already written the input, which is
        // larger than every limit used here. Piece 000 has 480 bytes and stays below them all.
        limited.fileSizeLimit = c.limit;

        const RunResult result = runProgram(program, {"W.DAT"}, caseFolder.path(), limited);

        char line[64];
        // For the first case the end is 0x10 + 0x13C, printed as 014c.
        std::snprintf(line, sizeof line, "cutting ... 001          [0010-%04x]\n", c.endBlock);
        EXPECT_EQ(result.out, "cutting ... 000          [0001-0010]\n" + std::string(line));
        EXPECT_EQ(result.err, text::writeFailed);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(folderEntries(caseFolder / "W"), (std::vector<std::string>{"000", "001"}));
        EXPECT_EQ(readFileBytes(caseFolder / "W/000"), expectedMember(input, 32, 480));
        // What fitted under the limit stays in the file: with a limit of 6,000 the piece holds
        // input bytes 512 to 6,511. The partial file is neither removed nor padded.
        EXPECT_EQ(readFileBytes(caseFolder / "W/001"), expectedMember(input, 512, static_cast<std::size_t>(c.limit)));
    }
}

TEST_F(Ripacut, AReadErrorOnTheInputIsReported)
{
    // The header and the first piece read well; the second piece lies past
    // the point where every read fails.
    const Bytes input = ripaFileBytes({"RIPA DAT", 2, {0x0001, 0x0002, 0x0900}, patternBytes(70000, 9), 32});
    writeFileBytes(folder / "source.DAT", input);
    // Reads succeed up to byte 65,536, exactly the header window, so the header is accepted and
    // the error first strikes while piece 001 is copied.
    FailingMount failing(folder / "source.DAT", 65536, folder / "mnt");
    if (!failing.mounted())
        GTEST_SKIP() << failing.skipReason();
    // The output folder takes its place from the argument. Naming the input through a link outside
    // the mount puts the folder IO on the ordinary file system, where writing works.
    std::filesystem::create_symlink("mnt/source.DAT", folder / "IO.DAT");

    const RunResult result = run({"IO.DAT"});

    EXPECT_EQ(result.out, "cutting ... 000          [0001-0002]\ncutting ... 001          [0002-0900]\n");
    // The input also ends before block 0x0900, which is byte 73,728. The read error has to win
    // over that: no 0xFF fill to the end, and status 2 rather than 3.
    EXPECT_EQ(result.err, text::readFailed);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(piece("IO/000"), expectedMember(input, 32, 32));
}

// A piece of more than two read chunks whose input hands out the bytes
// before a bad spot in the second chunk, in a short read, and then fails:
// the piece file holds exactly the bytes read.
TEST_F(Ripacut, AReadErrorAfterAShortReadKeepsTheBytesRead)
{
    SKIP_ON_WINDOWS_BUILD("a read that fails after some bytes fails as a whole, with none reported");
    // The second piece runs from block 0x10 (byte 512) for 163,840 bytes.
    const Bytes input = ripaFileBytes({"RIPA DAT", 2, {0x0001, 0x0010, 0x1410}, patternBytes(170000, 10), 32});
    writeFileBytes(folder / "source.DAT", input);
    // The bad spot is 100,000 bytes into piece 001: one whole chunk of 65,536 and then 34,464
    // bytes of the second.
    FailingMount failing(folder / "source.DAT", 512 + 100000, folder / "mnt", FailingMount::Reads::shortThenFailing);
    if (!failing.mounted())
        GTEST_SKIP() << failing.skipReason();
    std::filesystem::create_symlink("mnt/source.DAT", folder / "IO.DAT");

    const RunResult result = run({"IO.DAT"});

    EXPECT_EQ(result.out, "cutting ... 000          [0001-0010]\ncutting ... 001          [0010-1410]\n");
    EXPECT_EQ(result.err, text::readFailed);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(piece("IO/000"), expectedMember(input, 32, 480));
    // The bytes that came before the error are kept and nothing is filled in after them, unlike a
    // piece that runs past the end of the input.
    EXPECT_EQ(piece("IO/001"), expectedMember(input, 512, 100000));
}

// Every byte of the first piece reached its file, but closing it fails.
TEST_F(Ripacut, AFailingCloseStopsTheRun)
{
    SKIP_ON_WINDOWS_BUILD("a close that fails on the Linux side is not reported to a Windows program");
    // Piece 000 has 0x1FF blocks, 16,352 bytes. Piece 001 follows in the table so that a run which
    // ignored the failed close would give itself away.
    const Bytes input = writeCut("C.DAT", {"RIPA DAT", 2, {0x0001, 0x0200, 0x0201}, patternBytes(20000, 12), 32});
    std::filesystem::create_directory(folder / "disk");
    // The mount shows the folder disk at mnt, and files written through it fail when they are
    // closed.
    FailingMount failing(folder / "disk", folder / "mnt");
    if (!failing.mounted())
        GTEST_SKIP() << failing.skipReason();
    // The output folder already exists, on the failing file system, through
    // a link that only -d may name.
    std::filesystem::create_directory_symlink("mnt", folder / "C");

    const RunResult result = run({"-d", "C", "C.DAT"});

    EXPECT_EQ(result.out, "cutting ... 000          [0001-0200]\n");
    EXPECT_EQ(result.err, text::writeFailed);
    EXPECT_EQ(result.status, 2);
    // Read from the folder below the mount, where the bytes really arrive: 000 is there in full
    // and 001 was not begun.
    EXPECT_EQ(folderEntries(folder / "disk"), std::vector<std::string>{"000"});
    EXPECT_EQ(piece("disk/000"), expectedMember(input, 32, 0x1FF * 32));
}

// Two one-block pieces, 000 and 001, and their progress lines.
RipaFile twoPieces()
{
    // The file has 96 bytes: 32 for the header and table, then one block for each piece.
    return {"RIPA DAT", 2, {0x0001, 0x0002, 0x0003}, patternBytes(64, 11), 32};
}
// The closing "Completed." is left out, so that runs which fail at piece 001 can be compared with
// this text directly.
const std::string twoPieceLines = "cutting ... 000          [0001-0002]\ncutting ... 001          [0002-0003]\n";

// The progress lines of the first pieces of table.
std::string progressLines(const std::vector<std::uint16_t>& table, std::size_t pieces)
{
    std::string lines;
    for (std::size_t i = 0; i < pieces; ++i) {
        char line[64];
        // The same layout as the literal lines in the other tests: the name in 12 columns, a
        // space, then both entries as four hexadecimal digits.
        std::snprintf(line, sizeof line, "cutting ... %-12s [%04x-%04x]\n", pieceName(static_cast<int>(i)).c_str(),
                      table[i], table[i + 1]);
        lines += line;
    }
    return lines;
}

TEST_F(Ripacut, AnInputOnReadOnlyMediaGetsNoFolderAndNoPieceElsewhere)
{
    std::filesystem::create_directory(folder / "cd");
    std::filesystem::create_directory(folder / "home");
    // The input has to be written before the next line makes its folder read-only.
    const Bytes input = writeCut("cd/GAME.DAT", twoPieces());
    // The object has to live until the run is over, since the folder is read-only for as long as
    // it is held; hence a named variable and not a temporary.
    const ReadOnlyFolder cd(folder / "cd");
    if (!cd.readOnly())
        GTEST_SKIP() << "the folder cannot be made read-only: needs root for a read-only bind mount, or an ordinary "
                        "user for mode 555";

    // As from the home folder with the input on a CD.
    const RunResult result = runProgram(program, {folder / "cd/GAME.DAT"}, folder / "home");

    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, text::folderNotMade);
    EXPECT_EQ(result.status, 2);
    // The current folder is writable and still stays empty: the program does not fall back to it
    // when the folder beside the input cannot be made.
    EXPECT_EQ(folderEntries(folder / "home"), std::vector<std::string>{});
    EXPECT_EQ(folderEntries(folder / "cd"), std::vector<std::string>{"GAME.DAT"});
    EXPECT_EQ(piece("cd/GAME.DAT"), input);
}

// Lays out the cut file of twoPieces() at each path below the case folder.
std::function<void(TempFolder&)> twoPieceInputsAt(std::vector<std::string> paths)
{
    // The paths are captured by value, because the returned function runs after this call has
    // ended. Parent folders are made on the way, so "work/keep" also serves to create the folder
    // work.
    return [paths](TempFolder& f) {
        for (const std::string& path : paths) {
            std::filesystem::create_directories(std::filesystem::path(f / path).parent_path());
            writeFileBytes(f / path, ripaFileBytes(twoPieces()));
        }
    };
}

// A folder in the way, and cuts that name no folder of their own (empty,
// ending in a separator, "." or ".."), where piece 000 would land beside
// the input or over it.
TEST_F(Ripacut, AFolderThatCannotBeMadeStopsTheRunBeforeAnyPiece)
{
    // The output folder is the argument up to its last dot. "./000" leaves nothing, "sub/./000"
    // leaves "sub/", "sub/..DAT" leaves "sub/." and "sub/...DAT" leaves "sub/..". Each of these
    // already exists or names nothing, and in the cases with an input called 000 the first piece
    // would replace it.
    std::vector<FailureCase> cases = {
        {"a plain file in the folder's place",
         {"F.DAT"},
         [](TempFolder& f) {
             // The input goes in first, then a file named F takes the place its output folder
             // needs.
             twoPieceInputsAt({"F.DAT"})(f);
             writeFileBytes(f / "F", patternBytes(100, 12));
         },
         "",
         text::folderNotMade,
         2},
        {"an empty cut: ./000", {"./000"}, twoPieceInputsAt({"000"}), "", text::folderNotMade, 2},
        {"the input's own folder: sub/./000", {"sub/./000"}, twoPieceInputsAt({"sub/000"}), "", text::folderNotMade, 2},
        {"the parent folder: .././000",
         {".././000"},
         twoPieceInputsAt({"000", "work/keep"}),
         "",
         text::folderNotMade,
         2,
         "work"},
        {"sub/. of sub/..DAT", {"sub/..DAT"}, twoPieceInputsAt({"sub/..DAT"}), "", text::folderNotMade, 2},
        {"sub/.. of sub/...DAT", {"sub/...DAT"}, twoPieceInputsAt({"sub/...DAT"}), "", text::folderNotMade, 2},
    };
    // A drive prefix and a backslash act as parts of a path only for the Windows build; elsewhere
    // they are ordinary characters of a file name.
    if (testingWindowsBuild()) {
        const std::vector<FailureCase> windowsCases = {
            {"the current folder of drive Z: Z:.DAT",
             {"Z:.DAT"},
             twoPieceInputsAt({".DAT"}),
             "",
             text::folderNotMade,
             2},
            {"a backslash: sub\\.\\000", {"sub\\.\\000"}, twoPieceInputsAt({"sub/000"}), "", text::folderNotMade, 2},
        };
        cases.insert(cases.end(), windowsCases.begin(), windowsCases.end());
    }
    expectFailures(program, cases);
}

TEST_F(Ripacut, AFolderThatCannotBeEnteredStopsTheRunBeforeAnyPiece)
{
    SKIP_ON_WINDOWS_BUILD("folder permissions of another user; Wine runs only as the owner of its prefix");
    SKIP_WHERE_THE_ORDINARY_USER_CANNOT_RUN_PROGRAMS();
    namespace fs = std::filesystem;
    const Bytes input = writeCut("N.DAT", twoPieces());
    fs::create_directory(folder / "N");
    // Without search permission the folder can be listed but no file in it can be opened or made.
    // The folder exists, so a check for existence alone would not notice.
    fs::permissions(folder / "N", fs::perms::owner_read | fs::perms::owner_write);  // no search permission
    RunOptions asUser;
    if (geteuid() == 0) {
        // Root enters any folder: the run is an ordinary user, who may
        // write the current folder.
        asUser.dropToUser = ordinaryUser;
        fs::permissions(folder.path(), fs::perms::all);
    }

    const RunResult result = run({"N.DAT"}, asUser);

    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, text::folderNotMade);
    EXPECT_EQ(result.status, 2);
    // The folder N is the one made by the test. No piece was put beside the input when N proved
    // unusable.
    EXPECT_EQ(folderEntries(folder.path()), (std::vector<std::string>{"N", "N.DAT"}));
    EXPECT_EQ(piece("N.DAT"), input);
}

TEST_F(Ripacut, APieceNeverOverwritesTheInput)
{
    namespace fs = std::filesystem;
    struct Case {
        const char* title;
        const char* input;
        const char* argument;
        const char* outputFolder;
        std::function<void(TempFolder&, const Bytes&)> prepare;  // writes the input
        std::vector<std::string> options = {};                   // before the argument
    };
    // In each, piece 001's file is the input, by another name. A cut folder
    // that is a link is refused: the user names one with -d.
    const std::vector<Case> cases = {
        {"the argument goes through a link to the output folder", "sub/001", "sub.link/001", "sub",
         [](TempFolder& f, const Bytes& input) {
             fs::create_directory(f / "sub");
             fs::create_directory_symlink("sub", f / "sub.link");
             writeFileBytes(f / "sub/001", input);
         }},
        // A folder cut from the argument may not be a link; one chosen may.
        {"the chosen output folder is a link to the input's", "IN.b/001", "IN.b/001", "IN",
         [](TempFolder& f, const Bytes& input) {
             fs::create_directory(f / "IN.b");
             fs::create_directory_symlink("IN.b", f / "IN");
             writeFileBytes(f / "IN.b/001", input);
         },
         {"-d", "IN"}},
        {"a hard link of the input under a piece name", "H.DAT", "H.DAT", "H",
         [](TempFolder& f, const Bytes& input) {
             writeFileBytes(f / "H.DAT", input);
             // Both names belong to one file, so truncating H/001 would empty H.DAT without its
             // name ever being used.
             fs::create_directory(f / "H");
             fs::create_hard_link(f / "H.DAT", f / "H/001");
         }},
    };
    const Bytes input = ripaFileBytes(twoPieces());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        TempFolder caseFolder;
        c.prepare(caseFolder, input);

        std::vector<std::string> arguments = c.options;
        arguments.push_back(c.argument);
        const RunResult result = runProgram(program, arguments, caseFolder.path());

        EXPECT_EQ(result.out, twoPieceLines);
        EXPECT_EQ(result.err, text::writeFailed);
        EXPECT_EQ(result.status, 2);
        // Compared in full, since opening the piece with truncation would destroy the input even
        // if nothing were written afterwards.
        EXPECT_EQ(readFileBytes(caseFolder / c.input), input);
        const std::string outputFolder = caseFolder / c.outputFolder;
        EXPECT_EQ(readFileBytes(outputFolder + "/000"), expectedMember(input, 32, 32));
        EXPECT_EQ(folderEntries(outputFolder), (std::vector<std::string>{"000", "001"}));
    }
}

// `ripacut L.DAT > L/001`: the log is refused as the piece's file before
// anything is truncated, and keeps what was printed to it.
TEST_F(Ripacut, APieceIsNeverWrittenOverTheConsolesLogFile)
{
    const Bytes input = writeCut("L.DAT", {"RIPA DAT", 3, {0x0001, 0x0002, 0x0003, 0x0004}, patternBytes(96, 20), 32});
    std::filesystem::create_directory(folder / "L");
    RunOptions logged;
    // Standard output goes to the very file that piece 001 would be written to, which makes the
    // log and the piece one file.
    logged.stdoutFile = folder / "L/001";

    const RunResult result = run({"L.DAT"}, logged);

    EXPECT_EQ(result.out, twoPieceLines);
    EXPECT_EQ(result.err, text::writeFailed);
    EXPECT_EQ(result.status, 2);
    // The table has a third piece; its absence shows that the refusal ended the run.
    EXPECT_EQ(folderEntries(folder / "L"), (std::vector<std::string>{"000", "001"}));
    EXPECT_EQ(piece("L/000"), expectedMember(input, 32, 32));
}

TEST_F(Ripacut, ALinkOrSpecialFileUnderAPieceNameIsRefused)
{
    namespace fs = std::filesystem;
    struct Case {
        const char* title;
        std::function<void(TempFolder&)> place;  // makes L/001
        bool reader = false;                     // a reader holds the FIFO open, so that opening it to write succeeds
        bool device = false;                     // making it needs root
    };
    // A failed ASSERT inside this lambda leaves only the lambda, not the test. The lstat after the
    // placing step catches an L/001 that was not made.
    const auto fifo = [](TempFolder& f) { ASSERT_EQ(mkfifo((f / "L/001").c_str(), 0600), 0); };
    const std::vector<Case> cases = {
        {"a symbolic link to a file outside", [](TempFolder& f) { fs::create_symlink("../outside", f / "L/001"); }},
        {"a dangling symbolic link",
         [](TempFolder& f) { fs::create_symlink("../made-through-the-link", f / "L/001"); }},
        {"a second hard link of a file outside",
         [](TempFolder& f) { fs::create_hard_link(f / "outside", f / "L/001"); }},
        {"a FIFO without a reader", fifo},
        {"a FIFO with a reader", fifo, true},
        {"a character device that takes every write, as /dev/null",
         [](TempFolder& f) { ASSERT_EQ(mknod((f / "L/001").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0); }, false, true},
    };
    const Bytes input = ripaFileBytes(twoPieces());
    const Bytes outside = patternBytes(100, 13);
    // A fixed time long past, so that a read or write through one of the names would show as a
    // newer time.
    const struct timespec outsideTimes[2] = {{1000000000, 0}, {1000000000, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // The skip leaves the whole test, not just this case. The device case therefore has to
        // stay last, after the others have run.
        if (c.device && geteuid() != 0)
            GTEST_SKIP() << "making a device node needs root";
        TempFolder caseFolder;
        writeFileBytes(caseFolder / "L.DAT", input);
        writeFileBytes(caseFolder / "outside", outside);
        // Set after the file is written, because writing it would set the times anew.
        ASSERT_EQ(utimensat(AT_FDCWD, (caseFolder / "outside").c_str(), outsideTimes, 0), 0);
        fs::create_directory(caseFolder / "L");
        c.place(caseFolder);
        // With no reader, a non-blocking open for writing fails by itself. With one it succeeds,
        // and then only a look at the kind of file can refuse the piece.
        const auto reader = c.reader ? std::make_unique<FifoReader>(caseFolder / "L/001") : nullptr;
        ASSERT_TRUE(!reader || reader->open());
        struct stat placed;
        // lstat looks at the link itself; stat would follow it, and for the dangling link would
        // fail.
        ASSERT_EQ(lstat((caseFolder / "L/001").c_str(), &placed), 0);
        RunOptions watched;
        // A run blocked in opening the FIFO is killed after a minute of
        // silence instead of hanging the suite.
        watched.onOutput = [](const std::string&) { return true; };

        const RunResult result = runProgram(program, {"L.DAT"}, caseFolder.path(), watched);

        EXPECT_EQ(result.out, twoPieceLines);
        EXPECT_EQ(result.err, text::writeFailed);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(readFileBytes(caseFolder / "L/000"), expectedMember(input, 32, 32));
        struct stat left;
        ASSERT_EQ(lstat((caseFolder / "L/001").c_str(), &left), 0);
        // Removing the entry and creating a plain file in its place would leave "outside"
        // untouched, so the kind of L/001 is compared as well.
        EXPECT_EQ(left.st_mode & S_IFMT, placed.st_mode & S_IFMT) << "L/001 was replaced";
        if (reader) {
            EXPECT_FALSE(reader->received()) << "the piece's bytes went to the FIFO's reader";
        }
        struct stat outsideStatus;  // before reading it, which may set its access time
        ASSERT_EQ(stat((caseFolder / "outside").c_str(), &outsideStatus), 0);
        EXPECT_EQ(outsideStatus.st_mtim.tv_sec, 1000000000);
        EXPECT_EQ(outsideStatus.st_mtim.tv_nsec, 0);
        EXPECT_EQ(outsideStatus.st_atim.tv_sec, 1000000000);
        EXPECT_EQ(outsideStatus.st_atim.tv_nsec, 0);
        EXPECT_EQ(readFileBytes(caseFolder / "outside"), outside);
        // The dangling link points to a name in this folder, so a file created through it would
        // appear in this list.
        EXPECT_EQ(folderEntries(caseFolder.path()), (std::vector<std::string>{"L", "L.DAT", "outside"}));
    }
}

TEST_F(Ripacut, APipeClosedByItsReaderNeverStopsTheCut)
{
    SKIP_ON_WINDOWS_BUILD("SIGPIPE is POSIX; the runner ignores it for Wine");
    // More progress text (2,500 lines of 37 bytes) than a pipe holds, so the
    // run meets the closed pipe whatever its pace.
    std::vector<std::uint16_t> table;
    // 2,501 entries make 2,500 pieces of one block. The body begins at block 0x100 and ends
    // exactly at the last entry, so no piece is short and status 0 is the right end.
    for (int k = 0; k <= 2500; ++k)
        table.push_back(static_cast<std::uint16_t>(0x100 + k));
    const Bytes input = writeCut("P.DAT", {"RIPA DAT", 2500, table, patternBytes(2500 * 32, 14), 0x100 * 32});
    RunOptions likeHead;
    // As `ripacut P.DAT | head -c 30`: the reader takes the first chunk and
    // goes.
    likeHead.onOutput = [](const std::string& received) { return received.empty(); };

    const RunResult result = run({"P.DAT"}, likeHead);

    // rfind from position 0 tests only the beginning, as the size of the first chunk depends on
    // how the program's writes reached the pipe.
    EXPECT_EQ(result.out.rfind("cutting ... 000          [0100-0101]\n", 0), 0u) << result.out;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
    // Every piece has to be complete although its progress line had nowhere to go.
    expectPieces("P", input, table, 2500);
}

// Descriptors closed at start would go to the input and the piece files,
// and whatever is printed then would land in them. The progress lines come
// before each piece's file is made, so it is a read error, reported while
// the piece is open, that shows where the message goes.
TEST_F(Ripacut, ClosedStandardDescriptorsTakeNoPiece)
{
    SKIP_ON_WINDOWS_BUILD("descriptors closed at start are a POSIX matter");
    struct Case {
        const char* title;
        std::vector<int> closed;
        bool readError;   // piece 001 cannot be read past byte 70,000 of the input
        bool withoutDev;  // no /dev/null to fill them with
    };
    // The read errors need failfs and the runs without /dev an empty /dev:
    // where they cannot be had, the test skips after the cases before them.
    const std::vector<Case> cases = {
        {"1: the input would take it", {1}, false, false},
        {"0 and 1: the input would take 0, each piece 1", {0, 1}, false, false},
        {"0, 1 and 2: the input would take 0, each piece 1", {0, 1, 2}, false, false},
        {"1 and 2, and a read error: the input would take 1, the piece 2", {1, 2}, true, false},
        {"0 and 2, and a read error: the input would take 0, the piece 2", {0, 2}, true, false},
        {"1, without /dev", {1}, false, true},
        {"0, 1 and 2, without /dev", {0, 1, 2}, false, true},
        {"1 and 2, and a read error, without /dev", {1, 2}, true, true},
    };
    // Longer than the header window, which must read well: only piece 001
    // meets the bad spot.
    const std::vector<std::uint16_t> table = {0x0001, 0x0002, 0x0900};
    // The input has 73,728 bytes and ends exactly at block 0x0900, so without a read error nothing
    // is missing and the status is 0.
    const Bytes input = ripaFileBytes({"RIPA DAT", 2, table, patternBytes(0x900 * 32 - 32, 19), 32});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        std::string reason;
        if (c.withoutDev && !runsWithoutDevAreAvailable(reason))
            GTEST_SKIP() << reason;
        TempFolder caseFolder;
        // Declared after caseFolder and so destroyed before it: the mount is gone before the
        // folder that holds it.
        std::unique_ptr<FailingMount> failing;
        if (c.readError) {
            writeFileBytes(caseFolder / "source.DAT", input);
            // Byte 70,000 lies past the header window of 65,536 bytes and inside piece 001, which
            // starts at byte 64.
            failing = std::make_unique<FailingMount>(caseFolder / "source.DAT", 70000, caseFolder / "mnt",
                                                     FailingMount::Reads::shortThenFailing);
            if (!failing->mounted())
                GTEST_SKIP() << failing->skipReason();
            std::filesystem::create_symlink("mnt/source.DAT", caseFolder / "C.DAT");
        } else {
            writeFileBytes(caseFolder / "C.DAT", input);
        }
        RunOptions options;
        options.closedDescriptors = c.closed;
        options.withoutDev = c.withoutDev;

        const RunResult result = runProgram(program, {"C.DAT"}, caseFolder.path(), options);

        const bool outClosed = std::find(c.closed.begin(), c.closed.end(), 1) != c.closed.end();
        // The one case that leaves descriptor 1 open has a read error, so its output stops before
        // "Completed.". A new case with 1 open and no read error would need that line added here.
        EXPECT_EQ(result.out, outClosed ? "" : progressLines(table, 2));
        // Every case with a read error also closes descriptor 2, so its message cannot be
        // received; the other cases have none to give.
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.status, c.readError ? 2 : 0);
        EXPECT_EQ(folderEntries(caseFolder / "C"), (std::vector<std::string>{"000", "001"}));
        EXPECT_EQ(readFileBytes(caseFolder / "C/000"), expectedMember(input, 32, 32));
        // With the read error the piece holds 69,936 bytes, otherwise 73,664. An exact match also
        // rules out a message or progress line written into it.
        EXPECT_EQ(readFileBytes(caseFolder / "C/001"),
                  expectedMember(input, 64, (c.readError ? 70000 : input.size()) - 64));
        // The input is compared too, since a descriptor it took over at opening could have
        // received output.
        EXPECT_EQ(readFileBytes(caseFolder / (c.readError ? "source.DAT" : "C.DAT")), input);
    }
}

TEST_F(Ripacut, ShortPiecesAreFilledAndAMissingBlockEndsWithStatus3)
{
    struct Case {
        const char* title;
        std::size_t bodySize;  // from block 1: the input ends at byte 32 + bodySize
        std::vector<std::uint16_t> table;
        bool shortData;
    };
    // What counts is the missing part of each piece. Fewer than 32 bytes are filled without a
    // word; 32 or more also give the message and status 3. In the second case the input ends at
    // byte 80 and two pieces lack 16 bytes each: together that is 32, but the amounts are not
    // added up. In the last case a complete piece follows the short one and does not clear the
    // status.
    const std::vector<Case> cases = {
        {"the last block part present, 31 bytes missing", 65, {0x0001, 0x0003, 0x0004}, false},
        {"two overlapping pieces missing 16 bytes each", 48, {0x0001, 0x0003, 0x0002, 0x0003}, false},
        {"one whole block missing", 64, {0x0001, 0x0003, 0x0004}, true},
        {"33 bytes missing, from a partial block on", 63, {0x0001, 0x0004}, true},
        {"a short piece before complete ones", 96, {0x0001, 0x0008, 0x0002, 0x0003}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        TempFolder caseFolder;
        const std::size_t pieces = c.table.size() - 1;
        const RipaFile file{"RIPA DAT", static_cast<std::uint16_t>(pieces), c.table, patternBytes(c.bodySize, 15), 32};
        const Bytes input = ripaFileBytes(file);
        // Confirms that header and table fit in front of block 1; otherwise the byte counts in the
        // titles would not hold.
        ASSERT_EQ(input.size(), 32 + c.bodySize);
        writeFileBytes(caseFolder / "S.DAT", input);
        const std::string out = progressLines(c.table, pieces) + "Completed.\n";
        const std::string err = c.shortData ? text::dataEnded : "";

        const RunResult result = runProgram(program, {"S.DAT"}, caseFolder.path());

        EXPECT_EQ(result.out, out);
        EXPECT_EQ(result.err, err);
        EXPECT_EQ(result.status, c.shortData ? 3 : 0);
        expectPiecesIn(caseFolder / "S", input, c.table, pieces);
        RunOptions combined;
        combined.combineOutput = true;
        // This second run writes over the pieces of the first, which is allowed. It shows the
        // message coming after "Completed.", as the last text of the log.
        EXPECT_EQ(runProgram(program, {"S.DAT"}, caseFolder.path(), combined).out, out + err);
    }
}

TEST_F(Ripacut, AWriteFailureAfterAShortPieceEndsWithTheWriteFailureOnly)
{
    // Piece 000 lies wholly past the input's end; piece 001 cannot be made.
    writeCut("S.DAT", {"RIPA DAT", 2, {0x0010, 0x0011, 0x0012}, patternBytes(32, 16), 32});
    // Only the second piece is blocked, so the run has already met missing data when the write
    // failure occurs.
    std::filesystem::create_directories(folder / "S/001");

    const RunResult result = run({"S.DAT"});

    EXPECT_EQ(result.out, "cutting ... 000          [0010-0011]\ncutting ... 001          [0011-0012]\n");
    // Piece 000 alone would lead to the missing-data message and status 3. The write failure
    // replaces both, so just one message and status 2 remain.
    EXPECT_EQ(result.err, text::writeFailed);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(piece("S/000"), Bytes(32, 0xFF));
}

TEST_F(Ripacut, AnInputThatCannotBePositionedGivesFilledPieces)
{
    SKIP_ON_WINDOWS_BUILD("a FIFO as the input is POSIX");
    // Longer than the header window, so that after it the stream stands on
    // bytes no piece may take.
    const Bytes input = ripaFileBytes({"RIPA DAT", 2, {0x0001, 0x0002, 0x0003}, patternBytes(70000 - 32, 17), 32});
    const FilledFifo fifo(folder / "F.DAT", input);

    const RunResult result = run({"F.DAT"});

    // All pieces are announced and the run completes; being unable to position the input counts as
    // missing data and not as a read error.
    EXPECT_EQ(result.out, twoPieceLines + "Completed.\n");
    EXPECT_EQ(result.err, text::dataEnded);
    EXPECT_EQ(result.status, 3);
    // Bytes 32 to 63 did pass through the header window, yet the piece is filled instead of being
    // taken from there.
    EXPECT_EQ(piece("F/000"), Bytes(32, 0xFF));
    EXPECT_EQ(piece("F/001"), Bytes(32, 0xFF));
}

TEST_F(Ripacut, AFifoInputWithoutAWriterReadsAsEmpty)
{
    SKIP_ON_WINDOWS_BUILD("a FIFO as the input is POSIX");
    ASSERT_EQ(mkfifo((folder / "F.DAT").c_str(), 0600), 0);
    // Read while it runs: a run held in the open is given up after a
    // minute instead of hanging the suite.
    RunOptions watched;
    watched.onOutput = [](const std::string&) { return true; };

    // With no writer a FIFO gives end of file at once if the open does not wait, so this ends like
    // an empty input: the magic is missing.
    const RunResult result = run({"F.DAT"}, watched);

    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, text::unsupportedCutFormat);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(folderEntries(folder.path()), std::vector<std::string>{"F.DAT"});
}

TEST_F(Ripacut, AHeaderReadErrorStopsTheRunBeforeAnythingIsPrintedOrMade)
{
    struct Case {
        const char* title;
        std::size_t size;
        long goodBytes;
    };
    // In the second case the 1,000 readable bytes contain the full header and table. The run must
    // still stop, because a read that failed is not the same as a file that is merely short.
    const std::vector<Case> cases = {
        {"no byte readable", 70000, 0},
        {"a file shorter than the window, readable in part", 2000, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        TempFolder caseFolder;
        writeFileBytes(caseFolder / "source.DAT",
                       ripaFileBytes({"RIPA DAT", 2, {0x0001, 0x0002, 0x0003}, patternBytes(c.size - 32, 18), 32}));
        FailingMount failing(caseFolder / "source.DAT", c.goodBytes, caseFolder / "mnt");
        if (!failing.mounted())
            GTEST_SKIP() << failing.skipReason();
        // The output folder then lies outside the failing file system.
        std::filesystem::create_symlink("mnt/source.DAT", caseFolder / "IO.DAT");

        const RunResult result = runProgram(program, {"IO.DAT"}, caseFolder.path());

        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, text::readFailed);
        EXPECT_EQ(result.status, 2);
        // There is no folder IO, so the header is read to the end of the window or of the file
        // before the output folder is made.
        EXPECT_EQ(folderEntries(caseFolder.path()), (std::vector<std::string>{"IO.DAT", "mnt", "source.DAT"}));
    }
}

}  // namespace

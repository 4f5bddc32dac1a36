// Getting out everything that can be had: -c going on past a member that
// fails, -p taking any member, -d made with its parents, and an index that
// ends inside its table said plainly.
#include "../fixture/fixture.hpp"
#include "build_under_test.hpp"
#include "expected_text.hpp"
#include "file_systems.hpp"
#include "file_tree.hpp"
#include "run_cases.hpp"
#include "run_program.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// Gives a member's listing line with its line end. Where a run stops at a member whose line is
// already out, the expectations take the bare listingLine() instead, since the line end never
// comes.
std::string memberLine(const std::string& name, unsigned size, unsigned offset)
{
    return listingLine(name, size, offset) + "\n";
}

// KEEP.IDX with KEEP.VXA: good members around a name that would leave the
// folder, one whose name a folder holds, and one short of data.
const Bytes keepData = patternBytes(40, 3);
// DOS times count seconds in twos, so the second has to be even for lastUtc to match to the
// second.
constexpr std::uint16_t lastTime = dosTime(13, 18, 22);
constexpr std::uint16_t lastDate = dosDate(2004, 11, 28);
constexpr long long lastUtc = 1101647902;  // 2004-11-28 13:18:22 UTC
// KEEP.VXA has 40 bytes. GOOD1, GOOD2 and GOOD3 take bytes 0-9, 10-19 and 20-29. SHORT wants 20
// bytes from 30 and finds 10. GOOD3 stands last in the table, after every failing member, so its
// file shows that the run got past them all.
const VoxaIndex keepIndex = {"VOXA",
                             {{"GOOD1", ".TXT", 0, 0, 0, 10},
                              {"A/B", "", 0, 0, 0, 4},
                              {"DIR", ".TXT", 0, 0, 0, 4},
                              {"GOOD2", ".TXT", 0, 0, 10, 10},
                              {"SHORT", ".BIN", 0, 0, 30, 20},
                              {"GOOD3", ".TXT", lastTime, lastDate, 20, 10}}};
const std::string keepHeader = "DATA TYPE:VOXA  FILES:6\nKEEP.VXA\n";
// The lines follow the table's order, not the data's. GOOD3's is spelled out because memberLine()
// takes no time: size 10 shows as a, offset 20 as 00000014.
const std::string keepLines = memberLine("GOOD1.TXT", 10, 0) + memberLine("A/B", 4, 0) + memberLine("DIR.TXT", 4, 0)
                              + memberLine("GOOD2.TXT", 10, 10) + memberLine("SHORT.BIN", 20, 30)
                              + "GOOD3.TXT           a 2004/11/28 13:18:22 00000014\n";

// Making KEEP/DIR.TXT as a folder makes the output folder KEEP too, so both are there before the
// program starts.
void layOutKeep(const std::string& folder)
{
    writeFileBytes(folder + "/KEEP.IDX", voxaIndexBytes(keepIndex));
    writeFileBytes(folder + "/KEEP.VXA", keepData);
    fs::create_directories(folder + "/KEEP/DIR.TXT");
}

// The bytes a member of KEEP.VXA should come out with. For SHORT, keepMember(30, 20), that is the
// last 10 bytes of the data and then ten 0xFF bytes.
std::string keepMember(std::size_t offset, std::size_t size)
{
    return textOf(expectedMember(keepData, offset, size));
}

// CUT.DAT: three pieces, the second's name held by a folder.
const Bytes cutBytes = ripaFileBytes({"RIPA DAT", 3, {0x0001, 0x0002, 0x0003, 0x0004}, patternBytes(96, 4), 32});
// The table's numbers count blocks of 32 bytes, and each piece runs from its number to the next:
// [0001-0002] is bytes 32 to 63, [0002-0003] is 64 to 95 and [0003-0004] is 96 to 127, where the
// file ends.
const std::string cutLines = "cutting ... 000          [0001-0002]\n"
                             "cutting ... 001          [0002-0003]\n"
                             "cutting ... 002          [0003-0004]\n";

void layOutCut(const std::string& folder)
{
    writeFileBytes(folder + "/CUT.DAT", cutBytes);
    fs::create_directories(folder + "/CUT/001");
}

TEST(ContinueOption, GoesOnPastEachMemberThatFailsAndNamesThem)
{
    // A tree names what a run adds to the laid out folder. KEEP/ and KEEP/DIR.TXT are there
    // beforehand and so have no entry.
    const Tree allGood = {{"KEEP/GOOD1.TXT", keepMember(0, 10)},
                          {"KEEP/GOOD2.TXT", keepMember(10, 10)},
                          {"KEEP/SHORT.BIN", keepMember(30, 20)},
                          {"KEEP/GOOD3.TXT", keepMember(20, 10)}};
    // The refused member's line is printed before its name is refused, and the run ends there, so
    // the line has no end.
    const std::string listedUpToRefusal = keepHeader + memberLine("GOOD1.TXT", 10, 0) + listingLine("A/B", 4, 0);
    // Failures are told as they are met, the short data and the count of members not written at
    // the end. A member filled up with 0xFF counts as written: the status is 3 if short data is
    // the only trouble, and 2 once any member fails. Testing writes nothing, so DIR.TXT passes
    // there and the count falls from 2 to 1. Excluding members leaves the header at FILES:6. With
    // -c ripacut still prints its closing line after a failed piece; without it the run stops
    // before that line.
    expectRuns({
        {"unpacking", voxaunpack, {"-c", "KEEP.IDX"}, layOutKeep, keepHeader + keepLines,
         text::unsafeName + text::writeFailed + text::dataEnded + notWrittenLine(2, "A/B, DIR.TXT"), 2, allGood},
        {"without -c, the first failure ends it", voxaunpack, {"KEEP.IDX"}, layOutKeep, listedUpToRefusal,
         text::unsafeName, 2, {{"KEEP/GOOD1.TXT", keepMember(0, 10)}}},
        // A test cannot know the folder in the way.
        {"testing", voxaunpack, {"KEEP.IDX", "--continue", "-t"}, layOutKeep, keepHeader + keepLines,
         text::unsafeName + text::dataEnded + notWrittenLine(1, "A/B"), 2, {}},
        {"quiet, with the archive and members named", voxaunpack, {"-q", "-c", "KEEP.IDX"}, layOutKeep, "",
         "KEEP.IDX: A/B: " + text::unsafeName + "KEEP.IDX: DIR.TXT: " + text::writeFailed + "KEEP.IDX: "
             + text::dataEnded + "KEEP.IDX: " + notWrittenLine(2, "A/B, DIR.TXT"),
         2, allGood},
        {"only the short data left", voxaunpack, {"-c", "-x", "A/B", "-x", "DIR*", "KEEP.IDX"}, layOutKeep,
         keepHeader + memberLine("GOOD1.TXT", 10, 0) + memberLine("GOOD2.TXT", 10, 10)
             + memberLine("SHORT.BIN", 20, 30) + "GOOD3.TXT           a 2004/11/28 13:18:22 00000014\n",
         text::dataEnded, 3, allGood},
        {"ripacut", ripacut, {"-c", "CUT.DAT"}, layOutCut, cutLines + "Completed.\n",
         text::writeFailed + notWrittenLine(1, "001"), 2,
         {{"CUT/000", textOf(expectedMember(cutBytes, 32, 32))}, {"CUT/002", textOf(expectedMember(cutBytes, 96, 32))}}},
        {"ripacut without -c", ripacut, {"CUT.DAT"}, layOutCut,
         "cutting ... 000          [0001-0002]\ncutting ... 001          [0002-0003]\n", text::writeFailed, 2,
         {{"CUT/000", textOf(expectedMember(cutBytes, 32, 32))}}},
    });
}

// The members after a failure are written as any others: their times too.
TEST(ContinueOption, AMemberAfterAFailureGetsItsTime)
{
    TempFolder folder;
    layOutKeep(folder.path());

    const RunResult result = runProgram(voxaunpack, {"-c", "KEEP.IDX"}, folder.path());

    ASSERT_EQ(result.status, 2);
    struct stat status;
    // An assertion, not an expectation: if stat() fails, status stays unset and the comparisons
    // below would read garbage.
    ASSERT_EQ(stat((folder / "KEEP/GOOD3.TXT").c_str(), &status), 0);
    // The index stores a time without a zone, so this number holds only where the program reads it
    // as UTC.
    EXPECT_EQ(status.st_mtime, lastUtc);
    // The access time is set along with the other. Nothing may read GOOD3.TXT before the stat()
    // above, as a read can move its access time.
    EXPECT_EQ(status.st_atime, lastUtc);
}

TEST(ContinueOption, SaysInEnglishWhichMembersWereNotWritten)
{
    TempFolder folder;
    layOutKeep(folder.path());
    RunOptions english;
    // LC_ALL outranks LANG and the other LC_ variables, so this decides the language whatever else
    // is set.
    english.environment = {{"LC_ALL", "en_US.UTF-8"}};

    const RunResult result = runProgram(voxaunpack, {"-c", "-q", "KEEP.IDX"}, folder.path(), english);

    // Covers both the singular (1 member) and the plural (2 members). The two closing messages
    // name the archive alone in front, as their members follow in a list.
    EXPECT_EQ(result.err, "voxaunpack: KEEP.IDX: A/B: refused name: it would leave the folder\n"
                          "voxaunpack: KEEP.IDX: DIR.TXT: cannot create the file: something other than a plain file "
                          "is there\n"
                          "voxaunpack: KEEP.IDX: the data ends early: 1 member filled with 0xFF bytes: SHORT.BIN\n"
                          "voxaunpack: KEEP.IDX: 2 members not written: A/B, DIR.TXT\n");
    EXPECT_EQ(result.status, 2);
}

// On a scratched source the members before the bad spot still come out,
// those after a member that meets it too; piped, the failed member's bytes
// are left out.
TEST(ContinueOption, AReadErrorEndsOnlyTheMemberThatMeetsIt)
{
    SKIP_ON_WINDOWS_BUILD("the failing file system is served to the native build's runs");
    const Bytes data = patternBytes(30000, 21);
    // The bad spot is at byte 20000. ACROSS covers 19900 to 20099 and meets it halfway. TWO
    // follows in the table but lies at 100 to 199, so it can be read again after the failure.
    const VoxaIndex index = {
        "VOXA", {{"ONE", ".BIN", 0, 0, 0, 100}, {"ACROSS", ".BIN", 0, 0, 19900, 200}, {"TWO", ".BIN", 0, 0, 100, 100}}};
    TempFolder folder;
    writeFileBytes(folder / "source.VXA", data);
    // Declared after folder, so it is destroyed first, while the folder it was mounted in still
    // exists. It has to live until both runs are over.
    FailingMount failing(folder / "source.VXA", 20000, folder / "mnt");
    if (!failing.mounted())
        GTEST_SKIP() << failing.skipReason();
    // The target is relative to the link's own folder, so S.VXA, which the program looks for
    // beside S.IDX, is read through the failing mount.
    fs::create_symlink("mnt/source.VXA", folder / "S.VXA");
    writeFileBytes(folder / "S.IDX", voxaIndexBytes(index));
    const std::string one = textOf(expectedMember(data, 0, 100));
    const std::string two = textOf(expectedMember(data, 100, 100));

    const RunResult unpacked = runProgram(voxaunpack, {"-c", "S.IDX"}, folder.path());
    const RunResult piped = runProgram(voxaunpack, {"-c", "-p", "S.IDX"}, folder.path());

    EXPECT_EQ(unpacked.out, "DATA TYPE:VOXA  FILES:3\nS.VXA\n" + memberLine("ONE.BIN", 100, 0)
                                + memberLine("ACROSS.BIN", 200, 19900) + memberLine("TWO.BIN", 100, 100));
    EXPECT_EQ(unpacked.err, text::readFailed + notWrittenLine(1, "ACROSS.BIN"));
    EXPECT_EQ(unpacked.status, 2);
    EXPECT_EQ(textOf(readFileBytes(folder / "S/ONE.BIN")), one);
    EXPECT_EQ(textOf(readFileBytes(folder / "S/TWO.BIN")), two);
    // The first 100 bytes of ACROSS lie before the bad spot, yet none of them may show up between
    // the two good members.
    EXPECT_EQ(piped.rawOut, one + two);
    // With -p standard output carries data and no listing, so the messages name the archive and
    // member themselves, as they do with -q.
    EXPECT_EQ(piped.err, "S.IDX: ACROSS.BIN: " + text::readFailed + "S.IDX: " + notWrittenLine(1, "ACROSS.BIN"));
    EXPECT_EQ(piped.status, 2);
}

// -p makes no file, so that no name it would refuse can do harm there.
TEST(PipeOption, TakesAMemberOfAnyName)
{
    // The first three members cover the nine bytes without a gap, so piped in order they give the
    // whole data. The nameless fourth adds its first two bytes again.
    const auto layOut = [](const std::string& f) {
        writeFileBytes(f + "/ODD.IDX", voxaIndexBytes({"VOXA",
                                                       {{"../X", "", 0, 0, 0, 3},
                                                        {"A/B", ".TXT", 0, 0, 3, 3},
                                                        {"..", "", 0, 0, 6, 3},
                                                        {"", "", 0, 0, 0, 2}}}));
        writeFileBytes(f + "/ODD.VXA", patternBytes(9, 5));
    };
    const Bytes data = patternBytes(9, 5);
    expectRuns({
        {"every member", voxaunpack, {"-p", "ODD.IDX"}, layOut, textOf(data) + textOf(expectedMember(data, 0, 2)),
         "", 0, {}},
        {"one by its name", voxaunpack, {"-p", "-i", "../X", "ODD.IDX"}, layOut, textOf(expectedMember(data, 0, 3)),
         "", 0, {}},
        {"a test still refuses what unpacking refuses", voxaunpack, {"-t", "ODD.IDX"}, layOut,
         "DATA TYPE:VOXA  FILES:4\nODD.VXA\n" + listingLine("../X", 3, 0), text::unsafeName, 2, {}},
    });
}

TEST(DirectoryOption, MakesTheWholePathAsMkdirP)
{
    const auto layOut = [](const std::string& f) {
        writeFileBytes(f + "/CUT.DAT", cutBytes);
        fs::create_directory(f + "/THERE");
        writeFileBytes(f + "/FILE", patternBytes(3, 6));
    };
    // The folder must end in a slash, since the piece names are simply appended to it.
    const auto pieces = [](const std::string& folder) {
        return Tree{{folder + "000", textOf(expectedMember(cutBytes, 32, 32))},
                    {folder + "001", textOf(expectedMember(cutBytes, 64, 32))},
                    {folder + "002", textOf(expectedMember(cutBytes, 96, 32))}};
    };
    // Adds the folders a run is expected to make. A folder is an entry whose name ends in a slash
    // and whose content is empty. The tree is taken by value, so the caller's stays as it was.
    const auto with = [](Tree tree, const std::vector<std::string>& folders) {
        for (const std::string& folder : folders)
            tree[folder] = "";
        return tree;
    };
    const std::string done = cutLines + "Completed.\n";
    // THERE has no entry of its own, as it was there before. Where the folder cannot be made,
    // standard output is empty: the folder is tried before the first piece is announced.
    expectRuns({
        {"one missing parent", ripacut, {"-d", "A/B", "CUT.DAT"}, layOut, done, "", 0,
         with(pieces("A/B/"), {"A/", "A/B/"})},
        {"two missing parents", ripacut, {"CUT.DAT", "-d", "A/B/C"}, layOut, done, "", 0,
         with(pieces("A/B/C/"), {"A/", "A/B/", "A/B/C/"})},
        {"three, doubled and trailing separators", ripacut, {"--directory=A//B/C/D/", "CUT.DAT"}, layOut, done, "",
         0, with(pieces("A/B/C/D/"), {"A/", "A/B/", "A/B/C/", "A/B/C/D/"})},
        {"under an existing folder", ripacut, {"-d", "THERE/NEW", "CUT.DAT"}, layOut, done, "", 0,
         with(pieces("THERE/NEW/"), {"THERE/NEW/"})},
        {"a file in the path", ripacut, {"-d", "FILE/NEW", "CUT.DAT"}, layOut, "", text::folderNotMade, 2, {}},
        {"a file at its end", ripacut, {"-d", "THERE/../FILE", "CUT.DAT"}, layOut, "", text::folderNotMade, 2, {}},
    });
}

// An index file cut off inside its member table: the records read whole
// are handled as ever, the first that is not ends the run before its line.
TEST(IndexCutShort, EndsTheRunAtTheFirstRecordNotReadWhole)
{
    const Bytes data = patternBytes(30, 8);
    const Bytes index = voxaIndexBytes(
        {"VOXA", {{"ONE", ".TXT", 0, 0, 0, 10}, {"TWO", ".TXT", 0, 0, 10, 10}, {"THREE", ".TXT", 0, 0, 20, 10}}});
    struct Cut {
        std::size_t length;  // of the index file
        int whole;           // records read whole
    };
    // The header takes 16 bytes and each record 32, of which the first 26 must be there for it to
    // count as whole. So a file of 16 + 25 = 41 bytes gives no record and one of 42 gives the
    // first; 105 bytes give two and 106 all three, though the full file has 112.
    const std::vector<Cut> cuts = {
        {16, 0}, {16 + 12, 0}, {16 + 25, 0}, {16 + 26, 1}, {16 + 32 + 20, 1}, {16 + 64 + 25, 2},
        // Only the unread tail of the last record missing: it is whole.
        {16 + 64 + 26, 3},
    };
    const std::vector<std::string> lines = {memberLine("ONE.TXT", 10, 0), memberLine("TWO.TXT", 10, 10),
                                            memberLine("THREE.TXT", 10, 20)};
    const std::vector<std::string> names = {"ONE.TXT", "TWO.TXT", "THREE.TXT"};
    for (const Cut& cut : cuts) {
        SCOPED_TRACE("cut at " + std::to_string(cut.length));
        const auto layOut = [&](const std::string& f) {
            writeFileBytes(f + "/CUT.IDX", Bytes(index.begin(), index.begin() + static_cast<long>(cut.length)));
            writeFileBytes(f + "/CUT.VXA", data);
        };
        // The count comes from the header, which every cut leaves intact, so it says 3 however few
        // records follow.
        std::string listed = "DATA TYPE:VOXA  FILES:3\nCUT.VXA\n";
        Tree made;
        for (int i = 0; i < cut.whole; ++i) {
            listed += lines[static_cast<std::size_t>(i)];
            made["CUT/" + names[static_cast<std::size_t>(i)]] =
                textOf(expectedMember(data, 10 * static_cast<std::size_t>(i), 10));
        }
        // The output folder appears only once a member is written: a cut that leaves no whole
        // record leaves no CUT/ either.
        if (!made.empty())
            made["CUT/"] = "";
        const bool whole = cut.whole == 3;
        const std::string err = whole ? "" : text::indexCutShort;
        const int status = whole ? 0 : 2;
        // The three modes share listing, message and status, because the run ends before anything
        // is printed for the broken record. Only unpacking leaves files.
        expectRuns({
            {"listing", voxaunpack, {"-l", "CUT.IDX"}, layOut, listed, err, status, {}},
            {"testing", voxaunpack, {"-t", "CUT.IDX"}, layOut, listed, err, status, {}},
            {"unpacking", voxaunpack, {"CUT.IDX"}, layOut, listed, err, status, made},
        });
    }
}

TEST(IndexCutShort, SaysInEnglishHowManyRecordsWereRead)
{
    TempFolder folder;
    const Bytes index = voxaIndexBytes({"VOXA", {{"ONE", "", 0, 0, 0, 1}, {"TWO", "", 0, 0, 0, 1}}});
    // Of the 40 bytes after the header, 32 are the first record and 8 the start of the second,
    // which gives 1 of 2.
    writeFileBytes(folder / "CUT.IDX", Bytes(index.begin(), index.begin() + 16 + 40));
    writeFileBytes(folder / "CUT.VXA", patternBytes(1, 9));
    RunOptions english;
    english.environment = {{"LC_ALL", "en_US.UTF-8"}};

    const RunResult result = runProgram(voxaunpack, {"-l", "CUT.IDX"}, folder.path(), english);

    EXPECT_EQ(result.err, "voxaunpack: CUT.IDX: the index ends inside its member table: 1 of 2 members read\n");
    EXPECT_EQ(result.status, 2);
}

}  // namespace

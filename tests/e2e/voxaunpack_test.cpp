// voxaunpack run as a user runs it: listing, member files, times, failures.
#include "../fixture/fixture.hpp"
#include "build_under_test.hpp"
#include "expected_text.hpp"
#include "failure_cases.hpp"
#include "file_systems.hpp"
#include "run_program.hpp"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const std::string& program = voxaunpack;

// Seconds since the epoch of a UTC calendar date, computed independently of
// the C library (days from civil, proleptic Gregorian).
long long utcSeconds(int year, int month, int day, int hour, int minute, int second)
{
    // January and February belong to the year before, as its months 10 and 11, counted from March
    // as month 0.
    year -= month <= 2;
    // Integer division rounds towards zero, so negative years are shifted by 399 first to make the
    // era round down.
    const long long era = (year >= 0 ? year : year - 399) / 400;
    const long long yearOfEra = year - era * 400;
    // Division by 5 spreads the 30- and 31-day months: March gives 2 / 5 = 0 days before it, April
    // 155 / 5 = 31, May 308 / 5 = 61.
    const long long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    // The year of the era runs from 0 to 399, so the leap day of the 400th year is not added here;
    // it is already part of the 146,097 days per era.
    const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 719,468 is the number of days from March 1 of year 0 to January 1, 1970.
    const long long days = era * 146097 + dayOfEra - 719468;
    return days * 86400 + hour * 3600 + minute * 60 + second;
}

// The length comes from the range, not from a terminator, so zero bytes and bytes above 0x7F
// survive in the expected text.
std::string bytesText(const Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// GoogleTest builds a new fixture object for each test, so the tests start from a folder of their
// own and may reuse archive names such as C.IDX without meeting one another's output.
class Voxaunpack : public ::testing::Test {
protected:
    TempFolder folder;

    // The pair shares one base name because the user names just the index: the program finds the
    // .VXA beside it and unpacks into a folder called after the base.
    void writeArchive(const std::string& base, const VoxaIndex& index, const Bytes& data)
    {
        writeFileBytes(folder / (base + ".IDX"), voxaIndexBytes(index));
        writeFileBytes(folder / (base + ".VXA"), data);
    }

    // The arguments are bare names relative to the test's folder, which is handed over along with
    // them. Tests that need several folders, one per loop turn, call runProgram directly instead.
    RunResult run(const std::vector<std::string>& arguments, const RunOptions& options = {})
    {
        return runProgram(program, arguments, folder.path(), options);
    }

    // The path starts with the output folder, as in GAME/TITLE.BMP, since members land one level
    // below the archive.
    Bytes member(const std::string& path) { return readFileBytes(folder / path); }
};

TEST_F(Voxaunpack, PrintsTheListingLineAndWritesTheMember)
{
    // The data ends exactly where the member does: 4,660 + 1,000 = 5,660 bytes. A read that
    // stopped one byte short or wanted one more would show as a wrong file or as status 3.
    const Bytes data = patternBytes(0x1234 + 1000, 1);
    writeArchive("GAME", {"VOXA1.00", {{"TITLE", ".BMP", dosTime(13, 18, 22), dosDate(2004, 11, 28), 0x1234, 1000}}},
                 data);

    const RunResult result = run({"GAME.IDX"});

    // Size and offset are listed in hexadecimal: 1,000 appears as 3e8 padded with blanks to eight
    // places, and the offset as eight digits with leading zeros.
    EXPECT_EQ(result.out, "DATA TYPE:VOXA1.00  FILES:1\n"
                          "GAME.VXA\n"
                          "TITLE.BMP         3e8 2004/11/28 13:18:22 00001234\n");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
    // Comparing the whole folder also proves that nothing besides the member was left there.
    EXPECT_EQ(folderEntries(folder / "GAME"), std::vector<std::string>{"TITLE.BMP"});
    EXPECT_EQ(member("GAME/TITLE.BMP"), expectedMember(data, 0x1234, 1000));
}

TEST_F(Voxaunpack, ExtractsMembersInAnyOrderOverlappingAndPastTheDataEnd)
{
    // With 12,000 bytes of data, TAIL gets 10 real bytes and 290 of 0xFF, BEYOND gets 50 of 0xFF,
    // and the largest member gets 12,000 real bytes followed by 53,535 of 0xFF.
    const Bytes data = patternBytes(12000, 2);
    // The date 0x3021 holds 24 years after 1980, month 1 and day 1, hence 2004/01/01 in the
    // listing. The zero-size member must still get a listing line and an empty file.
    const std::vector<VoxaMember> members = {
        {"LATE", ".BIN", 0, 0x3021, 9000, 2500},     // out of order, multi-block
        {"FIRST", ".BIN", 0, 0x3021, 0, 8193},       // one byte into a third block
        {"OVERLAP", ".BIN", 0, 0x3021, 4000, 4096},  // overlaps both
        {"TAIL", ".BIN", 0, 0x3021, 11990, 300},     // runs past the end: 0xFF tail
        {"BEYOND", ".BIN", 0, 0x3021, 20000, 50},    // wholly past the end
        {"EMPTY", "", 0, 0x3021, 5, 0},              // size 0
        {"ABCDEFGH", ".TXT", 0, 0x3021, 0, 65535},   // 12-character name, largest size
    };
    writeArchive("MULTI", {"VOXA", members}, data);

    const RunResult result = run({"MULTI.IDX"});

    // The lines keep the order of the index, not that of the offsets: LATE at 0x2328 (9,000) comes
    // before FIRST at 0.
    EXPECT_EQ(result.out, "DATA TYPE:VOXA  FILES:7\n"
                          "MULTI.VXA\n"
                          "LATE.BIN          9c4 2004/01/01 00:00:00 00002328\n"
                          "FIRST.BIN        2001 2004/01/01 00:00:00 00000000\n"
                          "OVERLAP.BIN      1000 2004/01/01 00:00:00 00000fa0\n"
                          "TAIL.BIN          12c 2004/01/01 00:00:00 00002ed6\n"
                          "BEYOND.BIN         32 2004/01/01 00:00:00 00004e20\n"
                          "EMPTY               0 2004/01/01 00:00:00 00000005\n"
                          "ABCDEFGH.TXT     ffff 2004/01/01 00:00:00 00000000\n");
    // TAIL and BEYOND lack bytes of the data: said after all the output.
    EXPECT_EQ(result.err, text::dataEnded);
    // Status 3 stands for a run that went through all its members though data was lacking, unlike
    // status 2, which goes with stopping at a member.
    EXPECT_EQ(result.status, 3);
    std::vector<std::string> names;
    for (const VoxaMember& m : members) {
        const std::string name = m.name + m.extension;
        names.push_back(name);
        EXPECT_EQ(member("MULTI/" + name), expectedMember(data, m.offset, m.size)) << name;
    }
    // The names were gathered in index order, but the folder's entries are compared in sorted
    // order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(folderEntries(folder / "MULTI"), names);
}

TEST_F(Voxaunpack, LaterMemberOfTheSameNameOverwritesAndExistingFilesAreTruncated)
{
    // Three lengths compete for SAME.DAT: 5,000 old bytes, then 80, then 5. Since the expected
    // content is exactly the last 5 bytes, a file opened without truncation would show leftovers
    // of one of the longer contents.
    const Bytes data = patternBytes(100, 3);
    writeArchive("DUP", {"VOXA", {{"SAME", ".DAT", 0, 0, 0, 80}, {"SAME", ".DAT", 0, 0, 90, 5}}}, data);
    std::filesystem::create_directory(folder / "DUP");
    writeFileBytes(folder / "DUP/SAME.DAT", patternBytes(5000, 9));

    const RunResult result = run({"DUP.IDX"});

    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(member("DUP/SAME.DAT"), expectedMember(data, 90, 5));
}

// Writes a valid index without its data file. Cases that want the data file missing stop there;
// others put something in its place.
void writeGoodIndex(TempFolder& folder, const std::string& name)
{
    writeFileBytes(folder / name, voxaIndexBytes({"VOXA", {{"A", ".BIN", 0, 0, 0, 4}}}));
}

TEST_F(Voxaunpack, ReportsEveryFailureWithItsMessageAndStatus)
{
    // The lengths pin the path limit. 260 + ".IDXX" is already too long as an argument. 260 + ".I"
    // makes an argument of 262 characters, but its data path with ".VXA" has 264 and is refused.
    // One letter less gives a data path of 263, which fits, so the run gets as far as failing to
    // open the index.
    const std::string longName(260, 'x');
    // The text before the message is the expected standard output. It is empty when the failure
    // precedes the header line, and holds the header and the data file's name when the index was
    // good and just the data file could not be used. All these failures end with status 1.
    const std::vector<FailureCase> cases = {
        {"no argument", {}, nullptr, "", usageLines(program), 1},
        {"missing index", {"NONE.IDX"}, nullptr, "", text::indexNotOpened, 1},
        {"index is a folder",
         {"DIR.IDX"},
         [](TempFolder& f) { std::filesystem::create_directory(f / "DIR.IDX"); },
         "",
         text::indexNotOpened,
         1},
        {"wrong magic",
         {"BAD.IDX"},
         [](TempFolder& f) {
             // The index is well formed apart from the last letter of its magic, so nothing else
             // can cause the refusal.
             writeFileBytes(f / "BAD.IDX", voxaIndexBytes({"VOXB", {}}));
         },
         "",
         text::unsupportedFormat,
         1},
        {"empty index",
         {"E.IDX"},
         [](TempFolder& f) { writeFileBytes(f / "E.IDX", {}); },
         "",
         text::unsupportedFormat,
         1},
        {"index of three bytes",
         {"S.IDX"},
         [](TempFolder& f) {
             // These three bytes agree with the start of the magic; a comparison limited to the
             // bytes present would accept them.
             writeFileBytes(f / "S.IDX", {'V', 'O', 'X'});
         },
         "",
         text::unsupportedFormat,
         1},
        {"count 2048",
         {"C.IDX"},
         [](TempFolder& f) {
             // The third field states a count that differs from the number of records written.
             // 2,048 is one above the largest accepted count, which
             // AcceptsTheLargestCountTheWindowHolds runs with success.
             VoxaIndex index{"VOXA", {}, 2048};
             writeFileBytes(f / "C.IDX", voxaIndexBytes(index));
             // The data file exists, so a program that let the count through could not fail for
             // want of it and hide the mistake.
             writeFileBytes(f / "C.VXA", {});
         },
         "",
         text::unsupportedFormat,
         1},
        {"count 2^31-1",
         {"C.IDX"},
         [](TempFolder& f) {
             // The largest positive 32-bit count: multiplied by a record's size in 32 bits it
             // would overflow, so a limit checked on the product could be passed by accident.
             writeFileBytes(f / "C.IDX", voxaIndexBytes({"VOXA", {}, 0x7FFFFFFF}));
             writeFileBytes(f / "C.VXA", {});
         },
         "",
         text::unsupportedFormat,
         1},
        {"missing data file",
         {"G.IDX"},
         [](TempFolder& f) { writeGoodIndex(f, "G.IDX"); },
         "DATA TYPE:VOXA  FILES:1\nG.VXA\n",
         text::dataNotFound,
         1},
        {"data file is a folder",
         {"G.IDX"},
         [](TempFolder& f) {
             writeGoodIndex(f, "G.IDX");
             // On Linux a folder can be opened for reading with the C library and fails at the
             // first read. The case requires it to be reported like a missing file, with status 1,
             // not as a read error with status 2.
             std::filesystem::create_directory(f / "G.VXA");
         },
         "DATA TYPE:VOXA  FILES:1\nG.VXA\n",
         text::dataNotFound,
         1},
        {"argument without a dot",
         {"NODOT"},
         [](TempFolder& f) { writeGoodIndex(f, "NODOT"); },
         "",
         text::argumentWithoutDot,
         1},
        {"argument over the path buffer", {longName + ".IDXX"}, nullptr, "", text::argumentTooLong, 1},
        {"data path over the path buffer", {longName + ".I"}, nullptr, "", text::argumentTooLong, 1},
        {"longest data path that fits", {longName.substr(1) + ".I"}, nullptr, "", text::indexNotOpened, 1},
    };
    expectFailures(program, cases);
}

// Standard output is usually buffered when it is no terminal, while messages go out at once.
// Unless the program flushes its listing before the message, a combined log shows the two in the
// wrong order.
TEST_F(Voxaunpack, StandardOutputComesBeforeTheMessageInACombinedLog)
{
    writeGoodIndex(folder, "G.IDX");
    RunOptions combined;
    // Both streams now arrive in result.out, in the order in which they were written; captured
    // apart, their order could not be told.
    combined.combineOutput = true;

    const RunResult result = run({"G.IDX"}, combined);

    EXPECT_EQ(result.out, "DATA TYPE:VOXA  FILES:1\nG.VXA\n" + text::dataNotFound);
    EXPECT_EQ(result.status, 1);
}

TEST_F(Voxaunpack, CountsOfZeroAndBelowMakeTheFolderAndWriteNothing)
{
    // The counts are given as 32-bit patterns in a wider type: 0xFFFFFFFF is read as -1 and
    // 0x80000000 as -2147483648. Treated as unsigned they would be huge and refused as an
    // unsupported format.
    for (const std::int64_t count : {0LL, 0xFFFFFFFFLL, 0x80000000LL}) {
        SCOPED_TRACE(count);
        TempFolder caseFolder;
        // One real record follows the header although the count denies it, so a program that
        // looked at records regardless of the count would write A.BIN and be caught.
        writeFileBytes(caseFolder / "Z.IDX", voxaIndexBytes({"VOXA", {{"A", ".BIN", 0, 0, 0, 4}}, count}));
        writeFileBytes(caseFolder / "Z.VXA", patternBytes(4, 1));

        const RunResult result = runProgram(program, {"Z.IDX"}, caseFolder.path());

        // The cast yields the signed number the program is expected to print, such as FILES:-1.
        EXPECT_EQ(result.out,
                  "DATA TYPE:VOXA  FILES:" + std::to_string(static_cast<std::int32_t>(count)) + "\nZ.VXA\n");
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.status, 0);
        EXPECT_TRUE(std::filesystem::is_directory(caseFolder / "Z"));
        EXPECT_TRUE(folderEntries(caseFolder / "Z").empty());
    }
}

TEST_F(Voxaunpack, AcceptsTheLargestCountTheWindowHolds)
{
    // No count is given, so it follows from the 2,047 members. Member i is the one byte at offset
    // i, which makes M2046 the last byte of the data and shows that the last record in the window
    // is read properly.
    VoxaIndex index{"VOXA", {}};
    for (int i = 0; i < 2047; ++i)
        index.members.push_back({"M" + std::to_string(i), "", 0, 0, static_cast<std::uint32_t>(i), 1});
    const Bytes data = patternBytes(2047, 4);
    writeArchive("BIG", index, data);

    const RunResult result = run({"BIG.IDX"});

    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(folderEntries(folder / "BIG").size(), 2047u);
    EXPECT_EQ(member("BIG/M2046"), expectedMember(data, 2046, 1));
}

TEST_F(Voxaunpack, FolderIsCutAtTheLastDotAnywhereInTheArgument)
{
    // The folder's own name contains a dot, so cutting at the first dot would give "disk" instead
    // of "disk.a/sub/name".
    std::filesystem::create_directories(folder / "disk.a/sub");
    writeFileBytes(folder / "disk.a/sub/name.idx", voxaIndexBytes({"VOXA", {{"A", ".BIN", 0, 0, 0, 3}}}));
    // The index has a small-letter extension, the data file a capital one: the program replaces
    // the extension with its own spelling and does not copy the case of the argument, which
    // matters where file names are case-sensitive.
    writeFileBytes(folder / "disk.a/sub/name.VXA", patternBytes(3, 5));

    const RunResult nested = run({"disk.a/sub/name.idx"});
    EXPECT_EQ(nested.status, 0);
    EXPECT_EQ(member("disk.a/sub/name/A.BIN"), patternBytes(3, 5));

    // 表 ends in the byte 0x5C, which is no separator in Shift_JIS: the cut
    // names a folder of its own.
    const std::string japanese = hostFileName("\x95\x5C");
    writeFileBytes(folder / (japanese + ".IDX"), voxaIndexBytes({"VOXA", {{"B", ".BIN", 0, 0, 0, 2}}}));
    // The data is found under the same converted name, so both the data path and the output folder
    // must come through the byte 0x5C unharmed.
    writeFileBytes(folder / (japanese + ".VXA"), patternBytes(2, 6));
    const RunResult trailByte = run({japanese + ".IDX"});
    EXPECT_EQ(trailByte.err, "");
    EXPECT_EQ(trailByte.status, 0);
    EXPECT_EQ(member(japanese + "/B.BIN"), patternBytes(2, 6));
}

TEST_F(Voxaunpack, ADataTypeWithoutZeroByteIsPrintedToTheWindowsEnd)
{
    // The index is longer than the 65,536 bytes the program looks at, and holds no zero byte
    // anywhere, so nothing but the window's end can stop the printed text.
    Bytes index(70000, 0x41);
    std::copy_n("VOXA", 4, index.begin());
    // 0x81 becomes the top byte of the count and sets its sign bit: 0x81414141 reads as
    // -2126429887. Left at 0x41 the count would be positive and far over the limit, and the index
    // would be refused before the line was printed.
    index[12] = 0x81;  // the count is then negative: no members
    writeFileBytes(folder / "T.IDX", index);
    writeFileBytes(folder / "T.VXA", {});

    const RunResult result = run({"T.IDX"});

    const std::int32_t count = static_cast<std::int32_t>(0x81414141u);
    // The data type is printed from the very start of the index, so the expected text includes the
    // magic and the count's own bytes: exactly 65,536 of the 70,000.
    EXPECT_EQ(result.out, "DATA TYPE:" + bytesText(Bytes(index.begin(), index.begin() + 65536))
                              + "  FILES:" + std::to_string(count) + "\nT.VXA\n");
    EXPECT_EQ(result.status, 0);
}

TEST_F(Voxaunpack, UnreachableOffsetsReadAsPastTheEnd)
{
    const Bytes data = patternBytes(64, 7);
    // 0x80000010 is negative as a signed 32-bit number. NEAR comes second on purpose: a failed
    // seek or a leftover end-of-file state from FAR must not spoil the next member, whose bytes 8
    // to 23 exist.
    writeArchive("FAR", {"VOXA", {{"FAR", ".BIN", 0, 0, 0x80000010u, 100}, {"NEAR", ".BIN", 0, 0, 8, 16}}}, data);

    const RunResult result = run({"FAR.IDX"});

    // A date and time of 0 is listed as it is stored, with month 00 and day 00, though no such day
    // exists.
    EXPECT_EQ(result.out, "DATA TYPE:VOXA  FILES:2\nFAR.VXA\n"
                          "FAR.BIN            64 1980/00/00 00:00:00 80000010\n"
                          "NEAR.BIN           10 1980/00/00 00:00:00 00000008\n");
    // The message appears although the last member was complete: the shortage of an earlier one is
    // remembered until the end of the run.
    EXPECT_EQ(result.err, text::dataEnded);
    EXPECT_EQ(result.status, 3);
    EXPECT_EQ(member("FAR/FAR.BIN"), Bytes(100, 0xFF));
    EXPECT_EQ(member("FAR/NEAR.BIN"), expectedMember(data, 8, 16));
}

TEST_F(Voxaunpack, AReadErrorOnTheDataFileIsReported)
{
    // The process's own memory at a low, unmapped address: reading it really
    // fails with an I/O error.
    writeFileBytes(folder / "MEM.IDX",
                   voxaIndexBytes({"VOXA", {{"OK", ".BIN", 0, 0, 0, 0}, {"BAD", ".BIN", 0, 0, 16, 10}}}));
    // The link is followed by the program when it opens its data file, so "self" means the program
    // under test and not the test process.
    std::filesystem::create_symlink("/proc/self/mem", folder / "MEM.VXA");

    const RunResult result = run({"MEM.IDX"});

    // The size-0 member needs no data and gets its whole line. The failing one has its line
    // without a line end: the text goes out before the copying, the line end after it.
    EXPECT_EQ(result.out, "DATA TYPE:VOXA  FILES:2\nMEM.VXA\n"
                          "OK.BIN              0 1980/00/00 00:00:00 00000000\n"
                          "BAD.BIN             a 1980/00/00 00:00:00 00000010");
    EXPECT_EQ(result.err, text::readFailed);
    // A real read error stops the run with status 2. It must not be taken for the end of the data,
    // which would fill up with 0xFF and give status 3.
    EXPECT_EQ(result.status, 2);
}

// The data file hands out the bytes before a bad spot, in a short read, and
// then fails: the member file holds exactly the bytes read, wherever in the
// member's blocks the error falls.
TEST_F(Voxaunpack, AReadErrorAfterAShortReadKeepsTheBytesRead)
{
    SKIP_ON_WINDOWS_BUILD("a read that fails after some bytes fails as a whole, with none reported");
    // The three sizes put the error inside the first 4,096-byte block, exactly at a block
    // boundary, and 808 bytes into the third block.
    const std::vector<std::size_t> bytesRead = {1000, 4096, 9000};
    // The member ends at 100 + 10,000 = 10,100, well inside the data, so the failure cannot be
    // confused with a short data file.
    const Bytes data = patternBytes(12000, 4);
    for (const std::size_t good : bytesRead) {
        SCOPED_TRACE(good);
        TempFolder caseFolder;
        writeFileBytes(caseFolder / "S.IDX",
                       voxaIndexBytes({"VOXA", {{"PART", ".BIN", 0, 0, 100, 10000}, {"NEVER", ".BIN", 0, 0, 0, 1}}}));
        writeFileBytes(caseFolder / "source.VXA", data);
        // The failing position counts from the start of the data file, while the member begins at
        // offset 100; hence 100 + good.
        FailingMount failing(caseFolder / "source.VXA", static_cast<long>(100 + good), caseFolder / "mnt",
                             FailingMount::Reads::shortThenFailing);
        // GTEST_SKIP returns from the whole test, so without the mount the remaining sizes are not
        // tried either.
        if (!failing.mounted())
            GTEST_SKIP() << failing.skipReason();
        // A relative link target is resolved from the folder the link lies in, so this works
        // whatever the path of the temporary folder.
        std::filesystem::create_symlink("mnt/source.VXA", caseFolder / "S.VXA");

        const RunResult result = runProgram(program, {"S.IDX"}, caseFolder.path());

        EXPECT_EQ(result.out, "DATA TYPE:VOXA  FILES:2\nS.VXA\nPART.BIN         2710 1980/00/00 00:00:00 00000064");
        EXPECT_EQ(result.err, text::readFailed);
        EXPECT_EQ(result.status, 2);
        // NEVER is absent: the run stops at the failed member instead of going on to the next.
        EXPECT_EQ(folderEntries(caseFolder / "S"), std::vector<std::string>{"PART.BIN"});
        // Exactly the good bytes are expected, with no 0xFF after them; that filler is kept for
        // data that ends.
        EXPECT_EQ(readFileBytes(caseFolder / "S/PART.BIN"), expectedMember(data, 100, good));
    }
}

// Every byte reached the file, but closing it fails: the listing line has
// its end, and the failure comes after it. The file keeps the time it was
// written at, so that it does not pass for a whole member by its date.
TEST_F(Voxaunpack, AFailingCloseIsReportedAfterTheLineEnd)
{
    SKIP_ON_WINDOWS_BUILD("a close that fails on the Linux side is not reported to a Windows program");
    // The member ends at 100 + 8,193 = 8,293, inside the 9,000 bytes, so the close is the one
    // thing that can go wrong.
    const Bytes data = patternBytes(9000, 3);
    writeArchive(
        "C",
        {"VOXA",
         {{"ONE", ".BIN", dosTime(13, 18, 22), dosDate(2004, 11, 28), 100, 8193}, {"NEVER", ".BIN", 0, 0, 0, 10}}},
        data);
    std::filesystem::create_directory(folder / "disk");
    // Files made under mnt end up in disk, where the test can look at them afterwards without
    // going through the failing mount.
    FailingMount failing(folder / "disk", folder / "mnt");
    if (!failing.mounted())
        GTEST_SKIP() << failing.skipReason();
    // The output folder already exists, on the failing file system, through
    // a link that only -d may name.
    std::filesystem::create_directory_symlink("mnt", folder / "C");

    // A second's leeway: file times come from a coarser clock.
    const long long started = static_cast<long long>(std::time(nullptr)) - 1;

    const RunResult result = run({"-d", "C", "C.IDX"});

    // Here the line end is present, in contrast to errors during the copy: the copying was over
    // when the close failed. The second member is not even listed.
    EXPECT_EQ(result.out, "DATA TYPE:VOXA  FILES:2\nC.VXA\nONE.BIN          2001 2004/11/28 13:18:22 00000064\n");
    EXPECT_EQ(result.err, text::writeFailed);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(folderEntries(folder / "disk"), std::vector<std::string>{"ONE.BIN"});
    struct stat status;  // before reading it, which may set its access time
    ASSERT_EQ(stat((folder / "disk/ONE.BIN").c_str(), &status), 0);
    // Had the stored date been applied, both times would lie in 2004, far before the start of the
    // run.
    EXPECT_GE(status.st_mtime, started) << "the failed member got its stored time";
    EXPECT_GE(status.st_atime, started) << "the failed member got its stored time";
    EXPECT_EQ(member("disk/ONE.BIN"), expectedMember(data, 100, 8193));
}

// A file whose close fails may not hold what was written: it keeps the
// times of its making, never the member's stored ones.
TEST_F(Voxaunpack, AMemberWhoseCloseFailsGetsNoStoredTime)
{
    SKIP_ON_WINDOWS_BUILD("a close that fails on the Linux side is not reported to a Windows program");
    // Ten bytes do not fill a block, so nothing is written during the copy and the whole member
    // hangs on the close.
    writeArchive("C", {"VOXA", {{"ONE", ".BIN", dosTime(13, 18, 22), dosDate(2004, 11, 28), 0, 10}}},
                 patternBytes(10, 5));
    std::filesystem::create_directory(folder / "disk");
    FailingMount failing(folder / "disk", folder / "mnt");
    if (!failing.mounted())
        GTEST_SKIP() << failing.skipReason();
    std::filesystem::create_directory_symlink("mnt", folder / "C");

    const RunResult result = run({"-d", "C", "C.IDX"});

    EXPECT_EQ(result.err, text::writeFailed);
    EXPECT_EQ(result.status, 2);
    struct stat status;
    ASSERT_EQ(stat((folder / "disk/ONE.BIN").c_str(), &status), 0);
    // Modification and access time are checked apart, as either could be set without the other.
    EXPECT_NE(status.st_mtime, utcSeconds(2004, 11, 28, 13, 18, 22));
    EXPECT_NE(status.st_atime, utcSeconds(2004, 11, 28, 13, 18, 22));
}

// A write error must show exactly where the 4,096-byte blocks reach the
// file: at the byte after a full block, or at the close.
TEST_F(Voxaunpack, WriteErrorsUnderAFileSizeLimit)
{
    struct Case {
        const char* title;
        // 16 bits wide, like the size in the index, whose largest value the tests use is 65535.
        std::uint16_t size;
        long long limit;
        bool lineEnded;  // the error showed at the close
    };
    // A full block goes out when the byte after it arrives, the last block at the close. With
    // 5,000 bytes and a limit of 4,000, byte 4,097 pushes out the first block and fails in
    // mid-copy; with 4,096 bytes there is no such byte, so the same limit shows at the close. With
    // 9,000 and 8,500, two blocks fit and the last 808 bytes fail at the close.
    const std::vector<Case> cases = {
        {"during the copy", 10000, 6000, false},
        {"at the 4,097th byte", 5000, 4000, false},
        {"at the close of a one-block member", 4096, 4000, true},
        {"at the close of the last block", 9000, 8500, true},
        {"in the first block of three", 8193, 2000, false},
        {"in the second block of three", 8193, 6000, false},
        {"in the last block of three, one byte", 8193, 8192, true},
    };
    // BIG ends at 10,050 at most, so none of the cases runs out of data.
    const Bytes data = patternBytes(20000, 8);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        TempFolder caseFolder;
        writeFileBytes(caseFolder / "W.IDX", voxaIndexBytes({"VOXA",
                                                             {{"SMALL", ".BIN", 0, 0, 0, 100},
                                                              {"BIG", ".BIN", 0, 0, 50, c.size},
                                                              {"NEVER", ".BIN", 0, 0, 0, 10}}}));
        writeFileBytes(caseFolder / "W.VXA", data);
        RunOptions limited;
        // The lowest limit, 2,000, is still above SMALL's 100 bytes, so the first member succeeds
        // in all cases and BIG is the one that fails.
        limited.fileSizeLimit = c.limit;

        const RunResult result = runProgram(program, {"W.IDX"}, caseFolder.path(), limited);

        char line[80];
        // Built at run time because the size differs from case to case; 0x32 is BIG's offset of
        // 50.
        std::snprintf(line, sizeof line, "%-12s %8x 1980/00/00 00:00:00 00000032", "BIG.BIN", c.size);
        EXPECT_EQ(result.out, "DATA TYPE:VOXA  FILES:3\nW.VXA\n"
                              "SMALL.BIN          64 1980/00/00 00:00:00 00000000\n"
                                  + std::string(line) + (c.lineEnded ? "\n" : ""));
        EXPECT_EQ(result.err, text::writeFailed);
        EXPECT_EQ(result.status, 2);
        // SMALL stays complete beside the cut BIG, and NEVER is not begun.
        EXPECT_EQ(folderEntries(caseFolder / "W"), (std::vector<std::string>{"BIG.BIN", "SMALL.BIN"}));
        EXPECT_EQ(readFileBytes(caseFolder / "W/SMALL.BIN"), expectedMember(data, 0, 100));
        // Everything the limit let through, which takes in the blocks before
        // the failing one.
        EXPECT_EQ(readFileBytes(caseFolder / "W/BIG.BIN"), expectedMember(data, 50, static_cast<std::size_t>(c.limit)));
    }
}

TEST_F(Voxaunpack, AWriteErrorOnAFullDisk)
{
    const std::string disk = folder / "disk";
    std::filesystem::create_directory(disk);
    // The user is checked first, so the mount is attempted as root alone. The index and the output
    // share the 32 KiB, which leaves less than the 65,535 bytes of the member.
    if (geteuid() != 0 || mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=32k") != 0)
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    writeFileBytes(disk + "/FULL.IDX",
                   voxaIndexBytes({"VOXA", {{"HUGE", ".BIN", 0, 0, 0, 65535}, {"NEXT", "", 0, 0, 0, 1}}}));
    // An empty data file takes no room and makes every byte of the member 0xFF, so the content is
    // known however much the disk took.
    writeFileBytes(disk + "/FULL.VXA", {});

    const RunResult result = runProgram(program, {"FULL.IDX"}, disk);

    // The results are read before the unmount, because a tmpfs loses its content with it. The
    // checks come after it, so a failed one leaves no mount behind.
    const std::vector<std::string> written = folderEntries(disk + "/FULL");
    const Bytes huge = readFileBytes(disk + "/FULL/HUGE.BIN");
    umount(disk.c_str());
    // The line has no end: a block before the last one failed, so the file
    // holds the blocks before it and whatever part of it the disk took, all
    // 0xFF from an empty data file, and never anything of the last block.
    EXPECT_EQ(result.out, "DATA TYPE:VOXA  FILES:2\nFULL.VXA\nHUGE.BIN         ffff 1980/00/00 00:00:00 00000000");
    // The data file is short as well, but the write error decides: status 2 and its message, not
    // 3.
    EXPECT_EQ(result.err, text::writeFailed);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(written, std::vector<std::string>{"HUGE.BIN"});
    EXPECT_GT(huge.size(), 0u);
    // 65,535 / 4,096 is 15 whole blocks, or 61,440 bytes. Staying below that shows the failure
    // came before the last, partial block.
    EXPECT_LT(huge.size(), 65535u / 4096 * 4096);
    EXPECT_EQ(huge, Bytes(huge.size(), 0xFF));
}

TEST_F(Voxaunpack, AMemberFileThatCannotBeCreatedStopsTheRun)
{
    // An empty name (a record of zeros), and a folder in the way of a
    // member.
    const Bytes data = patternBytes(10, 1);
    writeFileBytes(folder / "E.IDX", voxaIndexBytes({"VOXA", {{"A", ".BIN", 0, 0, 0, 3}, {"", "", 0, 0, 0, 0}}}));
    writeFileBytes(folder / "E.VXA", data);
    const RunResult empty = run({"E.IDX"});
    // The nameless record is still listed, with twelve blanks for the name, and lacks its line end
    // because the file could not be made.
    EXPECT_EQ(empty.out, "DATA TYPE:VOXA  FILES:2\nE.VXA\n"
                         "A.BIN               3 1980/00/00 00:00:00 00000000\n"
                         "                    0 1980/00/00 00:00:00 00000000");
    EXPECT_EQ(empty.err, text::writeFailed);
    EXPECT_EQ(empty.status, 2);
    EXPECT_EQ(folderEntries(folder / "E"), std::vector<std::string>{"A.BIN"});

    // The output folder exists already and holds a folder called SUB, so opening a file of that
    // name must fail. AFTER shows that the run does not carry on.
    writeArchive("D", {"VOXA", {{"SUB", "", 0, 0, 0, 3}, {"AFTER", "", 0, 0, 0, 3}}}, data);
    std::filesystem::create_directories(folder / "D/SUB");
    const RunResult blocked = run({"D.IDX"});
    EXPECT_EQ(blocked.out, "DATA TYPE:VOXA  FILES:2\nD.VXA\nSUB                 3 1980/00/00 00:00:00 00000000");
    EXPECT_EQ(blocked.err, text::writeFailed);
    EXPECT_EQ(blocked.status, 2);
    EXPECT_EQ(folderEntries(folder / "D"), std::vector<std::string>{"SUB"});
}

TEST_F(Voxaunpack, AReadOnlyMemberFileStopsTheRun)
{
    // Root ignores a file's read-only mode, so the program has to run as an ordinary user for the
    // write to be refused.
    SKIP_WHERE_THE_ORDINARY_USER_CANNOT_RUN_PROGRAMS();
    writeArchive("R", {"VOXA", {{"LOCKED", "", 0, 0, 0, 3}}}, patternBytes(3, 1));
    const RunOptions asUser = readOnlyFileIn(folder.path(), "R", "LOCKED", "old");

    const RunResult result = run({"R.IDX"}, asUser);

    EXPECT_EQ(result.out, "DATA TYPE:VOXA  FILES:1\nR.VXA\nLOCKED              3 1980/00/00 00:00:00 00000000");
    EXPECT_EQ(result.err, text::writeFailed);
    EXPECT_EQ(result.status, 2);
    // The old content is intact: the refused file was neither truncated nor replaced by a new one.
    EXPECT_EQ(member("R/LOCKED"), (Bytes{'o', 'l', 'd'}));
}

TEST_F(Voxaunpack, NamesThatWouldLeaveTheFolderAreRefused)
{
    struct Case {
        const char* name;
        const char* extension;
    };
    // Backslash and drive forms are refused on all systems, not just on Windows, and so is a
    // backslash that would stay inside the folder. 0x81 can start a two-byte Shift_JIS character,
    // but 0x2F is no valid second byte, so the slash after it still counts as a separator.
    const std::vector<Case> cases = {
        {"..", ""},        {".", ""},          {"../EVIL", ".TXT"}, {"..\\EVIL", ".TXT"},
        {"/tmp/EVI", "L"}, {"C:EVIL", ".TXT"}, {"A\\B", ""},        {"\x81/EVIL", ""},
    };
    const Bytes data = patternBytes(10, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder caseFolder;
        // The archive lies one level down so that an escape stays visible: "../EVIL.TXT" from the
        // output folder would land in "in", and anything higher in the case's own folder. Both are
        // listed below.
        std::filesystem::create_directory(caseFolder / "in");
        writeFileBytes(caseFolder / "in/H.IDX",
                       voxaIndexBytes({"VOXA", {{"OK", "", 0, 0, 0, 2}, {c.name, c.extension, 0, 0, 0, 3}}}));
        writeFileBytes(caseFolder / "in/H.VXA", data);

        const RunResult result = runProgram(program, {"H.IDX"}, caseFolder / "in");

        char line[80];
        // The refused name is listed in full and unchanged before the message; %-12s pads short
        // names and cuts none.
        std::snprintf(line, sizeof line, "%-12s        3 1980/00/00 00:00:00 00000000",
                      (std::string(c.name) + c.extension).c_str());
        EXPECT_EQ(result.out, "DATA TYPE:VOXA  FILES:2\nH.VXA\nOK                  2 1980/00/00 00:00:00 00000000\n"
                                  + std::string(line));
        EXPECT_EQ(result.err, text::unsafeName);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(folderEntries(caseFolder.path()), std::vector<std::string>{"in"});
        EXPECT_EQ(folderEntries(caseFolder / "in"), (std::vector<std::string>{"H", "H.IDX", "H.VXA"}));
        // The member before the refused one has been written and remains.
        EXPECT_EQ(folderEntries(caseFolder / "in/H"), std::vector<std::string>{"OK"});
    }
}

TEST_F(Voxaunpack, DeviceNamesAreRefusedOnWindowsAndWrittenAsFilesElsewhere)
{
    struct Case {
        const char* name;
        const char* extension;
        bool device;  // on Windows
    };
    // 0xB9 is ¹ in the Western code page, but a katakana in Japanese
    // Windows' code page, so COM\xB9 is a plain name there.
    const std::vector<Case> cases = {
        {"CON", "", true},      {"con", ".txt", true},  {"PRN", "", true},      {"Aux", ".DAT", true},
        {"NUL", "", true},      {"COM1", "", true},     {"com0", ".X", true},   {"LPT9", "", true},
        {"CONIN$", "", true},   {"conout$", "", true},  {"CONSOLE", "", false}, {"COM10", "", false},
        {"LPT", ".TXT", false}, {"COM\xB9", "", false},
        // Windows reads the device up to the first dot, whatever follows.
        {"CON.A", ".TXT", true}, {"nul.x", ".y", true}, {"COM1.A.B", ".C", true},
    };
    const Bytes data = patternBytes(10, 4);
    for (const Case& c : cases) {
        const std::string name = std::string(c.name) + c.extension;
        SCOPED_TRACE(name);
        TempFolder caseFolder;
        writeFileBytes(caseFolder / "D.IDX",
                       voxaIndexBytes({"VOXA", {{"OK", "", 0, 0, 0, 2}, {c.name, c.extension, 0, 0, 4, 3}}}));
        writeFileBytes(caseFolder / "D.VXA", data);

        const RunResult result = runProgram(program, {"D.IDX"}, caseFolder.path());

        char line[80];
        std::snprintf(line, sizeof line, "%-12s        3 1980/00/00 00:00:00 00000004", name.c_str());
        const std::string listing =
            "DATA TYPE:VOXA  FILES:2\nD.VXA\nOK                  2 1980/00/00 00:00:00 00000000\n" + std::string(line);
        // Both conditions are needed for a refusal: a Linux build writes CON as a plain file, and
        // the Windows build still writes names that merely resemble a device.
        if (c.device && testingWindowsBuild()) {
            EXPECT_EQ(result.out, listing);
            EXPECT_EQ(result.err, text::unsafeName);
            EXPECT_EQ(result.status, 2);
            EXPECT_EQ(folderEntries(caseFolder / "D"), std::vector<std::string>{"OK"});
        } else {
            EXPECT_EQ(result.out, listing + "\n");
            EXPECT_EQ(result.err, "");
            EXPECT_EQ(result.status, 0);
            // The record holds bytes in the archive's encoding, so COM\xB9 appears on disk under
            // its converted name.
            const std::string written = hostFileName(name);
            std::vector<std::string> entries = {"OK", written};
            // The name may sort on either side of OK: CON before it, PRN and con after it.
            std::sort(entries.begin(), entries.end());
            EXPECT_EQ(folderEntries(caseFolder / "D"), entries);
            EXPECT_EQ(readFileBytes(caseFolder / ("D/" + written)), expectedMember(data, 4, 3));
        }
        // A look at the outer folder shows that no member was written beside the output folder
        // instead of inside it.
        EXPECT_EQ(folderEntries(caseFolder.path()), (std::vector<std::string>{"D", "D.IDX", "D.VXA"}));
    }
}

TEST_F(Voxaunpack, AShiftJisNameWithABackslashTrailByteIsWritten)
{
    const Bytes data = patternBytes(6, 3);
    // 表.TXT: the second byte of 表 is 0x5C.
    writeArchive("J", {"VOXA", {{"\x95\x5C", ".TXT", 0, 0, 0, 6}}}, data);

    // The counterpart of the refused "A\B": here 0x5C is the second half of a character, so a
    // check that goes byte by byte would refuse a good name.
    const RunResult result = run({"J.IDX"});

    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    const std::string name = hostFileName("\x95\x5C.TXT");
    EXPECT_EQ(folderEntries(folder / "J"), std::vector<std::string>{name});
    EXPECT_EQ(member("J/" + name), data);
}

// Time and date are in the packed MS-DOS form of the index. They carry no zone, so the expected
// UTC value depends on the zone the program runs in.
struct TimeCase {
    const char* title;
    std::uint16_t time;
    std::uint16_t date;
    long long utc;  // expected, as UTC seconds
};

// Unpacks one archive with a member T0, T1 and so on for each case, in the order given, within a
// single run under the given zone. The order matters to callers that check whether one member's
// conversion affects the next.
void expectMemberTimes(const char* zone, const std::vector<TimeCase>& cases)
{
    TempFolder folder;
    VoxaIndex index{"VOXA", {}};
    // All members share the one data byte at offset 0, so the data does not run short and the
    // status is 0.
    for (std::size_t i = 0; i < cases.size(); ++i)
        index.members.push_back({"T" + std::to_string(i), "", cases[i].time, cases[i].date, 0, 1});
    writeFileBytes(folder / "TS.IDX", voxaIndexBytes(index));
    writeFileBytes(folder / "TS.VXA", {'x'});
    RunOptions options;
    // The zone is set for the program alone; the expected values come from utcSeconds, which knows
    // nothing of zones.
    options.environment = {{"TZ", zone}};

    const RunResult result = runProgram(program, {"TS.IDX"}, folder.path(), options);

    // A failed ASSERT leaves this function but not the calling test, which goes on with its next
    // zone or case.
    ASSERT_EQ(result.status, 0);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].title);
        struct stat status;
        ASSERT_EQ(stat((folder / ("TS/T" + std::to_string(i))).c_str(), &status), 0);
        EXPECT_EQ(status.st_mtime, cases[i].utc);
        EXPECT_EQ(status.st_atime, cases[i].utc);
    }
}

// Fields out of range carry over. Date 0 is month 0, day 0 of 1980: the month before January 1980,
// and the day before its first, so 1979-11-30. Time 0xFFFF is 31 h, 63 min and 62 s; added to that
// day it gives 1979-12-01 08:04:02. Month 13 of 2000 becomes January 2001. Dates after 2038 exceed
// a signed 32-bit time.
TEST_F(Voxaunpack, MemberTimesInUtc)
{
    expectMemberTimes(
        "UTC0",
        {
            {"the example date", dosTime(13, 18, 22), dosDate(2004, 11, 28), utcSeconds(2004, 11, 28, 13, 18, 22)},
            {"date and time 0", 0, 0, utcSeconds(1979, 11, 30, 0, 0, 0)},
            {"every time bit set", 0xFFFF, 0, utcSeconds(1979, 12, 1, 8, 4, 2)},
            {"after 2038", dosTime(23, 59, 58), dosDate(2100, 12, 31), utcSeconds(2100, 12, 31, 23, 59, 58)},
            {"the last MS-DOS year", dosTime(1, 2, 4), dosDate(2107, 6, 15), utcSeconds(2107, 6, 15, 1, 2, 4)},
            {"month 13", 0, dosDate(2000, 13, 1), utcSeconds(2001, 1, 1, 0, 0, 0)},
        });
}

// In such a zone string the offset counts westwards, so CET-1 is one hour ahead of UTC. Winter
// 13:18:22 is therefore 12:18:22 UTC, and noon in July, two hours ahead, is 10:00 UTC.
TEST_F(Voxaunpack, MemberTimesInAZoneWithDaylightSaving)
{
    // Central European time, written out so no time-zone database is needed.
    expectMemberTimes(
        "CET-1CEST,M3.5.0,M10.5.0/3",
        {
            {"winter", dosTime(13, 18, 22), dosDate(2004, 11, 28), utcSeconds(2004, 11, 28, 12, 18, 22)},
            {"summer noon stays noon", dosTime(12, 0, 0), dosDate(2004, 7, 1), utcSeconds(2004, 7, 1, 10, 0, 0)},
            {"summer after 2038", dosTime(12, 0, 0), dosDate(2040, 7, 1), utcSeconds(2040, 7, 1, 10, 0, 0)},
        });
}

// A zone's rules of the member's own year, from the system's time-zone
// data: New York moved its summer time in 2007.
TEST_F(Voxaunpack, MemberTimesFollowTheRulesOfTheirOwnYear)
{
    // Until 2006 summer time ran from the first Sunday of April to the last of October, since 2007
    // from the second Sunday of March to the first of November. Noon on 2005-03-20 is thus 17:00
    // UTC; with the later rules it would come out as 16:00.
    expectMemberTimes(
        "America/New_York",
        {
            {"2005, March: winter then", dosTime(12, 0, 0), dosDate(2005, 3, 20), utcSeconds(2005, 3, 20, 17, 0, 0)},
            {"2005, April: summer", dosTime(12, 0, 0), dosDate(2005, 4, 10), utcSeconds(2005, 4, 10, 16, 0, 0)},
            {"2005, October's end: winter then", dosTime(12, 0, 0), dosDate(2005, 10, 31),
             utcSeconds(2005, 10, 31, 17, 0, 0)},
            {"2006, April 1: winter then", dosTime(12, 0, 0), dosDate(2006, 4, 1), utcSeconds(2006, 4, 1, 17, 0, 0)},
            {"2007, March 20: summer", dosTime(12, 0, 0), dosDate(2007, 3, 20), utcSeconds(2007, 3, 20, 16, 0, 0)},
            {"2020, March 20: summer", dosTime(12, 0, 0), dosDate(2020, 3, 20), utcSeconds(2020, 3, 20, 16, 0, 0)},
            // Already the next year in UTC: the local year's rules hold.
            {"2006, New Year's Eve", dosTime(23, 30, 0), dosDate(2006, 12, 31), utcSeconds(2007, 1, 1, 4, 30, 0)},
            {"2007, New Year's Day", dosTime(0, 30, 0), dosDate(2007, 1, 1), utcSeconds(2007, 1, 1, 5, 30, 0)},
        });
}

// São Paulo had summer time until 2019, across the turn of the year.
TEST_F(Voxaunpack, MemberTimesOfAZoneThatGaveUpSummerTime)
{
    SKIP_ON_WINDOWS_BUILD("it picks a Windows zone by this year's rules, and takes São Paulo for one that never "
                          "had summer time");
    // Three hours behind UTC, two in summer: noon in January is 14:00 UTC in 2005 but 15:00 in
    // 2020. A program using the present rules for all years would get the 2005 and 2018 summers
    // wrong.
    expectMemberTimes(
        "America/Sao_Paulo",
        {
            {"2005, January: summer then", dosTime(12, 0, 0), dosDate(2005, 1, 15), utcSeconds(2005, 1, 15, 14, 0, 0)},
            {"2005, July: winter", dosTime(12, 0, 0), dosDate(2005, 7, 1), utcSeconds(2005, 7, 1, 15, 0, 0)},
            {"2018, December: summer then", dosTime(12, 0, 0), dosDate(2018, 12, 15),
             utcSeconds(2018, 12, 15, 14, 0, 0)},
            {"2020, January: no summer time", dosTime(12, 0, 0), dosDate(2020, 1, 15),
             utcSeconds(2020, 1, 15, 15, 0, 0)},
        });
}

// An hour that occurs twice reads as its first, daylight, occurrence; an
// hour that the change forward skips reads with the offset before it. The
// reading depends on the record alone, so every case runs by itself and
// right after a summer and a winter member.
TEST_F(Voxaunpack, DoubledAndSkippedHoursReadTheSameWhateverCameBefore)
{
    // The summer and winter entries are ordinary, unambiguous times that serve to go before a
    // case; they carry their own expected values and are checked as well.
    struct Zone {
        const char* zone;
        TimeCase summer;
        TimeCase winter;
        std::vector<TimeCase> cases;
    };
    // In the first zone, 02:30 on 2004-10-31 occurs at 00:30 UTC in summer time and again at 01:30
    // UTC; the first counts. 02:30 on 2004-03-28 does not occur and is read one hour ahead of UTC,
    // as 01:30 UTC. For that reason the skipped 02:00 and the real 03:00 share the same instant,
    // 01:00 UTC.
    const std::vector<Zone> zones = {
        {"CET-1CEST,M3.5.0,M10.5.0/3",  // Berlin
         {"summer", dosTime(12, 0, 0), dosDate(2004, 7, 1), utcSeconds(2004, 7, 1, 10, 0, 0)},
         {"winter", dosTime(12, 0, 0), dosDate(2004, 1, 15), utcSeconds(2004, 1, 15, 11, 0, 0)},
         {
             {"last summer second", dosTime(1, 59, 58), dosDate(2004, 10, 31), utcSeconds(2004, 10, 30, 23, 59, 58)},
             {"doubled hour", dosTime(2, 30, 0), dosDate(2004, 10, 31), utcSeconds(2004, 10, 31, 0, 30, 0)},
             {"end of the doubled hour", dosTime(2, 59, 58), dosDate(2004, 10, 31),
              utcSeconds(2004, 10, 31, 0, 59, 58)},
             {"first winter hour", dosTime(3, 0, 0), dosDate(2004, 10, 31), utcSeconds(2004, 10, 31, 2, 0, 0)},
             {"last winter second", dosTime(1, 59, 58), dosDate(2004, 3, 28), utcSeconds(2004, 3, 28, 0, 59, 58)},
             {"start of the skipped hour", dosTime(2, 0, 0), dosDate(2004, 3, 28), utcSeconds(2004, 3, 28, 1, 0, 0)},
             {"skipped hour", dosTime(2, 30, 0), dosDate(2004, 3, 28), utcSeconds(2004, 3, 28, 1, 30, 0)},
             {"first summer hour", dosTime(3, 0, 0), dosDate(2004, 3, 28), utcSeconds(2004, 3, 28, 1, 0, 0)},
         }},
        {"AEST-10AEDT,M10.1.0,M4.1.0/3",  // Sydney: summer at the turn of the year
         // in a year of its rules since 2008: Windows reads each year with
         // Sydney's own rules of that year, not with the string's
         {"summer", dosTime(12, 0, 0), dosDate(2010, 1, 15), utcSeconds(2010, 1, 15, 1, 0, 0)},
         {"winter", dosTime(12, 0, 0), dosDate(2010, 7, 1), utcSeconds(2010, 7, 1, 2, 0, 0)},
         {
             {"doubled hour", dosTime(2, 30, 0), dosDate(2010, 4, 4), utcSeconds(2010, 4, 3, 15, 30, 0)},
             {"first winter hour", dosTime(3, 0, 0), dosDate(2010, 4, 4), utcSeconds(2010, 4, 3, 17, 0, 0)},
             {"skipped hour", dosTime(2, 30, 0), dosDate(2010, 10, 3), utcSeconds(2010, 10, 2, 16, 30, 0)},
             {"first summer hour", dosTime(3, 0, 0), dosDate(2010, 10, 3), utcSeconds(2010, 10, 2, 16, 0, 0)},
         }},
        // Zones more than 12 hours from UTC on one side of their change.
        {"NZST-12NZDT,M9.5.0,M4.1.0/3",  // Auckland, in a year of its rules since 2008
         {"summer", dosTime(12, 0, 0), dosDate(2010, 1, 15), utcSeconds(2010, 1, 14, 23, 0, 0)},
         {"winter", dosTime(12, 0, 0), dosDate(2010, 7, 1), utcSeconds(2010, 7, 1, 0, 0, 0)},
         {
             {"doubled hour", dosTime(2, 30, 0), dosDate(2010, 4, 4), utcSeconds(2010, 4, 3, 13, 30, 0)},
             {"skipped hour", dosTime(2, 30, 0), dosDate(2010, 9, 26), utcSeconds(2010, 9, 25, 14, 30, 0)},
         }},
        {"WST11WSDT,M9.5.0/0,M4.1.6/4",  // Samoa in 2010-2011, before it moved west of the date line
         {"summer", dosTime(12, 0, 0), dosDate(2011, 1, 15), utcSeconds(2011, 1, 15, 22, 0, 0)},
         {"winter", dosTime(12, 0, 0), dosDate(2010, 7, 1), utcSeconds(2010, 7, 1, 23, 0, 0)},
         {
             {"skipped hour", dosTime(0, 30, 0), dosDate(2010, 9, 26), utcSeconds(2010, 9, 26, 11, 30, 0)},
             {"doubled hour", dosTime(3, 30, 0), dosDate(2011, 4, 2), utcSeconds(2011, 4, 2, 13, 30, 0)},
         }},
    };
    for (const Zone& z : zones) {
        SCOPED_TRACE(z.zone);
        std::vector<TimeCase> afterSummer;
        std::vector<TimeCase> afterWinter;
        for (const TimeCase& c : z.cases) {
            SCOPED_TRACE("alone");
            // A run with a single member has no earlier conversion that could influence it, which
            // gives the reading the two mixed runs have to repeat.
            expectMemberTimes(z.zone, {c});
            // The reference member is inserted again before each case, so the case directly
            // follows it and not the previous case.
            afterSummer.insert(afterSummer.end(), {z.summer, c});
            afterWinter.insert(afterWinter.end(), {z.winter, c});
        }
        SCOPED_TRACE("each after a summer member, then each after a winter member");
        // A conversion that carried over the last member's offset would read the doubled hour as
        // summer time in this run and as winter time in the next, so at least one of the two would
        // fail.
        expectMemberTimes(z.zone, afterSummer);
        expectMemberTimes(z.zone, afterWinter);
    }
}

}  // namespace

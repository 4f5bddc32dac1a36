// voxapack and ripajoin: archives made from files, read back by the
// unpackers, repacked like the archives they came from, and refused
// without a trace.
#include "../fixture/fixture.hpp"
#include "build_under_test.hpp"
#include "expected_text.hpp"
#include "file_tree.hpp"
#include "run_program.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// The packers' messages, in Japanese.
namespace packText {
    // The functions of this namespace build whole messages, with full stop and newline, to be
    // compared byte for byte. This one puts the file's name at the start of the sentence; most of
    // the others put it after a colon.
    inline std::string targetExists(const std::string& first)
    {
        return first
               + " \x82\xcd\x8a\xf9\x82\xc9\x91\xb6\x8d\xdd\x82\xb5\x82\xdc\x82\xb7 (-f "
                 "\x82\xc5\x92\x75\x82\xab\x8a\xb7\x82\xa6\x82\xdc\x82\xb7).\n";
    }

    inline std::string sourceNotRead(const std::string& first)
    {
        return std::string("\x93\xc7\x82\xdd\x8d\x9e\x82\xdd\x82\xc9\x8e\xb8\x94\x73\x82\xb5\x82\xdc\x82\xb5\x82\xbd: ")
               + first + ".\n";
    }

    // Takes no name, as there is none to show. The cases that expect it append the usage lines,
    // because a missing operand is an error of the command line.
    inline std::string noSource()
    {
        return std::string("\x8a\x69\x94\x5b\x82\xb7\x82\xe9\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa\x8e\x77\x92\xe8"
                           "\x82\xb3\x82\xea\x82\xc4\x82\xa2\x82\xdc\x82\xb9\x82\xf1.\n");
    }

    inline std::string likeNotOpened(const std::string& first)
    {
        return std::string("\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa\x83\x49\x81\x5b\x83\x76\x83\x93\x82\xc5\x82\xab"
                           "\x82\xdc\x82\xb9\x82\xf1: ")
               + first + ".\n";
    }

    // For an index that is recognized but ends inside a record, as opposed to a file that is no
    // index at all, which gets voxaLikeUnsupported.
    inline std::string likeCutShort(const std::string& first)
    {
        return std::string("\x83\x43\x83\x93\x83\x66\x83\x62\x83\x4e\x83\x58\x82\xaa\x93\x72\x92\x86\x82\xc5"
                           "\x8f\x49\x82\xed\x82\xc1\x82\xc4\x82\xa2\x82\xdc\x82\xb7: ")
               + first + ".\n";
    }

    // The data file's name comes from replacing the index's extension by .VXA, so an index called
    // NEW.VXA would be its own data file. The cases expect the same for new.vxa, in lower case.
    inline std::string indexIsDataFile(const std::string& first)
    {
        return std::string("\x83\x43\x83\x93\x83\x66\x83\x62\x83\x4e\x83\x58\x82\xaa\x8e\xa9\x95\xaa\x82\xcc"
                           "\x83\x66\x81\x5b\x83\x5e\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xc9\x82\xc8\x82\xe8"
                           "\x82\xdc\x82\xb7: ")
               + first + ".\n";
    }

    // Without a dot there is no extension to replace, so the data file could not be named.
    inline std::string targetWithoutDot(const std::string& first)
    {
        return std::string("\x8a\x67\x92\xa3\x8e\x71\x82\xcc\x82\xc8\x82\xa2\x83\x74\x83\x40\x83\x43\x83\x8b\x96\xbc"
                           "\x82\xcd\x88\xb5\x82\xa6\x82\xdc\x82\xb9\x82\xf1: ")
               + first + ".\n";
    }

    inline std::string voxaLikeUnsupported(const std::string& first)
    {
        return std::string(
                   "\x96\xa2\x91\xce\x89\x9e\x82\xcc\x83\x74\x83\x40\x83\x43\x83\x8b\x8c\x60\x8e\xae\x82\xc5\x82\xb7: ")
               + first + ".\n";
    }

    // Covers both ways for a type to be wrong: longer than eight bytes, or not starting with VOXA.
    inline std::string typeRefused(const std::string& first)
    {
        return std::string("\x83\x66\x81\x5b\x83\x5e\x8c\x60\x8e\xae\x82\xcc\x95\xb6\x8e\x9a\x97\xf1\x82\xaa\x95\x73"
                           "\x90\xb3\x82\xc5\x82\xb7: ")
               + first + ".\n";
    }

    inline std::string nameNotConverted(const std::string& first)
    {
        return std::string("\x83\x74\x83\x40\x83\x43\x83\x8b\x96\xbc\x82\xf0 Shift_JIS "
                           "\x82\xc9\x95\xcf\x8a\xb7\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1: ")
               + first + ".\n";
    }

    // What counts as a refused name depends on the system: the cases use a backslash on the native
    // build and a device's name on Windows.
    inline std::string nameRefused(const std::string& first)
    {
        return std::string("\x95\x73\x90\xb3\x82\xc8\x83\x74\x83\x40\x83\x43\x83\x8b\x96\xbc\x82\xc5\x82\xb7: ") + first
               + ".\n";
    }

    inline std::string nameWithSpace(const std::string& first)
    {
        return std::string("\x83\x74\x83\x40\x83\x43\x83\x8b\x96\xbc\x82\xc9\x8b\xf3\x94\x92\x82\xaa\x8a\xdc\x82\xdc"
                           "\x82\xea\x82\xc4\x82\xa2\x82\xdc\x82\xb7: ")
               + first + ".\n";
    }

    // The stored name has room for eight bytes before the last dot and four from the dot on, so
    // ABCDEFGH.TXT just fits, while ABCDEFGHI.TXT and A.TEXT do not.
    inline std::string nameTooLong(const std::string& first)
    {
        return std::string("\x83\x74\x83\x40\x83\x43\x83\x8b\x96\xbc\x82\xaa\x92\xb7\x82\xb7\x82\xac\x82\xdc\x82\xb7: ")
               + first + ".\n";
    }

    // The index keeps a member's size in 16 bits, hence the largest size of 65,535 bytes.
    inline std::string fileTooLarge(const std::string& first)
    {
        // A hex escape runs on through each hex digit after it, so a digit typed directly behind
        // one would change the byte. Here the space before the number ends the escape; keep it
        // when editing.
        return std::string("\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa 65,535 "
                           "\x83\x6f\x83\x43\x83\x67\x82\xf0\x92\xb4\x82\xa6\x82\xc4\x82\xa2\x82\xdc\x82\xb7: ")
               + first + ".\n";
    }

    // Here the argument is a count written as text, such as "2048", not a file name.
    inline std::string tooManyMembers(const std::string& first)
    {
        return std::string("\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa 2,047 "
                           "\x8c\xc2\x82\xf0\x92\xb4\x82\xa6\x82\xc4\x82\xa2\x82\xdc\x82\xb7: ")
               + first + " \x8c\xc2.\n";
    }

    // A DOS date counts years from 1980 in seven bits, so the last one is 1980 + 127 = 2107.
    inline std::string timeOutOfRange(const std::string& first)
    {
        return std::string("\x93\xfa\x8e\x9e\x82\xaa 1980 \x94\x4e\x82\xa9\x82\xe7 2107 "
                           "\x94\x4e\x82\xcc\x94\xcd\x88\xcd\x8a\x4f\x82\xc5\x82\xb7: ")
               + first + ".\n";
    }

    // The order in the sentence is the reverse of the parameters: second, the archive given to
    // --like, comes first, and the member's name follows the colon. memberExtra works the same
    // way.
    inline std::string memberMissing(const std::string& first, const std::string& second)
    {
        return second + " \x82\xcc\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb9\x82\xf1: "
               + first + ".\n";
    }

    inline std::string memberExtra(const std::string& first, const std::string& second)
    {
        return second + " \x82\xc9\x82\xc8\x82\xa2\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xc5\x82\xb7: " + first + ".\n";
    }

    inline std::string ripaLikeUnsupported(const std::string& first)
    {
        return std::string("\x96\xa2\x91\xce\x89\x9e\x82\xcc\x8c\x60\x8e\xae\x82\xc5\x82\xb7: ") + first + ".\n";
    }

    inline std::string tooManyPieces(const std::string& first)
    {
        return std::string("\x83\x73\x81\x5b\x83\x58\x82\xaa 32,759 "
                           "\x8c\xc2\x82\xf0\x92\xb4\x82\xa6\x82\xc4\x82\xa2\x82\xdc\x82\xb7: ")
               + first + " \x8c\xc2.\n";
    }

    // The table of a cut file holds block numbers of 16 bits, so no piece may end past block
    // 65,535. The name shown is that of the piece that would.
    inline std::string pastLastBlock(const std::string& first)
    {
        return std::string("\x83\x75\x83\x8d\x83\x62\x83\x4e 65,535 \x82\xf0\x92\xb4\x82\xa6\x82\xdc\x82\xb7: ") + first
               + ".\n";
    }

    inline std::string folderNotRead(const std::string& first)
    {
        return std::string(
                   "\x83\x74\x83\x48\x83\x8b\x83\x5f\x82\xf0\x93\xc7\x82\xdd\x8d\x9e\x82\xdf\x82\xdc\x82\xb9\x82\xf1: ")
               + first + ".\n";
    }
    inline std::string archiveNotWritten(const std::string& first)
    {
        return std::string("\x8f\x91\x82\xab\x8d\x9e\x82\xdd\x82\xc9\x8e\xb8\x94\x73\x82\xb5\x82\xdc\x82\xb5\x82\xbd: ")
               + first + ".\n";
    }
}  // namespace packText

// Both zones written out, so that no time-zone database is needed.
constexpr const char berlin[] = "CET-1CEST,M3.5.0,M10.5.0/3";

// Sets the time after the bytes, because writing them would move it again. Access and modification
// time get the same value, with no fraction of a second.
void writeFileAt(const std::string& path, const Bytes& bytes, long long time)
{
    writeFileBytes(path, bytes);
    struct timespec times[2] = {{static_cast<time_t>(time), 0}, {static_cast<time_t>(time), 0}};
    // ASSERT leaves this helper alone and not the test that called it, so the test goes on after a
    // failure; the path in the message tells which file it was.
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// A file that is missing gives -1, which differs from the times the tests expect, so the
// comparison fails instead of reading an unset structure.
long long modificationTime(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 ? static_cast<long long>(status.st_mtime) : -1;
}

// Replaces the whole list of variables by this single one; a run that needs two must add the other
// itself.
RunOptions withEnvironment(const std::string& name, const std::string& value)
{
    RunOptions options;
    options.environment = {{name, value}};
    return options;
}

// A run whose files may not grow past limit bytes: writing the archive
// fails part way.
RunOptions withFileSizeLimit(long long limit)
{
    RunOptions options;
    options.fileSizeLimit = limit;
    return options;
}

// Takes the characters without a terminating zero, so the size of the file is the length of the
// text.
Bytes bytesOfText(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

Bytes concatenated(const std::vector<Bytes>& parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The listing line of a member.
std::string listingLine(const std::string& name, std::size_t size, const std::string& time, std::size_t offset)
{
    // A full line takes 51 characters, which leaves room in the buffer. Size and offset are in
    // hexadecimal: 100 bytes at offset 10 are shown as 64 and 0000000a. The name is padded to
    // twelve places, the longest a stored name can be with 8 + 4 bytes.
    char line[96];
    std::snprintf(line, sizeof line, "%-12s %8zx %s %08zx\n", name.c_str(), size, time.c_str(), offset);
    return line;
}

// The usage lines of a packer, in Japanese.
std::string packUsage(const std::string& program, const std::string& name, const std::string& operands)
{
    // The usage line shows the program as it was invoked, the hint below it the plain name, so
    // both are needed here. The Windows build gets a hint of its own.
    const std::string usage = "Usage: " + invocationName(program) + " [OPTION]... " + operands + "\n";
    return usage + (testingWindowsBuild() ? refusal::helpHintWithSlash(name) : refusal::helpHint(name));
}

// A member file as it goes in and comes back.
struct MemberFile {
    // The initializers below go by position. Name and extension are split at the last dot, which
    // leaves one of them empty at the edges: ".DAT" has no name before its dot, and "NOEXT" has no
    // extension.
    std::string name;        // as the file system names it
    std::string storedName;  // in the index, Shift_JIS
    std::string extension;   // of the stored name, from its last dot
    std::size_t size;
    long long time;          // its modification time
    std::string listedTime;  // the stored time, as listed
    std::uint16_t dosTimeField;
    std::uint16_t dosDateField;
    // Differs from time where the record loses something: it counts in steps of two seconds, so
    // 1101647903 comes back as 1101647902.
    long long readBack;  // the time voxaunpack gives the file back
};

}  // namespace

// For each zone, packs four files, compares the index and the data with bytes built here, then
// unpacks them again and compares contents and times. The sizes include both ends of the range, 0
// and 65,535, and the times both ends of what the record can hold.
TEST(Voxapack, MembersComeBackFromVoxaunpackWithTheirBytesAndTimesInTwoSecondSteps)
{
    struct ZoneCase {
        const char* zone;
        std::vector<MemberFile> files;
    };
    // Wine reads a file time past 2038 as the time of the read: there the
    // last second is 2037's.
    const MemberFile lastSecond = testingWindowsBuild() ? MemberFile{"ABCDEFGH.TXT",
                                                                     "ABCDEFGH",
                                                                     ".TXT",
                                                                     65535,
                                                                     2145916799,
                                                                     "2037/12/31 23:59:58",
                                                                     dosTime(23, 59, 58),
                                                                     dosDate(2037, 12, 31),
                                                                     2145916798}
                                                        : MemberFile{"ABCDEFGH.TXT",
                                                                     "ABCDEFGH",
                                                                     ".TXT",
                                                                     65535,
                                                                     4354819199LL,
                                                                     "2107/12/31 23:59:58",
                                                                     dosTime(23, 59, 58),
                                                                     dosDate(2107, 12, 31),
                                                                     4354819198LL};
    // The same local times need other file times in each zone: 1980/01/01 00:00:00 is 315532800 in
    // UTC but 315529200 in the second zone, which is one hour ahead. This shows that the record
    // holds local time.
    const std::vector<ZoneCase> zones = {
        {"UTC0",
         {{"READ.ME", "READ", ".ME", 0, 315532800, "1980/01/01 00:00:00", dosTime(0, 0, 0), dosDate(1980, 1, 1),
           315532800},
          {".DAT", "", ".DAT", 1, 1101647903, "2004/11/28 13:18:22", dosTime(13, 18, 22), dosDate(2004, 11, 28),
           1101647902},
          lastSecond,
          {"NOEXT", "NOEXT", "", 100, 1099186200, "2004/10/31 01:30:00", dosTime(1, 30, 0), dosDate(2004, 10, 31),
           1099186200}}},
        // The second 02:30 of the hour that occurs twice comes back as the
        // first: the record cannot tell them apart.
        {berlin,
         {{"READ.ME", "READ", ".ME", 0, 315529200, "1980/01/01 00:00:00", dosTime(0, 0, 0), dosDate(1980, 1, 1),
           315529200},
          {".DAT", "", ".DAT", 1, 1099182600, "2004/10/31 02:30:00", dosTime(2, 30, 0), dosDate(2004, 10, 31),
           1099182600},
          {"ABCDEFGH.TXT", "ABCDEFGH", ".TXT", 65535, 4354815599LL, "2107/12/31 23:59:58", dosTime(23, 59, 58),
           dosDate(2107, 12, 31), 4354815598LL},
          {"NOEXT", "NOEXT", "", 100, 1099186200, "2004/10/31 02:30:00", dosTime(2, 30, 0), dosDate(2004, 10, 31),
           1099182600}}},
    };
    for (const ZoneCase& zone : zones) {
        SCOPED_TRACE(zone.zone);
        if (testingWindowsBuild() && std::string(zone.zone) != "UTC0")
            continue;  // Wine takes its zone from the system, not from TZ
        // The same zone goes to the packing and the unpacking. The record holds local time without
        // its zone, so two different zones would shift the times that come back.
        const RunOptions options = withEnvironment("TZ", zone.zone);
        TempFolder folder;
        fs::create_directory(folder / "IN");
        std::vector<std::string> arguments = {"NEW.IDX"};
        // The expected index, data and listing are built alongside the input files rather than
        // read from the program's output, so an error made alike by packer and unpacker cannot
        // hide.
        VoxaIndex index{"VOXA1.00", {}};
        std::vector<Bytes> data;
        // The count of 4 is fixed in this text, so each zone has to list exactly four files.
        std::string lines = "DATA TYPE:VOXA1.00  FILES:4\nNEW.VXA\n";
        std::size_t offset = 0;
        for (std::size_t i = 0; i < zone.files.size(); ++i) {
            const MemberFile& file = zone.files[i];
            // The position serves as the seed, so files differ in content and a mix-up of two
            // members would show.
            data.push_back(patternBytes(file.size, static_cast<unsigned>(i)));
            writeFileAt(folder / "IN/" + file.name, data.back(), file.time);
            arguments.push_back("IN/" + file.name);
            // The members follow one another without gaps: offsets 0, 0, 1 and 65,536 for the
            // sizes 0, 1, 65,535 and 100. The last one no longer fits in 16 bits, so the wider
            // offset field is tested as well.
            index.members.push_back({file.storedName, file.extension, file.dosTimeField, file.dosDateField,
                                     static_cast<std::uint32_t>(offset), static_cast<std::uint16_t>(file.size)});
            lines += listingLine(file.name, file.size, file.listedTime, offset);
            offset += file.size;
        }

        const RunResult packed = runProgram(voxapack, arguments, folder.path(), options);
        EXPECT_EQ(packed.out, lines);
        EXPECT_EQ(packed.err, "");
        EXPECT_EQ(packed.status, 0);
        EXPECT_EQ(readFileBytes(folder / "NEW.IDX"), voxaIndexBytes(index));
        EXPECT_EQ(readFileBytes(folder / "NEW.VXA"), concatenated(data));

        // Unpacks into OUT, away from the sources in IN, so the files compared below are those the
        // unpacker wrote. Its listing has to equal the packer's, line for line.
        const RunResult unpacked = runProgram(voxaunpack, {"NEW.IDX", "-d", "OUT"}, folder.path(), options);
        EXPECT_EQ(unpacked.out, lines);
        EXPECT_EQ(unpacked.status, 0);
        for (std::size_t i = 0; i < zone.files.size(); ++i) {
            SCOPED_TRACE(zone.files[i].name);
            EXPECT_EQ(readFileBytes(folder / "OUT/" + zone.files[i].name), data[i]);
            EXPECT_EQ(modificationTime(folder / "OUT/" + zone.files[i].name), zone.files[i].readBack);
        }
    }
}

// The files are created out of order and next to a subfolder. The packer has to sort them, leave
// SUB out, and keep the operands in the order given, so that Z.TXT follows the whole folder.
TEST(Voxapack, AFolderStandsForItsPlainFilesInNameOrder)
{
    TempFolder folder;
    fs::create_directories(folder / "IN/SUB");
    // Each file contains its own name, so the data file spells out the order of the members when
    // read as text.
    for (const char* name : {"B.TXT", "A.TXT", "C"})
        writeFileAt(folder / "IN/" + name, bytesOfText(name), 1101647902);
    writeFileAt(folder / "Z.TXT", bytesOfText("Z"), 1101647902);

    const RunResult result = runProgram(voxapack, {"-q", "NEW.IDX", "IN", "Z.TXT"}, folder.path());

    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(textOf(readFileBytes(folder / "NEW.VXA")), "A.TXTB.TXTCZ");
    const RunResult listed = runProgram(voxaunpack, {"-l", "NEW.IDX"}, folder.path());
    // The offsets are the running sum of the sizes: 5, then 5 + 5 = 10, shown as a, then 11, shown
    // as b. FILES:4 confirms that the subfolder was not counted.
    EXPECT_EQ(listed.out, "DATA TYPE:VOXA1.00  FILES:4\nNEW.VXA\n"
                          "A.TXT               5 2004/11/28 13:18:22 00000000\n"
                          "B.TXT               5 2004/11/28 13:18:22 00000005\n"
                          "C                   1 2004/11/28 13:18:22 0000000a\n"
                          "Z.TXT               1 2004/11/28 13:18:22 0000000b\n");
}

// Windows programs expand their own patterns, the packers' too; elsewhere
// the shell has, and a pattern is a name.
TEST(Voxapack, APatternStandsForTheFilesItMatchesOnWindows)
{
    TempFolder folder;
    for (const char* name : {"B.TXT", "A.TXT", "C.BIN"})
        writeFileAt(folder / name, bytesOfText(name), 1101647902);

    // The pattern is handed to the program as it stands, with no shell in between to expand it.
    const RunResult result = runProgram(voxapack, {"-q", "NEW.IDX", "*.TXT"}, folder.path());

    // Elsewhere the pattern is taken literally, and the run ends like one with a missing source:
    // status 2 and no index.
    if (!testingWindowsBuild()) {
        EXPECT_EQ(result.status, 2) << "no file is named *.TXT";
        EXPECT_FALSE(fs::exists(folder / "NEW.IDX"));
        return;
    }
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(textOf(readFileBytes(folder / "NEW.VXA")), "A.TXTB.TXT");
}

TEST(Voxapack, JapaneseNamesAreStoredInShiftJisAndComeBackAsTheyWere)
{
    // 日本語.TXT in kanji and ﾀｲﾄﾙ.BMP in half-width katakana, in UTF-8.
    const std::string kanji = "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e.TXT";
    const std::string katakana = "\xef\xbe\x80\xef\xbd\xb2\xef\xbe\x84\xef\xbe\x99.BMP";
    // The locale tells the programs that names and arguments are in UTF-8. All three runs get it,
    // so that they read and show the names alike.
    const RunOptions utf8 = withEnvironment("LC_ALL", "C.UTF-8");
    TempFolder folder;
    fs::create_directory(folder / "IN");
    // 832586696 is 1996/05/20 10:04:56 in UTC, the time and date that the expected index below
    // gives this member.
    writeFileAt(folder / "IN/" + kanji, patternBytes(40, 1), 832586696);
    writeFileAt(folder / "IN/" + katakana, patternBytes(20, 2), 870469200);

    // The type has ten bytes in UTF-8 but eight in the index, just the longest allowed, so its
    // length must be measured after the conversion.
    const RunResult packed =
        runProgram(voxapack, {"--type", "VOXA\xe8\xa6\x8b\xe6\x9c\xac", "NEW.IDX", "IN/" + kanji, "IN/" + katakana},
                   folder.path(), utf8);
    const RunResult listed = runProgram(voxaunpack, {"-l", "NEW.IDX"}, folder.path(), utf8);
    const RunResult unpacked = runProgram(voxaunpack, {"NEW.IDX", "-d", "OUT"}, folder.path(), utf8);

    EXPECT_EQ(packed.err, "");
    EXPECT_EQ(packed.status, 0);
    EXPECT_EQ(packed.out, listed.out);
    // The limit of eight bytes also applies to the stored form: the first name has nine bytes in
    // UTF-8 before its dot and six here, the second twelve and four. Measured in UTF-8 both would
    // be refused.
    const Bytes index =
        voxaIndexBytes({"VOXA\x8c\xa9\x96\x7b",
                        {{"\x93\xfa\x96\x7b\x8c\xea", ".TXT", dosTime(10, 4, 56), dosDate(1996, 5, 20), 0, 40},
                         {"\xc0\xb2\xc4\xd9", ".BMP", dosTime(21, 0, 0), dosDate(1997, 8, 1), 40, 20}}});
    EXPECT_EQ(readFileBytes(folder / "NEW.IDX"), index);
    EXPECT_EQ(unpacked.status, 0);
    EXPECT_EQ(readFileBytes(folder / "OUT/" + kanji), patternBytes(40, 1));
    EXPECT_EQ(readFileBytes(folder / "OUT/" + katakana), patternBytes(20, 2));
    EXPECT_EQ(modificationTime(folder / "OUT/" + kanji), 832586696);
}

namespace {

// An archive and what unpacks it into the folder that --like takes.
struct LikeCase {
    const char* title;
    std::function<void(const std::string&)> layOut;  // OLD.IDX and OLD.VXA, or OLD.DAT
    // References to the program paths, which outlive the cases. The test also compares the packer
    // with voxapack to choose the name of the new archive.
    const std::string& unpacker;
    const std::string& packer;
    // The file to name on the command line comes first. The others are compared after packing but
    // not passed as arguments.
    std::vector<std::string> oldFiles;
    RunOptions options;
};

void layOutSample(const std::string& folder, const std::string& sample)
{
    for (const char* extension : {".IDX", ".VXA"}) {
        // A sample file that does not exist is passed over in silence here; the test then stops
        // where it requires the unpacking to succeed.
        if (fs::exists(fs::path(SAMPLES_FOLDER) / (sample + extension)))
            fs::copy_file(fs::path(SAMPLES_FOLDER) / (sample + extension), folder + "/OLD" + extension);
    }
}

}  // namespace

// For each archive: unpack it into OLD, pack that folder again with --like, and compare every file
// of the new archive with the old one. Each step needs the one before, and the options are the
// same for all three runs, so that names are converted alike in both directions.
TEST(Voxapack, LikeRepacksAnUnchangedUnpackByteForByte)
{
    // Members in another order in the data file than in the index, a
    // Japanese name and a data type of its own.
    const Bytes data = patternBytes(300, 7);
    // The first record points to the last 100 bytes, at 200, and the last record to the first 200.
    // The empty member sits at 300, exactly the end of the data. Packing in index order would give
    // other offsets and another data file, so --like has to keep the old layout.
    const VoxaIndex own = {"VOXA2.01",
                           {{"\x93\xfa\x96\x7b\x8c\xea", ".TXT", dosTime(10, 4, 56), dosDate(1996, 5, 20), 200, 100},
                            {"EMPTY", "", dosTime(0, 0, 0), dosDate(1990, 1, 1), 300, 0},
                            {"A", ".B", dosTime(23, 59, 58), dosDate(2037, 12, 31), 0, 200}}};
    const RunOptions utf8 = withEnvironment("LC_ALL", "C.UTF-8");
    const std::vector<LikeCase> cases = {
        {"SAMPLE",
         [](const std::string& f) { layOutSample(f, "SAMPLE"); },
         voxaunpack,
         voxapack,
         {"OLD.IDX", "OLD.VXA"},
         {}},
        {"JAPANESE in a UTF-8 locale",
         [](const std::string& f) { layOutSample(f, "JAPANESE"); },
         voxaunpack,
         voxapack,
         {"OLD.IDX", "OLD.VXA"},
         utf8},
        {"JAPANESE as stored bytes",
         [](const std::string& f) { layOutSample(f, "JAPANESE"); },
         voxaunpack,
         voxapack,
         {"OLD.IDX", "OLD.VXA"},
         {}},
        {"a data type of its own, offsets out of order",
         [&](const std::string& f) {
             writeFileBytes(f + "/OLD.IDX", voxaIndexBytes(own));
             writeFileBytes(f + "/OLD.VXA", data);
         },
         voxaunpack,
         voxapack,
         {"OLD.IDX", "OLD.VXA"},
         utf8},
        {"RIPA.DAT",
         [](const std::string& f) { fs::copy_file(fs::path(SAMPLES_FOLDER) / "RIPA.DAT", f + "/OLD.DAT"); },
         ripacut,
         ripajoin,
         {"OLD.DAT"},
         {}},
        {"a cut file with header bytes and a gap of its own",
         [](const std::string& f) {
             // The table places two pieces at blocks 4, 5 to 6, and ends at 7: 96 bytes from byte
             // 128 on. Header and table end at 16 + 2 * 3 = 22, so the pieces could start at block
             // 1, and bytes 22 to 127 are a gap that has to be kept.
             Bytes file = ripaFileBytes({"RIPA DAT", 2, {4, 5, 7}, patternBytes(96, 3), 128});
             // Bytes 8 and 15 lie in the 16-byte header, byte 40 in the gap behind the table. A
             // packer that wrote zeros there, instead of copying the old file's bytes, would fail
             // the comparison.
             file[8] = 0x12;
             file[15] = 0x34;
             file[40] = 0x56;
             writeFileBytes(f + "/OLD.DAT", file);
         },
         ripacut,
         ripajoin,
         {"OLD.DAT"},
         {}},
    };
    for (const LikeCase& c : cases) {
        SCOPED_TRACE(c.title);
        TempFolder folder;
        c.layOut(folder.path());
        const std::string old = c.oldFiles.front();
        const std::string made = c.packer == voxapack ? "NEW.IDX" : "NEW.DAT";

        // Without -d the unpacker makes a folder named after the part before the last dot, which
        // is the OLD that the packer reads next.
        const RunResult unpacked = runProgram(c.unpacker, {old}, folder.path(), c.options);
        const RunResult packed = runProgram(c.packer, {"--like", old, made, "OLD"}, folder.path(), c.options);
        const RunResult listed = runProgram(c.unpacker, {"-l", made}, folder.path(), c.options);

        // ASSERT, because without the unpacked folder the remaining checks would say nothing; it
        // ends the whole test, later cases included.
        ASSERT_EQ(unpacked.status, 0);
        EXPECT_EQ(packed.err, "");
        EXPECT_EQ(packed.status, 0);
        EXPECT_EQ(packed.out, listed.out);
        for (const std::string& file : c.oldFiles) {
            // "OLD" has three characters, so substr(3) leaves the extension: OLD.VXA is compared
            // with NEW.VXA.
            const std::string twin = "NEW" + file.substr(3);
            EXPECT_EQ(readFileBytes(folder / twin), readFileBytes(folder / file)) << twin;
        }
    }
}

TEST(Voxapack, ReplacesAnExistingArchiveWithForceAlone)
{
    TempFolder folder;
    writeFileAt(folder / "A.TXT", bytesOfText("new"), 1101647902);
    // The old files are no valid archive, which shows that their mere existence is what counts,
    // both for the refusal and for -f.
    writeFileBytes(folder / "NEW.IDX", bytesOfText("old index"));
    writeFileBytes(folder / "NEW.VXA", bytesOfText("old data"));

    const RunResult kept = runProgram(voxapack, {"NEW.IDX", "A.TXT"}, folder.path());
    EXPECT_EQ(kept.err, packText::targetExists("NEW.IDX"));
    EXPECT_EQ(kept.status, 1);
    // The refused run has to leave the old index untouched, not merely end with a status of 1.
    EXPECT_EQ(textOf(readFileBytes(folder / "NEW.IDX")), "old index");

    const RunResult replaced = runProgram(voxapack, {"-f", "NEW.IDX", "A.TXT"}, folder.path());
    EXPECT_EQ(replaced.err, "");
    EXPECT_EQ(replaced.status, 0);
    EXPECT_EQ(readFileBytes(folder / "NEW.IDX"),
              voxaIndexBytes({"VOXA1.00", {{"A", ".TXT", dosTime(13, 18, 22), dosDate(2004, 11, 28), 0, 3}}}));
    EXPECT_EQ(textOf(readFileBytes(folder / "NEW.VXA")), "new");
    // Three names and no more: whatever the replacement wrote on the way is gone.
    EXPECT_EQ(folderEntries(folder.path()), (std::vector<std::string>{"A.TXT", "NEW.IDX", "NEW.VXA"}));

    // In place: the index read for --like is the one replaced.
    const RunResult again = runProgram(voxapack, {"-f", "--like=NEW.IDX", "NEW.IDX", "A.TXT"}, folder.path());
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(textOf(readFileBytes(folder / "NEW.VXA")), "new");
}

namespace {

struct RefusalCase {
    const char* title;
    // A reference, so a case must name a program path that lives longer than the list of cases.
    const std::string& program;
    std::vector<std::string> arguments;
    std::function<void(const std::string&)> layOut;
    std::string err;
    int status;
    RunOptions options = {};
    // A case marked with one of these two runs on that build alone; marked with both it would be
    // skipped everywhere.
    bool nativeOnly = false;
    bool windowsOnly = false;
};

void expectRefusals(const std::vector<RefusalCase>& cases)
{
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.title);
        if ((c.nativeOnly && testingWindowsBuild()) || (c.windowsOnly && !testingWindowsBuild()))
            continue;
        TempFolder folder;
        c.layOut(folder.path());
        // Taken after the files are laid out and before the run, so the comparison at the end
        // covers old archives as well as new or temporary files. A refusal must change neither.
        const Tree before = treeBelow(folder.path());

        const RunResult result = runProgram(c.program, c.arguments, folder.path(), c.options);

        // A refused run prints no listing, not even for the good files named before the bad one.
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(treeBelow(folder.path()), before);
    }
}

// A file named name in folder, of size bytes and dated time.
std::function<void(const std::string&)> fileOf(const std::string& name, std::size_t size = 4,
                                               long long time = 1101647902)
{
    // Captures by value: the function object runs after fileOf has returned, when references to
    // its parameters would no longer be valid.
    return [=](const std::string& folder) {
        // A plain file that could be packed is there in each case, for those that name it before
        // the bad one. Where name is IN.TXT itself, the next line replaces it, so the order of the
        // two matters.
        writeFileAt(folder + "/IN.TXT", bytesOfText("ok"), 1101647902);
        writeFileAt(folder + "/" + name, patternBytes(size, 1), time);
    };
}

// SAMPLE unpacked into OLD, changed by change.
std::function<void(const std::string&)> sampleUnpacked(const std::function<void(const std::string&)>& change)
{
    // Captures change by value, since it is called long after this function has returned.
    return [=](const std::string& folder) {
        layOutSample(folder, "SAMPLE");
        // If the unpacking fails, the ASSERT leaves the lambda, so change is not applied to a
        // folder that does not exist.
        ASSERT_EQ(runProgram(voxaunpack, {"-q", "OLD.IDX"}, folder).status, 0);
        // The change gets the path of the unpacked folder OLD, not of the run's folder, so it
        // touches the members and not the archive.
        change(folder + "/OLD");
    };
}

}  // namespace

// Status 1 stands for what the packer refuses to store or to do, 2 for a source that cannot be
// read or an archive that cannot be written. The limits are tested just past their edge: nine
// bytes of name, 65,536 bytes of data, and 315532799, one second before 1980 in UTC.
TEST(Voxapack, RefusesWhatTheArchiveCannotHoldAndWritesNothing)
{
    const RunOptions utf8 = withEnvironment("LC_ALL", "C.UTF-8");
    const auto nothing = [](const std::string&) {};
    expectRefusals({
        {"a space",
         voxapack,
         {"NEW.IDX", "IN.TXT", "A B.TXT"},
         fileOf("A B.TXT"),
         packText::nameWithSpace("A B.TXT"),
         1},
        {"nine bytes before the dot",
         voxapack,
         {"NEW.IDX", "ABCDEFGHI.TXT"},
         fileOf("ABCDEFGHI.TXT"),
         packText::nameTooLong("ABCDEFGHI.TXT"),
         1},
        {"five from the dot", voxapack, {"NEW.IDX", "A.TEXT"}, fileOf("A.TEXT"), packText::nameTooLong("A.TEXT"), 1},
        // Shown in the locale's UTF-8, as every message is there.
        {"no Shift_JIS form",
         voxapack,
         {"NEW.IDX", "\xc3\xa9.TXT"},
         fileOf("\xc3\xa9.TXT"),
         "\xe3\x83\x95\xe3\x82\xa1\xe3\x82\xa4\xe3\x83\xab\xe5\x90\x8d\xe3\x82\x92 Shift_JIS "
         "\xe3\x81\xab\xe5\xa4\x89\xe6\x8f\x9b\xe3\x81\xa7\xe3\x81\x8d\xe3\x81\xbe\xe3\x81\x9b\xe3\x82\x93: "
         "\xc3\xa9.TXT.\n",
         1,
         utf8,
         true},
        // The path in the system's code page, which shows its best fit.
        {"no code page 932 form",
         voxapack,
         {"NEW.IDX", "\xc3\xa9.TXT"},
         fileOf("\xc3\xa9.TXT"),
         packText::nameNotConverted("e.TXT"),
         1,
         {},
         false,
         true},
        {"a backslash of its own",
         voxapack,
         {"NEW.IDX", "A\\B"},
         fileOf("A\\B"),
         packText::nameRefused("A\\B"),
         1,
         {},
         true},
        {"a device's name",
         voxapack,
         {"NEW.IDX", "IN.TXT", "NUL.TXT"},
         fileOf("NUL.TXT"),
         packText::nameRefused("NUL.TXT"),
         1,
         {},
         false,
         true},
        {"65,536 bytes",
         voxapack,
         {"NEW.IDX", "IN.TXT", "BIG"},
         fileOf("BIG", 65536),
         packText::fileTooLarge("BIG"),
         1},
        {"before 1980", voxapack, {"NEW.IDX", "OLD"}, fileOf("OLD", 1, 315532799), packText::timeOutOfRange("OLD"), 1},
        // Wine reads a time past 2038 as the time of the read.
        {"after 2107",
         voxapack,
         {"NEW.IDX", "LATE"},
         fileOf("LATE", 1, 4354819200LL),
         packText::timeOutOfRange("LATE"),
         1,
         {},
         true},
        // The old archive stays as it was, and no new file is left.
        {"a data file that cannot be written whole",
         voxapack,
         {"-f", "NEW.IDX", "BIG"},
         [](const std::string& f) {
             // The 5000 bytes exceed the limit of 4096, so writing the data file fails after it
             // has begun. With -f an old archive is in place, and both of its files have to
             // survive the failure.
             writeFileAt(f + "/BIG", patternBytes(5000, 1), 1101647902);
             writeFileBytes(f + "/NEW.IDX", bytesOfText("old index"));
             writeFileBytes(f + "/NEW.VXA", bytesOfText("old data"));
         },
         packText::archiveNotWritten("NEW.VXA"),
         2,
         withFileSizeLimit(4096),
         true},
        {"an existing data file",
         voxapack,
         {"NEW.IDX", "IN.TXT"},
         fileOf("NEW.VXA"),
         packText::targetExists("NEW.VXA"),
         1},
        {"an index without a dot", voxapack, {"NEW", "IN.TXT"}, fileOf("IN.TXT"), packText::targetWithoutDot("NEW"), 1},
        {"an index that would be its own data file", voxapack, {"NEW.VXA", "IN.TXT"}, fileOf("IN.TXT"),
         packText::indexIsDataFile("NEW.VXA"), 1},
        {"the same in lower case", voxapack, {"-f", "new.vxa", "IN.TXT"}, fileOf("IN.TXT"),
         packText::indexIsDataFile("new.vxa"), 1},
        {"a file that is not there",
         voxapack,
         {"NEW.IDX", "IN.TXT", "MISSING"},
         fileOf("IN.TXT"),
         packText::sourceNotRead("MISSING"),
         2},
        // A name ending in a separator means a folder, there or not.
        {"a folder that is not there",
         voxapack,
         {"NEW.IDX", "IN.TXT", "MISSING/"},
         fileOf("IN.TXT"),
         packText::folderNotRead("MISSING/"),
         2},
        {"a type of nine bytes",
         voxapack,
         {"--type", "VOXA12345", "NEW.IDX", "IN.TXT"},
         fileOf("IN.TXT"),
         packText::typeRefused("VOXA12345"),
         1},
        {"a type without VOXA",
         voxapack,
         {"--type=ABCD", "NEW.IDX", "IN.TXT"},
         fileOf("IN.TXT"),
         packText::typeRefused("ABCD"),
         1},
        {"--like a file that is no index",
         voxapack,
         {"--like", "IN.TXT", "NEW.IDX", "IN.TXT"},
         fileOf("IN.TXT"),
         packText::voxaLikeUnsupported("IN.TXT"),
         1},
        // A damaged copy of an index that ends inside its second record.
        {"--like an index cut short",
         voxapack,
         {"--like", "CUT.IDX", "NEW.IDX", "IN.TXT"},
         [](const std::string& f) {
             // Two records make 16 + 2 * 32 = 80 bytes. The copy keeps 56: the header, the first
             // record and 8 bytes of the second.
             const Bytes index = voxaIndexBytes({"VOXA", {{"IN", ".TXT", 0, 0, 0, 1}, {"B", "", 0, 0, 0, 1}}});
             writeFileBytes(f + "/CUT.IDX", Bytes(index.begin(), index.begin() + 16 + 40));
             writeFileBytes(f + "/IN.TXT", bytesOfText("x"));
         },
         packText::likeCutShort("CUT.IDX"),
         1},
        {"--like a member without its file",
         voxapack,
         {"--like", "OLD.IDX", "NEW.IDX", "OLD"},
         sampleUnpacked([](const std::string& f) { fs::remove(f + "/NOTES.TXT"); }),
         packText::memberMissing("NOTES.TXT", "OLD.IDX"),
         1},
        {"--like a file that is no member",
         voxapack,
         {"--like", "OLD.IDX", "NEW.IDX", "OLD"},
         sampleUnpacked([](const std::string& f) { writeFileAt(f + "/EXTRA.TXT", {}, 1101647902); }),
         packText::memberExtra("OLD/EXTRA.TXT", "OLD.IDX"),
         1},
        {"no file",
         voxapack,
         {"NEW.IDX"},
         nothing,
         packText::noSource() + packUsage(voxapack, "voxapack", "INDEX FILE|FOLDER..."),
         1},
        {"--type with --like",
         voxapack,
         {"--type", "VOXA", "--like", "OLD.IDX", "NEW.IDX", "A"},
         nothing,
         refusal::exclusive("--type", "--like") + packUsage(voxapack, "voxapack", "INDEX FILE|FOLDER..."),
         1},
        {"-f twice",
         voxapack,
         {"-f", "NEW.IDX", "A", "--force"},
         nothing,
         refusal::givenTwice("--force") + packUsage(voxapack, "voxapack", "INDEX FILE|FOLDER..."),
         1},
        {"--like without its value",
         voxapack,
         {"NEW.IDX", "A", "--like"},
         nothing,
         refusal::valueMissing("--like") + packUsage(voxapack, "voxapack", "INDEX FILE|FOLDER..."),
         1},
        {"switches joined",
         voxapack,
         {"-fq", "NEW.IDX", "A"},
         nothing,
         refusal::optionsJoined("-fq", "-f -q") + packUsage(voxapack, "voxapack", "INDEX FILE|FOLDER..."),
         1},
    });
}

// Tests the last count that is accepted and the first that is not. With 2047 members the index
// takes 16 + 32 * 2047 = 65,520 bytes; one more would bring it to 65,552, past what 16 bits can
// count.
TEST(Voxapack, MakesAtMost2047Members)
{
    for (const int count : {2047, 2048}) {
        SCOPED_TRACE(count);
        TempFolder folder;
        fs::create_directory(folder / "IN");
        // Starting at 10000 gives the names the same length, well within the eight bytes allowed.
        // The files are empty, so the count is the one limit that can be reached.
        for (int i = 0; i < count; ++i)
            writeFileAt(folder / "IN/" + std::to_string(10000 + i), {}, 1101647902);
        const Tree before = treeBelow(folder.path());

        const RunResult result = runProgram(voxapack, {"-q", "NEW.IDX", "IN"}, folder.path());

        if (count == 2047) {
            EXPECT_EQ(result.err, "");
            EXPECT_EQ(result.status, 0);
            EXPECT_EQ(readFileBytes(folder / "NEW.IDX").size(), 16u + 32u * 2047u);
            // Has the unpacker read the largest index as well, since the right size alone does not
            // show that its records are sound.
            EXPECT_EQ(runProgram(voxaunpack, {"-t", "NEW.IDX"}, folder.path()).status, 0);
        } else {
            EXPECT_EQ(result.err, packText::tooManyMembers("2048"));
            EXPECT_EQ(result.status, 1);
            EXPECT_EQ(treeBelow(folder.path()), before);
        }
    }
}

// Takes one message each for a refused name, a missing file and a wrong option. The first two
// begin with the program and the archive to be made, then name the file and the reason; the last
// has no archive to name and adds the usage lines.
TEST(Voxapack, EnglishMessagesNameTheArchiveTheFileAndWhy)
{
    // Wine takes the user's language from LC_MESSAGES, and has its own
    // texts of the system's errors.
    const RunOptions english = withEnvironment(testingWindowsBuild() ? "LC_MESSAGES" : "LC_ALL", "en_US.UTF-8");
    const std::string missing = testingWindowsBuild() ? "File not found" : "No such file or directory";
    const std::string hint = testingWindowsBuild() ? "Try 'ripajoin --help' or 'ripajoin /?' for more information.\n"
                                                   : "Try 'ripajoin --help' for more information.\n";
    TempFolder folder;
    writeFileAt(folder / "A B.TXT", {}, 1101647902);

    EXPECT_EQ(runProgram(voxapack, {"NEW.IDX", "A B.TXT"}, folder.path(), english).err,
              "voxapack: NEW.IDX: A B.TXT: the name holds a space, which would end it in the index\n");
    EXPECT_EQ(runProgram(voxapack, {"NEW.IDX", "MISSING"}, folder.path(), english).err,
              "voxapack: NEW.IDX: cannot read MISSING: " + missing + "\n");
    EXPECT_EQ(runProgram(ripajoin, {"-x", "NEW.DAT", "000"}, folder.path(), english).err,
              "ripajoin: -x: unknown option\nUsage: " + invocationName(ripajoin) + " [OPTION]... FILE PIECE|FOLDER...\n"
                  + hint);
    // None of the three runs may leave an archive behind, so the source file is the only entry.
    EXPECT_EQ(folderEntries(folder.path()), std::vector<std::string>{"A B.TXT"});
}

TEST(Ripajoin, PiecesComeBackFromRipacutPaddedToTheirBlocks)
{
    TempFolder folder;
    // The sizes lie around the block of 32 bytes: empty, one byte, one short of a block, exactly
    // one, one more, and several blocks.
    const std::size_t sizes[] = {0, 1, 31, 32, 33, 100};
    std::vector<std::string> arguments = {"NEW.DAT"};
    Bytes body;
    // The first piece starts at block 1, because header and table, 16 + 2 * 7 = 30 bytes, fit in
    // block 0.
    std::vector<std::uint16_t> table = {1};
    std::string lines;
    for (std::size_t i = 0; i < std::size(sizes); ++i) {
        const std::string name = "P" + std::to_string(i);
        Bytes piece = patternBytes(sizes[i], static_cast<unsigned>(i));
        writeFileBytes(folder / name, piece);
        arguments.push_back(name);
        // Rounds the size up to whole blocks: 0 stays 0, 1 becomes 32, 33 becomes 64 and 100
        // becomes 128. The added bytes are zeros.
        piece.resize((sizes[i] + 31) / 32 * 32, 0);
        body.insert(body.end(), piece.begin(), piece.end());
        // Adds the end of this piece, which is also the start of the next, so the table becomes 1,
        // 1, 2, 3, 4, 6, 10. It has to come before the line is printed, which reads entry i + 1.
        // The empty piece starts and ends at block 1.
        table.push_back(static_cast<std::uint16_t>(1 + body.size() / 32));
        char line[64];
        std::snprintf(line, sizeof line, "cutting ... %03zu          [%04x-%04x]\n", i, table[i], table[i + 1]);
        lines += line;
    }
    lines += "Completed.\n";

    const RunResult joined = runProgram(ripajoin, arguments, folder.path());
    const RunResult cut = runProgram(ripacut, {"NEW.DAT"}, folder.path());

    EXPECT_EQ(joined.out, lines);
    EXPECT_EQ(joined.err, "");
    EXPECT_EQ(joined.status, 0);
    EXPECT_EQ(readFileBytes(folder / "NEW.DAT"), ripaFileBytes({"RIPA DAT", 6, table, body, 32}));
    EXPECT_EQ(cut.out, lines);
    EXPECT_EQ(cut.status, 0);
    for (std::size_t i = 0; i < std::size(sizes); ++i) {
        const std::string name = "00" + std::to_string(i);
        // Cuts the piece out of the expected body with its padding: a cut file does not record the
        // original length, so the piece of one byte comes back with 32. One is subtracted from the
        // table's entries as the body starts at block 1.
        const Bytes expected(body.begin() + (table[i] - 1) * 32, body.begin() + (table[i + 1] - 1) * 32);
        EXPECT_EQ(readFileBytes(folder / "NEW/" + name), expected) << name;
    }
}

TEST(Ripajoin, AFolderStandsForItsFilesOfThreeOrMoreDigitsInNumericOrder)
{
    TempFolder folder;
    // A folder whose name looks like a piece; it has to be passed over, since only plain files
    // count.
    fs::create_directories(folder / "IN/003");
    // Five of these are pieces. "12" has too few digits, and "ABC" and "004.TXT" are not made of
    // digits alone. Sorted as text, 0002 would come before 001, so the names show that the order
    // goes by number.
    for (const char* name : {"1000", "010", "000", "0002", "001", "12", "ABC", "004.TXT"})
        writeFileBytes(folder / "IN/" + name,
                       bytesOfText(std::string(name) + std::string(32 - std::strlen(name), '.')));

    const RunResult result = runProgram(ripajoin, {"-q", "NEW.DAT", "IN"}, folder.path());

    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.status, 0);
    const Bytes file = readFileBytes(folder / "NEW.DAT");
    // Block 0 holds header and table, and each of the five pieces fills one block. ASSERT, because
    // the loop below reads up to the sixth block.
    ASSERT_EQ(file.size(), 32u * 6u);
    std::string order;
    // The first four bytes of a block tell the pieces apart: the names of three digits are
    // followed by one of the dots that pad the content.
    for (std::size_t block = 1; block < 6; ++block)
        order += textOf(Bytes(file.begin() + 32 * block, file.begin() + 32 * block + 4)) + " ";
    EXPECT_EQ(order, "000. 001. 0002 010. 1000 ");
}

TEST(Ripajoin, MakesAtMost32759PiecesEndingByBlock65535)
{
    for (const int count : {32759, 32760}) {
        SCOPED_TRACE(count);
        TempFolder folder;
        fs::create_directory(folder / "IN");
        // The pieces are empty, so they take no blocks and the table alone decides where the limit
        // lies. Names from 100000 on have the same number of digits.
        for (int i = 0; i < count; ++i)
            writeFileBytes(folder / "IN/" + std::to_string(100000 + i), {});
        const Tree before = treeBelow(folder.path());
        const RunResult result = runProgram(ripajoin, {"-q", "NEW.DAT", "IN"}, folder.path());
        if (count == 32759) {
            EXPECT_EQ(result.status, 0);
            // 16 + 2 * 32,760 bytes of header and table: the pieces start
            // on block 2048, empty, the file ends there.
            EXPECT_EQ(readFileBytes(folder / "NEW.DAT").size(), 65536u);
            EXPECT_EQ(runProgram(ripacut, {"-t", "NEW.DAT"}, folder.path()).status, 0);
        } else {
            EXPECT_EQ(result.err, packText::tooManyPieces("32760"));
            EXPECT_EQ(result.status, 1);
            EXPECT_EQ(treeBelow(folder.path()), before);
        }
    }
    // The first piece starts on block 1: 65,534 blocks are left for it.
    for (const std::size_t size : {std::size_t{65534} * 32, std::size_t{65534} * 32 + 1}) {
        SCOPED_TRACE(size);
        TempFolder folder;
        writeFileBytes(folder / "BIG", Bytes(size, 0x5A));
        const RunResult result = runProgram(ripajoin, {"-q", "NEW.DAT", "BIG"}, folder.path());
        // Of the two sizes just the first is a multiple of 32, so this test tells the accepted run
        // from the refused one.
        EXPECT_EQ(result.status, size % 32 == 0 ? 0 : 1);
        EXPECT_EQ(result.err, size % 32 == 0 ? "" : packText::pastLastBlock("BIG"));
        EXPECT_EQ(fs::exists(folder / "NEW.DAT"), size % 32 == 0);
    }
}

TEST(Ripajoin, RefusesAndWritesNothing)
{
    // One small piece named 000, which serves as a source, as a file that is no cut file for
    // --like, and, in the first case, as the target that already exists.
    const auto piece = [](const std::string& folder) { writeFileBytes(folder + "/000", bytesOfText("piece")); };
    expectRefusals({
        {"an existing file", ripajoin, {"000", "000"}, piece, packText::targetExists("000"), 1},
        {"a piece that is not there", ripajoin, {"NEW.DAT", "000", "001"}, piece, packText::sourceNotRead("001"), 2},
        {"--like a file that is no cut file",
         ripajoin,
         {"--like=000", "NEW.DAT", "000"},
         piece,
         packText::ripaLikeUnsupported("000"),
         1},
        {"--like a file that is not there",
         ripajoin,
         {"--like", "OLD.DAT", "NEW.DAT", "000"},
         piece,
         packText::likeNotOpened("OLD.DAT"),
         1},
        {"a file that cannot be written whole",
         ripajoin,
         {"-f", "000", "BIG"},
         [](const std::string& f) {
             // The old file under the target's name has to keep its content when the new one, with
             // a piece of 5000 bytes, runs into the limit of 4096.
             writeFileBytes(f + "/000", bytesOfText("old"));
             writeFileBytes(f + "/BIG", patternBytes(5000, 1));
         },
         packText::archiveNotWritten("000"),
         2,
         withFileSizeLimit(4096),
         true},
        {"no piece",
         ripajoin,
         {"-f", "NEW.DAT"},
         piece,
         packText::noSource() + packUsage(ripajoin, "ripajoin", "FILE PIECE|FOLDER..."),
         1},
        {"--type is voxapack's",
         ripajoin,
         {"--type", "X", "NEW.DAT", "000"},
         piece,
         refusal::unknownOption("--type") + packUsage(ripajoin, "ripajoin", "FILE PIECE|FOLDER..."),
         1},
    });
}

TEST(Voxapack, HelpAndVersionOfBothPackersAnswerAndTouchNothing)
{
    const struct {
        const std::string& program;
        std::string name;
    } programs[] = {{voxapack, "voxapack"}, {ripajoin, "ripajoin"}};
    for (const auto& [program, name] : programs) {
        SCOPED_TRACE(name);
        TempFolder folder;
        // Names operands after --help that do not exist; help is still given with status 0, so
        // they are not looked at.
        const RunResult help = runProgram(program, {"--help", "NEW.IDX", "X"}, folder.path());
        const RunResult version = runProgram(program, {"--version"}, folder.path());

        // Searching backwards from position 0 can match at the start alone, so this checks that
        // the help begins with the usage line.
        EXPECT_EQ(help.out.rfind("Usage: " + name + " [OPTION]... ", 0), 0u) << help.out;
        EXPECT_NE(help.out.find("\nSee " + name + (testingWindowsBuild() ? ".txt" : "(1)") + ".\n"), std::string::npos)
            << help.out;
        EXPECT_EQ(help.status, 0);
        EXPECT_EQ(version.out, name + " " + PROJECT_VERSION + "\n");
        EXPECT_EQ(version.status, 0);
        // Joined, the two texts are empty exactly when both of them are.
        EXPECT_EQ(help.err + version.err, "");
        EXPECT_EQ(folderEntries(folder.path()), std::vector<std::string>{});
    }
}

// The Windows build under Wine: its line ends, and its output against the
// Linux build's for the same archives.
#include "../fixture/fixture.hpp"
#include "build_under_test.hpp"
#include "expected_text.hpp"
#include "run_program.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

// The Linux programs are the reference that the Windows programs' results are held against.
const std::string nativeVoxaunpack = VOXAUNPACK_PROGRAM;
const std::string nativeRipacut = RIPACUT_PROGRAM;

using WindowsBuild = WindowsBuildOnly;

struct FileState {
    Bytes bytes;
    // Both times are in whole seconds; fractions are dropped.
    long long accessed;
    long long modified;
};

// Every file below folder by its path relative to folder, with its bytes
// and times. The Linux build's Shift_JIS names are given as Wine shows the
// Windows build's.
std::map<std::string, FileState> filesBelow(const std::string& folder, bool fromLinuxBuild)
{
    // The map sorts by name, so the order in which the folder is walked does not matter when two
    // builds are compared.
    std::map<std::string, FileState> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        // Folders are not recorded: an empty one made by only one of the builds would go
        // unnoticed.
        if (!entry.is_regular_file())
            continue;
        struct stat status { };
        // The times must be taken before readFileBytes opens the file below, since reading can
        // move the access time.
        stat(entry.path().c_str(), &status);
        const std::string name = std::filesystem::relative(entry.path(), folder).string();
        files[fromLinuxBuild ? hostFileName(name) : name] = {readFileBytes(entry.path().string()),
                                                             static_cast<long long>(status.st_atime),
                                                             static_cast<long long>(status.st_mtime)};
    }
    return files;
}

// The names alone, in the map's order, so that a missing or extra file is reported as a short list
// and not with all its bytes.
std::vector<std::string> namesOf(const std::map<std::string, FileState>& files)
{
    std::vector<std::string> names;
    for (const auto& file : files)
        names.push_back(file.first);
    return names;
}

// Runs the Windows program and the Linux one on the same input, each in a
// folder of its own, and expects the same console text, status and files.
void expectSameAsLinuxBuild(const std::string& name, const std::string& nativeProgram,
                            const std::vector<std::pair<std::string, Bytes>>& inputs, const std::string& argument)
{
    TempFolder windowsFolder;
    TempFolder linuxFolder;
    for (const auto& [file, bytes] : inputs) {
        writeFileBytes(windowsFolder / file, bytes);
        writeFileBytes(linuxFolder / file, bytes);
    }
    RunOptions zone;
    // Both runs share a zone with summer time. Read as local time, 12:00 on 1 July 2004 is 10:00
    // UTC, while 13:18:22 on 28 November is 12:18:22 UTC, so a wrong summer time offset shows in
    // the file times.
    zone.environment = {{"TZ", "CET-1CEST,M3.5.0,M10.5.0/3"}};

    const RunResult windows = runProgram(programUnderTest(name, nativeProgram), {argument}, windowsFolder.path(), zone);
    const RunResult linux = runProgram(nativeProgram, {argument}, linuxFolder.path(), zone);

    EXPECT_EQ(windows.out, linux.out);
    EXPECT_EQ(windows.err, linux.err);
    EXPECT_EQ(windows.status, linux.status);
    const auto windowsFiles = filesBelow(windowsFolder.path(), false);
    const auto linuxFiles = filesBelow(linuxFolder.path(), true);
    // This has to stop the function: linuxFiles.at() below throws for a name the Linux build did
    // not write.
    ASSERT_EQ(namesOf(windowsFiles), namesOf(linuxFiles));
    // Two programs that both wrote nothing would agree as well; there must be more files than were
    // put in.
    EXPECT_GT(windowsFiles.size(), inputs.size());
    for (const auto& [file, state] : windowsFiles) {
        SCOPED_TRACE(file);
        const FileState& expected = linuxFiles.at(file);
        EXPECT_EQ(state.bytes, expected.bytes);
        // The inputs carry the times they were written at, a moment apart
        // in the two folders: only the files the programs wrote are timed.
        const bool isInput = std::any_of(inputs.begin(), inputs.end(),
                                         [&file = file](const auto& input) { return input.first == file; });
        if (isInput)
            continue;
        EXPECT_EQ(state.accessed, expected.accessed);
        EXPECT_EQ(state.modified, expected.modified);
    }
}

TEST_F(WindowsBuild, WritesCrLfLineEndsOnBothStreams)
{
    TempFolder folder;
    writeFileBytes(folder / "W.IDX", voxaIndexBytes({"VOXA", {{"A", ".BIN", 0, 0, 0, 2}, {"B", "", 0, 0, 0, 1}}}));
    writeFileBytes(folder / "W.VXA", patternBytes(4, 1));
    // A folder stands where member B is to be written, so A.BIN succeeds and B fails. One run thus
    // prints on both streams.
    std::filesystem::create_directories(folder / "W/B");

    const RunResult unpack = runProgram(voxaunpack, {"W.IDX"}, folder.path());

    // The last line has no line end: the write of B fails after its listing is printed and before
    // the line is closed.
    EXPECT_EQ(unpack.rawOut, "DATA TYPE:VOXA  FILES:2\r\nW.VXA\r\n"
                             "A.BIN               2 1980/00/00 00:00:00 00000000\r\n"
                             "B                   1 1980/00/00 00:00:00 00000000");
    // The expected text ends in a single "\n", which is cut off and replaced by "\r\n".
    EXPECT_EQ(unpack.rawErr, text::writeFailed.substr(0, text::writeFailed.size() - 1) + "\r\n");
    EXPECT_EQ(unpack.status, 2);

    writeFileBytes(folder / "C.DAT", ripaFileBytes({"RIPA DAT", 2, {0x0001, 0x0002, 0x0003}, patternBytes(64, 2), 32}));

    const RunResult cut = runProgram(ripacut, {"C.DAT"}, folder.path());
    const RunResult usage = runProgram(ripacut, {}, folder.path());

    // Two pieces come from three table entries, as each piece ends at the entry where the next one
    // starts: 0001 to 0002, then 0002 to 0003.
    EXPECT_EQ(cut.rawOut, "cutting ... 000          [0001-0002]\r\n"
                          "cutting ... 001          [0002-0003]\r\n"
                          "Completed.\r\n");
    EXPECT_EQ(cut.rawErr, "");
    EXPECT_EQ(cut.status, 0);
    EXPECT_EQ(usage.rawOut, "");
    EXPECT_EQ(usage.rawErr, "Usage: " + invocationName(ripacut) + " [RIPA.DAT type file]\r\n"
                                + withCrLf(refusal::helpHintWithSlash("ripacut")));
    EXPECT_EQ(usage.status, 1);
}

TEST_F(WindowsBuild, UnpacksAnArchiveExactlyAsTheLinuxBuild)
{
    const Bytes data = patternBytes(70000, 5);
    // The members cover the edges of names and dates. The second byte of "\x95\x5C" is the code of
    // a backslash, though here it is half of a character. FIRST has a zero date, with no valid
    // month or day; 1980 and 2107 are the first and last years a DOS date can hold, and 2040 lies
    // beyond a signed 32-bit time.
    const VoxaIndex index{
        "VOXA1.00",
        {
            {"TITLE", ".BMP", dosTime(13, 18, 22), dosDate(2004, 11, 28), 0x1234, 9000},
            {"\x95\x5C", ".TXT", dosTime(12, 0, 0), dosDate(2004, 7, 1), 100, 5000},
            {"LATE", ".BIN", dosTime(23, 59, 58), dosDate(2040, 7, 1), 60000, 12000},
            {"FIRST", ".WAV", 0, 0, 0, 65535},
            {"EMPTY", "", dosTime(1, 2, 4), dosDate(1980, 1, 1), 5, 0},
            {"\x83\x65\x83\x58\x83\x67", ".DAT", dosTime(8, 30, 0), dosDate(2107, 12, 31), 4000, 4096},
        }};

    // Only the index is named on the command line; the program has to find GAME.VXA beside it.
    expectSameAsLinuxBuild("voxaunpack", nativeVoxaunpack, {{"GAME.IDX", voxaIndexBytes(index)}, {"GAME.VXA", data}},
                           "GAME.IDX");
}

TEST_F(WindowsBuild, CutsAFileExactlyAsTheLinuxBuild)
{
    // The third piece runs backwards, from 0200 to 0180, so the builds must also agree on a table
    // that does not ascend.
    const RipaFile file{"RIPA DAT", 5, {0x0001, 0x0010, 0x0200, 0x0180, 0x0300, 0x0900}, patternBytes(80000, 6), 32};

    expectSameAsLinuxBuild("ripacut", nativeRipacut, {{"CUT.DAT", ripaFileBytes(file)}}, "CUT.DAT");
}

}  // namespace

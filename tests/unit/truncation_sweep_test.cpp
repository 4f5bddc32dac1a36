// Every sample cut short at every byte offset must still run to a clean
// end, with the status and files its remaining bytes call for. The drivers
// run in-process, so the sanitizers of the build watch every run.
#include "../e2e/run_program.hpp"
#include "../fixture/fixture.hpp"
#include "ripacut/cut.hpp"
#include "voxaunpack/unpack.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include <fcntl.h>
#include <unistd.h>

namespace {

const std::string samples = SAMPLES_FOLDER;

using Driver = int (*)(int, char**);

// Runs driver with folder current and the console silenced, then returns
// to the previous folder: a failed run ends inside its output folder.
int runQuietlyIn(const std::string& folder, Driver driver, std::string program, std::string argument)
{
    std::fflush(stdout);
    std::fflush(stderr);
    const int savedOut = dup(1);
    const int savedErr = dup(2);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    close(null);
    const int start = open(".", O_RDONLY | O_DIRECTORY);
    int status = -1;
    if (chdir(folder.c_str()) == 0) {
        char* argv[] = {program.data(), argument.data(), nullptr};
        status = driver(2, argv);
    }
    std::fflush(stdout);
    std::fflush(stderr);
    (void)fchdir(start);
    close(start);
    dup2(savedOut, 1);
    dup2(savedErr, 2);
    close(savedOut);
    close(savedErr);
    return status;
}

// The first size bytes of bytes, followed by the zeros a window holds
// where a file ends.
Bytes cutAndZeroFilled(const Bytes& bytes, std::size_t cut, std::size_t size)
{
    Bytes window(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(cut, bytes.size())));
    window.resize(std::max(size, window.size()), 0);
    return window;
}

int u16At(const Bytes& bytes, std::size_t offset)
{
    return bytes[offset] | (bytes[offset + 1] << 8);
}

long u32At(const Bytes& bytes, std::size_t offset)
{
    return static_cast<long>(u16At(bytes, offset)) | (static_cast<long>(u16At(bytes, offset + 2)) << 16);
}

// A member name from the 8 + 4 bytes of its record: each part ends at a
// space, the whole name at a zero byte.
std::string memberName(const Bytes& index, std::size_t record)
{
    std::string name;
    for (const auto& [from, width] : {std::pair<std::size_t, std::size_t>{0, 8}, {8, 4}}) {
        for (std::size_t i = from; i < from + width && index[record + i] != ' '; ++i)
            name += static_cast<char>(index[record + i]);
    }
    return name.substr(0, name.find('\0'));
}

std::vector<std::string> sorted(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

class TruncationSweep : public ::testing::Test {
protected:
    TempFolder folder;

    void clearOutput(const std::string& name) { std::filesystem::remove_all(folder / name); }

    // Emptying the folder rather than removing it saves a slow rmdir per
    // cut; the next run simply finds the folder already there.
    void emptyOutput(const std::string& name)
    {
        for (const std::string& entry : folderEntries(folder / name))
            std::filesystem::remove(folder / (name + "/" + entry));
    }

    // A new file each time: truncating one that holds data makes some file
    // systems write it out at once, which would slow the sweep down tenfold.
    void writeCut(const std::string& name, const Bytes& bytes, std::size_t cut)
    {
        std::filesystem::remove(folder / name);
        writeFileBytes(folder / name, Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut)));
    }
};

TEST_F(TruncationSweep, VoxaIndexCutAtEveryOffset)
{
    const Bytes index = readFileBytes(samples + "/SAMPLE.IDX");
    const Bytes data = readFileBytes(samples + "/SAMPLE.VXA");
    writeFileBytes(folder / "SAMPLE.VXA", data);
    for (std::size_t cut = 0; cut <= index.size(); ++cut) {
        SCOPED_TRACE(testing::Message() << "index cut at " << cut);
        writeCut("SAMPLE.IDX", index, cut);
        const int status = runQuietlyIn(folder.path(), runVoxaunpack, "voxaunpack", "SAMPLE.IDX");

        if (cut < 4) {
            EXPECT_EQ(status, 1) << "no magic";
            EXPECT_EQ(folderEntries(folder.path()), (std::vector<std::string>{"SAMPLE.IDX", "SAMPLE.VXA"}));
            continue;
        }
        // Members are written in record order until the first whose read
        // bytes (up to its size, at 24 and 25) the cut reaches into, which
        // ends the run; the folder is made for the first member taken.
        const Bytes window = cutAndZeroFilled(index, cut, index.size());
        const long count = u32At(window, 9);
        std::set<std::string> written;
        int expected = 0;
        for (long i = 0; i < count; ++i) {
            const std::size_t record = 16 + 32 * static_cast<std::size_t>(i);
            if (record + 26 > cut) {
                expected = 2;
                break;
            }
            written.insert(memberName(window, record));
        }
        EXPECT_EQ(status, expected);
        const bool folderMade = count <= 0 || 16 + 26 <= cut;
        const std::vector<std::string> inputs = {"SAMPLE.IDX", "SAMPLE.VXA"};
        const std::vector<std::string> withFolder = {"SAMPLE", "SAMPLE.IDX", "SAMPLE.VXA"};
        EXPECT_EQ(folderEntries(folder.path()), folderMade ? withFolder : inputs);
        EXPECT_EQ(folderEntries(folder / "SAMPLE"), std::vector<std::string>(written.begin(), written.end()));
        clearOutput("SAMPLE");
    }
}

TEST_F(TruncationSweep, VoxaDataFileCutAtEveryOffset)
{
    const Bytes index = readFileBytes(samples + "/SAMPLE.IDX");
    const Bytes data = readFileBytes(samples + "/SAMPLE.VXA");
    const long count = u32At(index, 9);
    writeFileBytes(folder / "SAMPLE.IDX", index);
    for (std::size_t cut = 0; cut <= data.size(); ++cut) {
        SCOPED_TRACE(testing::Message() << "data file cut at " << cut);
        const Bytes remaining(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(cut));
        writeCut("SAMPLE.VXA", data, cut);

        const int status = runQuietlyIn(folder.path(), runVoxaunpack, "voxaunpack", "SAMPLE.IDX");

        // Every member is written; one that reaches past the cut makes the
        // run end with the short-data status.
        std::vector<std::string> names;
        bool shortData = false;
        for (long i = 0; i < count; ++i) {
            const std::size_t record = 16 + 32 * static_cast<std::size_t>(i);
            names.push_back(memberName(index, record));
            const auto offset = static_cast<std::size_t>(u32At(index, record + 20));
            const auto size = static_cast<std::size_t>(u16At(index, record + 24));
            shortData = shortData || (size > 0 && offset + size > cut);
            const Bytes expected = expectedMember(remaining, offset, size);
            ASSERT_EQ(readFileBytes(folder / ("SAMPLE/" + names.back())), expected) << names.back();
        }
        EXPECT_EQ(status, shortData ? 3 : 0);
        EXPECT_EQ(folderEntries(folder / "SAMPLE"), sorted(names));
        emptyOutput("SAMPLE");
    }
}

TEST_F(TruncationSweep, RipaFileCutAtEveryOffset)
{
    const Bytes input = readFileBytes(samples + "/RIPA.DAT");
    for (std::size_t cut = 0; cut <= input.size(); ++cut) {
        SCOPED_TRACE(testing::Message() << "cut at " << cut);
        const Bytes remaining(input.begin(), input.begin() + static_cast<std::ptrdiff_t>(cut));
        writeCut("RIPA.DAT", input, cut);
        const int status = runQuietlyIn(folder.path(), runRipacut, "ripacut", "RIPA.DAT");

        if (cut < 8) {
            EXPECT_EQ(status, 2) << "no magic";
            EXPECT_EQ(folderEntries(folder.path()), std::vector<std::string>{"RIPA.DAT"});
            continue;
        }
        // Pieces run until the count or an end entry that reads as zero; one
        // that lacks a whole block of the input makes the status 3.
        const Bytes window = cutAndZeroFilled(input, cut, input.size());
        const int count = u16At(window, 10);
        std::vector<std::string> names;
        bool shortData = false;
        for (int i = 0; i < count && u16At(window, 18 + 2 * static_cast<std::size_t>(i)) != 0; ++i) {
            const long start = u16At(window, 16 + 2 * static_cast<std::size_t>(i)) * 32L;
            const long length = u16At(window, 18 + 2 * static_cast<std::size_t>(i)) * 32L - start;
            const long present = std::clamp(static_cast<long>(cut) - start, 0L, std::max(length, 0L));
            shortData = shortData || std::max(length, 0L) - present >= 32;
            char name[16];
            std::snprintf(name, sizeof name, "%03d", i);
            names.push_back(name);
            ASSERT_EQ(readFileBytes(folder / ("RIPA/" + names.back())),
                      expectedMember(remaining, static_cast<std::size_t>(start),
                                     static_cast<std::size_t>(std::max(length, 0L))))
                << name;
        }
        EXPECT_EQ(status, shortData ? 3 : 0);
        EXPECT_EQ(folderEntries(folder / "RIPA"), names);
        clearOutput("RIPA");
    }
}

}  // namespace

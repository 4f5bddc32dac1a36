// The member copy: exact bytes, 0xFF fill, block-wise writing, chunks.
#include "../e2e/run_program.hpp"
#include "../fixture/fixture.hpp"
#include "common/member_copy.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Holds an open source and registers it as protected, so that copyMember can refuse to write over
// the file it reads. The stream is closed when the Source goes out of scope, so every copy has to
// happen within its lifetime.
struct Source {
    MemberSource member;
    explicit Source(const std::string& path)
    {
        member.stream = std::fopen(path.c_str(), "rb");
        protectInput(member.protectedFiles, member.stream);
    }
    ~Source() { std::fclose(member.stream); }
};

}  // namespace

TEST(MemberCopy, CopiesExactRangesAndFillsPastTheEndWithFF)
{
    TempFolder folder;
    const Bytes data = patternBytes(10000, 11);
    writeFileBytes(folder / "src", data);
    Source source(folder / "src");
    // The counts lie on both sides of the 4096-byte block and of larger powers of two, where an
    // off-by-one would show. A count of zero or less still creates a file, an empty one.
    const struct {
        std::int32_t offset, count;
    } cases[] = {
        {0, 0},        {0, 1},   {1, 4095}, {7, 4096},  {9, 4097},  {0, 8193},  {9990, 100}, {10000, 5},
        {20000, 4100}, {-1, 10}, {3, -5},   {0, 10000}, {0, 65536}, {1, 65537}, {3, 140000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset << "+" << c.count);
        const std::string name = folder / "out";
        {
            MemberFile output;
            const MemberCopy copy = copyMember(source.member, c.offset, c.count, name.c_str(), output);
            ASSERT_EQ(copy.result, CopyResult::copied);
            ASSERT_TRUE(closeMember(output));
            // For 9990+100, 10 bytes are present and 90 are missing. The upper bound is raised to
            // zero because std::clamp needs its low bound not to exceed its high one, which a
            // count of -5 would break.
            const std::int32_t present =
                c.offset < 0 ? 0 : std::clamp<std::int32_t>(10000 - c.offset, 0, std::max(c.count, 0));
            EXPECT_EQ(copy.missingBytes, std::max(c.count, 0) - present);
        }
        // A negative offset takes nothing from the source, not even the part of the range from
        // byte 0 on: -1+10 is ten fill bytes.
        const Bytes expected = c.offset < 0
                                   ? Bytes(c.count, 0xFF)
                                   : expectedMember(data, c.offset, static_cast<std::size_t>(std::max(c.count, 0)));
        EXPECT_EQ(readFileBytes(name), expected);
    }
}

// Members read one after another from a source several windows long:
// neighbours, one across a window's end, going back, a jump, and members
// that reach and pass the source's end.
TEST(MemberCopy, CopiesMembersInAnyOrderAcrossTheSourceWindow)
{
    TempFolder folder;
    const std::int32_t size = 100000;
    const Bytes data = patternBytes(static_cast<std::size_t>(size), 13);
    writeFileBytes(folder / "src", data);
    Source source(folder / "src");
    const std::int32_t window = static_cast<std::int32_t>(SourceWindow::size);
    const std::int32_t largest = static_cast<std::int32_t>(SourceWindow::servedMost);
    // The order of the rows matters: all copies share one Source, so each one starts with the
    // window the previous row left behind.
    const struct {
        std::int32_t offset, count;
    } members[] = {
        {0, 200},
        {200, 200},
        {400, largest},
        {window - 100, 300},
        {window + 200, 50},
        {100, 10},
        {window - 1, 2},
        {size - 150, 100},
        {size - 50, 100},
        {size - 300, 200},
        {size + 10, 20},
        {50, largest + 1},
        {size - 20, largest},
        {7, 1},
    };
    for (const auto& m : members) {
        SCOPED_TRACE(testing::Message() << m.offset << "+" << m.count);
        // The same name is used for every row, so a short member has to replace a longer one
        // completely; leftover bytes would fail the comparison.
        const std::string name = folder / "out";
        MemberFile output;
        const MemberCopy copy = copyMember(source.member, m.offset, m.count, name.c_str(), output);
        ASSERT_EQ(copy.result, CopyResult::copied);
        ASSERT_TRUE(closeMember(output));
        // Counts only the part past the source's end. For size - 50 with count 100 that is 50
        // bytes; for size + 10 with count 20 the start is already past the end, so it is all 20.
        EXPECT_EQ(copy.missingBytes, std::max(0, m.offset + m.count - std::max(m.offset, size)));
        EXPECT_EQ(readFileBytes(name), expectedMember(data, m.offset, static_cast<std::size_t>(m.count)));
    }
}

TEST(MemberCopy, WritesABlockOnlyOnceAByteAfterItHasArrived)
{
    TempFolder folder;
    const std::string name = folder / "blocks";
    const Bytes bytes = patternBytes(4096 + 1 + 4095 + 1 + MemberFile::chunkSize, 12);
    const struct {
        std::size_t added, onDisk;
    } steps[] = {
        // A full block waits for the next byte, the second block too; a
        // whole chunk goes out with the byte held before it.
        {4096, 0}, {1, 4096}, {4095, 4096}, {1, 8192}, {MemberFile::chunkSize, 8192 + MemberFile::chunkSize},
    };
    MemberFile output;
    ASSERT_TRUE(output.create(name.c_str(), ProtectedFiles{}, false));
    std::size_t done = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << done << "+" << step.added);
        // Bytes are first placed in the buffer at room() and then handed over with add(). room()
        // is asked for again before each step, since the place to write to can move after an
        // add().
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(done), step.added, output.room());
        ASSERT_TRUE(output.add(step.added));
        done += step.added;
        // Read while the output is still open, so the size shows what has really been written and
        // not what is still held back.
        EXPECT_EQ(readFileBytes(name).size(), step.onDisk);
    }
    // One byte is still held here: 8193 + chunkSize were added and 8192 + chunkSize are on disk.
    // Closing has to write it.
    ASSERT_TRUE(output.close());
    EXPECT_EQ(readFileBytes(name), bytes);
}

TEST(MemberCopy, ReportsAFileThatCannotBeCreated)
{
    TempFolder folder;
    mkdir((folder / "dir").c_str(), 0777);
    const std::string data = folder / "src";
    writeFileBytes(data, {1, 2, 3});
    Source source(data);
    // The source itself, under its own name and a second one.
    symlink(data.c_str(), (folder / "link").c_str());
    // The link has a different path but leads to the source, so comparing names would not be
    // enough to refuse it.
    for (const std::string& name : {std::string(""), folder / "dir", folder / "missing/x", data, folder / "link"}) {
        MemberFile output;
        EXPECT_EQ(copyMember(source.member, 0, 3, name.c_str(), output).result, CopyResult::notCreated) << name;
        // Closing a file that was never created reports failure, so a caller cannot mistake it for
        // a finished member.
        EXPECT_FALSE(closeMember(output));
    }
    // A refusal that came only after opening the source for writing could already have emptied it.
    EXPECT_EQ(readFileBytes(data), (Bytes{1, 2, 3}));
}

// A member of up to 16 KiB comes through the source's window, which one
// read fills for the members after it too; a larger one is read straight.
// The source is rewritten in between: the member after it shows which.
TEST(MemberCopy, AMemberOfUpTo16KiBFillsTheWindowForTheMembersAfterIt)
{
    const struct {
        std::int32_t size;
        bool windowed;
    } cases[] = {{1, true},
                 {static_cast<std::int32_t>(SourceWindow::servedMost), true},
                 {static_cast<std::int32_t>(SourceWindow::servedMost) + 1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        TempFolder folder;
        const Bytes before = patternBytes(40000, 14);
        const Bytes after = patternBytes(40000, 15);
        writeFileBytes(folder / "src", before);
        Source source(folder / "src");
        const std::string name = folder / "out";
        {
            MemberFile output;
            ASSERT_EQ(copyMember(source.member, 0, c.size, name.c_str(), output).result, CopyResult::copied);
            ASSERT_TRUE(closeMember(output));
        }
        EXPECT_EQ(readFileBytes(name), expectedMember(before, 0, static_cast<std::size_t>(c.size)));
        writeFileBytes(folder / "src", after);

        // This member starts where the first one ended. If the first filled the window, these 100
        // bytes come from the old contents held there; at one byte over the limit nothing was
        // kept, and the new contents are read.
        MemberFile output;
        ASSERT_EQ(copyMember(source.member, c.size, 100, name.c_str(), output).result, CopyResult::copied);
        ASSERT_TRUE(closeMember(output));
        EXPECT_EQ(readFileBytes(name),
                  expectedMember(c.windowed ? before : after, static_cast<std::size_t>(c.size), 100));
    }
}

// Decoding of RIPA cut-file headers and block tables.
#include "../fixture/fixture.hpp"
#include "ripacut/cut_format.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

// Copies at most one window of the file. A shorter file leaves the rest of the value-initialised
// window at zero, so entries past its end read as 0.
std::unique_ptr<HeaderWindowBytes> windowOf(const Bytes& file)
{
    auto window = std::make_unique<HeaderWindowBytes>();
    std::memcpy(window->data(), file.data(), std::min(file.size(), window->size()));
    return window;
}

}  // namespace

TEST(CutFormat, DecodesPiecesFromNeighbouringEntries)
{
    // The count says 2, yet pieces 2 to 4 are decoded below as well: decodePiece goes by the index
    // alone.
    auto window = windowOf(ripaFileBytes({"RIPA DAT", 2, {0x0001, 0x0010, 0x0020, 0xFFFF, 0x0008}, {}, 0}));
    ASSERT_TRUE(checkCutHeader(*window));
    EXPECT_EQ(decodePieceCount(*window), 2);

    // Piece i runs from entry i to entry i + 1, in blocks of 32 bytes: 1 * 32 = 32 up to 0x10 * 32
    // = 512.
    const DecodedPiece first = decodePiece(*window, 0);
    EXPECT_EQ(first.startByte, 32);
    EXPECT_EQ(first.endByte, 512);
    EXPECT_EQ(first.length, 480);
    const DecodedPiece second = decodePiece(*window, 1);
    EXPECT_EQ(second.startBlock, 0x10);
    EXPECT_EQ(second.endBlock, 0x20);
    EXPECT_EQ(second.length, 512);
    // Entries are unsigned, so 0xFFFF is block 65535, not -1.
    EXPECT_EQ(decodePiece(*window, 2).endByte, 65535 * 32);
    // A table that runs backwards gives a negative length instead of wrapping round.
    EXPECT_EQ(decodePiece(*window, 3).length, (8 - 65535) * 32);
    // Entry 5 was never written; its zero from the window marks the end.
    EXPECT_TRUE(endsTable(decodePiece(*window, 4)));
}

TEST(CutFormat, MagicIsEightRawBytes)
{
    // Case, and the space and its place, all count.
    for (const char* magic : {"RIPA DA", "RIPA_DAT", "ripa dat", "RIPADAT "})
        EXPECT_FALSE(checkCutHeader(*windowOf(ripaFileBytes({magic, 0, {}, {}, 0})))) << magic;
    EXPECT_TRUE(checkCutHeader(*windowOf(ripaFileBytes({"RIPA DAT", 0, {}, {}, 0}))));
}

TEST(CutFormat, TableMustEndInsideTheWindow)
{
    // 16 header bytes and 32760 entries of 2 bytes fill the 65536 exactly. None is zero, so only
    // the count can end this table.
    const std::vector<std::uint16_t> full(32760, 0x0001);
    auto window = windowOf(ripaFileBytes({"RIPA DAT", 0, full, {}, 0}));
    EXPECT_TRUE(tableFitsWindow(*window, maxPieceCount));
    EXPECT_FALSE(tableFitsWindow(*window, maxPieceCount + 1));
    EXPECT_FALSE(tableFitsWindow(*window, 65535));

    std::vector<std::uint16_t> ended = full;
    // A zero entry ends the table early, whatever larger count the header claims.
    ended[32759] = 0;  // the last entry in the window
    EXPECT_TRUE(tableFitsWindow(*windowOf(ripaFileBytes({"RIPA DAT", 0, ended, {}, 0})), 65535));
    EXPECT_TRUE(tableFitsWindow(*windowOf(ripaFileBytes({"RIPA DAT", 0, {1, 2, 0}, {}, 0})), 65535));
}

TEST(CutFormat, EncodesHeaderAndTableAsTheFixtureWriterLaysThemOut)
{
    // The filler exposes any byte the encoders leave unwritten.
    Bytes written(cutTableEnd(3), 0xEE);
    encodeCutHeader(3, written.data());
    // Three pieces need four entries; 0x0100 would show swapped bytes.
    const int blocks[] = {2, 0x0100, 0x0101, 0xFFFF};
    for (int i = 0; i < 4; ++i)
        encodeTableEntry(i, blocks[i], written.data());

    EXPECT_EQ(written, ripaFileBytes({"RIPA DAT", 3, {2, 0x0100, 0x0101, 0xFFFF}, {}, 0}));
    const auto window = windowOf(written);
    EXPECT_EQ(decodePieceCount(*window), 3);
    EXPECT_EQ(decodePiece(*window, 2).endBlock, 0xFFFF);

    // A header kept from another file keeps all but its count.
    encodePieceCount(0x1234, written.data());
    EXPECT_EQ(decodePieceCount(*windowOf(written)), 0x1234);
    EXPECT_TRUE(checkCutHeader(*windowOf(written)));
}

TEST(CutFormat, TheFirstPieceCanStartOnTheBlockAfterTheTable)
{
    // The table ends at 16 + 2 * (count + 1), rounded up to a block: 7 pieces end at 32, still
    // block 1, but 8 end at 34 and need block 2.
    const struct {
        int count;
        std::size_t tableEnd;
        int firstBlock;
    } cases[] = {{0, 18, 1}, {3, 24, 1}, {7, 32, 1}, {8, 34, 2}, {maxPieceCount, 65536, 2048}};
    for (const auto& c : cases) {
        EXPECT_EQ(cutTableEnd(c.count), c.tableEnd) << c.count;
        EXPECT_EQ(firstBlockAfterTable(c.count), c.firstBlock) << c.count;
    }
    EXPECT_EQ(blocksOf(0), 0);
    EXPECT_EQ(blocksOf(1), 1);
    EXPECT_EQ(blocksOf(32), 1);
    EXPECT_EQ(blocksOf(33), 2);
}

// A RIPA cut file's header and block table: decoded from the header
// window, and encoded as they are written. Knows nothing of files.
#pragma once

#include "../common/header_window.hpp"

#include <cstdint>

constexpr int blockSize = 32;
constexpr std::size_t cutHeaderSize = 16;

// The largest block number a table entry holds.
constexpr int maxBlock = 0xFFFF;

// Pieces whose two table entries both lie inside the window.
constexpr int maxPieceCount = (static_cast<int>(headerWindowSize) - 18) / 2;

struct DecodedPiece {
    int startBlock;
    int endBlock;  // 0 ends the table
    std::int32_t startByte;
    std::int32_t endByte;
    std::int32_t length;  // negative when the end lies before the start
};

// True for the eight bytes "RIPA DAT".
bool checkCutHeader(const HeaderWindowBytes& window);

int decodePieceCount(const HeaderWindowBytes& window);

// True when the table ends inside the window: a zero end entry stops it,
// or every piece the count asks for has both its entries there.
bool tableFitsWindow(const HeaderWindowBytes& window, int count);

// Piece index must lie in [0, maxPieceCount).
DecodedPiece decodePiece(const HeaderWindowBytes& window, int index);

inline bool endsTable(const DecodedPiece& piece)
{
    return piece.endBlock == 0;
}

// The bytes a header and the table of count pieces take, count + 1
// entries, and the first block after them, where the first piece can
// start.
constexpr std::size_t cutTableEnd(int count)
{
    return cutHeaderSize + 2 * (static_cast<std::size_t>(count) + 1);
}

constexpr int firstBlockAfterTable(int count)
{
    return static_cast<int>((cutTableEnd(count) + blockSize - 1) / blockSize);
}

// Blocks that length bytes take, the last one padded.
constexpr std::int64_t blocksOf(std::int64_t length)
{
    return (length + blockSize - 1) / blockSize;
}

// Writes the 16-byte header: the magic, zero bytes, the count at offset 10.
void encodeCutHeader(int count, unsigned char* header);

// Writes the count into a header, leaving its other bytes.
void encodePieceCount(int count, unsigned char* header);

// Writes entry index of the block table into the file's first bytes.
void encodeTableEntry(int index, int block, unsigned char* file);

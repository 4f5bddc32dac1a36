// RIPA cut-file decoding and encoding: magic, piece count and block table.
#include "cut_format.hpp"

#include "../common/fields.hpp"

#include <cstring>

namespace {

constexpr std::size_t countOffset = 10;
constexpr std::size_t tableOffset = 16;

// Entries are two bytes each, so entry 3 lies at offset 22. Nothing checks index here: callers
// keep it at most maxPieceCount.
int tableEntry(const HeaderWindowBytes& window, int index)
{
    return readU16Le(window.data() + tableOffset + 2 * static_cast<std::size_t>(index));
}

}  // namespace

bool checkCutHeader(const HeaderWindowBytes& window)
{
    return std::memcmp(window.data(), "RIPA DAT", 8) == 0;
}

int decodePieceCount(const HeaderWindowBytes& window)
{
    return readU16Le(window.data() + countOffset);
}

bool tableFitsWindow(const HeaderWindowBytes& window, int count)
{
    if (count <= maxPieceCount)
        return true;
    // A larger count still passes when an end entry is zero, since cutArchive stops there before
    // reading past the window. The scan starts at entry 1 because entry 0 is only a start.
    for (int piece = 0; piece < maxPieceCount; ++piece) {
        if (tableEntry(window, piece + 1) == 0)
            return true;
    }
    return false;
}

DecodedPiece decodePiece(const HeaderWindowBytes& window, int index)
{
    DecodedPiece piece{};
    piece.startBlock = tableEntry(window, index);
    // Neighbouring pieces share an entry: 2 followed by 5 gives bytes 64 to 160, length 96.
    piece.endBlock = tableEntry(window, index + 1);
    piece.startByte = piece.startBlock * blockSize;
    piece.endByte = piece.endBlock * blockSize;
    piece.length = piece.endByte - piece.startByte;
    return piece;
}

void encodeCutHeader(int count, unsigned char* header)
{
    // Clearing comes first, or it would wipe the magic and count.
    std::memset(header, 0, cutHeaderSize);
    std::memcpy(header, "RIPA DAT", 8);
    encodePieceCount(count, header);
}

void encodePieceCount(int count, unsigned char* header)
{
    writeU16Le(header + countOffset, static_cast<unsigned>(count));
}

void encodeTableEntry(int index, int block, unsigned char* file)
{
    writeU16Le(file + tableOffset + 2 * static_cast<std::size_t>(index), static_cast<unsigned>(block));
}

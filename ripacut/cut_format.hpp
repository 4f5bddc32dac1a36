// Decoding of a RIPA cut file's header and block table from the header
// window. Knows nothing of files.
#pragma once

#include "../common/header_window.hpp"

#include <cstdint>

constexpr int blockSize = 32;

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

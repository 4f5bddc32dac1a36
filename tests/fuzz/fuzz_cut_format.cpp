// Fuzzes the RIPA block-table decoding as the driver walks it, straight
// from the window.
#include "../../ripacut/cut_format.hpp"
#include "sandbox.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    keepFailureReports();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // On the heap at its exact size, so a read past the window is caught.
    const HeaderWindow window = allocateHeaderWindow();
    std::memcpy(window.bytes->data(), data, std::min(size, headerWindowSize));
    const HeaderWindowBytes& bytes = *window.bytes;
    if (!checkCutHeader(bytes))
        return 0;

    const int count = decodePieceCount(bytes);
    if (!tableFitsWindow(bytes, count)) {
        sandboxCheck(count > maxPieceCount, "a table inside the window was refused");
        return 0;
    }
    for (int i = 0; i < count; ++i) {
        const DecodedPiece piece = decodePiece(bytes, i);
        if (endsTable(piece))
            break;
        sandboxCheck(piece.startByte >= 0 && piece.startByte <= 65535 * blockSize && piece.endByte > 0
                         && piece.endByte <= 65535 * blockSize,
                     "a piece outside the blocks a table can name");
    }
    return 0;
}

// The fixed window holding the first bytes of a container, from which every
// header field and table entry is decoded.
#pragma once

#include <array>
#include <cstddef>
#include <cstdio>
#include <memory>

constexpr std::size_t headerWindowSize = 65536;

using HeaderWindowBytes = std::array<unsigned char, headerWindowSize>;

struct HeaderWindow {
    std::unique_ptr<HeaderWindowBytes> bytes;
    std::size_t filled = 0;  // how many bytes the input had for it

    bool allocated() const { return bytes != nullptr; }
};

// Zero-filled; empty when memory is short, which the caller reports.
HeaderWindow allocateHeaderWindow();

// Reads up to the window's size from the stream's current position, and
// notes how many bytes came. A shorter file leaves the rest of the window
// zero. False on a read error,
// which would leave the header half-read.
bool fillHeaderWindow(HeaderWindow& window, std::FILE* input);

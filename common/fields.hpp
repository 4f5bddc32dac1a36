// Little-endian field readers and writers for headers held in a byte window.
#pragma once

#include <cstdint>

// Fields are read byte by byte from unsigned bytes, so alignment never
// matters and no byte is ever sign-extended into the result.
constexpr int readU16Le(const unsigned char* bytes)
{
    return static_cast<int>(bytes[0]) | (static_cast<int>(bytes[1]) << 8);
}

// The 32-bit pattern is returned as a signed value: counts and offsets
// from 0x80000000 up are negative, and callers compare them signed.
constexpr std::int32_t readU32Le(const unsigned char* bytes)
{
    const std::uint32_t pattern = static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8)
                                  | (static_cast<std::uint32_t>(bytes[2]) << 16)
                                  | (static_cast<std::uint32_t>(bytes[3]) << 24);
    return static_cast<std::int32_t>(pattern);
}

// The writers store the low bytes of value, byte by byte, as the readers
// read them.
constexpr void writeU16Le(unsigned char* bytes, unsigned value)
{
    bytes[0] = static_cast<unsigned char>(value & 0xFF);
    bytes[1] = static_cast<unsigned char>((value >> 8) & 0xFF);
}

constexpr void writeU32Le(unsigned char* bytes, std::uint32_t value)
{
    writeU16Le(bytes, value & 0xFFFF);
    writeU16Le(bytes + 2, value >> 16);
}

// Decoding of a VOXA index file's header and member records from the
// header window. Knows nothing of files.
#pragma once

#include "../common/header_window.hpp"
#include "../common/output_folder.hpp"

#include <cstdint>
#include <string_view>

// Whole records that fit the window after the 16-byte header.
constexpr std::int32_t maxMemberCount = (static_cast<std::int32_t>(headerWindowSize) - 16) / 32;

struct IndexHeader {
    std::string_view dataType;  // from offset 0 up to the first zero byte
    std::int32_t count;         // signed: a count with its top bit set is negative
};

struct DecodedMember {
    PathBuffer name;
    std::int32_t offset;
    std::int32_t size;
    int second;
    int minute;
    int hour;
    int day;
    int month;
    int year;
};

// True for the magic "VOXA" with a count whose records fit the window.
// Negative counts pass: such an archive simply has no members.
bool checkIndexHeader(const HeaderWindowBytes& window);

IndexHeader decodeIndexHeader(const HeaderWindowBytes& window);

// True when the bytes of record index that are read (its name and
// extension, time, date, offset and size) lie within the first filled
// bytes of the index file; the rest of a record is never read.
bool recordIsWhole(std::size_t filled, std::int32_t index);

// Record index must lie in [0, maxMemberCount).
DecodedMember decodeMemberRecord(const HeaderWindowBytes& window, std::int32_t index);

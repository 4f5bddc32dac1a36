// A VOXA index file's header and member records: decoded from the header
// window, and encoded as they are written. Knows nothing of files.
#pragma once

#include "../common/header_window.hpp"
#include "../common/output_folder.hpp"

#include <cstdint>
#include <string_view>

constexpr std::size_t indexHeaderSize = 16;
constexpr std::size_t memberRecordSize = 32;

// Whole records that fit the window after the 16-byte header.
constexpr std::int32_t maxMemberCount =
    static_cast<std::int32_t>((headerWindowSize - indexHeaderSize) / memberRecordSize);

// The size field's limit, and the data type text's room before its zero
// byte at offset 8 at the latest.
constexpr std::int32_t maxMemberSize = 0xFFFF;
constexpr std::size_t maxDataTypeLength = 8;

// The bytes of a whole index of count members.
constexpr std::size_t indexFileSize(std::int32_t count)
{
    return indexHeaderSize + memberRecordSize * static_cast<std::size_t>(count);
}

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

// Writes the 16-byte header: the data type text (at most
// maxDataTypeLength bytes, none of them zero) and zero bytes up to the
// count at offset 9, then zero bytes to offset 16.
void encodeIndexHeader(std::string_view dataType, std::int32_t count, unsigned char* header);

// Whether a name can be stored in a record's two name fields, so that it
// decodes as the same name: the part before its last dot (all of it when
// there is none) fills the 8-byte name field, the rest, dot included, the
// 4-byte extension field, and a space would end either part.
enum class NameFit {
    fits,
    empty,
    holdsSpace,
    tooLong,
};

NameFit memberNameFit(std::string_view name);

// Writes member as a 32-byte record: its name split as memberNameFit
// says (the name must fit), the fields padded with spaces; the MS-DOS
// time and date of its fields (seconds rounded down to even); offset and
// size; zero in the bytes nothing reads.
void encodeMemberRecord(const DecodedMember& member, unsigned char* record);

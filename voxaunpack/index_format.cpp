// VOXA index decoding: header, member names, MS-DOS dates and times.
#include "index_format.hpp"

#include "../common/fields.hpp"

#include <cstring>

namespace {

constexpr std::size_t countOffset = 9;
constexpr std::size_t firstRecordOffset = 16;
constexpr std::size_t recordSize = 32;
// The bytes after the size, 26 to 31, are never read.
constexpr std::size_t recordBytesRead = 26;

// Copies bytes up to the first space, which pads a name field.
std::size_t copyNamePart(const unsigned char* field, std::size_t width, char* out)
{
    std::size_t copied = 0;
    while (copied < width && field[copied] != ' ') {
        out[copied] = static_cast<char>(field[copied]);
        ++copied;
    }
    return copied;
}

}  // namespace

bool checkIndexHeader(const HeaderWindowBytes& window)
{
    return std::memcmp(window.data(), "VOXA", 4) == 0 && readU32Le(window.data() + countOffset) <= maxMemberCount;
}

IndexHeader decodeIndexHeader(const HeaderWindowBytes& window)
{
    // A text without a zero byte ends with the window.
    const char* text = reinterpret_cast<const char*>(window.data());
    const void* zero = std::memchr(text, '\0', window.size());
    const std::size_t length = zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - text) : window.size();
    return IndexHeader{std::string_view(text, length), readU32Le(window.data() + countOffset)};
}

bool recordIsWhole(std::size_t filled, std::int32_t index)
{
    return index >= 0 && firstRecordOffset + recordSize * static_cast<std::size_t>(index) + recordBytesRead <= filled;
}

DecodedMember decodeMemberRecord(const HeaderWindowBytes& window, std::int32_t index)
{
    const unsigned char* record = window.data() + firstRecordOffset + recordSize * static_cast<std::size_t>(index);
    DecodedMember member{};
    std::size_t length = copyNamePart(record, 8, member.name.data());
    length += copyNamePart(record + 8, 4, member.name.data() + length);
    member.name[length] = '\0';

    const int time = readU16Le(record + 16);
    const int date = readU16Le(record + 18);
    member.second = 2 * (time & 0x1F);
    member.minute = (time & 0x07E0) >> 5;
    member.hour = time >> 11;
    member.day = date & 0x1F;
    member.month = (date & 0x01E0) >> 5;
    member.year = 1980 + (date >> 9);
    member.offset = readU32Le(record + 20);
    member.size = readU16Le(record + 24);
    return member;
}

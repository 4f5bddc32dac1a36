// VOXA index decoding and encoding: header, member names, MS-DOS dates and
// times.
#include "index_format.hpp"

#include "../common/fields.hpp"

#include <cstring>

namespace {

// The count follows directly after the longest data type text, 8 bytes, and its zero byte, so it
// sits at an odd offset.
constexpr std::size_t countOffset = 9;
constexpr std::size_t nameFieldSize = 8;
// Holds the dot as well, which leaves three bytes for the extension's letters.
constexpr std::size_t extensionFieldSize = 4;
// The bytes after the size, 26 to 31, are never read.
constexpr std::size_t recordBytesRead = 26;

// Copies bytes up to the first space, which pads a name field.
std::size_t copyNamePart(const unsigned char* field, std::size_t width, char* out)
{
    // A field filled to its width holds no space, so the width ends the loop too. No zero byte is
    // written; the caller adds it after joining both parts.
    std::size_t copied = 0;
    while (copied < width && field[copied] != ' ') {
        out[copied] = static_cast<char>(field[copied]);
        ++copied;
    }
    return copied;
}

// Where a name's extension field starts: at its last dot, else past its
// end.
std::size_t extensionStart(std::string_view name)
{
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? name.size() : dot;
}

void copyPaddedPart(std::string_view part, std::size_t width, unsigned char* field)
{
    // The part must not be longer than width, as the copy does not check it.
    std::memset(field, ' ', width);
    std::memcpy(field, part.data(), part.size());
}

}  // namespace

bool checkIndexHeader(const HeaderWindowBytes& window)
{
    // The magic is also the start of the data type text, which begins at offset 0.
    return std::memcmp(window.data(), "VOXA", 4) == 0 && readU32Le(window.data() + countOffset) <= maxMemberCount;
}

IndexHeader decodeIndexHeader(const HeaderWindowBytes& window)
{
    // A text without a zero byte ends with the window.
    const char* text = reinterpret_cast<const char*>(window.data());
    // The returned text points into the window, so the window must outlive the header.
    const void* zero = std::memchr(text, '\0', window.size());
    const std::size_t length = zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - text) : window.size();
    return IndexHeader{std::string_view(text, length), readU32Le(window.data() + countOffset)};
}

bool recordIsWhole(std::size_t filled, std::int32_t index)
{
    // The sign is tested first because indexFileSize converts to an unsigned type. Record 0 needs
    // 16 + 26 = 42 bytes, record 1 needs 74.
    return index >= 0 && indexFileSize(index) + recordBytesRead <= filled;
}

DecodedMember decodeMemberRecord(const HeaderWindowBytes& window, std::int32_t index)
{
    const unsigned char* record = window.data() + indexFileSize(index);
    DecodedMember member{};
    // The dot comes from the extension field: "README  " and ".TXT" join to "README.TXT", at most
    // 12 bytes before the zero.
    std::size_t length = copyNamePart(record, nameFieldSize, member.name.data());
    length += copyNamePart(record + nameFieldSize, extensionFieldSize, member.name.data() + length);
    member.name[length] = '\0';

    const int time = readU16Le(record + 16);
    const int date = readU16Le(record + 18);
    // A time of 0x6C5D gives 13:34:58. Nothing is range-checked here: five bits of seconds reach
    // 62, and memberClockSeconds carries such excess.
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

void encodeIndexHeader(std::string_view dataType, std::int32_t count, unsigned char* header)
{
    // Clearing first supplies the text's zero byte and the unused bytes.
    std::memset(header, 0, indexHeaderSize);
    std::memcpy(header, dataType.data(), dataType.size());
    writeU32Le(header + countOffset, static_cast<std::uint32_t>(count));
}

NameFit memberNameFit(std::string_view name)
{
    if (name.empty())
        return NameFit::empty;
    // Decoding stops a part at its first space, so "A B" would come back as "A".
    if (name.find(' ') != std::string_view::npos)
        return NameFit::holdsSpace;
    const std::size_t dot = extensionStart(name);
    // "ABCDEFGH.TXT" just fits, with 8 and 4 bytes; "A.HTML" fails with a 5-byte extension.
    if (dot > nameFieldSize || name.size() - dot > extensionFieldSize)
        return NameFit::tooLong;
    return NameFit::fits;
}

void encodeMemberRecord(const DecodedMember& member, unsigned char* record)
{
    const std::string_view name = member.name.data();
    const std::size_t dot = extensionStart(name);
    std::memset(record, 0, memberRecordSize);
    copyPaddedPart(name.substr(0, dot), nameFieldSize, record);
    copyPaddedPart(name.substr(dot), extensionFieldSize, record + nameFieldSize);
    // The fields are not masked, so a minute of 64 would spill into the hour bits.
    const unsigned time = (static_cast<unsigned>(member.hour) << 11) | (static_cast<unsigned>(member.minute) << 5)
                          | (static_cast<unsigned>(member.second) / 2);
    // The year must be 1980 to 2107 to fit its seven bits.
    const unsigned date = (static_cast<unsigned>(member.year - 1980) << 9) | (static_cast<unsigned>(member.month) << 5)
                          | static_cast<unsigned>(member.day);
    writeU16Le(record + 16, time);
    writeU16Le(record + 18, date);
    writeU32Le(record + 20, static_cast<std::uint32_t>(member.offset));
    writeU16Le(record + 24, static_cast<unsigned>(member.size));
}

// Member names that could reach outside the output folder.
#include "member_name.hpp"

#include "../common/platform.hpp"

#include <cstring>

namespace {

bool isShiftJisLeadByte(unsigned char byte)
{
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

bool isShiftJisTrailByte(unsigned char byte)
{
    return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFC);
}

bool isSeparator(unsigned char byte)
{
    return byte == '/' || byte == '\\' || byte == ':';
}

}  // namespace

bool isSafeMemberName(const char* name)
{
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
        return false;
    const auto* bytes = reinterpret_cast<const unsigned char*>(name);
    for (std::size_t i = 0; bytes[i] != '\0'; ++i) {
        // A lead byte with a valid trail forms one character, so a trail
        // byte of 0x5C is not a backslash. A lead byte without one is
        // taken alone and the next byte is checked on its own.
        if (isShiftJisLeadByte(bytes[i]) && isShiftJisTrailByte(bytes[i + 1])) {
            ++i;
            continue;
        }
        if (isSeparator(bytes[i]))
            return false;
    }
    // The name as the disk will carry it, in the user's character set or
    // decoded on Windows, must pass as well.
    return !isRefusedOnThisSystem(name);
}

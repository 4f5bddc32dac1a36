// Member names that could reach outside the output folder, and their files
// named in lower case.
#include "member_name.hpp"

#include "../common/platform.hpp"
#include "../common/shift_jis.hpp"

#include <cstring>

namespace {

bool isSeparator(unsigned char byte)
{
    return byte == '/' || byte == '\\' || byte == ':';
}

}  // namespace

bool isSafeMemberName(const char* name)
{
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) {
        noteFailure(Refusal::leavesFolder);
        return false;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(name);
    for (std::size_t i = 0; bytes[i] != '\0'; ++i) {
        // A lead byte with a valid trail forms one character, so a trail
        // byte of 0x5C is not a backslash. A lead byte without one is
        // taken alone and the next byte is checked on its own.
        if (isShiftJisLeadByte(bytes[i]) && isShiftJisTrailByte(bytes[i + 1])) {
            ++i;
            continue;
        }
        if (isSeparator(bytes[i])) {
            noteFailure(Refusal::leavesFolder);
            return false;
        }
    }
    // The name as the disk will carry it, in the user's character set or
    // decoded on Windows, must pass as well.
    return !isRefusedOnThisSystem(name);
}

void lowerCaseLetters(char* name)
{
    auto* bytes = reinterpret_cast<unsigned char*>(name);
    for (std::size_t i = 0; bytes[i] != '\0'; ++i) {
        if (isShiftJisLeadByte(bytes[i]) && isShiftJisTrailByte(bytes[i + 1]))
            ++i;
        else if (bytes[i] >= 'A' && bytes[i] <= 'Z')
            bytes[i] = static_cast<unsigned char>(bytes[i] - 'A' + 'a');
    }
}

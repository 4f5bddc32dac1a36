// Fuzzes the VOXA index decoding as the driver walks it: header, every
// record the count admits, names and dates, straight from the window.
#include "../../voxaunpack/index_format.hpp"
#include "../../voxaunpack/member_name.hpp"
#include "../../voxaunpack/member_time.hpp"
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
    if (!checkIndexHeader(bytes))
        return 0;

    const IndexHeader header = decodeIndexHeader(bytes);
    sandboxCheck(header.count <= maxMemberCount, "a count past the window was accepted");
    for (std::int32_t i = 0; i < header.count; ++i) {
        const DecodedMember member = decodeMemberRecord(bytes, i);
        const char* name = member.name.data();
        sandboxCheck(std::strlen(name) <= 12, "a member name longer than its two fields");
        if (isSafeMemberName(name)) {
            sandboxCheck(std::strchr(name, '/') == nullptr && std::strchr(name, ':') == nullptr,
                         "a name with a separator passed");
            sandboxCheck(std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0, "a parent reference passed");
        }
        sandboxCheck(member.second <= 62 && member.minute <= 63 && member.hour <= 31 && member.day <= 31
                         && member.month <= 15 && member.year >= 1980 && member.year <= 2107,
                     "a date field outside its bits");
        (void)memberTimeValue(member);
    }
    return 0;
}

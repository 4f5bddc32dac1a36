// The header and listing lines of an index.
#include "index_listing.hpp"

#include "../common/console.hpp"

void printIndexHeader(const IndexHeader& header)
{
    printOut("DATA TYPE:%.*s  FILES:%d\n", static_cast<int>(header.dataType.size()), header.dataType.data(),
             static_cast<int>(header.count));
}

void printMemberListing(const DecodedMember& member)
{
    // One print for the whole line: the name padded on its stored bytes, so
    // that a double-byte character takes the two columns it shows in.
    printOut("%-12s %8x %04d/%02d/%02d %02d:%02d:%02d %08x", member.name.data(), static_cast<unsigned>(member.size),
             member.year, member.month, member.day, member.hour, member.minute, member.second,
             static_cast<unsigned>(member.offset));
}

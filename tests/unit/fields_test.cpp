// Little-endian field readers.
#include "common/fields.hpp"

#include <gtest/gtest.h>

TEST(Fields, ReadUnsignedBytesWithoutSignExtension)
{
    // The reads start at odd offsets too, and the 0xFF bytes would spread into higher bits if
    // taken as signed. From offset 1, the bytes 34 12 FF FF give 0xFFFF1234, a negative result.
    const unsigned char bytes[] = {0x00, 0x34, 0x12, 0xFF, 0xFF, 0xFF, 0x7F, 0x80};
    EXPECT_EQ(readU16Le(bytes + 1), 0x1234);
    EXPECT_EQ(readU16Le(bytes + 3), 0xFFFF);
    EXPECT_EQ(readU32Le(bytes + 1), static_cast<std::int32_t>(0xFFFF1234u));
    EXPECT_EQ(readU32Le(bytes + 3), 0x7FFFFFFF);
    EXPECT_EQ(readU32Le(bytes + 4), static_cast<std::int32_t>(0x807FFFFFu));
    const unsigned char minusOne[] = {0xFF, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(readU32Le(minusOne), -1);
}

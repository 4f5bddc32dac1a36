// The rule that keeps member files inside the output folder.
#include "voxaunpack/member_name.hpp"

#include <gtest/gtest.h>

TEST(MemberName, RefusesParentReferencesSeparatorsAndDrives)
{
    // A lead byte hides only a valid trail byte. '/' and ':' lie below 0x40, so they still count
    // after 0x81 or 0xFC; after 0x95 the first backslash is a trail byte, the second a separator.
    for (const char* name : {".", "..", "../X", "a/b", "/abs", "..\\X", "a\\b", "C:X", "C:", "x:", "\x81/X", "\xFC:",
                             "A\x95"
                             "\\\\"}) {
        EXPECT_FALSE(isSafeMemberName(name)) << name;
    }
}

TEST(MemberName, AcceptsPlainNamesAndShiftJisTrailBytes)
{
    for (const char* name : {"TITLE.BMP", ".DAT", "...", ".A", "A..B", "\x95\x5C.TXT", "\x83\x5C\x83\x5C", "\x95\x5C",
                             "\xFA\x5C.TXT", "\x81\x7C", "\x81\\", "", "A B"}) {
        EXPECT_TRUE(isSafeMemberName(name)) << name;
    }
}

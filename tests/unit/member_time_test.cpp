// Stored member dates as calendar times and time values.
#include "voxaunpack/member_time.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

DecodedMember memberAt(int year, int month, int day, int hour, int minute, int second)
{
    DecodedMember member{};
    member.year = year;
    member.month = month;
    member.day = day;
    member.hour = hour;
    member.minute = minute;
    member.second = second;
    return member;
}

class MemberTime : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("TZ", "UTC0", 1);
        tzset();
    }
};

}  // namespace

TEST_F(MemberTime, FillsTheCalendarUnnormalisedAndLetsTheZoneDecideDaylightSaving)
{
    const std::tm calendar = memberCalendarTime(memberAt(1980, 0, 0, 31, 63, 62));
    EXPECT_EQ(calendar.tm_year, 80);
    EXPECT_EQ(calendar.tm_mon, -1);
    EXPECT_EQ(calendar.tm_mday, 0);
    EXPECT_EQ(calendar.tm_hour, 31);
    EXPECT_EQ(calendar.tm_min, 63);
    EXPECT_EQ(calendar.tm_sec, 62);
    EXPECT_EQ(calendar.tm_isdst, -1);
}

TEST_F(MemberTime, NormalisesOutOfRangeFieldsAndReachesPast2038)
{
    EXPECT_EQ(memberTimeValue(memberAt(1980, 0, 0, 0, 0, 0)), 312768000);  // 1979-11-30
    EXPECT_EQ(memberTimeValue(memberAt(1980, 0, 0, 31, 63, 62)), 312768000 + 86400 + 8 * 3600 + 4 * 60 + 2);
    EXPECT_EQ(memberTimeValue(memberAt(2004, 11, 28, 13, 18, 22)), 1101647902);
    EXPECT_EQ(memberTimeValue(memberAt(2107, 12, 31, 23, 59, 58)), 4354819198LL);
}

// Stored member dates as local clock readings and time values.
#include "voxaunpack/member_time.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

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

void useZone(const char* zone)
{
    setenv("TZ", zone, 1);
    tzset();
}

// Central European and eastern Australian time and the others, written out
// so that no time-zone database is needed.
constexpr const char berlin[] = "CET-1CEST,M3.5.0,M10.5.0/3";
constexpr const char sydney[] = "AEST-10AEDT,M10.1.0,M4.1.0/3";
// Zones more than 12 hours from UTC on one side of their change: Auckland,
// and Samoa in 2010-2011.
constexpr const char auckland[] = "NZST-12NZDT,M9.5.0,M4.1.0/3";
constexpr const char samoa[] = "WST11WSDT,M9.5.0/0,M4.1.6/4";

}  // namespace

TEST(MemberTime, CarriesOutOfRangeFieldsAndReachesPast2038)
{
    useZone("UTC0");
    EXPECT_EQ(memberTimeValue(memberAt(1980, 0, 0, 0, 0, 0)), 312768000);  // 1979-11-30
    EXPECT_EQ(memberTimeValue(memberAt(1980, 0, 0, 31, 63, 62)), 312768000 + 86400 + 8 * 3600 + 4 * 60 + 2);
    EXPECT_EQ(memberTimeValue(memberAt(2004, 11, 28, 13, 18, 22)), 1101647902);
    EXPECT_EQ(memberTimeValue(memberAt(2000, 15, 31, 0, 0, 0)), memberTimeValue(memberAt(2001, 3, 31, 0, 0, 0)));
    EXPECT_EQ(memberTimeValue(memberAt(2001, 2, 30, 0, 0, 0)), memberTimeValue(memberAt(2001, 3, 2, 0, 0, 0)));
    EXPECT_EQ(memberTimeValue(memberAt(2107, 12, 31, 23, 59, 58)), 4354819198LL);
}

TEST(MemberTime, ReadsDoubledHoursAsTheirFirstAndSkippedHoursWithTheEarlierOffset)
{
    struct Case {
        const char* zone;
        const char* title;
        DecodedMember member;
        TimeValue utc;
    };
    const Case cases[] = {
        // 2004-10-31 01:00 UTC: CEST ends, 02:00-03:00 occurs twice.
        {berlin, "doubled hour", memberAt(2004, 10, 31, 2, 30, 0), 1099182600},  // 00:30 UTC, +02:00
        {berlin, "after the doubled hour", memberAt(2004, 10, 31, 3, 0, 0), 1099188000},
        // 2004-03-28 01:00 UTC: CEST begins, 02:00-03:00 is skipped.
        {berlin, "skipped hour", memberAt(2004, 3, 28, 2, 30, 0), 1080437400},  // 01:30 UTC = 03:30 CEST
        {berlin, "summer", memberAt(2004, 7, 1, 12, 0, 0), 1088676000},
        {berlin, "winter", memberAt(2004, 1, 15, 12, 0, 0), 1074164400},
        // 2004-04-04 03:00 AEDT: back to AEST, 02:00-03:00 occurs twice.
        {sydney, "doubled hour", memberAt(2004, 4, 4, 2, 30, 0), 1081006200},  // 15:30 UTC, +11:00
        // 2004-10-03 02:00 AEST: AEDT begins, 02:00-03:00 is skipped.
        {sydney, "skipped hour", memberAt(2004, 10, 3, 2, 30, 0), 1096734600},  // 16:30 UTC = 03:30 AEDT
        // 2004-04-03 14:00 UTC: back to NZST, 02:00-03:00 occurs twice.
        {auckland, "doubled hour", memberAt(2004, 4, 4, 2, 30, 0), 1080999000},  // 13:30 UTC, +13:00
        // 2004-09-25 14:00 UTC: NZDT begins, 02:00-03:00 is skipped.
        {auckland, "skipped hour", memberAt(2004, 9, 26, 2, 30, 0), 1096122600},  // 14:30 UTC = 03:30 NZDT
        // 2010-09-26 11:00 UTC: WSDT begins, 00:00-01:00 is skipped.
        {samoa, "skipped hour", memberAt(2010, 9, 26, 0, 30, 0), 1285500600},  // 11:30 UTC = 01:30 WSDT
        // 2011-04-02 14:00 UTC: back to WST, 03:00-04:00 occurs twice.
        {samoa, "doubled hour", memberAt(2011, 4, 2, 3, 30, 0), 1301751000},  // 13:30 UTC, -10:00
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + ": " + c.title);
        useZone(c.zone);
        EXPECT_EQ(memberTimeValue(c.member), c.utc);
    }
}

TEST(MemberTime, FileTimesBecomeTheLocalClockInTwoSecondStepsWithinTheYearsARecordHolds)
{
    struct Case {
        const char* zone;
        const char* title;
        TimeValue utc;
        bool stored;
        DecodedMember member;  // the fields stored
        TimeValue readBack;    // what unpacking gives the file
    };
    const Case cases[] = {
        {"UTC0", "first second", 315532800, true, memberAt(1980, 1, 1, 0, 0, 0), 315532800},
        {"UTC0", "before 1980", 315532799, false, {}, 0},
        {"UTC0", "last second, odd", 4354819199LL, true, memberAt(2107, 12, 31, 23, 59, 58), 4354819198LL},
        {"UTC0", "after 2107", 4354819200LL, false, {}, 0},
        {"UTC0", "odd second", 1101647903, true, memberAt(2004, 11, 28, 13, 18, 22), 1101647902},
        {berlin, "1980 begins an hour before UTC's", 315529200, true, memberAt(1980, 1, 1, 0, 0, 0), 315529200},
        {berlin, "still 1979 there", 315529199, false, {}, 0},
        {berlin, "2107 ends an hour before UTC's", 4354815600LL, false, {}, 0},
        {berlin, "daylight time, first of the doubled hour", 1099182600, true, memberAt(2004, 10, 31, 2, 30, 0),
         1099182600},
        // The record cannot tell the second 02:30 from the first.
        {berlin, "standard time, second of the doubled hour", 1099186200, true, memberAt(2004, 10, 31, 2, 30, 0),
         1099182600},
        {berlin, "the minute before the skipped hour", 1080435540, true, memberAt(2004, 3, 28, 1, 59, 0), 1080435540},
        {berlin, "the minute after it", 1080435600, true, memberAt(2004, 3, 28, 3, 0, 0), 1080435600},
        {sydney, "summer", 1072915200, true, memberAt(2004, 1, 1, 11, 0, 0), 1072915200},
        {samoa, "west of UTC, the day before", 1285500600, true, memberAt(2010, 9, 26, 1, 30, 0), 1285500600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + ": " + c.title);
        useZone(c.zone);
        DecodedMember member{};
        ASSERT_EQ(setMemberTime(c.utc, member), c.stored);
        if (!c.stored)
            continue;
        EXPECT_EQ(std::vector<int>({member.year, member.month, member.day, member.hour, member.minute, member.second}),
                  std::vector<int>(
                      {c.member.year, c.member.month, c.member.day, c.member.hour, c.member.minute, c.member.second}));
        EXPECT_EQ(memberTimeValue(member), c.readBack);
    }
}

// Conversion of stored member dates into file times, and their setting.
#include "member_time.hpp"

std::tm memberCalendarTime(const DecodedMember& member)
{
    std::tm calendar{};
    calendar.tm_sec = member.second;
    calendar.tm_min = member.minute;
    calendar.tm_hour = member.hour;
    calendar.tm_mday = member.day;
    calendar.tm_mon = member.month - 1;
    calendar.tm_year = member.year - 1900;
    // One fixed rule for every member: let the zone decide, so a stored
    // summer noon shows as noon local time.
    calendar.tm_isdst = -1;
    return calendar;
}

TimeValue memberTimeValue(const DecodedMember& member)
{
    std::tm calendar = memberCalendarTime(member);
    return localTimeToValue(calendar);
}

void applyMemberTime(const char* name, TimeValue time)
{
    if (time != -1)
        setFileTimes(name, time);
}

// Conversion of stored member dates into file times and back.
#include "member_time.hpp"

namespace {

constexpr TimeValue secondsPerDay = 86400;

TimeValue floorDivide(TimeValue value, TimeValue divisor)
{
    return value / divisor - (value % divisor < 0 ? 1 : 0);
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar,
// month 1 to 12.
TimeValue daysFromCivil(TimeValue year, TimeValue month, TimeValue day)
{
    year -= month <= 2 ? 1 : 0;
    const TimeValue era = floorDivide(year, 400);
    const TimeValue yearOfEra = year - era * 400;
    const TimeValue dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const TimeValue dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// The date of the proleptic Gregorian calendar that lies days after
// 1970-01-01, month 1 to 12: the inverse of daysFromCivil.
void civilFromDays(TimeValue days, TimeValue& year, TimeValue& month, TimeValue& day)
{
    days += 719468;
    const TimeValue era = floorDivide(days, 146097);
    const TimeValue dayOfEra = days - era * 146097;
    const TimeValue yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const TimeValue dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const TimeValue shiftedMonth = (5 * dayOfYear + 2) / 153;
    day = dayOfYear - (153 * shiftedMonth + 2) / 5 + 1;
    month = shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9;
    year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
}

// The instant at which the local clock shows clockSeconds under offset, if
// the zone really has that offset then.
bool showsWithOffset(TimeValue clockSeconds, std::int64_t offset, TimeValue& instant)
{
    std::int64_t actual = 0;
    instant = clockSeconds - offset;
    return localUtcOffset(instant, actual) && actual == offset;
}

}  // namespace

TimeValue memberClockSeconds(const DecodedMember& member)
{
    const TimeValue monthFromZero = member.month - 1;
    const TimeValue year = member.year + floorDivide(monthFromZero, 12);
    const TimeValue month = monthFromZero - 12 * floorDivide(monthFromZero, 12) + 1;
    const TimeValue days = daysFromCivil(year, month, 1) + member.day - 1;
    return days * secondsPerDay + member.hour * TimeValue{3600} + member.minute * TimeValue{60} + member.second;
}

TimeValue localClockToValue(TimeValue clockSeconds)
{
    // No zone is a day or more away from UTC, so the offsets in force a day
    // either side are the only ones under which this reading can occur.
    std::int64_t before = 0;
    std::int64_t after = 0;
    if (!localUtcOffset(clockSeconds - secondsPerDay, before) || !localUtcOffset(clockSeconds + secondsPerDay, after))
        return -1;
    TimeValue first = 0;
    TimeValue second = 0;
    const bool underBefore = showsWithOffset(clockSeconds, before, first);
    const bool underAfter = showsWithOffset(clockSeconds, after, second);
    if (underBefore && underAfter)
        return first < second ? first : second;
    if (underAfter)
        return second;
    // Shown under the earlier offset, or skipped by the change: either way
    // the earlier offset reads it.
    return clockSeconds - before;
}

TimeValue memberTimeValue(const DecodedMember& member)
{
    return localClockToValue(memberClockSeconds(member));
}

bool setMemberTime(TimeValue value, DecodedMember& member)
{
    std::int64_t offset = 0;
    if (!localUtcOffset(value, offset))
        return false;
    const TimeValue clockSeconds = value + offset;
    const TimeValue days = floorDivide(clockSeconds, secondsPerDay);
    const TimeValue secondOfDay = clockSeconds - days * secondsPerDay;
    TimeValue year = 0;
    TimeValue month = 0;
    TimeValue day = 0;
    civilFromDays(days, year, month, day);
    if (year < firstMemberYear || year > lastMemberYear)
        return false;
    member.year = static_cast<int>(year);
    member.month = static_cast<int>(month);
    member.day = static_cast<int>(day);
    member.hour = static_cast<int>(secondOfDay / 3600);
    member.minute = static_cast<int>(secondOfDay / 60 % 60);
    member.second = static_cast<int>(secondOfDay % 60 / 2 * 2);
    return true;
}

// Conversion of stored member dates into file times.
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

// A member's stored MS-DOS date and time as its file's access and
// modification time, and a file's modification time as the date and time
// a record stores.
#pragma once

#include "../common/platform.hpp"
#include "index_format.hpp"

// The decoded fields as seconds since 1970 on the local clock, with
// out-of-range fields carried into the next unit by plain arithmetic (month
// 0 is December of the year before, day 0 the last day of the month before,
// hour 31 the next day at 7, and so on).
TimeValue memberClockSeconds(const DecodedMember& member);

// A local clock reading as a time value, by one rule that depends only on
// the reading and the zone: a reading that occurs twice (the hour after a
// change back from daylight time) is its first occurrence, and one that a
// change forward skips is read with the offset in force before the change.
// -1 when the zone cannot be read.
TimeValue localClockToValue(TimeValue clockSeconds);

// The stored date and time read as local time; -1 when it cannot be
// converted.
TimeValue memberTimeValue(const DecodedMember& member);

// The years an MS-DOS date holds.
constexpr int firstMemberYear = 1980;
constexpr int lastMemberYear = 2107;

// The other way: a time value as the local clock shows it then, in the
// fields of a member, its seconds rounded down to the record's two-second
// steps. False, member unchanged, when the local year lies outside
// firstMemberYear to lastMemberYear or the zone cannot be read.
bool setMemberTime(TimeValue value, DecodedMember& member);

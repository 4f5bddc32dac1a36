// A member's stored MS-DOS date and time as its file's access and
// modification time.
#pragma once

#include "../common/platform.hpp"
#include "index_format.hpp"

#include <ctime>

// The decoded fields as a calendar time, unnormalised; whether daylight
// saving applies is left to the zone's rules for that date.
std::tm memberCalendarTime(const DecodedMember& member);

// The stored date and time read as local time; -1 when it cannot be
// converted.
TimeValue memberTimeValue(const DecodedMember& member);

// Gives the closed file both times; a value of -1 leaves them as they are.
void applyMemberTime(const char* name, TimeValue time);

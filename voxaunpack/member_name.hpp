// The rule that keeps member files inside the output folder.
#pragma once

// False for "." and "..", and for names holding '/', ':' or a '\' that is
// not the trail byte of a Shift_JIS double-byte character: the same on
// every platform, so one archive gives one result everywhere. False as
// well when the name the file gets on this system's disk (converted or
// decoded) would not be a plain file in the folder, a device name included.
bool isSafeMemberName(const char* name);

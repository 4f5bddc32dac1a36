// The rule that keeps member files inside the output folder, and the
// lower-case names of -L.
#pragma once

// False for "." and "..", and for names holding '/', ':' or a '\' that is
// not the trail byte of a Shift_JIS double-byte character: the same on
// every platform, so one archive gives one result everywhere. False as
// well when the name the file gets on this system's disk (converted or
// decoded) would not be a plain file in the folder, a device name included.
bool isSafeMemberName(const char* name);

// The name with the ASCII letters A-Z of its single-byte characters in
// lower case; the bytes of a Shift_JIS double-byte character stay, a trail
// byte with a letter's code included. On disk this is the file name
// lowered after conversion or decoding: every character set in use keeps
// ASCII as it is, and reads a lead and trail byte as one character, as
// here.
void lowerCaseLetters(char* name);

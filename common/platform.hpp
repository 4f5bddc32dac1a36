// The few operating-system services the programs need. Only the platform
// sources behind this header include system headers.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>

// Seconds since 1970-01-01 00:00:00 UTC, wide enough for every MS-DOS date.
using TimeValue = std::int64_t;

// One level, like mkdir; an existing folder or any failure is ignored by
// the callers.
void makeFolder(const char* path);

// Makes path the current working directory; failures are ignored by the
// callers.
void enterFolder(const char* path);

// Opens an existing file as a binary input stream. Directories do not
// open, on every platform.
std::FILE* openInputFile(const char* path);

// Converts a broken-down local time, normalising out-of-range fields, into
// a time value; -1 when the conversion fails.
TimeValue localTimeToValue(std::tm& calendar);

// Sets the last-access and last-modification times of an existing file,
// both in one operation. The result is not needed by the callers.
void setFileTimes(const char* path, TimeValue time);

// True where the system reserves name for a device (CON, NUL, COM1, ...
// on Windows), so writing it would not create a file in the folder.
bool isReservedDeviceName(const char* name);

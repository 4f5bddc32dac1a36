// The copy of one member's bytes from a source stream into a new file,
// with the write checks that decide when a failure shows.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "platform.hpp"

// An output file that holds up to one block of bytes: a full block goes to
// the file only when the byte after it arrives, the last one at close. A
// write error can therefore only show at such a byte or at the close.
class MemberFile {
public:
    static constexpr std::size_t blockSize = 4096;

    MemberFile() = default;
    MemberFile(const MemberFile&) = delete;
    MemberFile& operator=(const MemberFile&) = delete;
    ~MemberFile()
    {
        (void)close();
        releaseFileHandle(timesHandle_);
    }

    // Creates or truncates the file; false when it cannot be opened or
    // may not be written (one of the run's inputs, a link, not a plain
    // file).
    bool create(const char* name, const ProtectedFiles& inputs);

    // Appends bytes. False once a block could not be written; nothing
    // further reaches the file then.
    bool write(const unsigned char* bytes, std::size_t count);

    // Writes what is held (unless a write already failed) and closes the
    // file. False when the file was not open, a write failed or the close
    // failed.
    bool close();

    // Sets both times of the file written, after a successful close.
    void setTimes(TimeValue time);

private:
    bool writeHeldBlock();

    std::FILE* file_ = nullptr;
    int timesHandle_ = -1;
    std::size_t held_ = 0;
    bool failed_ = false;
    std::array<unsigned char, blockSize> block_{};
};

enum class CopyResult {
    copied,
    notCreated,   // the member's file could not be created
    writeFailed,  // a block could not be written
    readFailed,   // the source reported a read error, not its end
};

// Where members come from: the stream they are read from, and the run's
// input files, which no member may replace.
struct MemberSource {
    std::FILE* stream;
    ProtectedFiles inputs;
};

// Adds an open input of the run to the files no member may replace.
inline void protectInput(ProtectedFiles& inputs, std::FILE* input)
{
    constexpr std::size_t room = sizeof inputs.files / sizeof inputs.files[0];
    if (inputs.count < room && identifyFile(input, inputs.files[inputs.count]))
        ++inputs.count;
}

struct MemberCopy {
    CopyResult result;
    std::int32_t missingBytes;  // written as 0xFF: the source had no bytes there
};

// Positions the source at offset, creates name in the current directory and
// copies count bytes into it. Bytes that lie past the source's end, or
// at an offset the source cannot be positioned to, are written as 0xFF
// and counted as missing. A count of zero or less leaves an empty file.
// The file stays open in output for closeMember.
MemberCopy copyMember(const MemberSource& source, std::int32_t offset, std::int32_t count, const char* name,
                      MemberFile& output);

// Closes the member's file; false when its last block or the close failed.
bool closeMember(MemberFile& output);

// Reports a copy that failed with its message and returns its exit status.
// A file that cannot be created is reported as a write failure.
int reportCopyFailure(CopyResult result);

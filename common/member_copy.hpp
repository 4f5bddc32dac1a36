// The copy of one member's bytes from a source file into a new file, with
// the write checks that decide when a failure shows.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string_view>

#include "piped_output.hpp"
#include "platform.hpp"

// An output file written in 4,096-byte blocks, as far as anyone can tell: a
// block goes to the file only once a byte after it has arrived, and the last
// one (1 to 4,096 bytes) at the close. A write error therefore shows during
// the copy exactly when a block other than the last one fails, and at the
// close when the last one does. The bytes arrive a chunk at a time in the
// file's own buffer, and everything that may be written goes out in one
// call, on a plain descriptor: a stream's buffer would only add calls.
class MemberFile {
public:
    static constexpr std::size_t blockSize = 4096;
    // A whole number of blocks, so that no block straddles two chunks, and
    // room for any voxaunpack member (at most 65,535 bytes) in one chunk.
    static constexpr std::size_t chunkSize = 16 * blockSize;

    MemberFile() = default;
    MemberFile(const MemberFile&) = delete;
    MemberFile& operator=(const MemberFile&) = delete;
    ~MemberFile() { (void)close(); }

    // Creates the file empty, in place of any file of that name that may
    // be replaced; false when it cannot be created or the name may not be
    // written (one of the protected files, a file the user may not write,
    // a link or anything but a plain file). With keepExisting, a name
    // already there as anything is left as it is: true, and keptAsItWas
    // tells so; nothing is written then and the close sets no time.
    bool create(const char* name, const ProtectedFiles& protectedFiles, bool keepExisting);

    bool keptAsItWas() const { return destination_ == Destination::kept; }

    // Takes bytes as a file would and lets them go: what a test run copies
    // into. Every write and the close succeed, and no time is set.
    void discard();

    // Sends the bytes to standard output instead, after those of the
    // members before, gathered into writes of up to pipedWriteSize bytes;
    // none is held back for the close, and no time is set. A write that
    // fails there fails the member as a file's would.
    void pipeToStandardOutput();

    // Readies room() for count bytes, at most chunkSize; false once a write
    // failed.
    bool makeRoom(std::size_t count);

    // Where the next bytes go: room for chunkSize of them, or for as many
    // as makeRoom readied.
    unsigned char* room() { return destination_ == Destination::standardOutput ? pipedRoom() : buffer_.data() + held_; }

    // Takes count bytes put into room(): writes every block that now has a
    // byte after it and holds the rest back. False once a write failed;
    // nothing further reaches the file then.
    bool add(std::size_t count);

    // Writes what is held back (unless a write already failed) and closes
    // the file; then, unless time is noFileTime, sets it as both times of
    // the very file written. False when the file was not open, a write
    // failed or the close failed, and no time is set then.
    bool close(TimeValue time = noFileTime);

    static constexpr TimeValue noFileTime = -1;

private:
    bool writeOut(const unsigned char* bytes, std::size_t count);

    int file_ = -1;
    std::size_t held_ = 0;
    bool failed_ = false;
    enum class Destination { file, nowhere, standardOutput, kept } destination_ = Destination::file;
    // The block held back, then the chunk that arrives after it.
    std::array<unsigned char, blockSize + chunkSize> buffer_;
};

enum class CopyResult {
    copied,
    notCreated,   // the member's file could not be created
    writeFailed,  // a block could not be written
    readFailed,   // the source reported a read error, not its end
};

// The source's bytes from one read at some offset, from which the members
// that lie next to each other there (the usual layout) are taken without a
// read of their own.
struct SourceWindow {
    static constexpr std::size_t size = 32 * 1024;
    // Larger chunks are read straight into their file's buffer: a window
    // holds at least two of those it serves.
    static constexpr std::size_t servedMost = size / 2;

    std::int64_t start = 0;
    std::size_t held = 0;
    bool reachesEnd = false;  // the source's end came at start + held
    std::array<unsigned char, size> bytes;
};

// Where a run sends the members' bytes.
enum class MemberDestination {
    files,           // a file for each member, in the current folder
    nowhere,         // a test of the archive: every member read, no file made
    standardOutput,  // piped: the bytes one after the other, no file made
};

// Where members come from: the stream they are read from, and the run's
// input files and log files, which no member may replace; where they go,
// and whether a name already in the folder is kept as it is. The rest is
// the copy's own: whether the source can be read at an offset (asked at
// the first member) and the window.
struct MemberSource {
    std::FILE* stream = nullptr;
    const char* path = "";  // as the messages name it
    ProtectedFiles protectedFiles;
    MemberDestination destination = MemberDestination::files;
    bool keepExisting = false;
    // Piped members that go on after one that fails (-p -c): the chunk
    // whose read failed is left out, so that the next member's bytes
    // follow. A piece of more than one chunk has its earlier chunks queued
    // for standard output by then, and they go out.
    bool leaveOutFailed = false;
    enum class Positioning { unknown, possible, impossible } positioning = Positioning::unknown;
    // Whether standard output is one of the inputs, asked at the first
    // piped member.
    enum class PipeTarget { unknown, apart, input } pipeTarget = PipeTarget::unknown;
    std::int64_t pipedUpTo = -1;  // where the last piped chunk ended: the next one read ahead from there
    SourceWindow window;
};

// Adds an open input of the run to the files no member may replace.
inline void protectInput(ProtectedFiles& protectedFiles, std::FILE* input)
{
    FileIdentity identity;
    if (identifyFile(input, identity))
        protectedFiles.inputs.push_back(identity);
}

// Adds standard output and standard error, where they are plain files, to
// the files no member may replace: a log redirected into the output folder
// keeps what was printed.
inline void protectConsoleFiles(ProtectedFiles& protectedFiles)
{
    for (std::FILE* stream : {stdout, stderr}) {
        FileIdentity identity;
        if (identifyConsoleFile(stream, identity))
            protectedFiles.logs.push_back(identity);
    }
}

struct MemberCopy {
    CopyResult result;
    std::int32_t missingBytes;  // written as 0xFF: the source had no bytes there
};

// Creates name in the current directory (when the members go to files)
// and copies into it the count bytes at offset of the source. A name kept
// as it is (keepExisting) is neither read nor written, and its copy is
// done. Bytes
// that lie past the source's end, or at an offset the source cannot be
// positioned to, are written as 0xFF and counted as missing. On a read
// error the bytes read before it are kept for the file. A count of zero
// or less leaves an empty file. The file stays open in output for
// closeMember.
MemberCopy copyMember(MemberSource& source, std::int32_t offset, std::int32_t count, const char* name,
                      MemberFile& output);

// Closes the member's file and gives it time as both its times (none for
// MemberFile::noFileTime); false when its last block or the close failed.
bool closeMember(MemberFile& output, TimeValue time = MemberFile::noFileTime);

// Reports a copy of the member (piece) of that name that failed, with its
// message and the reason, and returns its exit status. A file that cannot
// be created is reported as a write failure.
int reportCopyFailure(CopyResult result, const MemberSource& source, std::string_view memberName);

// Reports a member's file whose close failed.
int reportCloseFailure(const MemberSource& source, std::string_view memberName);

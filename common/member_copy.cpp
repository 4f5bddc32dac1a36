// Member files that hold their last block back, and the checked member copy.
#include "member_copy.hpp"

#include "console.hpp"
#include "whole_run.hpp"

#include <algorithm>
#include <cstring>


bool MemberFile::create(const char* name, const ProtectedFiles& protectedFiles, bool keepExisting)
{
    file_ = createOutputFile(name, protectedFiles, keepExisting);
    held_ = 0;
    failed_ = false;
    if (file_ == keptExistingName) {
        file_ = -1;
        destination_ = Destination::kept;
        return true;
    }
    destination_ = Destination::file;
    return file_ >= 0;
}

void MemberFile::discard()
{
    held_ = 0;
    failed_ = false;
    destination_ = Destination::nowhere;
}

void MemberFile::pipeToStandardOutput()
{
    held_ = 0;
    failed_ = false;
    destination_ = Destination::standardOutput;
}

bool MemberFile::makeRoom(std::size_t count)
{
    if (destination_ == Destination::standardOutput)
        failed_ = failed_ || !makePipedRoom(count);
    return !failed_;
}

bool MemberFile::writeOut(const unsigned char* bytes, std::size_t count)
{
    if (destination_ == Destination::nowhere || destination_ == Destination::kept)
        return true;
    // A short write is followed by another until the file system refuses,
    // so that the file keeps everything it accepted.
    while (!failed_ && count > 0) {
        const std::size_t written = writeToFile(file_, bytes, count);
        failed_ = written == 0;
        bytes += written;
        count -= written;
    }
    return !failed_;
}

bool MemberFile::add(std::size_t count)
{
    if (destination_ == Destination::standardOutput) {
        failed_ = failed_ || !addPipedBytes(count);
        return !failed_;
    }
    const std::size_t total = held_ + count;
    if (failed_ || total == 0)
        return !failed_;
    const std::size_t last = (total - 1) % blockSize + 1;
    if (!writeOut(buffer_.data(), total - last))
        return false;
    std::memmove(buffer_.data(), buffer_.data() + total - last, last);
    held_ = last;
    return true;
}

bool MemberFile::close(TimeValue time)
{
    if (destination_ == Destination::standardOutput) {
        // The bytes stay with the next member's, to go out a buffer at a
        // time; the run sends the rest before it reports anything.
        destination_ = Destination::file;
        return !failed_;
    }
    // A test's or a kept member's bytes go nowhere.
    if (destination_ != Destination::file) {
        held_ = 0;
        destination_ = Destination::file;
        return true;
    }
    if (file_ < 0)
        return false;
    (void)writeOut(buffer_.data(), held_);
    held_ = 0;
    // A handle kept across the close sets the times on the very file
    // written, and only once the close has shown that all of it arrived;
    // files without times need none.
    const int timesHandle = !failed_ && time != noFileTime ? keepFileHandle(file_) : -1;
    const bool written = closeFile(file_) && !failed_;
    file_ = -1;
    if (written && timesHandle >= 0)
        setFileTimes(timesHandle, time);
    releaseFileHandle(timesHandle);
    return written;
}

namespace {

bool canBePositioned(MemberSource& source)
{
    using Positioning = MemberSource::Positioning;
    if (source.positioning == Positioning::unknown)
        source.positioning = canPosition(source.stream) ? Positioning::possible : Positioning::impossible;
    return source.positioning == Positioning::possible;
}

// Serves count bytes at position from the window when it holds them, or
// holds all the source has there; false when it cannot tell.
bool takeFromWindow(const SourceWindow& window, std::int64_t position, unsigned char* bytes, std::size_t count,
                    std::size_t& got)
{
    const std::int64_t end = window.start + static_cast<std::int64_t>(window.held);
    if (position < window.start || (position + static_cast<std::int64_t>(count) > end && !window.reachesEnd))
        return false;
    got = static_cast<std::size_t>(std::clamp<std::int64_t>(end - position, 0, static_cast<std::int64_t>(count)));
    if (got > 0)
        std::memcpy(bytes, window.bytes.data() + (position - window.start), got);
    return true;
}

// Fills the window from position on. A read error ends it like the
// source's end would, but only the end says that nothing lies past it: the
// bytes after a bad spot are still the source's.
void fillWindow(MemberSource& source, std::int64_t position)
{
    SourceWindow& window = source.window;
    bool failed = false;
    window.start = position;
    window.held = readAt(source.stream, position, window.bytes.data(), window.size, failed);
    window.reachesEnd = !failed && window.held < window.size;
}

// Reads count bytes at position of the source into bytes: a small chunk
// through the window, which one read fills for the members after it too,
// a large one straight. Returns how many arrived; failed on a read error.
std::size_t readSource(MemberSource& source, std::int64_t position, unsigned char* bytes, std::size_t count,
                       bool& failed)
{
    failed = false;
    // An offset the source cannot reach reads like one past the end: never
    // bytes from wherever a stream happens to stand.
    if (position < 0 || !canBePositioned(source))
        return 0;
    std::size_t got = 0;
    if (count <= SourceWindow::servedMost) {
        if (takeFromWindow(source.window, position, bytes, count, got))
            return got;
        // A chunk that lies wholly in the bytes the window got is whole,
        // whatever the window's read met after them.
        fillWindow(source, position);
        if (takeFromWindow(source.window, position, bytes, count, got))
            return got;
        // The chunk reaches past what the window got: its own read tells
        // whether it meets the error, keeping the bytes before it, or lies
        // wholly before a spot that failed the window's longer read.
    }
    return readAt(source.stream, position, bytes, count, failed);
}

// A piped chunk of count bytes at position, put at pipedRoom(): the bytes
// an earlier read brought along, then the rest. Where the chunk follows
// the one before it, the read takes all the room left, so that the
// members after it in the source (the usual layout) need no read of their
// own; elsewhere only the chunk is read. As for the window, an error past
// the chunk belongs to the member that needs a byte there.
std::size_t readPiped(MemberSource& source, std::int64_t position, std::size_t count, bool& failed)
{
    failed = false;
    if (position < 0 || !canBePositioned(source))
        return 0;
    const std::size_t ahead = std::min(pipedBytesAhead(source.stream, position), count);
    const std::size_t wanted = count - ahead;
    const bool follows = ahead > 0 || position == source.pipedUpTo;
    source.pipedUpTo = position + static_cast<std::int64_t>(count);
    if (wanted == 0)
        return count;
    const std::int64_t from = position + static_cast<std::int64_t>(ahead);
    const std::size_t reading = follows ? pipedRoomSize() - ahead : wanted;
    std::size_t read = readAt(source.stream, from, pipedRoom() + ahead, reading, failed);
    // A read past the chunk can fail as a whole where the chunk alone
    // reads: its own read tells.
    if (failed && read < wanted && reading > wanted)
        read = readAt(source.stream, from, pipedRoom() + ahead, wanted, failed);
    notePipedBytesRead(source.stream, position, ahead + read);
    failed = failed && read < wanted;
    return ahead + std::min(read, wanted);
}

// Standard output as one of the archive's inputs, as opened: a member's
// bytes would be written over what is still to be read.
bool pipesIntoInput(MemberSource& source)
{
    using PipeTarget = MemberSource::PipeTarget;
    if (source.pipeTarget == PipeTarget::unknown)
        source.pipeTarget = standardOutputIsAmong(source.protectedFiles.inputs) ? PipeTarget::input : PipeTarget::apart;
    return source.pipeTarget == PipeTarget::input;
}

}  // namespace

MemberCopy copyMember(MemberSource& source, std::int32_t offset, std::int32_t count, const char* name,
                      MemberFile& output)
{
    switch (source.destination) {
    case MemberDestination::standardOutput:
        if (pipesIntoInput(source)) {
            refusePipedBytes();
            return {CopyResult::writeFailed, 0};
        }
        output.pipeToStandardOutput();
        break;
    case MemberDestination::nowhere:
        output.discard();
        break;
    case MemberDestination::files:
        if (!output.create(name, source.protectedFiles, source.keepExisting))
            return {CopyResult::notCreated, 0};
        break;
    }
    if (output.keptAsItWas())
        return {CopyResult::copied, 0};

    std::int64_t position = offset;
    std::int32_t remaining = std::max<std::int32_t>(count, 0);
    std::int32_t missing = 0;
    bool sourceEnded = false;
    while (remaining > 0) {
        const std::size_t wanted = std::min<std::size_t>(static_cast<std::size_t>(remaining), MemberFile::chunkSize);
        if (!output.makeRoom(wanted))
            return {CopyResult::writeFailed, missing};
        unsigned char* chunk = output.room();
        bool readFailed = false;
        const bool piped = source.destination == MemberDestination::standardOutput;
        const std::size_t got = sourceEnded ? 0
                                : piped     ? readPiped(source, position, wanted, readFailed)
                                            : readSource(source, position, chunk, wanted, readFailed);
        // Piped members that go on after one that fails leave out the
        // chunk that failed. Otherwise the bytes read before an error
        // reach the file like any others: blocks with a byte after them
        // now, the rest at the close.
        if (readFailed && source.leaveOutFailed)
            return {CopyResult::readFailed, missing};
        if (readFailed)
            return {output.add(got) ? CopyResult::readFailed : CopyResult::writeFailed, missing};
        sourceEnded = got < wanted;
        std::memset(chunk + got, 0xFF, wanted - got);
        if (!output.add(wanted))
            return {CopyResult::writeFailed, missing};
        missing += static_cast<std::int32_t>(wanted - got);
        remaining -= static_cast<std::int32_t>(wanted);
        position += static_cast<std::int64_t>(wanted);
    }
    return {CopyResult::copied, missing};
}

bool closeMember(MemberFile& output, TimeValue time)
{
    return output.close(time);
}

// One buffer of piped bytes for the whole run, so that small members go out
// many to a write and large ones two to a read, as cat would send them.
#include "piped_output.hpp"

#include "platform.hpp"

#include <algorithm>
#include <array>

namespace {

std::array<unsigned char, pipedBufferSize> buffer;
std::size_t held = 0;
bool failed = false;
// The source bytes read past the held ones: aheadCount of them, of the
// source ahead, from aheadPosition on.
const void* ahead = nullptr;
std::int64_t aheadPosition = 0;
std::size_t aheadCount = 0;

bool writeOut(const unsigned char* bytes, std::size_t count)
{
    // A short write is followed by another until standard output refuses,
    // so that it keeps everything it accepted.
    while (!failed && count > 0) {
        const std::size_t written = writeToStandardOutput(bytes, std::min(count, pipedWriteSize));
        failed = written == 0;
        bytes += written;
        count -= written;
    }
    return !failed;
}

}  // namespace

void startPipedBytes()
{
    held = 0;
    aheadCount = 0;
    failed = false;
}

bool makePipedRoom(std::size_t count)
{
    return held + count <= buffer.size() || sendPipedBytes();
}

unsigned char* pipedRoom()
{
    return buffer.data() + held;
}

std::size_t pipedRoomSize()
{
    return buffer.size() - held;
}

std::size_t pipedBytesAhead(const void* source, std::int64_t position)
{
    return source == ahead && position == aheadPosition ? aheadCount : 0;
}

void notePipedBytesRead(const void* source, std::int64_t position, std::size_t count)
{
    ahead = source;
    aheadPosition = position;
    aheadCount = count;
}

bool addPipedBytes(std::size_t count)
{
    held += count;
    aheadPosition += static_cast<std::int64_t>(count);
    aheadCount = aheadCount > count ? aheadCount - count : 0;
    return !failed;
}

bool sendPipedBytes()
{
    const bool written = writeOut(buffer.data(), held);
    held = 0;
    aheadCount = 0;
    return written;
}

void refusePipedBytes()
{
    held = 0;
    aheadCount = 0;
    failed = true;
}

bool pipedBytesFailed()
{
    return failed;
}

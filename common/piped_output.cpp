// One buffer of piped bytes for the whole run, so that small members go out
// many to a write, as cat would send them.
#include "piped_output.hpp"

#include "platform.hpp"

#include <array>

namespace {

std::array<unsigned char, pipedWriteSize> buffer;
std::size_t held = 0;
bool failed = false;

}  // namespace

void startPipedBytes()
{
    held = 0;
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

bool addPipedBytes(std::size_t count)
{
    held += count;
    return held < buffer.size() ? !failed : sendPipedBytes();
}

bool sendPipedBytes()
{
    // A short write is followed by another until standard output refuses,
    // so that it keeps everything it accepted.
    const unsigned char* bytes = buffer.data();
    while (!failed && held > 0) {
        const std::size_t written = writeToStandardOutput(bytes, held);
        failed = written == 0;
        bytes += written;
        held -= written;
    }
    held = 0;
    return !failed;
}

void refusePipedBytes()
{
    held = 0;
    failed = true;
}

bool pipedBytesFailed()
{
    return failed;
}

// The member copy done the plain way, one locked stdio call per byte read,
// written and checked. Only the benchmark's comparison programs are built
// with it: its object is linked before the libraries, so the shipped copy
// is never pulled in beside it.
#include "common/member_copy.hpp"

#include "common/console.hpp"

#include <stdio.h>

namespace {

// The stream on the one member file open at a time.
std::FILE* stream = nullptr;

}  // namespace

bool MemberFile::create(const char* name, const ProtectedFiles& protectedFiles, bool keepExisting)
{
    file_ = createOutputFile(name, protectedFiles, keepExisting);
    if (file_ < 0)
        return false;
    stream = fdopen(file_, "wb");
    if (stream == nullptr) {
        closeFile(file_);
        file_ = -1;
        return false;
    }
    std::setvbuf(stream, nullptr, _IOFBF, blockSize);
    held_ = 0;
    failed_ = false;
    return true;
}

bool MemberFile::writeOut(const unsigned char* bytes, std::size_t count)
{
    for (std::size_t i = 0; i < count && !failed_; ++i) {
        std::fputc(bytes[i], stream);
        failed_ = std::ferror(stream) != 0;
    }
    return !failed_;
}

// Every byte goes to the stream as it arrives; the stream holds the block.
bool MemberFile::add(std::size_t count)
{
    return writeOut(room(), count);
}

bool MemberFile::close(TimeValue time)
{
    if (file_ < 0)
        return false;
    failed_ = failed_ || std::fflush(stream) != 0;
    const int timesHandle = !failed_ && time != noFileTime ? keepFileHandle(file_) : -1;
    const bool written = std::fclose(stream) == 0 && !failed_;
    stream = nullptr;
    file_ = -1;
    if (written && timesHandle >= 0)
        setFileTimes(timesHandle, time);
    releaseFileHandle(timesHandle);
    return written;
}

// The plain way positions the stream and reads through its own buffer, a
// byte at a time.
MemberCopy copyMember(MemberSource& source, std::int32_t offset, std::int32_t count, const char* name,
                      MemberFile& output)
{
    const bool positioned = std::fseek(source.stream, offset, SEEK_SET) == 0;
    std::clearerr(source.stream);
    if (!output.create(name, source.protectedFiles, source.keepExisting))
        return {CopyResult::notCreated, 0};
    std::int32_t missing = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        const int read = positioned ? std::fgetc(source.stream) : EOF;
        if (read == EOF && std::ferror(source.stream) != 0)
            return {CopyResult::readFailed, missing};
        missing += read == EOF ? 1 : 0;
        *output.room() = static_cast<unsigned char>(read);
        if (!output.add(1))
            return {CopyResult::writeFailed, missing};
    }
    return {CopyResult::copied, missing};
}

bool closeMember(MemberFile& output, TimeValue time)
{
    return output.close(time);
}


// Member files that hold their last block back, and the checked member copy.
#include "member_copy.hpp"

#include "console.hpp"

#include <algorithm>
#include <cstring>

bool MemberFile::create(const char* name, const ProtectedFiles& protectedFiles)
{
    file_ = createOutputFile(name, protectedFiles);
    if (file_ == nullptr)
        return false;
    // The blocks are held here, so the stream itself must not buffer again:
    // what is due then reaches the file in one write, exactly when due.
    std::setvbuf(file_, nullptr, _IONBF, 0);
    held_ = 0;
    failed_ = false;
    return true;
}

void MemberFile::discard()
{
    held_ = 0;
    failed_ = false;
    discarding_ = true;
}

bool MemberFile::writeOut(const unsigned char* bytes, std::size_t count)
{
    if (discarding_)
        return true;
    // A short write is followed by another until the file system refuses,
    // so that the file keeps everything it accepted.
    while (!failed_ && count > 0) {
        const std::size_t written = std::fwrite(bytes, 1, count, file_);
        failed_ = written == 0;
        bytes += written;
        count -= written;
    }
    return !failed_;
}

bool MemberFile::add(std::size_t count)
{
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
    if (discarding_) {
        discarding_ = false;
        return true;
    }
    if (file_ == nullptr)
        return false;
    (void)writeOut(buffer_.data(), held_);
    held_ = 0;
    // A handle kept across the close sets the times on the very file
    // written, after its last byte; files without times need none.
    const int timesHandle = !failed_ && time != noFileTime ? keepFileHandle(file_) : -1;
    const bool written = std::fclose(file_) == 0 && !failed_;
    file_ = nullptr;
    if (written && timesHandle >= 0)
        setFileTimes(timesHandle, time);
    releaseFileHandle(timesHandle);
    return written;
}

void readSourceUnbuffered(std::FILE* source)
{
    std::setvbuf(source, nullptr, _IONBF, 0);
}

MemberCopy copyMember(const MemberSource& source, std::int32_t offset, std::int32_t count, const char* name,
                      MemberFile& output)
{
    // An offset the stream cannot reach reads like one past the end: never
    // bytes from wherever the stream happened to stand.
    bool sourceEnded = std::fseek(source.stream, offset, SEEK_SET) != 0;
    // An error state belongs to the read that caused it, not to this member.
    std::clearerr(source.stream);
    if (source.onlyRead)
        output.discard();
    else if (!output.create(name, source.protectedFiles))
        return {CopyResult::notCreated, 0};

    std::int32_t remaining = std::max<std::int32_t>(count, 0);
    std::int32_t missing = 0;
    while (remaining > 0) {
        const std::size_t wanted = std::min<std::size_t>(static_cast<std::size_t>(remaining), MemberFile::chunkSize);
        unsigned char* chunk = output.room();
        std::size_t got = 0;
        if (!sourceEnded) {
            got = std::fread(chunk, 1, wanted, source.stream);
            sourceEnded = got < wanted;
        }
        // The bytes read before an error reach the file like any others:
        // blocks with a byte after them now, the rest at the close.
        if (sourceEnded && std::ferror(source.stream) != 0)
            return {output.add(got) ? CopyResult::readFailed : CopyResult::writeFailed, missing};
        std::memset(chunk + got, 0xFF, wanted - got);
        if (!output.add(wanted))
            return {CopyResult::writeFailed, missing};
        missing += static_cast<std::int32_t>(wanted - got);
        remaining -= static_cast<std::int32_t>(wanted);
    }
    return {CopyResult::copied, missing};
}

bool closeMember(MemberFile& output, TimeValue time)
{
    return output.close(time);
}

int reportCopyFailure(CopyResult result)
{
    const bool readFailed = result == CopyResult::readFailed;
    return fail(readFailed ? message::readFailed : message::writeFailed, status::writeError);
}

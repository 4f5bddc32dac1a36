// Block-buffered member files and the checked member copy.
#include "member_copy.hpp"

#include "console.hpp"

#include <algorithm>
#include <cstring>

bool MemberFile::create(const char* name, const ProtectedFiles& inputs)
{
    file_ = createOutputFile(name, inputs);
    if (file_ == nullptr)
        return false;
    // The block is held here, so the stream itself must not buffer again:
    // each block then reaches the file in one write, exactly when due.
    std::setvbuf(file_, nullptr, _IONBF, 0);
    held_ = 0;
    failed_ = false;
    return true;
}

bool MemberFile::writeHeldBlock()
{
    if (std::fwrite(block_.data(), 1, held_, file_) != held_)
        failed_ = true;
    held_ = 0;
    return !failed_;
}

bool MemberFile::write(const unsigned char* bytes, std::size_t count)
{
    if (failed_)
        return false;
    while (count > 0) {
        if (held_ == block_.size() && !writeHeldBlock())
            return false;
        const std::size_t taken = std::min(count, block_.size() - held_);
        std::memcpy(block_.data() + held_, bytes, taken);
        held_ += taken;
        bytes += taken;
        count -= taken;
    }
    return true;
}

bool MemberFile::close()
{
    if (file_ == nullptr)
        return false;
    if (!failed_ && held_ > 0)
        (void)writeHeldBlock();
    if (!failed_ && timesHandle_ < 0)
        timesHandle_ = keepFileHandle(file_);
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    return closed && !failed_;
}

void MemberFile::setTimes(TimeValue time)
{
    if (timesHandle_ >= 0)
        setFileTimes(timesHandle_, time);
}

MemberCopy copyMember(const MemberSource& source, std::int32_t offset, std::int32_t count, const char* name,
                      MemberFile& output)
{
    // An offset the stream cannot reach reads like one past the end: never
    // bytes from wherever the stream happened to stand.
    bool sourceEnded = std::fseek(source.stream, offset, SEEK_SET) != 0;
    // An error state belongs to the read that caused it, not to this member.
    std::clearerr(source.stream);
    if (!output.create(name, source.inputs))
        return {CopyResult::notCreated, 0};

    std::array<unsigned char, MemberFile::blockSize> chunk;
    std::int32_t remaining = std::max<std::int32_t>(count, 0);
    std::int32_t missing = 0;
    while (remaining > 0) {
        const std::size_t wanted = std::min<std::size_t>(static_cast<std::size_t>(remaining), chunk.size());
        std::size_t got = 0;
        bool readError = false;
        if (!sourceEnded) {
            got = std::fread(chunk.data(), 1, wanted, source.stream);
            sourceEnded = got < wanted;
            readError = sourceEnded && std::ferror(source.stream) != 0;
        }
        // The bytes read before an error were copied before it showed.
        if (!output.write(chunk.data(), got))
            return {CopyResult::writeFailed, missing};
        if (readError)
            return {CopyResult::readFailed, missing};
        std::memset(chunk.data() + got, 0xFF, wanted - got);
        if (!output.write(chunk.data() + got, wanted - got))
            return {CopyResult::writeFailed, missing};
        missing += static_cast<std::int32_t>(wanted - got);
        remaining -= static_cast<std::int32_t>(wanted);
    }
    return {CopyResult::copied, missing};
}

bool closeMember(MemberFile& output)
{
    return output.close();
}

int reportCopyFailure(CopyResult result)
{
    const bool readFailed = result == CopyResult::readFailed;
    return fail(readFailed ? message::readFailed : message::writeFailed, status::writeError);
}

// The messages of a member copy that failed.
#include "console.hpp"
#include "member_copy.hpp"

// Expects a result that failed: any value not tested below, even CopyResult::copied, would be
// reported as a failed write.
int reportCopyFailure(CopyResult result, const MemberSource& source, std::string_view memberName)
{
    // Only a write failure depends on the destination; a failed read reads the same for pipe and
    // file.
    const MessageText& text = result == CopyResult::readFailed                          ? message::readFailed
                              : result == CopyResult::notCreated                        ? message::fileNotMade
                              : source.destination == MemberDestination::standardOutput ? message::pipeFailed
                                                                                        : message::writeFailed;
    MessageNames names;
    names.member = std::string(memberName);
    names.fields = {pathField(source.path)};
    names.withReason = true;
    return fail(text, status::writeError, names);
}

int reportCloseFailure(const MemberSource& source, std::string_view memberName)
{
    // MemberFile::close still writes the held last block, so a full disk may first show here,
    // after copyMember returned copied.
    return reportCopyFailure(CopyResult::writeFailed, source, memberName);
}

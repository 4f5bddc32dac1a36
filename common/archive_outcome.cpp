// Going on past a member that failed, and the end of an archive's run.
#include "archive_outcome.hpp"

#include "console.hpp"
#include "member_copy.hpp"

bool goesOnAfterFailure(const RunSettings& settings, ArchiveOutcome& outcome, std::string_view memberName)
{
    if (!settings.keepGoing || standardOutputFailed())
        return false;
    outcome.notWritten.add(memberName);
    // The next member's line starts a line of its own, in a file too.
    if (standardOutputLineOpen())
        printOut("\n");
    return true;
}

int endOfArchive(const ArchiveOutcome& outcome, const EnglishNoun& noun)
{
    int result = status::complete;
    if (!outcome.shortOfData.empty())
        result = fail(message::dataEnded, status::dataShort,
                      {{}, {countField(outcome.shortOfData.count(), noun), outcome.shortOfData.listField()}, false});
    if (!outcome.notWritten.empty())
        result = fail(message::notWritten, status::writeError,
                      {{},
                       {numberField(outcome.notWritten.count()), outcome.notWritten.listField(),
                        countField(outcome.notWritten.count(), noun)},
                       false});
    return result;
}

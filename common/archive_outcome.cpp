// Going on past a member that failed, and the end of an archive's run.
#include "archive_outcome.hpp"

#include "console.hpp"
#include "member_copy.hpp"
#include "piped_output.hpp"

// Follows one archive's members through an ArchiveOutcome that these functions share. takeMember
// marks that a member was chosen, goesOnAfterFailure records one that failed, and after the last
// member checkEveryMemberTaken settles the case that none was taken. endOfArchive then turns the
// recorded lists into messages and a status.
int takeMember(const RunSettings& settings, const PathBuffer& folder, ArchiveOutcome& outcome)
{
    // Worked out before anyChosen is set, since afterwards the first member could not be told from
    // later ones.
    const bool entering = !outcome.anyChosen && settings.writesFiles();
    outcome.anyChosen = true;
    if (entering && !enterOutputFolder(folder, settings.folder != nullptr))
        return fail(message::folderNotMade, status::writeError, {{}, {pathField(folder.data())}, true});
    return status::complete;
}

int checkEveryMemberTaken(const RunSettings& settings, const PathBuffer& folder, ArchiveOutcome& outcome)
{
    if (outcome.anyChosen)
        return status::complete;
    if (!settings.choice.choosesEvery())
        return fail(message::noMemberChosen, status::inputError);
    // anyChosen is still false here, so this call enters the folder when the run writes files.
    return takeMember(settings, folder, outcome);
}

bool goesOnAfterFailure(const RunSettings& settings, ArchiveOutcome& outcome, std::string_view memberName)
{
    if (!settings.keepGoing || pipedBytesFailed())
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
    // Both messages can print, but the later status wins: two members short of data and one not
    // written give writeError.
    if (!outcome.notWritten.empty())
        result = fail(message::notWritten, status::writeError,
                      {{},
                       {numberField(outcome.notWritten.count()), outcome.notWritten.listField(),
                        countField(outcome.notWritten.count(), noun)},
                       false});
    return result;
}

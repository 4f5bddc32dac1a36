// The run over several archives: each starts where the first did.
#include "archive_runs.hpp"

#include "console.hpp"
#include "member_copy.hpp"
#include "platform.hpp"

#include <string>
#include <vector>

namespace {

// The last piped bytes of an archive go out before its run counts as
// complete: a write that fails is its failure, not the next archive's.
int runAndSend(const RunSettings& settings, const WholeRun& run, const char* archive, ArchiveRun runArchive)
{
    const int result = runArchive(settings, run, archive);
    if (settings.pipe && result == status::complete && !sendPipedBytes())
        return fail(message::writeFailed, status::writeError);
    return result;
}

}  // namespace

int runEachArchive(const RunSettings& settings, ArchiveRun runArchive, CompanionFile companionOf)
{
    // Standard output holds the members' bytes alone when they are piped,
    // and nothing at all in a quiet run.
    silenceStandardOutput(settings.quiet || settings.pipe);
    if (settings.pipe)
        sendBytesToStandardOutput();
    startPipedBytes();
    std::vector<std::string> archives;
    for (const char* argument : settings.archives)
        addArchivesNamedBy(argument, archives);
    const WholeRun run = startWholeRun(settings, archives, companionOf);
    if (settings.pipe && standardOutputIsAmong(run.archives))
        return fail(message::writeFailed, status::writeError);
    if (archives.size() == 1)
        return runAndSend(settings, run, archives.front().c_str(), runArchive);

    // An archive's run may end inside its output folder: the next one's
    // relative paths are read from the folder the run started in.
    HeldFolder start;
    const bool held = holdCurrentFolder(start);
    int firstFailure = status::complete;
    for (std::size_t i = 0; i < archives.size() && !standardOutputFailed(); ++i) {
        // A listing line left open by a failure is ended by this line end
        // in a file, where the message follows it in a combined log.
        if (i > 0)
            printOut("\n");
        printPathLine((archives[i] + ":").c_str());
        const bool inStart = i == 0 || (held && returnToFolder(start));
        const int result = inStart ? runAndSend(settings, run, archives[i].c_str(), runArchive)
                                   : fail(message::folderNotMade, status::writeError);
        if (firstFailure == status::complete)
            firstFailure = result;
    }
    releaseFolder(start);
    return firstFailure;
}

MemberDestination destinationOf(const RunSettings& settings)
{
    if (settings.pipe)
        return MemberDestination::standardOutput;
    return settings.writesFiles() ? MemberDestination::files : MemberDestination::nowhere;
}

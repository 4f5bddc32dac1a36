// The run over several archives: each starts where the first did.
#include "archive_runs.hpp"

#include "console.hpp"
#include "member_copy.hpp"
#include "platform.hpp"

#include <string>
#include <vector>

int runEachArchive(const RunSettings& settings, ArchiveRun runArchive)
{
    // Standard output holds the members' bytes alone when they are piped,
    // and nothing at all in a quiet run.
    silenceStandardOutput(settings.quiet || settings.pipe);
    if (settings.pipe)
        sendBytesToStandardOutput();
    std::vector<std::string> archives;
    for (const char* argument : settings.archives)
        addArchivesNamedBy(argument, archives);
    if (archives.size() == 1)
        return runArchive(settings, archives.front().c_str());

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
        const int result =
            inStart ? runArchive(settings, archives[i].c_str()) : fail(message::folderNotMade, status::writeError);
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

// The run over several archives: each starts where the first did.
#include "archive_runs.hpp"

#include "console.hpp"
#include "member_copy.hpp"
#include "piped_output.hpp"
#include "platform.hpp"

#include <optional>
#include <string>
#include <vector>

namespace {

// In Japanese the standard output that names each archive may be gone, to
// -q, -p or a redirection: a message names its archive then, and the member
// when no listing line shows it.
void nameArchiveInMessages(const RunSettings& settings, const char* archive, bool severalArchives)
{
    const bool outputHidden = settings.quiet || settings.pipe;
    setMessageArchive(archive, severalArchives || outputHidden, outputHidden);
}

// Adds an archive that did not complete, with its status, to failures.
void addFailure(NamedMembers& failures, const std::string& archive, int status)
{
    failures.add(joinedText(filledText(chosenText(message::archiveAndStatus), {pathField(archive), numberField(status)})));
}

void printSummary(const MessageText& summary, const NamedMembers& failures, std::size_t archives)
{
    printMessageLine(summary, {numberField(failures.count()), numberField(static_cast<long long>(archives)),
                               failures.listField()});
}

// 出力フォルダを作成できません. in Japanese, as for any folder that the
// members cannot be written into.
constexpr MessageText startFolderLost = {message::folderNotMade.japanese,
                                         "cannot return to the folder the run started in"};

// The last piped bytes of an archive go out before its run counts as
// complete: a write that fails is its failure, not the next archive's.
int runAndSend(const RunSettings& settings, const WholeRun& run, const char* archive, ArchiveRun runArchive)
{
    const int result = runArchive(settings, run, archive);
    if (settings.pipe && result == status::complete && !sendPipedBytes())
        return fail(message::pipeFailed, status::writeError, {{}, {}, true});
    return result;
}

}  // namespace

int runEachArchive(const RunSettings& settings, ArchiveRun runArchive, const MessageText& summary,
                   CompanionFile companionOf)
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
    if (settings.pipe && standardOutputIsAmong(run.archives)) {
        noteFailure(Refusal::protectedFile);
        return fail(message::pipeFailed, status::writeError, {{}, {}, true});
    }
    if (archives.size() == 1) {
        nameArchiveInMessages(settings, archives.front().c_str(), false);
        return runAndSend(settings, run, archives.front().c_str(), runArchive);
    }

    // An archive's run may end inside its output folder: the next one's
    // relative paths are read from the folder the run started in.
    HeldFolder start;
    const bool held = holdCurrentFolder(start);
    int firstFailure = status::complete;
    NamedMembers failures(TextOrigin::commandLine);
    for (std::size_t i = 0; i < archives.size() && !pipedBytesFailed(); ++i) {
        // A listing line left open by a failure is ended by this line end
        // in a file, where the message follows it in a combined log.
        if (i > 0)
            printOut("\n");
        printPathLine((archives[i] + ":").c_str());
        nameArchiveInMessages(settings, archives[i].c_str(), true);
        const bool inStart = i == 0 || (held && returnToFolder(start));
        if (!inStart)
            noteSystemFailure();
        const int result = inStart ? runAndSend(settings, run, archives[i].c_str(), runArchive)
                                   : fail(startFolderLost, status::writeError, {{}, {}, true});
        if (firstFailure == status::complete)
            firstFailure = result;
        if (result != status::complete)
            addFailure(failures, archives[i], result);
    }
    releaseFolder(start);
    setMessageArchive(nullptr, false, false);
    if (!failures.empty())
        printSummary(summary, failures, archives.size());
    return firstFailure;
}

int runUnpacker(int argc, char* argv[], const UnpackerTexts& texts, ArchiveRun runArchive, CompanionFile companionOf)
{
    // With a standard descriptor that nothing could fill, a file opened
    // now would take its place.
    if (!prepareProcess())
        return status::inputError;
    setMessageProgram(texts.program);
    if (answerInfoRequest(argc, argv, texts.help, texts.program))
        return status::complete;
    CommandLineRefusal refusal;
    const std::optional<RunSettings> settings = readRunSettings(argc, argv, texts.noArchive, refusal);
    if (!settings)
        return failUsage(refusal.message, refusal.fields, texts.usage, argc > 0 ? argv[0] : texts.program);
    return runEachArchive(*settings, runArchive, texts.summary, companionOf);
}

void sendMembersAsSettingsSay(const RunSettings& settings, MemberSource& source)
{
    if (settings.pipe)
        source.destination = MemberDestination::standardOutput;
    else
        source.destination = settings.writesFiles() ? MemberDestination::files : MemberDestination::nowhere;
    source.keepExisting = settings.keep;
    source.leaveOutFailed = settings.pipe && settings.keepGoing;
}

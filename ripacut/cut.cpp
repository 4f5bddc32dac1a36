// ripacut's driver: checks the argument and the header, then writes each
// piece of the block table into the output folder as 000, 001, ...
#include "cut.hpp"

#include "../common/extract.hpp"
#include "cut_format.hpp"
#include "cut_listing.hpp"
#include "texts.hpp"

#include <cstdio>

namespace {

// A file whose size is not a multiple of the block still ends its last
// piece at the next block boundary: only a whole block missing is short.
constexpr std::int32_t shortPieceBytes = blockSize;

// Writes one piece into the current folder, or only reads it when the
// input is only read, or sends it to standard output when piped; returns
// its failure status, or complete. Adds the piece to shortPieces when a
// whole block lay past the input.
int cutPiece(MemberSource& input, int index, const DecodedPiece& piece, NamedMembers& shortPieces)
{
    const PathBuffer name = pieceName(index);
    printProgress(name, piece.startBlock, piece.endBlock);

    MemberFile output;
    const MemberCopy copy = copyMember(input, piece.startByte, piece.length, name.data(), output);
    if (copy.result != CopyResult::copied)
        return reportCopyFailure(copy.result, input, name.data());
    if (!closeMember(output))
        return reportCloseFailure(input, name.data());
    if (copy.missingBytes >= shortPieceBytes)
        shortPieces.add(name.data());
    return status::complete;
}

// Prints one piece's line, which is all that a listing does.
int listPiece(MemberSource&, int index, const DecodedPiece& piece, NamedMembers&)
{
    printProgress(pieceName(index), piece.startBlock, piece.endBlock);
    return status::complete;
}

using PieceStep = int (*)(MemberSource& input, int index, const DecodedPiece& piece, NamedMembers& shortPieces);

// True when the run's patterns choose the piece, by its name.
bool isChosenPiece(const CompiledChoice& choice, int index)
{
    return choice.choosesEvery || isChosen(choice, pieceName(index).data(), CharacterSet::shiftJis);
}

// One cut file's whole run: its header, its table and every piece.
int cutArchive(const RunSettings& settings, const WholeRun& run, const char* archive)
{
    PathBuffer folder;
    if (const MessageText* refusal = argumentRefusal(cutAtLastDot(archive, folder)))
        return fail(*refusal, status::inputError);
    if (!useChosenFolder(settings.folder, folder))
        return fail(message::argumentTooLong, status::inputError);

    HeaderWindow window = allocateHeaderWindow();
    if (!window.allocated())
        return fail(text::allocationFailed, status::inputError);

    InputFile input(openInputFile(archive));
    if (!input)
        return fail(text::inputNotOpened, status::inputError, {{}, {}, true});
    if (!fillHeaderWindow(window, input.get()))
        return fail(message::readFailed, status::writeError, {{}, {pathField(archive)}, true});
    if (!checkCutHeader(*window.bytes))
        return fail(text::unsupportedFormat, status::writeError);
    const int count = decodePieceCount(*window.bytes);
    if (!tableFitsWindow(*window.bytes, count))
        return fail(text::tableTooLong, status::writeError);

    // A listing and a test make no folder; a test still reads every piece.
    MemberSource source;
    source.stream = input.get();
    source.path = archive;
    sendMembersAsSettingsSay(settings, source);
    source.protectedFiles.inputs = run.archives;
    protectInput(source.protectedFiles, input.get());
    protectConsoleFiles(source.protectedFiles);
    const PieceStep pieceStep = settings.mode == RunMode::list ? listPiece : cutPiece;
    ArchiveOutcome outcome;
    for (int i = 0; i < count; ++i) {
        const DecodedPiece piece = decodePiece(*window.bytes, i);
        if (endsTable(piece))
            break;
        if (!isChosenPiece(run.choice, i))
            continue;
        if (const int taken = takeMember(settings, folder, outcome); taken != status::complete)
            return taken;
        const int result = pieceStep(source, i, piece, outcome.shortOfData);
        if (result != status::complete && !goesOnAfterFailure(settings, outcome, pieceName(i).data()))
            return result;
    }
    if (const int taken = checkEveryMemberTaken(settings, folder, outcome); taken != status::complete)
        return taken;
    input.reset();
    if (settings.writesFiles())
        leaveOutputFolder();
    printCompleted();
    return endOfArchive(outcome, text::pieceNoun);
}

}  // namespace

int runRipacut(int argc, char* argv[])
{
    return runUnpacker(argc, argv, {"ripacut", text::help, message::noFileNamed, text::usage, text::summary}, cutArchive);
}

// ripacut's driver: checks the argument and the header, then writes each
// piece of the block table into the output folder as 000, 001, ...
#include "cut.hpp"

#include "../common/extract.hpp"
#include "cut_format.hpp"

#include <cstdio>
#include <optional>

namespace {

// Shift_JIS texts of this program.
constexpr const char usage[] = "Usage: %s [RIPA.DAT type file]\n";
// Plain ASCII, so that any terminal shows it.
constexpr const char help[] =
    "Usage: ripacut [OPTION]... FILE...\n"
    "       ripacut --help | -h | --version\n"
    "\n"
    "Cuts a RIPA DAT file: reads FILE, which starts with \"RIPA DAT\", and writes\n"
    "each piece that the block table in its header describes as a numbered file\n"
    "(000, 001, ...) into the folder named FILE up to its last dot (or DIR), made\n"
    "if missing. Nothing else is read or changed. Several FILEs are cut in turn,\n"
    "each as a run of its own, its output headed by a line \"FILE:\".\n"
    "\n"
    "Options, anywhere among the FILEs:\n"
    "  -l, --list       list the pieces from the header alone, and write nothing\n"
    "  -t, --test       read every piece as cutting would, and write nothing;\n"
    "                   what depends on the folder (a file in the way, a\n"
    "                   read-only file) a test cannot know\n"
    "  -d, --directory DIR, --directory=DIR\n"
    "                   write the pieces into DIR, made if missing, instead\n"
    "  -i, --include PATTERN, --include=PATTERN\n"
    "                   handle only the pieces whose names match PATTERN: * any\n"
    "                   run, ? one character, [...] one of a set; may be given\n"
    "                   again\n"
    "  -x, --exclude PATTERN, --exclude=PATTERN\n"
    "                   leave out the pieces whose names match PATTERN; may be\n"
    "                   given again\n"
    "  -p, --pipe       write the pieces' bytes to standard output, and nothing\n"
    "                   else there; make no folder and no file\n"
    "  -k, --keep       leave every name already in the folder as it is\n"
    "  -L, --lower-case accepted, as voxaunpack takes it, and ignored\n"
    "  -q, --quiet      print nothing on standard output; messages still appear\n"
    "  --               end the options: every later argument is a FILE\n"
    "\n"
    "Exit status (with several FILEs, that of the first one that did not\n"
    "complete):\n"
    "  0  every piece was written (listed, or read with --test)\n"
    "  1  argument or input error, or no piece chosen; nothing was written\n"
    "  2  read or write failure, unsupported input, output folder not made, or a\n"
    "     file refused\n"
    "  3  every piece was written (or read), but a piece lacked 32 bytes or more\n"
    "     of FILE, written as 0xFF\n"
    "\n"
    "See ripacut(1).\n";
// メモリの割り当てができません. (memory cannot be allocated)
constexpr const char allocationFailed[] =
    "\x83\x81\x83\x82\x83\x8a\x82\xcc\x8a\x84\x82\xe8\x93\x96\x82\xc4\x82\xaa\x82\xc5\x82\xab\x82\xdc"
    "\x82\xb9\x82\xf1\x2e\n";
// ファイルが開けません. (the file cannot be opened)
constexpr const char inputNotOpened[] =
    "\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa\x8a\x4a\x82\xaf\x82\xdc\x82\xb9\x82\xf1\x2e\n";
// 未対応の形式です. (unsupported format)
constexpr const char unsupportedFormat[] = "\x96\xa2\x91\xce\x89\x9e\x82\xcc\x8c\x60\x8e\xae\x82\xc5\x82\xb7\x2e\n";

// A file whose size is not a multiple of the block still ends its last
// piece at the next block boundary: only a whole block missing is short.
constexpr std::int32_t shortPieceBytes = blockSize;

PathBuffer pieceName(int index)
{
    PathBuffer name;
    std::snprintf(name.data(), name.size(), "%03d", index);
    return name;
}

void printProgress(const PathBuffer& name, const DecodedPiece& piece)
{
    printOut("cutting ... %-12s [%04x-%04x]\n", name.data(), static_cast<unsigned>(piece.startBlock),
             static_cast<unsigned>(piece.endBlock));
}

// Writes one piece into the current folder, or only reads it when the
// input is only read, or sends it to standard output when piped; returns
// its failure status, or complete. Notes in dataShort when a whole block
// lay past the input.
int cutPiece(MemberSource& input, int index, const DecodedPiece& piece, bool& dataShort)
{
    const PathBuffer name = pieceName(index);
    printProgress(name, piece);

    MemberFile output;
    const MemberCopy copy = copyMember(input, piece.startByte, piece.length, name.data(), output);
    if (copy.result != CopyResult::copied)
        return reportCopyFailure(copy.result);
    if (!closeMember(output))
        return fail(message::writeFailed, status::writeError);
    dataShort = dataShort || copy.missingBytes >= shortPieceBytes;
    return status::complete;
}

// Prints one piece's line, which is all that a listing does.
int listPiece(MemberSource&, int index, const DecodedPiece& piece, bool&)
{
    printProgress(pieceName(index), piece);
    return status::complete;
}

using PieceStep = int (*)(MemberSource& input, int index, const DecodedPiece& piece, bool& dataShort);

// True when the run's patterns choose the piece, by its name.
bool isChosenPiece(const CompiledChoice& choice, int index)
{
    return choice.choosesEvery || isChosen(choice, pieceName(index).data(), CharacterSet::shiftJis);
}

// One cut file's whole run: its header, its table and every piece.
int cutArchive(const RunSettings& settings, const WholeRun& run, const char* archive)
{
    const bool writing = settings.writesFiles();
    PathBuffer folder;
    if (const char* refusal = argumentRefusal(cutAtLastDot(archive, folder)))
        return fail(refusal, status::inputError);
    if (!useChosenFolder(settings.folder, folder))
        return fail(message::argumentTooLong, status::inputError);

    HeaderWindow window = allocateHeaderWindow();
    if (!window.allocated())
        return fail(allocationFailed, status::inputError);

    InputFile input(openInputFile(archive));
    if (!input)
        return fail(inputNotOpened, status::inputError);
    if (!fillHeaderWindow(window, input.get()))
        return fail(message::readFailed, status::writeError);
    if (!checkCutHeader(*window.bytes))
        return fail(unsupportedFormat, status::writeError);
    const int count = decodePieceCount(*window.bytes);
    if (!tableFitsWindow(*window.bytes, count))
        return fail(unsupportedFormat, status::writeError);

    // A listing and a test make no folder; a test still reads every piece.
    MemberSource source;
    source.stream = input.get();
    source.destination = destinationOf(settings);
    source.keepExisting = settings.keep;
    source.protectedFiles.inputs = run.archives;
    protectInput(source.protectedFiles, input.get());
    protectConsoleFiles(source.protectedFiles);
    const PieceStep pieceStep = settings.mode == RunMode::list ? listPiece : cutPiece;
    bool dataShort = false;
    bool anyChosen = false;
    for (int i = 0; i < count; ++i) {
        const DecodedPiece piece = decodePiece(*window.bytes, i);
        if (endsTable(piece))
            break;
        if (!isChosenPiece(run.choice, i))
            continue;
        // The folder is made for the first piece it takes, so that patterns
        // that choose none make none.
        if (!anyChosen && writing && !enterOutputFolder(folder, settings.folder != nullptr))
            return fail(message::folderNotMade, status::writeError);
        anyChosen = true;
        const int result = pieceStep(source, i, piece, dataShort);
        if (result != status::complete)
            return result;
    }
    if (!anyChosen && !settings.choice.choosesEvery())
        return fail(message::noMemberChosen, status::inputError);
    // A table of no pieces still gets its folder.
    if (!anyChosen && writing && !enterOutputFolder(folder, settings.folder != nullptr))
        return fail(message::folderNotMade, status::writeError);
    input.reset();
    if (writing)
        leaveOutputFolder();
    printOut("Completed.\n");
    if (dataShort)
        return fail(message::dataEnded, status::dataShort);
    return status::complete;
}

}  // namespace

int runRipacut(int argc, char* argv[])
{
    // With a standard descriptor that nothing could fill, a file opened
    // now would take its place.
    if (!prepareProcess())
        return status::inputError;
    if (answerInfoRequest(argc, argv, help, "ripacut"))
        return status::complete;
    const std::optional<RunSettings> settings = readRunSettings(argc, argv);
    if (!settings)
        return failUsage(usage, argc > 0 ? argv[0] : "ripacut");
    return runEachArchive(*settings, cutArchive);
}

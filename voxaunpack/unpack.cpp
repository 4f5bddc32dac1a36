// voxaunpack's driver: checks the argument, reads the index, pairs it with
// its data file and writes every member into the output folder.
#include "unpack.hpp"

#include "../common/extract.hpp"
#include "index_format.hpp"
#include "member_name.hpp"
#include "member_time.hpp"

#include <optional>
#include <string>

namespace {

// Shift_JIS texts of this program.
constexpr const char usage[] = "Usage: %s file \n";
// Plain ASCII, so that any terminal shows it.
constexpr const char help[] =
    "Usage: voxaunpack [OPTION]... INDEX...\n"
    "       voxaunpack --help | -h | --version\n"
    "\n"
    "Unpacks VOXA archives: reads the index file INDEX and the data file beside\n"
    "it (INDEX up to its last dot, with .VXA added, or .vxa where only that one\n"
    "exists), lists the members, and writes each member with its stored date and\n"
    "time into the folder named INDEX up to its last dot (or DIR), made if\n"
    "missing. Nothing else is read or changed. Several INDEX files are unpacked\n"
    "in turn, each as a run of its own, its output headed by a line \"INDEX:\".\n"
    "\n"
    "Options, anywhere among the INDEX files:\n"
    "  -l, --list       list the members from INDEX alone, and write nothing\n"
    "  -t, --test       read every member as unpacking would, and write nothing;\n"
    "                   what depends on the folder (a file in the way, a\n"
    "                   read-only file) a test cannot know\n"
    "  -d, --directory DIR, --directory=DIR\n"
    "                   write the members into DIR, made if missing, instead\n"
    "  -i, --include PATTERN, --include=PATTERN\n"
    "                   handle only the members whose names match PATTERN: *\n"
    "                   any run, ? one character, [...] one of a set, letters\n"
    "                   in any case; may be given again\n"
    "  -x, --exclude PATTERN, --exclude=PATTERN\n"
    "                   leave out the members whose names match PATTERN; may be\n"
    "                   given again\n"
    "  -p, --pipe       write the members' bytes to standard output, and nothing\n"
    "                   else there; make no folder and no file\n"
    "  -k, --keep       leave every name already in the folder as it is\n"
    "  -L, --lower-case name the files with their letters A-Z in lower case\n"
    "  -q, --quiet      print nothing on standard output; messages still appear\n"
    "  --               end the options: every later argument is an INDEX\n"
    "\n"
    "Exit status (with several INDEX files, that of the first one that did not\n"
    "complete):\n"
    "  0  every member was written (listed, or read with --test)\n"
    "  1  argument or input error, or no member chosen; nothing was written\n"
    "  2  read or write failure, output folder not made, or a name or file refused\n"
    "  3  every member was written (or read), but some data was missing and\n"
    "     written as 0xFF\n"
    "\n"
    "See voxaunpack(1).\n";
// メモリが不足しています. (memory is short)
constexpr const char memoryShort[] =
    "\x83\x81\x83\x82\x83\x8a\x82\xaa\x95\x73\x91\xab\x82\xb5\x82\xc4\x82\xa2\x82\xdc\x82\xb7\x2e\n";
// ファイルがオープンできません. (the file cannot be opened)
constexpr const char indexNotOpened[] =
    "\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa\x83\x49\x81\x5b\x83\x76\x83\x93\x82\xc5\x82\xab\x82\xdc"
    "\x82\xb9\x82\xf1\x2e\n";
// 未対応のファイル形式です. (unsupported file format)
constexpr const char unsupportedFormat[] =
    "\x96\xa2\x91\xce\x89\x9e\x82\xcc\x83\x74\x83\x40\x83\x43\x83\x8b\x8c\x60\x8e\xae\x82\xc5\x82\xb7\x2e\n";
// 対応するVXAファイルが見つかりません. (the matching VXA file is not found)
constexpr const char dataNotFound[] =
    "\x91\xce\x89\x9e\x82\xb7\x82\xe9\x56\x58\x41\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa\x8c\xa9\x82\xc2"
    "\x82\xa9\x82\xe8\x82\xdc\x82\xb9\x82\xf1\x2e\n";
// 不正なファイル名です. (invalid file name)
constexpr const char unsafeName[] =
    "\x95\x73\x90\xb3\x82\xc8\x83\x74\x83\x40\x83\x43\x83\x8b\x96\xbc\x82\xc5\x82\xb7\x2e\n";

struct ArchivePaths {
    PathBuffer folder;    // the index path cut at its last dot
    PathBuffer dataFile;  // the folder name with ".VXA"
};

// The data file pairs with the index's own path, whichever folder the
// members go to.
bool dataFileOf(const char* archive, PathBuffer& dataFile)
{
    if (cutAtLastDot(archive, dataFile) != ArgumentCheck::ok || !appendToPath(dataFile, ".VXA"))
        return false;
    matchDataFileCase(dataFile.data());
    return true;
}

const char* checkArchivePaths(const RunSettings& settings, const char* archive, ArchivePaths& paths)
{
    if (const char* refusal = argumentRefusal(cutAtLastDot(archive, paths.folder)))
        return refusal;
    if (!dataFileOf(archive, paths.dataFile) || !useChosenFolder(settings.folder, paths.folder))
        return message::argumentTooLong;
    return nullptr;
}

void printHeader(const IndexHeader& header)
{
    printOut("DATA TYPE:%.*s  FILES:%d\n", static_cast<int>(header.dataType.size()), header.dataType.data(),
             static_cast<int>(header.count));
}

void printListing(const DecodedMember& member)
{
    // One print for the whole line: the name padded on its stored bytes, so
    // that a double-byte character takes the two columns it shows in.
    printOut("%-12s %8x %04d/%02d/%02d %02d:%02d:%02d %08x", member.name.data(),
             static_cast<unsigned>(member.size),
             member.year, member.month, member.day, member.hour, member.minute, member.second,
             static_cast<unsigned>(member.offset));
}

// The name the member's file is written under: its stored name, with -L
// in lower case.
PathBuffer fileNameOf(const RunSettings& settings, const DecodedMember& member)
{
    PathBuffer name = member.name;
    if (settings.lowerCase)
        lowerCaseLetters(name.data());
    return name;
}

// Writes one member into the current folder, or only reads it when the
// data is only read, or sends it to standard output when piped; returns
// its failure status, or complete. Notes in dataShort when the member
// lacked source bytes.
int extractMember(const RunSettings& settings, MemberSource& data, const DecodedMember& member, bool& dataShort)
{
    // Only a file gets the member's time.
    const TimeValue time = settings.writesFiles() ? memberTimeValue(member) : MemberFile::noFileTime;
    printListing(member);
    const PathBuffer fileName = fileNameOf(settings, member);
    if (!isSafeMemberName(fileName.data()))
        return fail(unsafeName, status::writeError);

    MemberFile output;
    const MemberCopy copy = copyMember(data, member.offset, member.size, fileName.data(), output);
    if (copy.result != CopyResult::copied)
        return reportCopyFailure(copy.result);
    printOut("\n");
    // A time that cannot be converted, -1 (noFileTime), leaves the file's
    // own times.
    if (!closeMember(output, time))
        return fail(message::writeFailed, status::writeError);
    dataShort = dataShort || copy.missingBytes > 0;
    return status::complete;
}

// Prints one member's line, which is all that a listing does.
int listMember(const RunSettings&, MemberSource&, const DecodedMember& member, bool&)
{
    printListing(member);
    printOut("\n");
    return status::complete;
}

using MemberStep = int (*)(const RunSettings& settings, MemberSource& data, const DecodedMember& member,
                           bool& dataShort);

// True when the run's patterns choose the member, matched by its name as
// its file would be named.
bool isChosenMember(const CompiledChoice& choice, const DecodedMember& member)
{
    if (choice.choosesEvery)
        return true;
    std::string name;
    const CharacterSet characters = fileNameAsTyped(member.name.data(), name);
    return isChosen(choice, name, characters);
}

// Opens the data file as the members' source; false when it cannot be
// opened.
bool openDataFile(const char* path, InputFile& dataFile, MemberSource& data)
{
    dataFile.reset(openInputFile(path));
    if (!dataFile)
        return false;
    data.stream = dataFile.get();
    protectInput(data.protectedFiles, dataFile.get());
    return true;
}

// One archive's whole run: the index, its data file and every member.
int unpackArchive(const RunSettings& settings, const WholeRun& run, const char* archive)
{
    const bool listing = settings.mode == RunMode::list;
    const bool writing = settings.writesFiles();
    ArchivePaths paths;
    if (const char* refusal = checkArchivePaths(settings, archive, paths))
        return fail(refusal, status::inputError);

    HeaderWindow window = allocateHeaderWindow();
    if (!window.allocated())
        return fail(memoryShort, status::inputError);

    MemberSource data{};
    data.protectedFiles.inputs = run.archives;
    protectConsoleFiles(data.protectedFiles);
    {
        InputFile index(openInputFile(archive));
        if (!index)
            return fail(indexNotOpened, status::inputError);
        if (!fillHeaderWindow(window, index.get()))
            return fail(message::readFailed, status::writeError);
        protectInput(data.protectedFiles, index.get());
    }
    if (!checkIndexHeader(*window.bytes))
        return fail(unsupportedFormat, status::inputError);

    const IndexHeader header = decodeIndexHeader(*window.bytes);
    printHeader(header);
    printPathLine(paths.dataFile.data());

    // A listing reads the index alone; a test reads the members and makes
    // no folder.
    InputFile dataFile;
    if (!listing && !openDataFile(paths.dataFile.data(), dataFile, data))
        return fail(dataNotFound, status::inputError);
    data.destination = destinationOf(settings);
    data.keepExisting = settings.keep;
    const MemberStep memberStep = listing ? listMember : extractMember;
    bool dataShort = false;
    bool anyChosen = false;
    for (std::int32_t i = 0; i < header.count; ++i) {
        const DecodedMember member = decodeMemberRecord(*window.bytes, i);
        if (!isChosenMember(run.choice, member))
            continue;
        // The folder is made for the first member it takes, so that
        // patterns that choose none make none.
        if (!anyChosen && writing && !enterOutputFolder(paths.folder, settings.folder != nullptr))
            return fail(message::folderNotMade, status::writeError);
        anyChosen = true;
        const int result = memberStep(settings, data, member, dataShort);
        if (result != status::complete)
            return result;
    }
    if (!anyChosen && !settings.choice.choosesEvery())
        return fail(message::noMemberChosen, status::inputError);
    // An archive of no members still gets its folder.
    if (!anyChosen && writing && !enterOutputFolder(paths.folder, settings.folder != nullptr))
        return fail(message::folderNotMade, status::writeError);
    if (writing)
        leaveOutputFolder();
    if (dataShort)
        return fail(message::dataEnded, status::dataShort);
    return status::complete;
}

}  // namespace

int runVoxaunpack(int argc, char* argv[])
{
    // With a standard descriptor that nothing could fill, a file opened
    // now would take its place.
    if (!prepareProcess())
        return status::inputError;
    if (answerInfoRequest(argc, argv, help, "voxaunpack"))
        return status::complete;
    const std::optional<RunSettings> settings = readRunSettings(argc, argv);
    if (!settings)
        return failUsage(usage, argc > 0 ? argv[0] : "voxaunpack");
    return runEachArchive(*settings, unpackArchive, dataFileOf);
}

// voxaunpack's driver: checks the argument, reads the index, pairs it with
// its data file and writes every member into the output folder.
#include "unpack.hpp"

#include "../common/extract.hpp"
#include "index_format.hpp"
#include "index_listing.hpp"
#include "member_name.hpp"
#include "member_time.hpp"
#include "texts.hpp"

#include <string>

namespace {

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

const MessageText* checkArchivePaths(const RunSettings& settings, const char* archive, ArchivePaths& paths)
{
    if (const MessageText* refusal = argumentRefusal(cutAtLastDot(archive, paths.folder)))
        return refusal;
    if (!dataFileOf(archive, paths.dataFile) || !useChosenFolder(settings.folder, paths.folder))
        return &message::argumentTooLong;
    return nullptr;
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
// its failure status, or complete. Adds the member to shortMembers when
// it lacked source bytes.
int extractMember(const RunSettings& settings, MemberSource& data, const DecodedMember& member,
                  NamedMembers& shortMembers)
{
    // Only a file gets the member's time.
    const TimeValue time = settings.writesFiles() ? memberTimeValue(member) : MemberFile::noFileTime;
    printMemberListing(member);
    const PathBuffer fileName = fileNameOf(settings, member);
    // Piped bytes make no file, so that no name can do harm.
    if (!settings.pipe && !isSafeMemberName(fileName.data()))
        return fail(text::unsafeName, status::writeError, {member.name.data(), {}, true});
    // Nor can a folder hold the empty name, whose file no test can make
    // either.
    if (!settings.pipe && fileName[0] == '\0') {
        noteFailure(Refusal::emptyName);
        return reportCopyFailure(CopyResult::notCreated, data, member.name.data());
    }

    MemberFile output;
    const MemberCopy copy = copyMember(data, member.offset, member.size, fileName.data(), output);
    if (copy.result != CopyResult::copied)
        return reportCopyFailure(copy.result, data, member.name.data());
    printOut("\n");
    // A time that cannot be converted, -1 (noFileTime), leaves the file's
    // own times.
    if (!closeMember(output, time))
        return reportCloseFailure(data, member.name.data());
    if (copy.missingBytes > 0)
        shortMembers.add(member.name.data());
    return status::complete;
}

// Prints one member's line, which is all that a listing does.
int listMember(const RunSettings&, MemberSource&, const DecodedMember& member, NamedMembers&)
{
    printMemberListing(member);
    printOut("\n");
    return status::complete;
}

using MemberStep = int (*)(const RunSettings& settings, MemberSource& data, const DecodedMember& member,
                           NamedMembers& shortMembers);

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
    data.path = path;
    protectInput(data.protectedFiles, dataFile.get());
    return true;
}

// One archive's whole run: the index, its data file and every member.
int unpackArchive(const RunSettings& settings, const WholeRun& run, const char* archive)
{
    const bool listing = settings.mode == RunMode::list;
    ArchivePaths paths;
    if (const MessageText* refusal = checkArchivePaths(settings, archive, paths))
        return fail(*refusal, status::inputError);

    HeaderWindow window = allocateHeaderWindow();
    if (!window.allocated())
        return fail(text::memoryShort, status::inputError);

    MemberSource data{};
    data.protectedFiles.inputs = run.archives;
    protectConsoleFiles(data.protectedFiles);
    {
        InputFile index(openInputFile(archive));
        if (!index)
            return fail(text::indexNotOpened, status::inputError, {{}, {}, true});
        if (!fillHeaderWindow(window, index.get()))
            return fail(message::readFailed, status::writeError, {{}, {pathField(archive)}, true});
        protectInput(data.protectedFiles, index.get());
    }
    if (!checkIndexHeader(*window.bytes))
        return fail(text::unsupportedFormat, status::inputError);

    const IndexHeader header = decodeIndexHeader(*window.bytes);
    printIndexHeader(header);
    printPathLine(paths.dataFile.data());

    // A listing reads the index alone; a test reads the members and makes
    // no folder.
    InputFile dataFile;
    if (!listing && !openDataFile(paths.dataFile.data(), dataFile, data))
        return fail(text::dataNotFound, status::inputError, {{}, {pathField(paths.dataFile.data())}, true});
    sendMembersAsSettingsSay(settings, data);
    const MemberStep memberStep = listing ? listMember : extractMember;
    ArchiveOutcome outcome;
    for (std::int32_t i = 0; i < header.count; ++i) {
        // A damaged copy of an index may end inside its table.
        if (!recordIsWhole(window.filled, i))
            return fail(text::indexCutShort, status::writeError, {{}, {numberField(i), numberField(header.count)}, false});
        const DecodedMember member = decodeMemberRecord(*window.bytes, i);
        if (!isChosenMember(run.choice, member))
            continue;
        if (const int taken = takeMember(settings, paths.folder, outcome); taken != status::complete)
            return taken;
        const int result = memberStep(settings, data, member, outcome.shortOfData);
        if (result != status::complete && !goesOnAfterFailure(settings, outcome, member.name.data()))
            return result;
    }
    if (const int taken = checkEveryMemberTaken(settings, paths.folder, outcome); taken != status::complete)
        return taken;
    if (settings.writesFiles())
        leaveOutputFolder();
    return endOfArchive(outcome, text::memberNoun);
}

}  // namespace

int runVoxaunpack(int argc, char* argv[])
{
    return runUnpacker(argc, argv, {"voxaunpack", text::help, message::noIndexNamed, text::usage, text::summary}, unpackArchive, dataFileOf);
}

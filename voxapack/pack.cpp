// voxapack's driver: checks the command line, reads the files that go in,
// lays out the index and its data file as voxaunpack reads them, and puts
// both in place together.
#include "pack.hpp"

#include "../common/archive_making.hpp"
#include "../common/extract.hpp"
#include "../common/pack_settings.hpp"
#include "../voxaunpack/index_format.hpp"
#include "../voxaunpack/index_listing.hpp"
#include "../voxaunpack/member_name.hpp"
#include "../voxaunpack/member_time.hpp"
#include "texts.hpp"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

namespace {

constexpr const char defaultDataType[] = "VOXA1.00";

// The offsets are read signed: a data file of every member at its largest
// still lies below 2 GiB, so no archive made can pass it.
static_assert(std::int64_t{maxMemberCount} * maxMemberSize < (std::int64_t{1} << 31),
              "a data file of most and largest members must stay below 2 GiB");

// A member as it goes in: its record's values and its file.
struct PackedMember {
    DecodedMember record;
    const SourceFile* file;
};

// What --like keeps of an index.
struct OldIndex {
    std::string dataType;
    std::vector<DecodedMember> records;
};

bool endsInDataExtension(const char* path)
{
    const char* dot = std::strrchr(path, '.');
    return dot != nullptr && std::strlen(dot) == 4 && std::toupper(static_cast<unsigned char>(dot[1])) == 'V'
           && std::toupper(static_cast<unsigned char>(dot[2])) == 'X'
           && std::toupper(static_cast<unsigned char>(dot[3])) == 'A';
}

// The data file pairs with the index as voxaunpack pairs them; neither
// may exist unless the run replaces them.
int checkTargets(const PackSettings& settings, PathBuffer& dataPath)
{
    const ArgumentCheck check = cutAtLastDot(settings.target, dataPath);
    if (check == ArgumentCheck::noDot)
        return fail(message::targetWithoutDot, status::inputError, {{}, {pathField(settings.target)}, false});
    if (check == ArgumentCheck::tooLong || !appendToPath(dataPath, ".VXA"))
        return fail(message::argumentTooLong, status::inputError);
    // An index named NAME.VXA is its own data file (on Windows, and on a
    // CD mounted in lower case, also as name.vxa): one would be written
    // over the other.
    if (endsInDataExtension(settings.target))
        return fail(text::indexIsDataFile, status::inputError, {{}, {pathField(settings.target)}, false});
    if (const int result = refuseExistingTarget(settings.target, settings.force); result != status::complete)
        return result;
    return refuseExistingTarget(dataPath.data(), settings.force);
}

int readOldIndex(const char* path, OldIndex& old)
{
    HeaderWindow window;
    if (const int result = readLikeArchive(path, window); result != status::complete)
        return result;
    if (!checkIndexHeader(*window.bytes))
        return fail(text::voxaLikeUnsupported, status::inputError, {{}, {pathField(path)}, false});
    const IndexHeader header = decodeIndexHeader(*window.bytes);
    old.dataType = header.dataType;
    for (std::int32_t i = 0; i < header.count; ++i) {
        // As voxaunpack reads it: a damaged copy may end inside its table.
        if (!recordIsWhole(window.filled, i))
            return fail(text::likeCutShort, status::inputError,
                        {{}, {pathField(path), numberField(i), numberField(header.count)}, false});
        old.records.push_back(decodeMemberRecord(*window.bytes, i));
    }
    return status::complete;
}

// OLD's text, the one given (in Shift_JIS, as names are), or the default;
// it must fit before the count and say VOXA, as voxaunpack checks.
int chooseDataType(const PackSettings& settings, const OldIndex& old, std::string& dataType)
{
    MessageField typed = pathField(settings.type != nullptr ? settings.type : "");
    if (settings.like != nullptr) {
        dataType = old.dataType;
        typed = nameField(old.dataType);
    } else if (settings.type == nullptr) {
        dataType = defaultDataType;
    } else if (!fileNameToShiftJis(settings.type, dataType)) {
        return fail(text::typeRefused, status::inputError, {{}, {typed}, false});
    }
    if (dataType.size() > maxDataTypeLength || dataType.compare(0, 4, "VOXA") != 0)
        return fail(text::typeRefused, status::inputError, {{}, {typed}, false});
    return status::complete;
}

bool takesEveryName(const std::string&)
{
    return true;
}

bool inNameOrder(const std::string& name, const std::string& other)
{
    return name < other;
}

// The member's name, size and time from its file, which is read whole;
// refused as voxaunpack would refuse the name, or as the record cannot
// hold it.
int takeMember(SourceFile& file, DecodedMember& record)
{
    const MessageNames names = {{}, {pathField(file.path)}, false};
    std::string stored;
    if (!fileNameToShiftJis(file.name, stored))
        return fail(text::nameNotConverted, status::inputError, names);
    switch (memberNameFit(stored)) {
    case NameFit::empty:
        return fail(text::nameRefused, status::inputError, names);
    case NameFit::holdsSpace:
        return fail(text::nameWithSpace, status::inputError, names);
    case NameFit::tooLong:
        return fail(text::nameTooLong, status::inputError, names);
    case NameFit::fits:
        break;
    }
    std::memcpy(record.name.data(), stored.c_str(), stored.size() + 1);
    if (!isSafeMemberName(record.name.data()))
        return fail(text::nameRefused, status::inputError, names);

    const SourceRead read = readSourceFile(file, maxMemberSize);
    if (read == SourceRead::tooLarge)
        return fail(text::fileTooLarge, status::inputError, names);
    if (read == SourceRead::failed)
        return reportSourceNotRead(file);
    if (!setMemberTime(file.modified, record))
        return fail(text::timeOutOfRange, status::inputError, names);
    record.size = static_cast<std::int32_t>(file.bytes.size());
    return status::complete;
}

// Every file given as a member, in the order given.
int takeMembers(std::vector<SourceFile>& files, std::vector<PackedMember>& members)
{
    if (files.size() > static_cast<std::size_t>(maxMemberCount))
        return fail(text::tooManyMembers, status::inputError,
                    {{}, {numberField(static_cast<long long>(files.size()))}, false});
    for (SourceFile& file : files) {
        PackedMember member = {DecodedMember{}, &file};
        if (const int result = takeMember(file, member.record); result != status::complete)
            return result;
        members.push_back(member);
    }
    return status::complete;
}

// The members in OLD's record order, each the file of its name: every
// member of OLD must have one, and no other file may be given.
int arrangeLikeOld(const OldIndex& old, const char* oldPath, std::vector<PackedMember>& members)
{
    std::vector<PackedMember> arranged;
    std::vector<bool> used(members.size(), false);
    for (const DecodedMember& record : old.records) {
        const auto sameName = [&record](const PackedMember& member) {
            return std::strcmp(member.record.name.data(), record.name.data()) == 0;
        };
        const auto found = std::find_if(members.begin(), members.end(), sameName);
        if (found == members.end())
            return fail(text::memberMissing, status::inputError,
                        {{}, {nameField(record.name.data()), pathField(oldPath)}, false});
        used[static_cast<std::size_t>(found - members.begin())] = true;
        arranged.push_back(*found);
    }
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (!used[i])
            return fail(text::memberExtra, status::inputError,
                        {{}, {pathField(members[i].file->path), pathField(oldPath)}, false});
    }
    members = arranged;
    return status::complete;
}

// The order of the members' bytes in the data file: the record order, or
// with --like OLD's order of offsets.
std::vector<std::size_t> dataOrderOf(const PackSettings& settings, const OldIndex& old, std::size_t count)
{
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), std::size_t{0});
    if (settings.like != nullptr) {
        std::stable_sort(order.begin(), order.end(), [&old](std::size_t one, std::size_t other) {
            return old.records[one].offset < old.records[other].offset;
        });
    }
    return order;
}

// The members' bytes back to back from offset 0, in the data order.
void layOutData(const std::vector<std::size_t>& dataOrder, std::vector<PackedMember>& members)
{
    std::int32_t offset = 0;
    for (const std::size_t i : dataOrder) {
        members[i].record.offset = offset;
        offset += members[i].record.size;
    }
}

// Both files under new names beside their targets, put in place only
// when both are complete.
int writeArchive(const PackSettings& settings, const char* dataPath, const std::string& dataType,
                 const std::vector<std::size_t>& dataOrder, const std::vector<PackedMember>& members)
{
    const auto count = static_cast<std::int32_t>(members.size());
    std::vector<unsigned char> index(indexFileSize(count));
    encodeIndexHeader(dataType, count, index.data());
    for (std::int32_t i = 0; i < count; ++i)
        encodeMemberRecord(members[static_cast<std::size_t>(i)].record, index.data() + indexFileSize(i));

    StagedFile data(dataPath);
    StagedFile indexFile(settings.target);
    if (!data.create())
        return reportNotWritten(data);
    for (const std::size_t i : dataOrder) {
        const std::vector<unsigned char>& bytes = members[i].file->bytes;
        if (!data.write(bytes.data(), bytes.size()))
            return reportNotWritten(data);
    }
    if (!data.close())
        return reportNotWritten(data);
    if (!indexFile.create() || !indexFile.write(index.data(), index.size()) || !indexFile.close())
        return reportNotWritten(indexFile);
    if (!data.commit())
        return reportNotWritten(data);
    if (!indexFile.commit())
        return reportNotWritten(indexFile);
    return status::complete;
}

// The lines voxaunpack -l prints for the archive made.
void printArchive(const char* dataPath, const std::string& dataType, const std::vector<PackedMember>& members)
{
    printIndexHeader({dataType, static_cast<std::int32_t>(members.size())});
    printPathLine(dataPath);
    for (const PackedMember& member : members) {
        printMemberListing(member.record);
        printOut("\n");
    }
}

// The whole archive: its targets, the layout kept, the members, the
// files written, the listing.
int packArchive(const PackSettings& settings)
{
    PathBuffer dataPath;
    if (const int result = checkTargets(settings, dataPath); result != status::complete)
        return result;
    OldIndex old;
    if (settings.like != nullptr) {
        if (const int result = readOldIndex(settings.like, old); result != status::complete)
            return result;
    }
    std::string dataType;
    if (const int result = chooseDataType(settings, old, dataType); result != status::complete)
        return result;

    std::vector<SourceFile> files;
    if (const int result = addSourceFiles(settings.sources, takesEveryName, inNameOrder, files);
        result != status::complete)
        return result;
    std::vector<PackedMember> members;
    if (const int result = takeMembers(files, members); result != status::complete)
        return result;
    if (settings.like != nullptr) {
        if (const int result = arrangeLikeOld(old, settings.like, members); result != status::complete)
            return result;
    }
    const std::vector<std::size_t> dataOrder = dataOrderOf(settings, old, members.size());
    layOutData(dataOrder, members);

    if (const int result = writeArchive(settings, dataPath.data(), dataType, dataOrder, members);
        result != status::complete)
        return result;
    printArchive(dataPath.data(), dataType, members);
    return status::complete;
}

}  // namespace

int runVoxapack(int argc, char* argv[])
{
    return runPacker(argc, argv, "voxapack", text::help, {true, message::noIndexNamed}, text::usage, packArchive);
}

// Writes the fuzzers' seed corpus with the fixture writer:
//   make_fuzz_seeds FOLDER
// gives FOLDER/voxaunpack/* (index, marker, data file), FOLDER/ripacut/*
// and FOLDER/cut_format/* (tables as large as the window).
#include "../fixture/fixture.hpp"
#include "archive_input.hpp"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// Writes small input files, each built around one case that the decoders or a whole run must cope
// with, for the fuzzers to start from. A VOXA seed joins index, marker and data file in the layout
// that splitArchiveInput takes apart, while a RIPA seed is the cut file itself. main creates the
// three folders first, then each writer fills its own.
void writeVoxaSeed(const std::string& folder, const std::string& name, const VoxaIndex& index, const Bytes& data,
                   bool withDataFile = true)
{
    Bytes seed = voxaIndexBytes(index);
    if (withDataFile) {
        seed.insert(seed.end(), dataFileMarker.begin(), dataFileMarker.end());
        seed.insert(seed.end(), data.begin(), data.end());
    }
    writeFileBytes(folder + "/" + name, seed);
}

VoxaMember member(const std::string& name, const std::string& extension, std::uint32_t offset, std::uint16_t size)
{
    // One ordinary date for all, so that these seeds differ in names, offsets and sizes alone. Odd
    // dates are spelled out where they are wanted.
    return {name, extension, dosTime(13, 18, 22), dosDate(2004, 11, 28), offset, size};
}

void writeVoxaSeeds(const std::string& folder)
{
    const Bytes data = patternBytes(300, 1);
    // The members are out of order and overlap: TITLE covers bytes 0 to 199, NOTES 100 to 249 and
    // README 200 to 279, all inside the 300 bytes of data.
    const VoxaIndex three{
        "VOXA1.00",
        {member("README", ".TXT", 200, 80), member("TITLE", ".BMP", 0, 200), member("NOTES", ".TXT", 100, 150)}};
    writeVoxaSeed(folder, "three-members", three, data);
    // No marker is written either, so the split yields no data file at all, which differs from an
    // empty one.
    writeVoxaSeed(folder, "data-file-missing", three, data, false);
    writeVoxaSeed(folder, "no-members", {"VOXA", {}}, data);
    // The last value is the count to store, whatever the number of members. Read as a signed
    // 32-bit number, 0xFFFFFFFF is -1.
    writeVoxaSeed(folder, "negative-count", {"VOXA", {member("A", "", 0, 1)}, 0xFFFFFFFF}, data);
    writeVoxaSeed(folder, "count-past-the-window", {"VOXA", {member("A", "", 0, 1)}, 2048}, data);
    writeVoxaSeed(folder, "largest-count-few-records", {"VOXA", {member("A", "", 0, 1), member("B", "", 1, 2)}, 2047},
                  data);
    // The largest signed 32-bit count: multiplied by a record size in 32 bits, it overflows.
    writeVoxaSeed(folder, "huge-count", {"VOXA", {member("A", "", 0, 1)}, 0x7FFFFFFF}, data);
    writeVoxaSeed(folder, "data-type-past-the-count", {"VOXAVOXAVOXAVOXAVOXAVOXA", {}, 0xFFFFFFFF}, data);
    // One archive per hostile name: a run stops at the first name it refuses.
    const struct {
        const char* seed;
        // A std::string, because one name holds a zero byte: the explicit length of 3 keeps the B
        // that a plain literal would lose.
        std::string name;
        std::string extension;
    } hostileNames[] = {
        {"name-parent", "..", ""},
        {"name-current", ".", ""},
        {"name-parent-path", "../X", ".TXT"},
        {"name-absolute", "/tmp", "/X"},
        {"name-drive", "C:X", ""},
        {"name-backslash", "A\\B", ""},
        {"name-zero-byte", std::string("A\0B", 3), ".TXT"},
        {"name-extension-only", "", ".DAT"},
        {"name-empty", "", ""},
        {"name-shift-jis-backslash", "\x81\x5c", ".TXT"},
        {"name-shift-jis-lead-slash", "\x81/", ""},
        {"name-space-inside", "AB CD", ".TXT"},
    };
    for (const auto& hostile : hostileNames)
        writeVoxaSeed(folder, hostile.seed, {"VOXA", {member(hostile.name, hostile.extension, 0, 1)}}, data);
    // END starts exactly where the 300 bytes stop, NEG's offset is negative if read as signed, BIG
    // starts inside the data but runs far past it, and EMPTY asks for nothing.
    writeVoxaSeed(folder, "offsets-past-the-end",
                  {"VOXA",
                   {member("END", "", 300, 10), member("FAR", "", 0x7FFFFFFF, 10), member("NEG", "", 0x80000000, 10),
                    member("BIG", "", 0, 0xFFFF), member("EMPTY", "", 0, 0)}},
                  data);
    // Zero bits give month 0 and day 0 of 1980. All bits set give month 15, day 31 of 2107 at
    // 31:63:62, the upper limits the index fuzzer checks.
    writeVoxaSeed(folder, "dates-out-of-range",
                  {"VOXA", {{"ZERO", "", 0, 0, 0, 1}, {"FULL", "", 0xFFFF, 0xFFFF, 0, 1}}}, data);
    writeVoxaSeed(folder, "wrong-magic", {"VOXB", {member("A", "", 0, 1)}}, data);
}

void writeRipaSeeds(const std::string& folder)
{
    auto seed = [&](const std::string& name, const RipaFile& file) {
        writeFileBytes(folder + "/" + name, ripaFileBytes(file));
    };
    seed("two-pieces", {"RIPA DAT", 2, {0x0001, 0x0010, 0x0020}, patternBytes(1024 - 32, 1), 32});
    seed("empty-last-piece", {"RIPA DAT", 3, {0x0001, 0x0004, 0x0009, 0x0009}, patternBytes(256, 2), 32});
    seed("no-pieces", {"RIPA DAT", 0, {}, {}, 0});
    // The zero stands where piece 0 would end, so the table stops there although the count
    // promises five pieces.
    seed("zero-second-entry", {"RIPA DAT", 5, {0x0001, 0x0000, 0x0002}, {}, 0});
    // Piece 0 goes back from 4 to 2, and the later ones reach up to 0xFFFF with only 64 bytes of
    // data behind the table.
    seed("backward-and-past-the-end", {"RIPA DAT", 3, {0x0004, 0x0002, 0x0100, 0xFFFF}, patternBytes(64, 3), 64});
    writeFileBytes(folder + "/magic-only", Bytes{'R', 'I', 'P', 'A', ' ', 'D', 'A', 'T'});
    seed("wrong-magic", {"RIPA DAX", 1, {0x0001, 0x0002}, {}, 0});

    // Piece 1000 has a four-digit name.
    RipaFile thousand{"RIPA DAT", 1001, {}, {}, 0};
    // 1002 entries, from 1 to 1002, bound 1001 pieces numbered 0 to 1000.
    for (std::uint16_t k = 0; k <= 1001; ++k)
        thousand.table.push_back(static_cast<std::uint16_t>(k + 1));
    seed("thousand-and-one-pieces", thousand);
}

// Tables that fill the whole window: for the decoding target only, since a
// whole run on them writes tens of thousands of pieces.
void writeWindowTableSeeds(const std::string& folder)
{
    // The largest count: the table would need entries past the window.
    RipaFile pastTheWindow{"RIPA DAT", 0xFFFF, {}, {}, 0};
    // A count of 0xFFFF calls for 65536 entries, and 32760 are written.
    pastTheWindow.table.assign(32760, 0x0001);
    writeFileBytes(folder + "/table-past-the-window", ripaFileBytes(pastTheWindow));
    // The count stays the same, but a zero in the last entry now ends the table before it runs out
    // of the window.
    pastTheWindow.table[32759] = 0;
    writeFileBytes(folder + "/table-ending-at-the-window", ripaFileBytes(pastTheWindow));
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 1;
    }
    const std::string folder = argv[1];
    // Folders that exist already are accepted, so the seeds can be written again into the same
    // place.
    std::filesystem::create_directories(folder + "/voxaunpack");
    std::filesystem::create_directories(folder + "/ripacut");
    std::filesystem::create_directories(folder + "/cut_format");
    writeVoxaSeeds(folder + "/voxaunpack");
    writeRipaSeeds(folder + "/ripacut");
    writeWindowTableSeeds(folder + "/cut_format");
    return 0;
}

// Writes the small sample files shipped in samples/:
//   make_samples FOLDER
#include "fixture.hpp"

#include <cstdio>
#include <exception>
#include <string>

namespace {

Bytes textBytes(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

void append(Bytes& data, const Bytes& member)
{
    data.insert(data.end(), member.begin(), member.end());
}

// A VOXA pair: three members, one of them stored twice in the index.
void writeVoxaSample(const std::string& folder)
{
    const Bytes readme = textBytes("This member came out of SAMPLE.VXA.\nIts file time is 2004-11-28 13:18:22.\n");
    const Bytes notes = textBytes("Members may lie anywhere in the data file, in any order.\n");
    const Bytes picture = patternBytes(5000, 2004);
    Bytes data;
    append(data, picture);
    append(data, notes);
    append(data, readme);

    VoxaIndex index{"VOXA1.00", {}};
    index.members = {
        {"README", ".TXT", dosTime(13, 18, 22), dosDate(2004, 11, 28),
         static_cast<std::uint32_t>(picture.size() + notes.size()), static_cast<std::uint16_t>(readme.size())},
        {"TITLE", ".BMP", dosTime(9, 30, 0), dosDate(1998, 3, 14), 0, static_cast<std::uint16_t>(picture.size())},
        {"NOTES", ".TXT", dosTime(18, 45, 10), dosDate(2001, 7, 1), static_cast<std::uint32_t>(picture.size()),
         static_cast<std::uint16_t>(notes.size())},
    };
    writeFileBytes(folder + "/SAMPLE.IDX", voxaIndexBytes(index));
    writeFileBytes(folder + "/SAMPLE.VXA", data);
}

// A VOXA pair named in Shift_JIS, to show the names' conversion: the data
// type VOXA見本 ("sample"), 日本語.TXT in kanji, ﾀｲﾄﾙ.BMP in half-width
// katakana and 得点表.TXT, whose last character 表 ends in the byte 0x5C,
// a backslash in ASCII.
void writeJapaneseSample(const std::string& folder)
{
    const Bytes kanji = textBytes("This member's name is in kanji: nihongo, the Japanese language.\n");
    const Bytes scores = textBytes("The name of this member ends in the bytes 0x95 0x5C: one character, not a path.\n");
    const Bytes title = patternBytes(1200, 1990);
    Bytes data;
    append(data, kanji);
    append(data, title);
    append(data, scores);

    VoxaIndex index{"VOXA\x8c\xa9\x96\x7b", {}};
    index.members = {
        {"\x93\xfa\x96\x7b\x8c\xea", ".TXT", dosTime(10, 4, 56), dosDate(1996, 5, 20), 0,
         static_cast<std::uint16_t>(kanji.size())},
        {"\xc0\xb2\xc4\xd9", ".BMP", dosTime(21, 0, 0), dosDate(1997, 8, 1), static_cast<std::uint32_t>(kanji.size()),
         static_cast<std::uint16_t>(title.size())},
        {"\x93\xbe\x93\x5f\x95\x5c", ".TXT", dosTime(7, 15, 30), dosDate(1999, 12, 31),
         static_cast<std::uint32_t>(kanji.size() + title.size()), static_cast<std::uint16_t>(scores.size())},
    };
    writeFileBytes(folder + "/JAPANESE.IDX", voxaIndexBytes(index));
    writeFileBytes(folder + "/JAPANESE.VXA", data);
}

// A RIPA cut file of three pieces, the last one empty.
void writeRipaSample(const std::string& folder)
{
    Bytes body = textBytes("The first piece of RIPA.DAT: bytes 32 to 127 of the file, three blocks.\n");
    body.resize(96, ' ');
    append(body, patternBytes(160, 1998));
    writeFileBytes(folder + "/RIPA.DAT", ripaFileBytes({"RIPA DAT", 3, {0x0001, 0x0004, 0x0009, 0x0009}, body, 32}));
}

}  // namespace

int main(int argc, char* argv[])
{
    // One folder, never an option: --help included, anything else gets the
    // usage line.
    if (argc != 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: %s FOLDER\n", argc > 0 ? argv[0] : "make_samples");
        return 1;
    }
    try {
        writeVoxaSample(argv[1]);
        writeJapaneseSample(argv[1]);
        writeRipaSample(argv[1]);
    } catch (const std::exception& failure) {
        // The fixture writer says which file it could not write.
        std::fprintf(stderr, "%s: %s\n", argv[0], failure.what());
        return 1;
    }
    return 0;
}

// Decoding of VOXA index headers and member records.
#include "../fixture/fixture.hpp"
#include "voxaunpack/index_format.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Copies at most one window's worth of the file. make_unique value-initialises the array, so the
// bytes after a shorter file are zero, which the reads beyond the last record rely on.
std::unique_ptr<HeaderWindowBytes> windowOf(const Bytes& file)
{
    auto window = std::make_unique<HeaderWindowBytes>();
    std::memcpy(window->data(), file.data(), std::min(file.size(), window->size()));
    return window;
}

// Writes a one-member index with the fixture writer and decodes record 0. The result is built from
// a char pointer, so it ends at the first zero byte of the name, and it is copied before the
// temporary record goes away.
std::string decodedName(const std::string& name, const std::string& extension)
{
    auto window = windowOf(voxaIndexBytes({"VOXA", {{name, extension, 0, 0, 0, 0}}}));
    return decodeMemberRecord(*window, 0).name.data();
}

}  // namespace

TEST(IndexFormat, NamesEndEachPartAtItsFirstSpace)
{
    // A space ends its own part, so "AB CD" with ".TXT" gives "AB.TXT", while a zero byte ends the
    // whole name and drops the extension, as in "NU". That case passes an explicit length because
    // a plain literal would stop at the zero.
    const struct {
        std::string name, extension, decoded;
    } cases[] = {
        {"TITLE", ".BMP", "TITLE.BMP"},        {"", ".DAT", ".DAT"},
        {"ABCDEFGH", ".TXT", "ABCDEFGH.TXT"},  {"README", "", "README"},
        {"AB CD", ".TXT", "AB.TXT"},           {"NOTE", ".TX", "NOTE.TX"},
        {std::string("NU\0L", 4), ".X", "NU"}, {"\x83\x65\x83\x58", ".BIN", "\x83\x65\x83\x58.BIN"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decodedName(c.name, c.extension), c.decoded) << c.decoded;
}

TEST(IndexFormat, DecodesMsDosDateTimeOffsetAndSize)
{
    Bytes file = voxaIndexBytes({"VOXA", {{"A", "", 0, 0, 0x80001234u, 0xFFFF}, {"B", "", 0xFFFF, 0, 0, 0}}});
    // The documented example bytes: 13:18:22 on 2004/11/28.
    file[16 + 16] = 0x4B;
    // The low byte comes first, so the time word is 0x6A4B: hour bits 13, minute bits 18, and
    // second bits 11, which count two-second steps and give 22.
    file[16 + 17] = 0x6A;
    // The date word is 0x317C: year bits 24 counted from 1980, month 11, day 28.
    file[16 + 18] = 0x7C;
    file[16 + 19] = 0x31;
    // The window is a copy, so it has to be taken after the four bytes are patched.
    auto window = windowOf(file);

    const DecodedMember a = decodeMemberRecord(*window, 0);
    EXPECT_EQ(a.year, 2004);
    EXPECT_EQ(a.month, 11);
    EXPECT_EQ(a.day, 28);
    EXPECT_EQ(a.hour, 13);
    EXPECT_EQ(a.minute, 18);
    EXPECT_EQ(a.second, 22);
    // The offset is signed, so a set top bit makes it negative, while the 16-bit size below stays
    // 65535.
    EXPECT_EQ(a.offset, static_cast<std::int32_t>(0x80001234u));
    EXPECT_EQ(a.size, 0xFFFF);

    const DecodedMember b = decodeMemberRecord(*window, 1);
    // Fields are decoded without a range check: a time word of 0xFFFF gives 31, 63 and 31 * 2 =
    // 62, and a date word of 0 gives month 0 and day 0 of 1980.
    EXPECT_EQ(b.hour, 31);
    EXPECT_EQ(b.minute, 63);
    EXPECT_EQ(b.second, 62);
    EXPECT_EQ(b.year, 1980);
    EXPECT_EQ(b.month, 0);
    EXPECT_EQ(b.day, 0);

    // Past the file's end the window is zero: empty name, all zero.
    const DecodedMember beyond = decodeMemberRecord(*window, maxMemberCount - 1);
    EXPECT_STREQ(beyond.name.data(), "");
    EXPECT_EQ(beyond.size, 0);
    EXPECT_EQ(beyond.month, 0);
}

TEST(IndexFormat, HeaderCheckTakesTheMagicAndCountsTheWindowHolds)
{
    // The count is read as signed 32 bits, so 0xFFFFFFFF is -1 and passes the upper limit that
    // 0x7FFFFFFF fails. With 32-byte records after a 16-byte header, 2047 of them end at byte
    // 65520. The magic is four case-sensitive bytes, and text after it does not matter.
    const struct {
        std::string dataType;
        std::int64_t count;
        bool accepted;
    } cases[] = {
        {"VOXA", 0, true},           {"VOXA", 2047, true},       {"VOXA", 2048, false},
        {"VOXA", 0x7FFFFFFF, false}, {"VOXA", 0xFFFFFFFF, true}, {"VOXA", 0x80000000, true},
        {"VOXB", 1, false},          {"voxa", 1, false},         {"VOXAEXTRA", 1, true},
    };
    for (const auto& c : cases) {
        auto window = windowOf(voxaIndexBytes({c.dataType, {}, c.count}));
        EXPECT_EQ(checkIndexHeader(*window), c.accepted) << c.dataType << " " << c.count;
    }
}

TEST(IndexFormat, DataTypeRunsToTheFirstZeroByteAndNeverPastTheWindow)
{
    // Eight characters fill bytes 0 to 7, and the zero at byte 8 keeps the count, which starts at
    // byte 9, out of the text.
    auto window = windowOf(voxaIndexBytes({"VOXA0100", {}, 0xFFFFFFFF}));
    IndexHeader header = decodeIndexHeader(*window);
    EXPECT_EQ(header.dataType, "VOXA0100");
    EXPECT_EQ(header.count, -1);

    // Without a zero in bytes 4 to 8 the count bytes are part of the text.
    auto longer = windowOf(voxaIndexBytes({"VOXALONGX", {}, 0x41414141}));
    // Nine characters reach byte 8, the four count bytes each read as 'A', and the zero at byte 13
    // ends the text after 13 characters.
    EXPECT_EQ(decodeIndexHeader(*longer).dataType, "VOXALONGXAAAA");

    // With no zero byte anywhere, the search has to stop at the window's size.
    HeaderWindowBytes full;
    full.fill('Z');
    EXPECT_EQ(decodeIndexHeader(full).dataType.size(), full.size());
}

namespace {

// The time list is year, month, day, hour, minute, second. It is indexed unchecked, so a caller
// must give all six.
DecodedMember memberNamed(const char* name, std::int32_t offset, std::int32_t size,
                          const std::vector<int>& time = {2004, 11, 28, 13, 18, 22})
{
    DecodedMember member{};
    std::snprintf(member.name.data(), member.name.size(), "%s", name);
    member.offset = offset;
    member.size = size;
    member.year = time[0];
    member.month = time[1];
    member.day = time[2];
    member.hour = time[3];
    member.minute = time[4];
    member.second = time[5];
    return member;
}

}  // namespace

TEST(IndexFormat, EncodesHeaderAndRecordsAsTheFixtureWriterLaysThemOut)
{
    // The split is at the last dot, and the dot is stored with the extension: "AB.CD.EF" becomes
    // "AB.CD" and ".EF". A name without a dot leaves the extension empty.
    const struct {
        const char* name;
        std::string namePart, extension;
    } cases[] = {
        {"TITLE.BMP", "TITLE", ".BMP"},
        {"READ.ME", "READ", ".ME"},
        {".DAT", "", ".DAT"},
        {"README", "README", ""},
        {"ABCDEFGH.TXT", "ABCDEFGH", ".TXT"},
        {"AB.CD.EF", "AB.CD", ".EF"},
        {"\x93\xfa\x96\x7b\x8c\xea.TXT", "\x93\xfa\x96\x7b\x8c\xea", ".TXT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The 0xEE fill makes a byte that the encoders leave unwritten, padding included, show up
        // as a difference from the fixture's bytes.
        Bytes written(indexFileSize(1), 0xEE);
        encodeIndexHeader("VOXA1.00", 1, written.data());
        encodeMemberRecord(memberNamed(c.name, 0x1234, 0xFFFF), written.data() + indexHeaderSize);
        const Bytes expected = voxaIndexBytes(
            {"VOXA1.00", {{c.namePart, c.extension, dosTime(13, 18, 22), dosDate(2004, 11, 28), 0x1234, 0xFFFF}}});
        EXPECT_EQ(written, expected);
        EXPECT_STREQ(decodeMemberRecord(*windowOf(written), 0).name.data(), c.name);
    }
}

TEST(IndexFormat, EncodedFieldsDecodeAsTheyWere)
{
    Bytes written(indexFileSize(2));
    encodeIndexHeader("VOXA\x8c\xa9\x96\x7b", 2, written.data());
    // These are upper limits of the fields: the largest positive offset, and 2107 as 1980 plus the
    // 127 that seven year bits hold. The second is even because an odd one would not survive the
    // two-second steps.
    const DecodedMember first = memberNamed("A", 0x7FFFFFFF, 0, {2107, 12, 31, 23, 59, 58});
    const DecodedMember second = memberNamed("B.C", 5, 1);
    // The size of an index with n members is also where record n begins, so 0 and 1 place the two
    // records back to back after the header.
    encodeMemberRecord(first, written.data() + indexFileSize(0));
    encodeMemberRecord(second, written.data() + indexFileSize(1));
    const auto window = windowOf(written);

    EXPECT_TRUE(checkIndexHeader(*window));
    const IndexHeader header = decodeIndexHeader(*window);
    EXPECT_EQ(header.dataType, "VOXA\x8c\xa9\x96\x7b");
    EXPECT_EQ(header.count, 2);
    for (std::int32_t i = 0; i < 2; ++i) {
        const DecodedMember& given = i == 0 ? first : second;
        const DecodedMember read = decodeMemberRecord(*window, i);
        SCOPED_TRACE(given.name.data());
        EXPECT_STREQ(read.name.data(), given.name.data());
        EXPECT_EQ(read.offset, given.offset);
        EXPECT_EQ(read.size, given.size);
        EXPECT_EQ(std::vector<int>({read.year, read.month, read.day, read.hour, read.minute, read.second}),
                  std::vector<int>({given.year, given.month, given.day, given.hour, given.minute, given.second}));
    }
}

TEST(IndexFormat, NamesFitARecordWithEightBytesBeforeTheLastDotAndFourFromIt)
{
    // Lengths are in bytes, not characters: four double-byte characters fill the eight, and a
    // fifth makes ten. The dot counts towards the four, so ".TEXT" is five and too long. "ABC.TX "
    // would fit by length but is refused for its space, where decoding would cut the name.
    const struct {
        const char* name;
        NameFit fit;
    } cases[] = {
        {"ABCDEFGH.TXT", NameFit::fits},
        {"ABCDEFGH", NameFit::fits},
        {".DAT", NameFit::fits},
        {"AB.CD.EF", NameFit::fits},
        {"A.", NameFit::fits},
        {"", NameFit::empty},
        {"A B.TXT", NameFit::holdsSpace},
        {"ABC.TX ", NameFit::holdsSpace},
        {"ABCDEFGHI", NameFit::tooLong},
        {"ABCDEFGHI.TX", NameFit::tooLong},
        {"A.TEXT", NameFit::tooLong},
        {"AB.CD.EFGH", NameFit::tooLong},
        {"\x93\xfa\x96\x7b\x8c\xea\x8c\xea.TXT", NameFit::fits},
        {"\x93\xfa\x96\x7b\x8c\xea\x8c\xea\x8c\xea", NameFit::tooLong},
    };
    for (const auto& c : cases)
        EXPECT_EQ(memberNameFit(c.name), c.fit) << c.name;
}

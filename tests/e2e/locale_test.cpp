// Names and messages in the user's locale: converted from Shift_JIS where
// the locale's character set is another one, the stored bytes in the C
// locale, and on Windows names decoded from code page 932 whatever the
// system's code page.
#include "../fixture/fixture.hpp"
#include "build_under_test.hpp"
#include "expected_text.hpp"
#include "run_program.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

constexpr std::uint16_t storedTime = dosTime(13, 18, 22);
constexpr std::uint16_t storedDate = dosDate(2004, 11, 28);
constexpr long long storedUtc = 1101647902;  // 2004-11-28 13:18:22 UTC

RunOptions inLocale(const char* locale)
{
    RunOptions options;
    options.environment = {{"LC_ALL", locale}};
    return options;
}

std::vector<std::string> sorted(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

void expectStoredTimes(const std::string& path)
{
    struct stat status;
    ASSERT_EQ(stat(path.c_str(), &status), 0) << path;
    EXPECT_EQ(status.st_mtime, storedUtc) << path;
    EXPECT_EQ(status.st_atime, storedUtc) << path;
}

// A member with its stored name and extension, and what a UTF-8 locale
// shows and writes for them.
struct NamedMember {
    std::string name;
    std::string extension;
    std::string shown;  // the padded listing field, as the terminal gets it
    std::string file;   // the file's name on disk
};

// タイトル.BMP and 表.TXT (0x95 0x5C), characters that only code page 932
// has (① in row 13, 纊 with lead byte 0xFA and trail byte 0x5C), 日～ whose
// wave dash Windows reads as the fullwidth tilde U+FF5E, half-width
// katakana, ASCII, COMｹ (COM¹, a device, in code page 1252), and a name with
// a byte that is no Shift_JIS character.
const std::vector<NamedMember> namedMembers = {
    {"\x83\x5e\x83\x43\x83\x67\x83\x8b", ".BMP", "タイトル.BMP", "タイトル.BMP"},
    {"\x95\x5c", ".TXT", "表.TXT      ", "表.TXT"},
    {"\x87\x40", ".TXT", "①.TXT      ", "①.TXT"},
    {"\xfa\x5c", ".TXT", "纊.TXT      ", "纊.TXT"},
    {"\x93\xfa\x81\x60", ".TXT", "日\xef\xbd\x9e.TXT    ", "日\xef\xbd\x9e.TXT"},
    {"\xb1\xb2\xb3", ".TXT", "ｱｲｳ.TXT     ", "ｱｲｳ.TXT"},
    {"README", ".TXT", "README.TXT  ", "README.TXT"},
    {"COM\xb9", "", "COMｹ        ", "COMｹ"},
    {"\x83\x5e\xff", ".BIN", "\x83\x5e\xff.BIN     ", "\x83\x5e\xff.BIN"},
};

// VOXA and 日本 (Japan) as the data type.
const std::string japaneseDataType = "VOXA\x93\xfa\x96\x7b";

Bytes writeNamedArchive(const TempFolder& folder, unsigned dataSeed = 21)
{
    VoxaIndex index{japaneseDataType, {}};
    for (std::size_t i = 0; i < namedMembers.size(); ++i)
        index.members.push_back({namedMembers[i].name, namedMembers[i].extension, storedTime, storedDate,
                                 static_cast<std::uint32_t>(i * 3), 5});
    writeFileBytes(folder / "J.IDX", voxaIndexBytes(index));
    const Bytes data = patternBytes(namedMembers.size() * 3 + 2, dataSeed);
    writeFileBytes(folder / "J.VXA", data);
    return data;
}

std::string listingTail(std::size_t i)
{
    char tail[64];
    std::snprintf(tail, sizeof tail, "        5 2004/11/28 13:18:22 %08zx\n", i * 3);
    return tail;
}

// The listing as stored, byte for byte.
std::string storedListing()
{
    std::string out = "DATA TYPE:" + japaneseDataType + "  FILES:" + std::to_string(namedMembers.size()) + "\nJ.VXA\n";
    for (std::size_t i = 0; i < namedMembers.size(); ++i) {
        char field[16];
        std::snprintf(field, sizeof field, "%-12s", (namedMembers[i].name + namedMembers[i].extension).c_str());
        out += field + listingTail(i);
    }
    return out;
}

// The second run, over the same folder with other data, replaces each file
// under its name on disk.
TEST(NamesInTheLocale, AUnicodeLocaleGetsJapaneseListingsAndFileNames)
{
    SKIP_ON_WINDOWS_BUILD("the console text of the Windows build stays Shift_JIS; its names follow code page 932");
    std::string out = "DATA TYPE:VOXA日本  FILES:" + std::to_string(namedMembers.size()) + "\nJ.VXA\n";
    std::vector<std::string> files;
    for (std::size_t i = 0; i < namedMembers.size(); ++i) {
        out += namedMembers[i].shown + listingTail(i);
        files.push_back(namedMembers[i].file);
    }
    TempFolder folder;
    for (const unsigned dataSeed : {21u, 22u}) {
        SCOPED_TRACE(dataSeed == 21 ? "into a new folder" : "again, over the files of the first run");
        const Bytes data = writeNamedArchive(folder, dataSeed);

        const RunResult result = runProgram(voxaunpack, {"J.IDX"}, folder.path(), inLocale("C.UTF-8"));

        EXPECT_EQ(result.out, out);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(folderEntries(folder / "J"), sorted(files));
        for (std::size_t i = 0; i < namedMembers.size(); ++i) {
            const std::string path = folder / ("J/" + namedMembers[i].file);
            expectStoredTimes(path);  // before reading, which sets the access time
            EXPECT_EQ(readFileBytes(path), expectedMember(data, i * 3, 5)) << namedMembers[i].file;
        }
    }
}

TEST(NamesInTheLocale, TheCLocaleKeepsTheStoredBytes)
{
    TempFolder folder;
    writeNamedArchive(folder);

    // The harness's own locale natively, C; the Windows build runs as a
    // Japanese Windows there, whose names are the same bytes.
    const RunResult result = runProgram(voxaunpack, {"J.IDX"}, folder.path());

    std::vector<std::string> files;
    for (const NamedMember& m : namedMembers)
        files.push_back(m.name + m.extension);
    EXPECT_EQ(result.out, storedListing());
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
    if (!testingWindowsBuild()) {
        EXPECT_EQ(folderEntries(folder / "J"), sorted(files));
        expectStoredTimes(folder / "J/\x95\x5c.TXT");
    }
}

// Every message of both programs, converted as a whole in a UTF-8 locale;
// standard output, paths and names in ASCII, stays as in the C locale.
TEST(NamesInTheLocale, MessagesOfBothProgramsFollowTheLocale)
{
    SKIP_ON_WINDOWS_BUILD("the console text of the Windows build stays Shift_JIS");
    struct Case {
        const char* title;
        const std::string& program;
        std::vector<std::string> arguments;
        std::function<void(TempFolder&)> prepare;
        std::string stored;  // the message in the C locale
        const char* shown;   // in a UTF-8 locale
        int status;
    };
    const auto voxa = [](std::vector<VoxaMember> members, std::size_t dataSize) {
        return [members, dataSize](TempFolder& f) {
            writeFileBytes(f / "A.IDX", voxaIndexBytes({"VOXA", members}));
            writeFileBytes(f / "A.VXA", patternBytes(dataSize, 22));
        };
    };
    const std::vector<Case> cases = {
        {"no extension", voxaunpack, {"NOEXT"}, nullptr, text::argumentWithoutDot,
         "拡張子のないファイル名は扱えません.\n", 1},
        {"no index", voxaunpack, {"A.IDX"}, nullptr, text::indexNotOpened, "ファイルがオープンできません.\n", 1},
        {"no magic", voxaunpack, {"A.IDX"}, [](TempFolder& f) { writeFileBytes(f / "A.IDX", Bytes(40, 'x')); },
         text::unsupportedFormat, "未対応のファイル形式です.\n", 1},
        {"no data file", voxaunpack, {"A.IDX"},
         [](TempFolder& f) { writeFileBytes(f / "A.IDX", voxaIndexBytes({"VOXA", {}})); }, text::dataNotFound,
         "対応するVXAファイルが見つかりません.\n", 1},
        {"an unsafe name", voxaunpack, {"A.IDX"}, voxa({{"..", "", 0, 0, 0, 1}}, 4), text::unsafeName,
         "不正なファイル名です.\n", 2},
        {"a folder in a member's way", voxaunpack, {"A.IDX"},
         [voxa](TempFolder& f) {
             voxa({{"SUB", "", 0, 0, 0, 1}}, 4)(f);
             fs::create_directories(f / "A/SUB");
         },
         text::writeFailed, "書き込みに失敗しました.\n", 2},
        {"a file in the folder's place", voxaunpack, {"A.IDX"},
         [voxa](TempFolder& f) {
             voxa({}, 4)(f);
             writeFileBytes(f / "A", {'x'});
         },
         text::folderNotMade, "出力フォルダを作成できません.\n", 2},
        {"short data", voxaunpack, {"A.IDX"}, voxa({{"M", "", 0, 0, 2, 5}}, 4), text::dataEnded,
         "データが途中で終わっています.\n", 3},
        // A path from the command line is printed as given, never read as
        // Shift_JIS (é in UTF-8 would be two half-width katakana).
        {"a path with an accent", voxaunpack, {"Données/A.IDX"},
         [](TempFolder& f) {
             fs::create_directories(f / "Données");
             writeFileBytes(f / "Données/A.IDX", voxaIndexBytes({"VOXA", {}}));
         },
         text::dataNotFound, "対応するVXAファイルが見つかりません.\n", 1},
        {"ripacut: no extension", ripacut, {"NOEXT"}, nullptr, text::argumentWithoutDot,
         "拡張子のないファイル名は扱えません.\n", 1},
        {"ripacut: no input", ripacut, {"R.DAT"}, nullptr, text::inputNotOpened, "ファイルが開けません.\n", 1},
        {"ripacut: no magic", ripacut, {"R.DAT"}, [](TempFolder& f) { writeFileBytes(f / "R.DAT", Bytes(40, 'x')); },
         text::unsupportedCutFormat, "未対応の形式です.\n", 2},
        {"ripacut: short data", ripacut, {"R.DAT"},
         [](TempFolder& f) { writeFileBytes(f / "R.DAT", ripaFileBytes({"RIPA DAT", 1, {0x0001, 0x0004}, {}, 0})); },
         text::dataEnded, "データが途中で終わっています.\n", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        TempFolder plain;
        TempFolder unicode;
        if (c.prepare) {
            c.prepare(plain);
            c.prepare(unicode);
        }

        const RunResult stored = runProgram(c.program, c.arguments, plain.path(), inLocale("C"));
        const RunResult shown = runProgram(c.program, c.arguments, unicode.path(), inLocale("C.UTF-8"));

        EXPECT_EQ(stored.err, c.stored);
        EXPECT_EQ(shown.err, c.shown);
        EXPECT_EQ(stored.status, c.status);
        EXPECT_EQ(shown.status, c.status);
        EXPECT_EQ(shown.out, stored.out);
        if (c.arguments.size() == 1 && c.arguments[0] == "Données/A.IDX") {
            EXPECT_EQ(shown.out, "DATA TYPE:VOXA  FILES:0\nDonnées/A.VXA\n");
        }
    }
    // The usage line names the program as it was started.
    TempFolder folder;
    const RunResult usage = runProgram(voxaunpack, {}, folder.path(), inLocale("C.UTF-8"));
    EXPECT_EQ(usage.err, "Usage: " + voxaunpack + " file \n詳しくは voxaunpack --help を実行してください.\n");
    EXPECT_EQ(usage.status, 1);
}

// A Western Windows (code page 1252) still gets the Japanese names, through
// the wide-character calls: Wine stores them as UTF-8 here. A name that is
// no strict Shift_JIS is read as a Japanese Windows reads it: the stray
// 0xFF of 0x83 0x5E 0xFF is U+F8F3 in code page 932.
TEST(NamesInTheLocale, AWesternWindowsWritesTheJapaneseNames)
{
    if (!testingWindowsBuild())
        GTEST_SKIP() << "code pages are the Windows build's";
    TempFolder folder;
    const Bytes data = writeNamedArchive(folder);
    RunOptions western;
    western.environment = {{"LANG", "en_US.UTF-8"}};

    const RunResult result = runProgram(voxaunpack, {"J.IDX"}, folder.path(), western);

    EXPECT_EQ(result.out, storedListing());
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
    const std::vector<std::string> files = {"タイトル.BMP", "表.TXT",     "①.TXT", "纊.TXT",      "日\xef\xbd\x9e.TXT",
                                            "ｱｲｳ.TXT",      "README.TXT", "COMｹ",  "タ\uf8f3.BIN"};
    EXPECT_EQ(folderEntries(folder / "J"), sorted(files));
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::string path = folder / ("J/" + files[i]);
        expectStoredTimes(path);
        EXPECT_EQ(readFileBytes(path), expectedMember(data, i * 3, 5)) << files[i];
    }
}

// A lead byte and a trail byte that code page 932 leaves unassigned read as
// its default character, ・, in every code page: never as an ellipsis and a
// backslash, as code page 1252 would read 0x85 0x5C. The run goes on, as
// it does natively, where the name keeps its bytes.
TEST(NamesInTheLocale, AnUnassignedPairIsTheSameNameInEveryCodePage)
{
    const std::string written = testingWindowsBuild() ? "・.TXT" : "\x85\x5c.TXT";
    for (const char* lang : {"ja_JP.UTF-8", "en_US.UTF-8"}) {
        SCOPED_TRACE(lang);
        TempFolder folder;
        writeFileBytes(folder / "W.IDX",
                       voxaIndexBytes({"VOXA", {{"\x85\x5c", ".TXT", 0, 0, 0, 3}, {"NEXT", ".TXT", 0, 0, 3, 2}}}));
        const Bytes data = patternBytes(5, 23);
        writeFileBytes(folder / "W.VXA", data);
        RunOptions codePage;
        codePage.environment = {{"LANG", lang}};

        const RunResult result = runProgram(voxaunpack, {"W.IDX"}, folder.path(), codePage);

        EXPECT_EQ(result.out, "DATA TYPE:VOXA  FILES:2\nW.VXA\n"
                              "\x85\x5c.TXT              3 1980/00/00 00:00:00 00000000\n"
                              "NEXT.TXT            2 1980/00/00 00:00:00 00000003\n");
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(folderEntries(folder / "W"), sorted({"NEXT.TXT", written}));
        EXPECT_EQ(readFileBytes(folder / ("W/" + written)), expectedMember(data, 0, 3));
        EXPECT_EQ(readFileBytes(folder / "W/NEXT.TXT"), expectedMember(data, 3, 2));
    }
}

}  // namespace

// The Windows build's messages under Wine: the language the user's UI
// language chooses, the English messages with their names and the system's
// reason, and the words of '/' and letters that Windows users type as
// options.
#include "../fixture/fixture.hpp"
#include "build_under_test.hpp"
#include "expected_text.hpp"
#include "file_systems.hpp"
#include "file_tree.hpp"
#include "run_program.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <sys/mount.h>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

using WindowsMessages = WindowsBuildOnly;

// Wine takes the user's UI language from LC_MESSAGES, else LANG, and the
// code page from LANG alone; an empty LC_MESSAGES is none.
RunOptions inLocale(const std::string& lang, const std::string& messages)
{
    RunOptions options;
    options.environment = {{"LANG", lang}, {"LC_MESSAGES", messages}};
    return options;
}

const RunOptions english = inLocale("en_US.UTF-8", "");
const RunOptions japanese = inLocale("ja_JP.UTF-8", "");

// Wine's own English text for ERROR_FILE_NOT_FOUND.
const std::string fileNotFound = "File not found";

// The UI language chooses the messages' language, the code page their
// bytes: the archive is named as given, in the system's code page when
// redirected (ゲーム in code page 932, and as code page 1252 lacks it).
TEST_F(WindowsMessages, TheLanguageFollowsLcMessagesAndTheCodePageLang)
{
    const std::string gameIn932 = "\x83\x51\x81\x5b\x83\x80";
    const struct {
        const char* title;
        RunOptions options;
        std::string err;
    } cases[] = {
        {"English in code page 1252", english, "voxaunpack: ???.IDX: cannot open: " + fileNotFound + "\n"},
        {"English in code page 932", inLocale("ja_JP.UTF-8", "en_US.UTF-8"),
         "voxaunpack: " + gameIn932 + ".IDX: cannot open: " + fileNotFound + "\n"},
        {"Japanese in code page 1252", inLocale("en_US.UTF-8", "ja_JP.UTF-8"), "???.IDX: " + text::indexNotOpened},
        {"Japanese in code page 932", japanese, gameIn932 + ".IDX: " + text::indexNotOpened},
    };
    TempFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);

        // -q names the archive in Japanese too, in the code page's bytes.
        const RunResult result = runProgram(voxaunpack, {"-q", "ゲーム.IDX"}, folder.path(), c.options);

        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(result.status, 1);
    }
}

// The archive G.IDX of one member A.BIN, whose bytes G.VXA holds.
const Bytes gameData = patternBytes(6, 7);

void layOutGame(const std::string& folder, const std::vector<VoxaMember>& members = {{"A", ".BIN", 0, 0, 0, 4}})
{
    writeFileBytes(folder + "/G.IDX", voxaIndexBytes({"VOXA", members}));
    writeFileBytes(folder + "/G.VXA", gameData);
}

// The cut file C.DAT of one piece.
void layOutCut(const std::string& folder)
{
    writeFileBytes(folder + "/C.DAT", ripaFileBytes({"RIPA DAT", 1, {0x0001, 0x0002}, patternBytes(32, 8), 32}));
}

const std::string gameHeader = "DATA TYPE:VOXA  FILES:1\nG.VXA\n";

// Each failure in English, byte for byte with its CR LF, and the same run
// in Japanese: the listing, the files and the status are the same in both,
// only the message differs.
TEST_F(WindowsMessages, EnglishMessagesNameTheArchiveTheMemberAndWhy)
{
    const struct {
        const char* title;
        const std::string& program;
        std::vector<std::string> arguments;
        std::function<void(const std::string& folder)> layOut;
        std::string out;
        std::string englishErr;
        std::string japaneseErr;
        int status;
    } cases[] = {
        {"a missing index",
         voxaunpack,
         {"MISSING.IDX"},
         [](const std::string&) {},
         "",
         "voxaunpack: MISSING.IDX: cannot open: " + fileNotFound + "\n",
         text::indexNotOpened,
         1},
        {"a missing data file",
         voxaunpack,
         {"G.IDX"},
         [](const std::string& folder) {
             layOutGame(folder);
             fs::remove(folder + "/G.VXA");
         },
         gameHeader,
         "voxaunpack: G.IDX: cannot open the data file G.VXA: " + fileNotFound + "\n",
         text::dataNotFound,
         1},
        // CON.TXT is CON to Windows, whatever its extension.
        {"a device name",
         voxaunpack,
         {"G.IDX"},
         [](const std::string& folder) {
             layOutGame(folder, {{"OK", "", 0, 0, 0, 2}, {"CON", ".TXT", 0, 0, 2, 3}});
         },
         "DATA TYPE:VOXA  FILES:2\nG.VXA\n" + listingLine("OK", 2, 0) + "\n" + listingLine("CON.TXT", 3, 2),
         "voxaunpack: G.IDX: CON.TXT: refused name: Windows keeps it for a device\n",
         text::unsafeName,
         2},
        // Refused by its attribute, which Wine reads from the mode: the
        // run never writes it, as root too.
        {"a read-only file in the way",
         voxaunpack,
         {"G.IDX"},
         [](const std::string& folder) {
             layOutGame(folder);
             fs::create_directory(folder + "/G");
             writeFileBytes(folder + "/G/A.BIN", Bytes(3, 'k'));
             chmod((folder + "/G/A.BIN").c_str(), 0444);
         },
         gameHeader + listingLine("A.BIN", 4, 0),
         "voxaunpack: G.IDX: A.BIN: cannot create the file: the file there is read-only\n",
         text::writeFailed,
         2},
        {"a file in the way of the folder",
         voxaunpack,
         {"G.IDX"},
         [](const std::string& folder) {
             layOutGame(folder);
             writeFileBytes(folder + "/G", Bytes(1, 'g'));
         },
         gameHeader,
         "voxaunpack: G.IDX: cannot make the folder G: Directory name invalid\n",
         text::folderNotMade,
         2},
        {"a missing cut file",
         ripacut,
         {"MISSING.DAT"},
         [](const std::string&) {},
         "",
         "ripacut: MISSING.DAT: cannot open: " + fileNotFound + "\n",
         text::inputNotOpened,
         1},
        {"a folder in the way of a piece",
         ripacut,
         {"C.DAT"},
         [](const std::string& folder) {
             layOutCut(folder);
             fs::create_directories(folder + "/C/000");
         },
         "cutting ... 000          [0001-0002]\n",
         "ripacut: C.DAT: 000: cannot create the file: something other than a plain file is there\n",
         text::writeFailed,
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        TempFolder inEnglish;
        TempFolder inJapanese;
        c.layOut(inEnglish.path());
        c.layOut(inJapanese.path());

        const RunResult en = runProgram(c.program, c.arguments, inEnglish.path(), english);
        const RunResult ja = runProgram(c.program, c.arguments, inJapanese.path(), japanese);

        EXPECT_EQ(en.rawOut, withCrLf(c.out));
        EXPECT_EQ(en.rawErr, withCrLf(c.englishErr));
        EXPECT_EQ(en.status, c.status);
        EXPECT_EQ(ja.rawOut, en.rawOut);
        EXPECT_EQ(ja.err, c.japaneseErr);
        EXPECT_EQ(ja.status, en.status);
        EXPECT_EQ(treeBelow(inJapanese.path()), treeBelow(inEnglish.path()));
    }
}

// A disk of 32 KiB, which a member of 60,000 bytes fills.
class SmallDisk {
public:
    explicit SmallDisk(const std::string& folder)
        : folder_(folder)
    {
        fs::create_directory(folder);
        mounted_ = mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=32k") == 0;
    }
    ~SmallDisk()
    {
        if (mounted_)
            umount2(folder_.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }

private:
    std::string folder_;
    bool mounted_ = false;
};

TEST_F(WindowsMessages, AFullDiskIsTheWriteFailureWithTheSystemsReason)
{
    TempFolder folder;
    writeFileBytes(folder / "B.IDX", voxaIndexBytes({"VOXA", {{"BIG", ".BIN", 0, 0, 0, 60000}}}));
    writeFileBytes(folder / "B.VXA", patternBytes(60000, 9));
    const SmallDisk disk(folder / "SMALL");
    if (!disk.mounted())
        GTEST_SKIP() << "a small disk needs root, to mount a tmpfs";

    const RunResult result = runProgram(voxaunpack, {"-d", "SMALL", "B.IDX"}, folder.path(), english);

    EXPECT_EQ(result.rawOut, withCrLf("DATA TYPE:VOXA  FILES:1\nB.VXA\n" + listingLine("BIG.BIN", 60000, 0)));
    EXPECT_EQ(result.rawErr, "voxaunpack: B.IDX: BIG.BIN: cannot write: Disk full\r\n");
    EXPECT_EQ(result.status, 2);
}

// A read that fails, of the header through the C runtime and of a member
// through the system, gives the system's error: Wine reads EIO as a device
// that is not ready.
TEST_F(WindowsMessages, AReadErrorGivesTheSystemsReason)
{
    TempFolder folder;
    writeFileBytes(folder / "X.IDX", voxaIndexBytes({"VOXA", {{"A", ".BIN", 0, 0, 0, 2}}}));
    fs::create_directory(folder / "G");
    writeFileBytes(folder / "G/S.IDX",
                   voxaIndexBytes({"VOXA", {{"A", ".BIN", 0, 0, 0, 2}, {"B", ".BIN", 0, 0, 100, 8}}}));
    writeFileBytes(folder / "S.VXA", patternBytes(200, 10));
    const FailingMount index(folder / "X.IDX", 10, folder / "I");
    const FailingMount data(folder / "S.VXA", 100, folder / "D");
    if (!index.mounted() || !data.mounted())
        GTEST_SKIP() << index.skipReason();
    // The mount is read-only: an index elsewhere leads to it.
    fs::create_symlink(folder / "D/S.VXA", folder / "G/S.VXA");

    const RunResult header = runProgram(voxaunpack, {"I\\X.IDX"}, folder.path(), english);
    const RunResult member = runProgram(voxaunpack, {"-t", "G\\S.IDX"}, folder.path(), english);

    EXPECT_EQ(header.rawOut, "");
    EXPECT_EQ(header.rawErr, "voxaunpack: I\\X.IDX: cannot read I\\X.IDX: Not ready\r\n");
    EXPECT_EQ(header.status, 2);
    EXPECT_EQ(member.rawOut, withCrLf("DATA TYPE:VOXA  FILES:2\nG\\S.VXA\n" + listingLine("A.BIN", 2, 0) + "\n"
                                      + listingLine("B.BIN", 8, 100)));
    EXPECT_EQ(member.rawErr, "voxaunpack: G\\S.IDX: B.BIN: cannot read G\\S.VXA: Not ready\r\n");
    EXPECT_EQ(member.status, 2);
}

// オプションは -l のように指定します: /l. (options are written as -l)
std::string slashRefusal(const std::string& word, const std::string& dashed)
{
    return "\x83\x49\x83\x76\x83\x56\x83\x87\x83\x93\x82\xcd " + dashed
           + " \x82\xcc\x82\xe6\x82\xa4\x82\xc9\x8e\x77\x92\xe8\x82\xb5\x82\xdc\x82\xb7: " + word + ".\n";
}

// A word of '/' and letters is the option a Windows user meant, which
// these programs write with '-': refused before anything is read, where it
// stands, never an archive; a word with a dot is a path, and /? the help.
TEST_F(WindowsMessages, SlashWordsAreRefusedAndNothingIsUnpacked)
{
    const struct {
        const std::string& program;
        std::vector<std::string> arguments;
        std::string word;
        std::string dashed;
    } cases[] = {
        {voxaunpack, {"/l", "G.IDX"}, "/l", "-l"},
        {voxaunpack, {"G.IDX", "/d", "OUT"}, "/d", "-d"},
        {ripacut, {"C.DAT", "/L"}, "/L", "-L"},
    };
    for (const auto& c : cases) {
        const bool forVoxaunpack = &c.program == &voxaunpack;
        const std::string name = forVoxaunpack ? "voxaunpack" : "ripacut";
        const std::string englishErr = name + ": " + c.word + ": unknown option (options are written " + c.dashed
                                       + ")\nUsage: " + invocationName(c.program)
                                       + (forVoxaunpack ? " [OPTION]... INDEX...\n" : " [OPTION]... FILE...\n")
                                       + "Try '" + name + " --help' or '" + name + " /?' for more information.\n";
        for (const bool inEnglish : {false, true}) {
            SCOPED_TRACE(c.word + (inEnglish ? " in English" : " in Japanese"));
            TempFolder folder;
            layOutGame(folder.path());
            layOutCut(folder.path());
            const Tree before = treeBelow(folder.path());

            const RunResult result = runProgram(c.program, c.arguments, folder.path(), inEnglish ? english : japanese);

            EXPECT_EQ(result.out, "");
            EXPECT_EQ(result.err, inEnglish ? englishErr : slashRefusal(c.word, c.dashed) + usageLines(c.program));
            EXPECT_EQ(result.status, 1);
            EXPECT_EQ(treeBelow(folder.path()), before);
        }
    }
}

}  // namespace

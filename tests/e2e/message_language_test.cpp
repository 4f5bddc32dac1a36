// The messages in the user's language: which locale settings choose
// English, and every English message with what it names and why, while
// the listing, the files and the statuses stay those of a Japanese run.
#include "../fixture/fixture.hpp"
#include "build_under_test.hpp"
#include "expected_text.hpp"
#include "file_tree.hpp"
#include "run_program.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

namespace fs = std::filesystem;

// The locale variables of a run, every one of them set: an empty one is
// not set at all.
struct LocaleSetting {
    // The settings below fill these four fields by position, and as all have the same type the
    // compiler would not notice two of them exchanged.
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    const char* language;
};

// Takes the options by value, so a case's own RunOptions stays as it was, and appends the four
// variables after what its environment already holds. A case with a file size limit thus keeps the
// limit and gains the language.
RunOptions inSetting(const LocaleSetting& setting, RunOptions options = {})
{
    options.environment.push_back({"LC_ALL", setting.lcAll});
    options.environment.push_back({"LC_MESSAGES", setting.lcMessages});
    options.environment.push_back({"LANG", setting.lang});
    options.environment.push_back({"LANGUAGE", setting.language});
    return options;
}

// The names stand for the language of the messages, not for a locale: "C" is one of the settings
// that leave them Japanese, as the table below shows. LC_ALL alone is enough, since it outranks
// the other locale variables.
const LocaleSetting english = {"en_US.UTF-8", "", "", ""};
const LocaleSetting japanese = {"C", "", "", ""};

// Runs the same failing command under each setting. The index is missing every time, so the status
// stays 1 and the text on standard error alone tells which language was chosen.
TEST(MessageLanguage, TheMessagesLocaleAndLanguageChooseIt)
{
    SKIP_ON_WINDOWS_BUILD("Windows takes the user's language of its own texts");
    struct Row {
        LocaleSetting setting;
        bool inEnglish;
    };
    // The first variable with a value wins, in the order LC_ALL, LC_MESSAGES, LANG. With
    // LC_MESSAGES "C" and LANG "en_US.UTF-8", C is found first and the message stays Japanese. A
    // locale that is neither C, POSIX nor Japanese gives English, as de_DE does. In the last row
    // the empty entry before ja keeps LANGUAGE from choosing Japanese.
    const std::vector<Row> rows = {
        {{"en_US.UTF-8", "", "", ""}, true},
        {{"", "en_US.UTF-8", "", ""}, true},
        {{"", "", "en_US.UTF-8", ""}, true},
        {{"", "", "de_DE", ""}, true},
        {{"", "", "", ""}, false},
        {{"C", "", "", ""}, false},
        {{"POSIX", "", "", ""}, false},
        {{"C.UTF-8", "", "", ""}, false},
        {{"ja_JP.UTF-8", "", "", ""}, false},
        {{"", "", "ja", ""}, false},
        {{"", "ja_JP.eucJP", "en_US.UTF-8", ""}, false},
        {{"ja_JP.UTF-8", "en_US.UTF-8", "", ""}, false},
        {{"", "C", "en_US.UTF-8", ""}, false},
        // LANGUAGE decides where the locale is not C, as gettext reads it.
        {{"", "", "en_US.UTF-8", "ja:en"}, false},
        {{"", "", "ja_JP.UTF-8", "en_GB:ja"}, true},
        {{"C", "", "", "en"}, false},
        {{"", "", "", "en"}, false},
        {{"", "", "en_US.UTF-8", ":ja"}, true},
    };
    const std::string inEnglish = "voxaunpack: NONE.IDX: cannot open: No such file or directory\n";
    const std::string converted = "\xe3\x83\x95\xe3\x82\xa1\xe3\x82\xa4\xe3\x83\xab\xe3\x81\x8c\xe3\x82\xaa\xe3\x83\xbc"
                                  "\xe3\x83\x97\xe3\x83\xb3\xe3\x81\xa7\xe3\x81\x8d\xe3\x81\xbe\xe3\x81\x9b\xe3\x82\x93.\n";
    for (const Row& row : rows) {
        // A failure shows all four variables, which identifies the row without counting.
        SCOPED_TRACE(std::string("LC_ALL=") + row.setting.lcAll + " LC_MESSAGES=" + row.setting.lcMessages
                     + " LANG=" + row.setting.lang + " LANGUAGE=" + row.setting.language);
        // A new folder for each row holds no NONE.IDX, so the open fails for the expected reason.
        TempFolder folder;

        const RunResult result = runProgram(voxaunpack, {"NONE.IDX"}, folder.path(), inSetting(row.setting));

        // The gtest assertions are built to stand as one statement, so this if and its else pair
        // up correctly without braces.
        if (row.inEnglish)
            EXPECT_EQ(result.err, inEnglish);
        else  // as stored, or in the locale's UTF-8 where it is installed
            EXPECT_TRUE(result.err == text::indexNotOpened || result.err == converted) << result.err;
        EXPECT_EQ(result.status, 1);
    }
}

// The summary of a run names ten archives and counts the rest, in the
// locale's characters like every Japanese text of the line.
TEST(MessageLanguage, TheSummaryCountsTheArchivesPastTheTenthInTheLocalesCharacters)
{
    SKIP_ON_WINDOWS_BUILD("a Windows console shows every text decoded, a redirected stream in its own code page");
    TempFolder folder;
    // The archives are N10.IDX to N21.IDX and none of them is created, so each one ends with
    // status 1. The expected list takes the first ten, "N10.IDX (1), N11.IDX (1)" up to "N19.IDX
    // (1)"; N20.IDX and N21.IDX are left for the count of 2.
    std::vector<std::string> archives;
    std::string named;
    for (int i = 0; i < 12; ++i) {
        archives.push_back("N" + std::to_string(10 + i) + ".IDX");
        if (i < 10)
            named += (i > 0 ? ", " : "") + archives.back() + " (1)";
    }

    // C.UTF-8 leaves the messages Japanese but sets UTF-8 as the character set, so the expected
    // line can be written in UTF-8 without an installed Japanese locale.
    const RunResult result = runProgram(voxaunpack, archives, folder.path(), inSetting({"C.UTF-8", "", "", ""}));

    // Starting at size() - 2 steps over the newline that ends the text, so rfind finds the one
    // before the last line. With a single line it finds none, and npos + 1 wraps to 0, which takes
    // the whole text.
    const std::string last = result.err.substr(result.err.rfind('\n', result.err.size() - 2) + 1);
    EXPECT_EQ(last, "12 \xe5\x80\x8b\xe4\xb8\xad 12 \xe5\x80\x8b\xe3\x81\xae\xe3\x82\xa2\xe3\x83\xbc\xe3\x82\xab\xe3\x82"
                    "\xa4\xe3\x83\x96\xe3\x81\x8c\xe5\xae\x8c\xe4\xba\x86\xe3\x81\x97\xe3\x81\xbe\xe3\x81\x9b\xe3\x82\x93"
                    "\xe3\x81\xa7\xe3\x81\x97\xe3\x81\x9f: "
                        + named + " \xe3\x81\xbb\xe3\x81\x8b 2 \xe5\x80\x8b\n");
    EXPECT_EQ(result.status, 1);
}

// The archive GAME.IDX with GAME.VXA: two members.
const Bytes gameData = patternBytes(200, 1);
// A member lists its name, extension, time, date, offset and size. Both lie inside the 200 bytes
// of data, as 16 + 100 = 116 and 112 + 60 = 172, so this archive gives no message about short data
// and a case built on it fails through its own obstacle alone.
const VoxaIndex gameIndex = {"VOXA1.00", {{"TITLE", ".BMP", 0, 0, 0x10, 100}, {"README", ".TXT", 0, 0, 0x70, 60}}};

void layOutGame(const std::string& folder)
{
    writeFileBytes(folder + "/GAME.IDX", voxaIndexBytes(gameIndex));
    writeFileBytes(folder + "/GAME.VXA", gameData);
}

// The size of the data is given apart from the index, so that a case can make the data file
// shorter than its members ask for.
void layOutIndex(const std::string& folder, const std::string& name, const VoxaIndex& index, std::size_t dataSize)
{
    writeFileBytes(folder + "/" + name + ".IDX", voxaIndexBytes(index));
    writeFileBytes(folder + "/" + name + ".VXA", patternBytes(dataSize, 2));
}

// CUT.DAT: twelve pieces of a block each, the last eleven past its end.
void layOutShortCut(const std::string& folder)
{
    // Thirteen entries, 2 to 14, bound twelve pieces: an entry is the start of one piece and the
    // end of the one before. The data starts at byte 64, which is block 2 of 32 bytes, and is one
    // block long. Piece 000 is therefore whole, and 001 to 011 find nothing.
    std::vector<std::uint16_t> table;
    for (std::uint16_t block = 2; block <= 14; ++block)
        table.push_back(block);
    writeFileBytes(folder + "/CUT.DAT", ripaFileBytes({"RIPA DAT", 12, table, patternBytes(32, 3), 64}));
}

struct EnglishCase {
    const char* title;
    // A reference, not a copy: it has to name an object that outlives the list of cases, as the
    // program paths do, not a string built on the spot.
    const std::string& program;
    std::vector<std::string> arguments;
    std::function<void(const std::string&)> layOut;  // the inputs, in the run's folder
    std::string err;                                 // in English
    int status;
    // Last and with a default, so that a case without special needs leaves it out. The language is
    // added to it for each run.
    RunOptions options = {};
};

// Each case in English and in Japanese, each in a folder of its own: the
// English message as expected, and the same standard output, status and
// files in both languages.
void expectInBothLanguages(const std::vector<EnglishCase>& cases)
{
    for (const EnglishCase& c : cases) {
        SCOPED_TRACE(c.title);
        // The runs write files. In a shared folder the second would meet what the first had left,
        // and the trees could not be compared.
        TempFolder inEnglish;
        TempFolder inJapanese;
        c.layOut(inEnglish.path());
        c.layOut(inJapanese.path());

        // The :: is needed: inside its own initializer the plain name already means the new local
        // RunResult, not the setting of the same name.
        const RunResult english = runProgram(c.program, c.arguments, inEnglish.path(), inSetting(::english, c.options));
        const RunResult japanese =
            runProgram(c.program, c.arguments, inJapanese.path(), inSetting(::japanese, c.options));

        EXPECT_EQ(english.err, c.err);
        EXPECT_EQ(english.status, c.status);
        EXPECT_EQ(japanese.status, c.status);
        // The listing is compared with the other run's rather than with a fixed text, so a case
        // need not spell it out.
        EXPECT_EQ(english.rawOut, japanese.rawOut);
        EXPECT_EQ(treeBelow(inEnglish.path()), treeBelow(inJapanese.path()));
        // Guards the comparison itself: if the setting had no effect, both runs would speak one
        // language and the equalities above would prove nothing.
        EXPECT_NE(japanese.err, english.err);
    }
}

// Each case puts one obstacle in the way and expects the message to name the program, the file and
// the reason. For voxaunpack, status 1 goes with an archive that cannot be read or has nothing to
// unpack, 2 with output that is refused or fails, and 3 with data that ends early.
TEST(EnglishMessages, SayWhatFailedWhereAndWhy)
{
    SKIP_ON_WINDOWS_BUILD("the Windows texts of the system's errors are its own");
    // The link's target is relative, so it is resolved from the folder that holds the link and
    // leads to the existing folder beside it. What is refused is the link as such, not a dangling
    // one.
    const auto withLinkedFolder = [](const std::string& f) {
        layOutGame(f);
        fs::create_directory(f + "/elsewhere");
        fs::create_directory_symlink("elsewhere", f + "/GAME");
    };
    const auto withFileInTheWay = [](const std::string& f) {
        layOutGame(f);
        writeFileBytes(f + "/GAME", patternBytes(3, 4));
    };
    const auto withFolderAsMember = [](const std::string& f) {
        layOutGame(f);
        fs::create_directories(f + "/GAME/TITLE.BMP");
    };
    // The data holds all 20,000 bytes, so the one thing that can stop BIG.BIN is the limit of 4096
    // bytes on the files of the run.
    const auto withBigMember = [](const std::string& f) {
        layOutIndex(f, "BIG", {"VOXA", {{"BIG", ".BIN", 0, 0, 0, 20000}}}, 20000);
    };
    // The member SELF.VXA has the name of the archive's own data file. With -d . it would be
    // written over the file being read.
    const auto withProtectedName = [](const std::string& f) {
        layOutIndex(f, "SELF", {"VOXA", {{"SELF", ".VXA", 0, 0, 0, 4}}}, 4);
    };
    // With 4 bytes of data, A is whole, B asks for bytes 2 to 5 and lacks two, and C starts at 9,
    // past the end. That makes two short members; with -x C just B remains, which also tests the
    // singular in the message.
    const auto withShortData = [](const std::string& f) {
        layOutIndex(f, "SHORT", {"VOXA", {{"A", "", 0, 0, 0, 4}, {"B", "", 0, 0, 2, 4}, {"C", "", 0, 0, 9, 1}}}, 4);
    };
    const auto withRefusedName = [](const std::string& f) {
        layOutIndex(f, "BAD", {"VOXA", {{"OK", "", 0, 0, 0, 4}, {"A/B", "", 0, 0, 0, 4}}}, 4);
    };
    const auto noData = [](const std::string& f) { writeFileBytes(f + "/GAME.IDX", voxaIndexBytes(gameIndex)); };
    const auto notAnIndex = [](const std::string& f) { writeFileBytes(f + "/GAME.IDX", patternBytes(40, 5)); };
    const auto nothing = [](const std::string&) {};
    RunOptions sizeLimit;
    sizeLimit.fileSizeLimit = 4096;
    expectInBothLanguages({
        {"no index", voxaunpack, {"NONE.IDX"}, nothing,
         "voxaunpack: NONE.IDX: cannot open: No such file or directory\n", 1},
        {"not an index", voxaunpack, {"GAME.IDX"}, notAnIndex, "voxaunpack: GAME.IDX: not a VOXA index\n", 1},
        {"no dot", voxaunpack, {"GAME"}, layOutGame,
         "voxaunpack: GAME: no dot in the name: the folder is named after the part before the last dot\n", 1},
        {"no data file", voxaunpack, {"GAME.IDX"}, noData,
         "voxaunpack: GAME.IDX: cannot open the data file GAME.VXA: No such file or directory\n", 1},
        {"no member chosen", voxaunpack, {"-i", "*.WAV", "GAME.IDX"}, layOutGame,
         "voxaunpack: GAME.IDX: no member matches\n", 1},
        {"a file in the folder's way", voxaunpack, {"GAME.IDX"}, withFileInTheWay,
         "voxaunpack: GAME.IDX: cannot make the folder GAME: Not a directory\n", 2},
        {"the folder a link", voxaunpack, {"GAME.IDX"}, withLinkedFolder,
         "voxaunpack: GAME.IDX: cannot make the folder GAME: it exists as a link, which the archive's owner may "
         "have aimed anywhere; -d DIR writes through one\n",
         2},
        {"a folder of no name of its own", voxaunpack, {"sub/.IDX"},
         [](const std::string& f) {
             // The part before the last dot is "sub/", which has nothing after the separator, so
             // there is no name from which a new folder could be made.
             fs::create_directory(f + "/sub");
             writeFileBytes(f + "/sub/.IDX", voxaIndexBytes(gameIndex));
             writeFileBytes(f + "/sub/.VXA", gameData);
         },
         "voxaunpack: sub/.IDX: cannot make the folder sub/: the name names no folder of its own; -d DIR names "
         "one\n",
         2},
        {"a name that leaves the folder", voxaunpack, {"BAD.IDX"}, withRefusedName,
         "voxaunpack: BAD.IDX: A/B: refused name: it would leave the folder\n", 2},
        {"a folder under a member's name", voxaunpack, {"GAME.IDX"}, withFolderAsMember,
         "voxaunpack: GAME.IDX: TITLE.BMP: cannot create the file: something other than a plain file is there\n",
         2},
        {"a member's file one of the inputs", voxaunpack, {"-d", ".", "SELF.IDX"}, withProtectedName,
         "voxaunpack: SELF.IDX: SELF.VXA: cannot create the file: it is one of the run's own inputs or logs\n", 2},
        {"a file size limit", voxaunpack, {"BIG.IDX"}, withBigMember,
         "voxaunpack: BIG.IDX: BIG.BIN: cannot write: File too large\n", 2, sizeLimit},
        {"short data names the members", voxaunpack, {"SHORT.IDX"}, withShortData,
         "voxaunpack: SHORT.IDX: the data ends early: 2 members filled with 0xFF bytes: B, C\n", 3},
        {"one short member", voxaunpack, {"-t", "-x", "C", "SHORT.IDX"}, withShortData,
         "voxaunpack: SHORT.IDX: the data ends early: 1 member filled with 0xFF bytes: B\n", 3},
        {"several archives", voxaunpack, {"-q", "GAME.IDX", "NONE.IDX", "SHORT.IDX", "BAD.IDX"},
         [&](const std::string& f) {
             // GAME.IDX succeeds, hence 3 of 4. The status of the whole run is that of the first
             // archive to fail, 1 from NONE.IDX, not the highest one, which would be the 3 of
             // SHORT.IDX. The last ripacut case shows the same: 3 from CUT.DAT comes before 1 from
             // NONE.DAT.
             layOutGame(f);
             withShortData(f);
             withRefusedName(f);
         },
         "voxaunpack: NONE.IDX: cannot open: No such file or directory\n"
         "voxaunpack: SHORT.IDX: the data ends early: 2 members filled with 0xFF bytes: B, C\n"
         "voxaunpack: BAD.IDX: A/B: refused name: it would leave the folder\n"
         "voxaunpack: 3 of 4 archives did not complete: NONE.IDX (status 1), SHORT.IDX (status 3), BAD.IDX "
         "(status 2)\n",
         1},
        {"ripacut: no file", ripacut, {"NONE.DAT"}, nothing,
         "ripacut: NONE.DAT: cannot open: No such file or directory\n", 1},
        {"ripacut: not a cut file", ripacut, {"GAME.IDX"}, layOutGame, "ripacut: GAME.IDX: not a RIPA DAT file\n", 2},
        {"ripacut: the first ten short pieces", ripacut, {"CUT.DAT"}, layOutShortCut,
         "ripacut: CUT.DAT: the data ends early: 11 pieces filled with 0xFF bytes: 001, 002, 003, 004, 005, 006, "
         "007, 008, 009, 010 and 1 more\n",
         3},
        {"ripacut: several files", ripacut, {"CUT.DAT", "NONE.DAT"}, layOutShortCut,
         "ripacut: CUT.DAT: the data ends early: 11 pieces filled with 0xFF bytes: 001, 002, 003, 004, 005, 006, "
         "007, 008, 009, 010 and 1 more\n"
         "ripacut: NONE.DAT: cannot open: No such file or directory\n"
         "ripacut: 2 of 2 files did not complete: CUT.DAT (status 3), NONE.DAT (status 1)\n",
         3},
    });
}

// Bytes cut off by a closed pipe are standard output's failure: they may
// be those of several members, sent in one write.
TEST(EnglishMessages, AClosedPipeUnderPipeNamesStandardOutput)
{
    TempFolder folder;
    // Forty members share the same 65,535 bytes, so a small data file gives about 2.6 million
    // bytes of output. That is more than a pipe usually holds, so the program is still writing
    // when the reader goes away.
    layOutIndex(folder.path(), "H", {"VOXA", std::vector<VoxaMember>(40, VoxaMember{"SAME", "", 0, 0, 0, 65535})},
                65535);
    RunOptions likeHead = inSetting(english);
    // Answers true while nothing has arrived and false from the first bytes on, which ends the
    // reading and so breaks the pipe.
    likeHead.onOutput = [](const std::string& received) { return received.empty(); };

    const RunResult result = runProgram(voxaunpack, {"-p", "H.IDX"}, folder.path(), likeHead);

    EXPECT_EQ(result.err, "voxaunpack: H.IDX: standard output: cannot write: Broken pipe\n");
    EXPECT_EQ(result.status, 2);
}

TEST(EnglishMessages, ARefusedCommandLineSaysWhyAndWhereToLook)
{
    SKIP_ON_WINDOWS_BUILD("the Windows build points to /? as well");
    struct Row {
        // Kept as a reference because the loop tells the two programs apart by the address of this
        // object; a copy would have an address of its own.
        const std::string& program;
        std::vector<std::string> arguments;
        std::string why;  // "" for none
    };
    // Where two words clash, the message names one as it was typed: after -l it is --list that is
    // given twice, so both spellings count as the same option.
    const std::vector<Row> rows = {
        {voxaunpack, {}, ""},
        {voxaunpack, {"-v", "GAME.IDX"}, "voxaunpack: -v: unknown option\n"},
        {voxaunpack, {"-qL", "GAME.IDX"}, "voxaunpack: -qL: unknown option (give options one to a word: -q -L)\n"},
        {voxaunpack, {"GAME.IDX", "-dOUT"},
         "voxaunpack: -dOUT: unknown option (give its value as the next word: -d OUT)\n"},
        {voxaunpack, {"GAME.IDX", "-l", "--list"}, "voxaunpack: --list: given twice\n"},
        {voxaunpack, {"-p", "GAME.IDX", "-t"}, "voxaunpack: -p: cannot be used with -t\n"},
        {voxaunpack, {"GAME.IDX", "--exclude"}, "voxaunpack: --exclude: its value is missing\n"},
        {voxaunpack, {"-l"}, "voxaunpack: no INDEX named\n"},
        {ripacut, {"-q", "--list", "CUT.DAT"}, "ripacut: -q: cannot be used with --list\n"},
        {ripacut, {"-d", "OUT"}, "ripacut: no FILE named\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        TempFolder folder;
        // The archive is there and sound, so a command line that was wrongly accepted would leave
        // a GAME folder behind and fail the check of the folder's entries.
        layOutGame(folder.path());
        const bool forVoxaunpack = &row.program == &voxaunpack;
        const std::string name = forVoxaunpack ? "voxaunpack" : "ripacut";

        const RunResult result = runProgram(row.program, row.arguments, folder.path(), inSetting(english));

        // The reason comes first, or nothing where the command line was empty, then the usage line
        // with the program as it was invoked, then the hint with its plain name. The two programs
        // differ in their operand, INDEX or FILE.
        EXPECT_EQ(result.err, row.why + "Usage: " + invocationName(row.program)
                                  + (forVoxaunpack ? " [OPTION]... INDEX...\n" : " [OPTION]... FILE...\n") + "Try '"
                                  + name + " --help' for more information.\n");
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(folderEntries(folder.path()), (std::vector<std::string>{"GAME.IDX", "GAME.VXA"}));
    }
}

}  // namespace

// Archive arguments with * and ?, which a Windows program expands itself,
// and /? as a request for help: under Wine, typed straight at the program
// and in cmd; natively the shell's business, left alone.
#include "../fixture/fixture.hpp"
#include "build_under_test.hpp"
#include "console_screen.hpp"
#include "expected_text.hpp"
#include "run_program.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <sys/xattr.h>

namespace {

namespace fs = std::filesystem;

#define SKIP_UNLESS_WINDOWS_BUILD()                                                                                    \
    do {                                                                                                               \
        if (!testingWindowsBuild())                                                                                    \
            GTEST_SKIP() << "runs against the Windows build only (tests/run-windows-tests)";                           \
    } while (false)

// Every archive holds one member, M.TXT, of four bytes of its own data.
const std::string memberLine = "M.TXT               4 1980/00/00 00:00:00 00000000\n";

Bytes dataOf(const std::string& stem)
{
    return patternBytes(4, static_cast<unsigned>(stem.size() * 7 + static_cast<unsigned char>(stem[0])));
}

// stem + index extension, and the data file stem.VXA beside it.
void writeArchive(const std::string& folder, const std::string& stem, const std::string& extension = ".IDX")
{
    writeFileBytes(folder + "/" + stem + extension, voxaIndexBytes({"VOXA", {{"M", ".TXT", 0, 0, 0, 4}}}));
    writeFileBytes(folder + "/" + stem + ".VXA", dataOf(stem));
}

// What unpacking the archive shown as path (its data file dataPath) prints.
std::string listingOf(const std::string& dataPath)
{
    return "DATA TYPE:VOXA  FILES:1\n" + dataPath + "\n" + memberLine;
}

void writeCut(const std::string& path)
{
    writeFileBytes(path, ripaFileBytes({"RIPA DAT", 1, {0x0001, 0x0002}, patternBytes(32, 3), 32}));
}

const std::string cutLines = "cutting ... 000          [0001-0002]\nCompleted.\n";

// A folder where patterns find archives, and things they must pass over.
void layOutPatternFolder(const std::string& folder)
{
    // Their order ignoring case is A, b, C; by bytes it would be A, C, b.
    writeArchive(folder, "C");
    writeArchive(folder, "b", ".idx");
    writeArchive(folder, "A");
    // *.IDX finds it through its short name alone (LONG~XYZ.IDX): no
    // archive the user named.
    writeArchive(folder, "LONGNAME", ".IDXX");
    // Hidden, as Wine reads a name that starts with a dot.
    writeArchive(folder, ".HIDDEN");
    // Matches *.IDX, but is a folder.
    fs::create_directories(folder + "/DIR.IDX");
    fs::create_directories(folder + "/sub");
    writeArchive(folder + "/sub", "Q");
    writeArchive(folder + "/sub", "R");
    // "*.*" finds a name without a dot too.
    writeFileBytes(folder + "/sub/NOTES", Bytes(3, 'n'));
    writeCut(folder + "/Y.DAT");
    writeCut(folder + "/X.DAT");
    writeCut(folder + "/LONG.DAT");
    fs::create_directories(folder + "/Z.DAT");
}

struct PatternCase {
    const char* title;
    const std::string& program;
    std::vector<std::string> arguments;
    std::string out;
    std::string err;
    int status;
    std::vector<std::string> made;  // new entries of the run's folder, or of sub/ when they start with "sub/"
};

std::vector<std::string> sortedWith(std::vector<std::string> names, const std::vector<std::string>& more)
{
    names.insert(names.end(), more.begin(), more.end());
    std::sort(names.begin(), names.end());
    return names;
}

// Each case in a fresh pattern folder, once typed at the program and once
// in cmd (standard output and error redirected there), which hands the
// pattern on as typed.
void expectPatternRuns(const std::vector<PatternCase>& cases)
{
    for (const bool inCmd : {false, true}) {
        for (const PatternCase& c : cases) {
            SCOPED_TRACE(std::string(c.title) + (inCmd ? ", in cmd" : ", typed at the program"));
            TempFolder folder;
            layOutPatternFolder(folder.path());
            const std::vector<std::string> before = folderEntries(folder.path());
            const std::vector<std::string> subBefore = folderEntries(folder / "sub");
            TempFolder logs;
            RunOptions options;
            if (inCmd) {
                options.stdoutFile = logs / "out.txt";
                options.stderrFile = logs / "err.txt";
            }
            std::vector<std::string> made;
            std::vector<std::string> madeInSub;
            for (const std::string& name : c.made)
                (name.rfind("sub/", 0) == 0 ? madeInSub : made).push_back(name.substr(name.rfind('/') + 1));

            const RunResult result = runProgram(c.program, c.arguments, folder.path(), options);

            EXPECT_EQ(result.out, c.out);
            EXPECT_EQ(result.err, c.err);
            EXPECT_EQ(result.status, c.status);
            EXPECT_EQ(folderEntries(folder.path()), sortedWith(before, made));
            EXPECT_EQ(folderEntries(folder / "sub"), sortedWith(subBefore, madeInSub));
        }
    }
}

TEST(WindowsWildcards, APatternStandsForTheMatchingPlainFilesInOrderOfTheirNames)
{
    SKIP_UNLESS_WINDOWS_BUILD();
    const std::string threeArchives =
        "A.IDX:\n" + listingOf("A.VXA") + "\nb.idx:\n" + listingOf("b.VXA") + "\nC.IDX:\n" + listingOf("C.VXA");
    expectPatternRuns({
        {"*.IDX", voxaunpack, {"*.IDX"}, threeArchives, "", 0, {"A", "C", "b"}},
        {"*.idx, without regard to case", voxaunpack, {"*.idx"}, threeArchives, "", 0, {"A", "C", "b"}},
        {"?.IDX", voxaunpack, {"?.IDX"}, threeArchives, "", 0, {"A", "C", "b"}},
        {"-l ?.DAT: the folder Z.DAT and LONG.DAT are no match",
         ripacut,
         {"-l", "?.DAT"},
         "X.DAT:\n" + cutLines + "\nY.DAT:\n" + cutLines,
         "",
         0,
         {}},
        {"ripacut ?.DAT", ripacut, {"?.DAT"}, "X.DAT:\n" + cutLines + "\nY.DAT:\n" + cutLines, "", 0, {"X", "Y"}},
        {"the folder part as typed, with a backslash",
         voxaunpack,
         {"sub\\*.IDX"},
         "sub\\Q.IDX:\n" + listingOf("sub\\Q.VXA") + "\nsub\\R.IDX:\n" + listingOf("sub\\R.VXA"),
         "",
         0,
         {"sub/Q", "sub/R"}},
        {"the folder part as typed, with a slash",
         voxaunpack,
         {"-l", "sub/?.IDX"},
         "sub/Q.IDX:\n" + listingOf("sub/Q.VXA") + "\nsub/R.IDX:\n" + listingOf("sub/R.VXA"),
         "",
         0,
         {}},
        {"each argument expanded in its place",
         voxaunpack,
         {"-l", "sub\\R.IDX", "[AC].IDX", "C*"},
         "sub\\R.IDX:\n" + listingOf("sub\\R.VXA") + "\n[AC].IDX:\n\nC.IDX:\n" + listingOf("C.VXA") + "\nC.VXA:\n",
         "[AC].IDX: " + text::indexNotOpened + "C.VXA: " + text::unsupportedFormat
             + summaryLine(true, 2, 4, "[AC].IDX (1), C.VXA (1)"),
         1,
         {}},
        {"N*.* finds a name without a dot", voxaunpack, {"sub\\N*.*"}, "", text::argumentWithoutDot, 1, {}},
        {"a pattern that matches nothing stays as it is", voxaunpack, {"*.ZZZ"}, "", text::indexNotOpened, 1, {}},
        {"a pattern that matches a folder alone", voxaunpack, {"DIR.*"}, "", text::indexNotOpened, 1, {}},
        {"ripacut, a pattern that matches nothing", ripacut, {"?.ZZZ"}, "", text::inputNotOpened, 1, {}},
    });
}

// Wine hands on a Unix name holding '\' as it is: read after the folder
// part, it would name a file in another folder, here sub\E.IDX. Such a
// name, and one holding ':', is passed over.
TEST(WindowsWildcards, AFoundNameHoldingASeparatorIsPassedOver)
{
    SKIP_UNLESS_WINDOWS_BUILD();
    TempFolder folder;
    writeArchive(folder.path(), "A");
    fs::create_directories(folder / "sub");
    writeArchive(folder / "sub", "E");
    writeFileBytes(folder / "sub\\E.IDX", voxaIndexBytes({"VOXA", {{"M", ".TXT", 0, 0, 0, 4}}}));
    writeFileBytes(folder / "C:E.IDX", voxaIndexBytes({"VOXA", {{"M", ".TXT", 0, 0, 0, 4}}}));
    const std::vector<std::string> subBefore = folderEntries(folder / "sub");

    const RunResult result = runProgram(voxaunpack, {"*.IDX"}, folder.path());

    EXPECT_EQ(result.out, listingOf("A.VXA"));
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(folderEntries(folder / "sub"), subBefore);
    EXPECT_EQ(folderEntries(folder / "A"), std::vector<std::string>{"M.TXT"});
}

// A system file is passed over as dir passes it over; named in full it is
// still an archive. Wine keeps a file's DOS attributes in the extended
// attribute user.DOSATTRIB, as attrib +s writes it.
TEST(WindowsWildcards, ASystemFileIsPassedOver)
{
    SKIP_UNLESS_WINDOWS_BUILD();
    TempFolder folder;
    for (const char* stem : {"A", "AB", "B"})
        writeArchive(folder.path(), stem);
    const std::string system = "0x4";
    if (setxattr((folder / "B.IDX").c_str(), "user.DOSATTRIB", system.data(), system.size(), 0) != 0)
        GTEST_SKIP() << "the temporary folder's file system keeps no extended attributes, where Wine keeps the "
                        "system attribute";

    const RunResult found = runProgram(voxaunpack, {"-l", "*.IDX"}, folder.path());
    const RunResult named = runProgram(voxaunpack, {"-l", "B.IDX"}, folder.path());

    EXPECT_EQ(found.out, "A.IDX:\n" + listingOf("A.VXA") + "\nAB.IDX:\n" + listingOf("AB.VXA"));
    EXPECT_EQ(found.err, "");
    EXPECT_EQ(found.status, 0);
    EXPECT_EQ(named.out, listingOf("B.VXA"));
    EXPECT_EQ(named.status, 0);
}

// The argument comes from the wide command line, and so do the names
// found: a Western Windows unpacks ゲーム.IDX into ゲーム too, and shows its
// name, redirected, in its own code page.
TEST(WindowsWildcards, AJapaneseNameIsFoundAndUnpackedInEveryCodePage)
{
    SKIP_UNLESS_WINDOWS_BUILD();
    const std::string game = "ゲーム";
    const struct {
        const char* lang;
        std::string shown;  // ゲーム in the system's code page
    } codePages[] = {{"en_US.UTF-8", "???"}, {"ja_JP.UTF-8", "\x83\x51\x81\x5b\x83\x80"}};
    for (const auto& codePage : codePages) {
        for (const bool inCmd : {false, true}) {
            SCOPED_TRACE(std::string(codePage.lang) + (inCmd ? ", in cmd" : ""));
            TempFolder folder;
            writeArchive(folder.path(), game);
            writeArchive(folder.path(), "A");
            TempFolder logs;
            RunOptions options;
            options.environment = {{"LANG", codePage.lang}};
            if (inCmd) {
                options.stdoutFile = logs / "out.txt";
                options.stderrFile = logs / "err.txt";
            }

            const RunResult result = runProgram(voxaunpack, {"*.IDX"}, folder.path(), options);

            EXPECT_EQ(result.out, "A.IDX:\n" + listingOf("A.VXA") + "\n" + codePage.shown + ".IDX:\n"
                                      + listingOf(codePage.shown + ".VXA"));
            EXPECT_EQ(result.err, "");
            EXPECT_EQ(result.status, 0);
            EXPECT_EQ(readFileBytes(folder / (game + "/M.TXT")), dataOf(game));
            EXPECT_EQ(readFileBytes(folder / "A/M.TXT"), dataOf("A"));
        }
    }

    const std::string reason = consoleUnavailable();
    if (!reason.empty())
        GTEST_SKIP() << "no terminal to run on: " << reason;
    TempFolder folder;
    writeArchive(folder.path(), game);
    writeArchive(folder.path(), "A");

    const std::vector<ConsoleScreen> screens =
        runOnConsole({{voxaunpack, {"-l", "*.IDX"}}}, folder.path(), "en_US.UTF-8");

    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(screens[0].text, "A.IDX:\n" + listingOf("A.VXA") + "\n" + game + ".IDX:\n" + listingOf(game + ".VXA")
                                   + consoleKeyPrompt + "\n");
    EXPECT_EQ(screens[0].status, 0);
}

// The folder after -d is no archive: a '*' in it is a character of its
// name, which Windows refuses, and never the folder OUT it would match.
TEST(WindowsWildcards, TheFolderOfDIsNeverExpanded)
{
    SKIP_UNLESS_WINDOWS_BUILD();
    const std::vector<std::vector<std::string>> commandLines = {
        {"-d", "O*", "A.IDX"},
        {"A.IDX", "--directory", "OU?"},
        {"--directory=*", "A.IDX"},
    };
    for (const auto& arguments : commandLines) {
        SCOPED_TRACE(arguments[0] + " " + arguments[1]);
        TempFolder folder;
        writeArchive(folder.path(), "A");
        fs::create_directories(folder / "OUT");

        const RunResult result = runProgram(voxaunpack, arguments, folder.path());

        EXPECT_EQ(result.out, "DATA TYPE:VOXA  FILES:1\nA.VXA\n");
        EXPECT_EQ(result.err, text::folderNotMade);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(folderEntries(folder.path()), (std::vector<std::string>{"A.IDX", "A.VXA", "OUT"}));
        EXPECT_EQ(folderEntries(folder / "OUT"), std::vector<std::string>{});
    }
}

// /? as the first argument is --help, typed or in cmd; anywhere else it is
// an archive argument, a pattern that matches nothing here.
TEST(WindowsWildcards, SlashQuestionMarkPrintsTheHelp)
{
    SKIP_UNLESS_WINDOWS_BUILD();
    for (const std::string* program : {&voxaunpack, &ripacut}) {
        TempFolder folder;
        writeArchive(folder.path(), "A");
        const RunResult help = runProgram(*program, {"--help"}, folder.path());
        ASSERT_EQ(help.status, 0);
        ASSERT_EQ(help.out.rfind("Usage: ", 0), 0u);
        TempFolder logs;
        RunOptions inCmd;
        inCmd.stdoutFile = logs / "out.txt";
        inCmd.stderrFile = logs / "err.txt";
        for (const auto& [arguments, options] : std::vector<std::pair<std::vector<std::string>, RunOptions>>{
                 {{"/?"}, {}}, {{"/?", "A.IDX"}, {}}, {{"/?"}, inCmd}}) {
            SCOPED_TRACE(*program + " " + arguments.back() + (options.stdoutFile.empty() ? "" : ", in cmd"));

            const RunResult result = runProgram(*program, arguments, folder.path(), options);

            EXPECT_EQ(result.out, help.out);
            EXPECT_EQ(result.err, "");
            EXPECT_EQ(result.status, 0);
            EXPECT_EQ(folderEntries(folder.path()), (std::vector<std::string>{"A.IDX", "A.VXA"}));
        }
    }
    TempFolder folder;
    writeArchive(folder.path(), "A");

    const RunResult second = runProgram(voxaunpack, {"A.IDX", "/?"}, folder.path());

    EXPECT_EQ(second.out, "A.IDX:\n" + listingOf("A.VXA") + "\n/?:\n");
    EXPECT_EQ(second.err, "/?: " + text::argumentWithoutDot + summaryLine(true, 1, 2, "/? (1)"));
    EXPECT_EQ(second.status, 1);
}

// On Linux the shell expands patterns: one that reaches the program is a
// name like any other, and /? is a path.
TEST(WindowsWildcards, NativelyAPatternAndSlashQuestionMarkAreNames)
{
    SKIP_ON_WINDOWS_BUILD("the Windows build expands patterns itself");
    TempFolder folder;
    writeArchive(folder.path(), "A");
    writeCut(folder / "X.DAT");

    const RunResult pattern = runProgram(voxaunpack, {"*.IDX"}, folder.path());
    const RunResult cutPattern = runProgram(ripacut, {"?.DAT"}, folder.path());
    const RunResult slash = runProgram(voxaunpack, {"/?"}, folder.path());

    EXPECT_EQ(pattern.out, "");
    EXPECT_EQ(pattern.err, text::indexNotOpened);
    EXPECT_EQ(pattern.status, 1);
    EXPECT_EQ(cutPattern.out, "");
    EXPECT_EQ(cutPattern.err, text::inputNotOpened);
    EXPECT_EQ(cutPattern.status, 1);
    EXPECT_EQ(slash.out, "");
    EXPECT_EQ(slash.err, text::argumentWithoutDot);
    EXPECT_EQ(slash.status, 1);
    EXPECT_EQ(folderEntries(folder.path()), (std::vector<std::string>{"A.IDX", "A.VXA", "X.DAT"}));
}

}  // namespace

// Windows names and links: a test run refuses names as unpacking does, and no link or \\?\ path misleads a run.
#include "../fixture/fixture.hpp"
#include "build_under_test.hpp"
#include "expected_text.hpp"
#include "file_tree.hpp"
#include "run_program.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The archive G.IDX with G.VXA: members M and N of 8 bytes each.
const Bytes gameData = patternBytes(16, 4);
const std::string memberM = textOf(expectedMember(gameData, 0, 8));
const std::string memberN = textOf(expectedMember(gameData, 8, 8));
const std::string lineM = listingLine("M", 8, 0);
const std::string lineN = listingLine("N", 8, 8);

void layOutGame(const std::string& folder, const std::string& base = "G")
{
    writeFileBytes(folder + "/" + base + ".IDX",
                   voxaIndexBytes({"VOXA", {{"M", "", 0, 0, 0, 8}, {"N", "", 0, 0, 8, 8}}}));
    writeFileBytes(folder + "/" + base + ".VXA", gameData);
}

std::string gameHeader(const std::string& dataFile = "G.VXA")
{
    return "DATA TYPE:VOXA  FILES:2\n" + dataFile + "\n";
}

// The cut file C.DAT: pieces 000 and 001 of 32 bytes each.
const Bytes cutBytes = ripaFileBytes({"RIPA DAT", 2, {0x0001, 0x0002, 0x0003}, patternBytes(64, 5), 32});
const std::string piece0 = textOf(expectedMember(cutBytes, 32, 32));
const std::string piece1 = textOf(expectedMember(cutBytes, 64, 32));
const std::string cutLines = "cutting ... 000          [0001-0002]\n"
                             "cutting ... 001          [0002-0003]\n";

void layOutCut(const std::string& folder, const std::string& base = "C")
{
    writeFileBytes(folder + "/" + base + ".DAT", cutBytes);
}

// On this build the tests below hold only for the Windows program.
class WindowsLinks : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!testingWindowsBuild())
            GTEST_SKIP() << "runs against the Windows build only (tests/run-windows-tests); the POSIX rules have "
                            "their own tests";
    }
};

// A name Windows cannot create fails a real run by its name alone: a test
// run gives the same lines, message and status at the same member, in
// Japanese and, on a Western Windows, in English with the member and why.
// Names that Windows can create pass both, and on other systems every name
// does.
TEST(TestRefusesAsUnpacking, ANameWindowsCannotCreateFailsATestRunAsTheRealOne)
{
    struct NameCase {
        const char* title;
        std::string name;
        std::string extension;
        bool refusedOnWindows;
    };
    const std::vector<NameCase> cases = {
        {"an asterisk", "*", "", true},
        {"a question mark in a name with an extension", "A?B", ".TXT", true},
        {"a less-than sign", "<", "", true},
        {"a greater-than sign", "A", ".>", true},
        {"a vertical bar", "|", "", true},
        {"a double quote", "\"", "", true},
        {"the control character 0x01", "\x01", "", true},
        {"the control character 0x1F", "A\x1f", "", true},
        {"dots alone, which Windows drops", "...", "", true},
        {"a dot at the end, which Windows drops", "A", ".", false},
        {"DEL, which Windows takes", "A\x7f", "", false},
        {"0x7C as the second byte of ポ", "\x83\x7c", ".TXT", false},
        {"a full-width asterisk", "\x81\x96", "", false},
    };
    const Bytes data = patternBytes(12, 9);
    const std::vector<std::string> languages =
        testingWindowsBuild() ? std::vector<std::string>{"ja_JP.UTF-8", "en_US.UTF-8"} : std::vector<std::string>{""};
    for (const std::string& language : languages) {
        RunOptions options;
        if (!language.empty())
            options.environment = {{"LANG", language}, {"LC_MESSAGES", language}};
        const bool english = language == "en_US.UTF-8";
        for (const NameCase& c : cases) {
            SCOPED_TRACE(std::string(c.title) + " " + language);
            const std::vector<VoxaMember> members = {
                {"OK", "", 0, 0, 0, 4}, {c.name, c.extension, 0, 0, 4, 4}, {"AFTER", "", 0, 0, 8, 4}};
            const bool refused = c.refusedOnWindows && testingWindowsBuild();
            std::string out = "DATA TYPE:VOXA  FILES:3\nN.VXA\n" + listingLine("OK", 4, 0) + "\n"
                              + listingLine(c.name + c.extension, 4, 4);
            if (!refused)
                out += "\n" + listingLine("AFTER", 4, 8) + "\n";

            TempFolder unpacked;
            TempFolder tested;
            for (const TempFolder* folder : {&unpacked, &tested}) {
                writeFileBytes(*folder / "N.IDX", voxaIndexBytes({"VOXA", members}));
                writeFileBytes(*folder / "N.VXA", data);
            }
            const RunResult real = runProgram(voxaunpack, {"N.IDX"}, unpacked.path(), options);
            const RunResult test = runProgram(voxaunpack, {"-t", "N.IDX"}, tested.path(), options);

            EXPECT_EQ(real.out, out);
            const std::string refusedName = english ? "voxaunpack: N.IDX: " + c.name + c.extension
                                                          + ": refused name: Windows cannot make a file of that name\n"
                                                    : text::unsafeName;
            EXPECT_EQ(real.err, refused ? refusedName : "");
            EXPECT_EQ(real.status, refused ? 2 : 0);
            EXPECT_EQ(test.out, real.out);
            EXPECT_EQ(test.err, real.err);
            EXPECT_EQ(test.status, real.status);
            if (refused) {
                EXPECT_EQ(folderEntries(unpacked / "N"), std::vector<std::string>{"OK"});
            }
            EXPECT_EQ(folderEntries(tested.path()), (std::vector<std::string>{"N.IDX", "N.VXA"}));
        }
    }
}

// Makes link, a link to the folder target, as a Windows program sees it;
// false when this system cannot make one.
using FolderLinkMaker = std::function<bool(const std::string& link, const std::string& target)>;

// A folder cut from the argument that is a link is refused before anything
// is written, whatever it leads to; the same link chosen with -d is the
// user's own and is written through, as a -d folder always was.
void expectCutFolderLinkRefused(const FolderLinkMaker& makeLink)
{
    TempFolder folder;
    layOutGame(folder.path());
    layOutCut(folder.path());
    fs::create_directory(folder / "victim");
    writeFileBytes(folder / "victim/M", {'o', 'l', 'd'});
    writeFileBytes(folder / "victim/000", {'o', 'l', 'd'});
    ASSERT_TRUE(makeLink(folder / "G", folder / "victim"));
    ASSERT_TRUE(makeLink(folder / "C", folder / "victim"));
    const Tree before = treeBelow(folder.path());

    const RunResult game = runProgram(voxaunpack, {"G.IDX"}, folder.path());
    const RunResult cut = runProgram(ripacut, {"C.DAT"}, folder.path());

    EXPECT_EQ(game.out, gameHeader());
    EXPECT_EQ(game.err, text::folderNotMade);
    EXPECT_EQ(game.status, 2);
    EXPECT_EQ(cut.out, "");
    EXPECT_EQ(cut.err, text::folderNotMade);
    EXPECT_EQ(cut.status, 2);
    EXPECT_EQ(treeBelow(folder.path()), before);

    const RunResult chosenGame = runProgram(voxaunpack, {"-d", "G", "G.IDX"}, folder.path());
    const RunResult chosenCut = runProgram(ripacut, {"-d", "C", "C.DAT"}, folder.path());

    EXPECT_EQ(chosenGame.out, gameHeader() + lineM + "\n" + lineN + "\n");
    EXPECT_EQ(chosenGame.err, "");
    EXPECT_EQ(chosenGame.status, 0);
    EXPECT_EQ(chosenCut.out, cutLines + "Completed.\n");
    EXPECT_EQ(chosenCut.err, "");
    EXPECT_EQ(chosenCut.status, 0);
    EXPECT_EQ(treeBelow(folder / "victim"), (Tree{{"M", memberM}, {"N", memberN}, {"000", piece0}, {"001", piece1}}));
}

TEST_F(WindowsLinks, ACutFolderThatIsASymbolicLinkIsRefused)
{
    // Wine shows a link of the host's to a folder as a symbolic link, a
    // reparse point.
    expectCutFolderLinkRefused([](const std::string& link, const std::string& target) {
        fs::create_directory_symlink(target, link);
        return true;
    });
}

TEST_F(WindowsLinks, ACutFolderThatIsAJunctionIsRefused)
{
    TempFolder probe;
    fs::create_directory(probe / "target");
    const auto makeJunction = [](const std::string& link, const std::string& target) {
        runProgram(wineCommand(), {"cmd", "/c", "mklink", "/J", windowsPath(link), windowsPath(target)}, "/");
        return fs::exists(fs::symlink_status(link));
    };
    if (!makeJunction(probe / "junction", probe / "target"))
        GTEST_SKIP() << "this Wine's mklink /J makes nothing (it keeps no reparse points of its own, so no "
                        "junction can be made); the folder check refuses any reparse point, as the symbolic "
                        "link of the test before";
    expectCutFolderLinkRefused(makeJunction);
}

// A name already in the folder is replaced only when it is a plain file of
// one link that may be written; a link of any kind, a second name of a
// file, a folder and a read-only file are refused with the write failure,
// and what they lead to stays as it was.
TEST_F(WindowsLinks, ANameAlreadyThereIsReplacedOnlyWhenAPlainFileOfOneName)
{
    struct Case {
        const char* title;
        std::function<void(const std::string& name)> place;  // makes the name, beside outside/
    };
    const std::vector<Case> cases = {
        {"a symbolic link to a file outside", [](const std::string& n) { fs::create_symlink("../outside/F", n); }},
        {"a symbolic link to a file beside it", [](const std::string& n) { fs::create_symlink("KEEP", n); }},
        {"a symbolic link to a folder outside",
         [](const std::string& n) { fs::create_directory_symlink("../outside", n); }},
        {"a dangling symbolic link", [](const std::string& n) { fs::create_symlink("../outside/NEW", n); }},
        {"a second hard link of a file outside",
         [](const std::string& n) { fs::create_hard_link(fs::path(n).parent_path() / "../outside/F", n); }},
        {"a folder", [](const std::string& n) { fs::create_directory(n); }},
        {"a read-only file",
         [](const std::string& n) {
             writeFileBytes(n, {'o', 'l', 'd'});
             fs::permissions(n, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
         }},
    };
    for (const bool cutting : {false, true}) {
        const std::string& program = cutting ? ripacut : voxaunpack;
        const std::string folderName = cutting ? "C" : "G";
        const std::string refusedName = cutting ? "001" : "N";
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.title) + (cutting ? " (ripacut)" : " (voxaunpack)"));
            TempFolder folder;
            layOutGame(folder.path());
            layOutCut(folder.path());
            fs::create_directory(folder / "outside");
            writeFileBytes(folder / "outside/F", {'f', 'a', 'r'});
            fs::create_directory(folder / folderName);
            writeFileBytes(folder / folderName + "/KEEP", {'n', 'e', 'a', 'r'});
            c.place(folder / folderName + "/" + refusedName);
            const Tree before = treeBelow(folder.path());

            const RunResult result = runProgram(program, {cutting ? "C.DAT" : "G.IDX"}, folder.path());

            EXPECT_EQ(result.out, cutting ? cutLines : gameHeader() + lineM + "\n" + lineN);
            EXPECT_EQ(result.err, text::writeFailed);
            EXPECT_EQ(result.status, 2);
            const std::string first = folderName + (cutting ? "/000" : "/M");
            EXPECT_EQ(treeBelow(folder.path()), withFiles(before, {{first, cutting ? piece0 : memberM}}));
        }
    }
}

// The old file is removed and the member made anew, so that nothing of the
// old one is kept; one held open elsewhere keeps its bytes.
TEST_F(WindowsLinks, APlainFileIsRemovedAndMadeAnew)
{
    TempFolder folder;
    layOutGame(folder.path());
    layOutCut(folder.path());
    for (const char* old : {"G/N", "C/001"}) {
        fs::create_directories(fs::path(folder / old).parent_path());
        writeFileBytes(folder / old, patternBytes(5000, 8));
    }
    const int heldN = open((folder / "G/N").c_str(), O_RDONLY);
    const int held001 = open((folder / "C/001").c_str(), O_RDONLY);
    ASSERT_GE(heldN, 0);
    ASSERT_GE(held001, 0);

    const RunResult game = runProgram(voxaunpack, {"G.IDX"}, folder.path());
    const RunResult cut = runProgram(ripacut, {"C.DAT"}, folder.path());

    EXPECT_EQ(game.status, 0);
    EXPECT_EQ(cut.status, 0);
    EXPECT_EQ(treeBelow(folder / "G"), (Tree{{"M", memberM}, {"N", memberN}}));
    EXPECT_EQ(treeBelow(folder / "C"), (Tree{{"000", piece0}, {"001", piece1}}));
    for (const int held : {heldN, held001}) {
        struct stat status;
        ASSERT_EQ(fstat(held, &status), 0);
        EXPECT_EQ(status.st_nlink, 0u) << "the old file was written over, not removed";
        EXPECT_EQ(status.st_size, 5000);
        close(held);
    }
}

// Windows drops the dots and spaces that end a path, but keeps them in a
// path that starts with \\?\ (for the calls that take it as it is): the
// folder made is the one Windows names without them, as an ordinary path
// makes it, and the members go into that one folder. A name of dots and
// spaces alone is no folder.
TEST_F(WindowsLinks, AFolderNameEndingInDotsOrSpacesIsTheFolderWindowsNames)
{
    struct Case {
        const char* title;
        std::string base;                 // of the inputs
        std::vector<std::string> before;  // arguments before the input's path
        bool longPath;                    // the input's path with \\?\ before it
        std::string written;              // the folder written into, or "" for the folder failure
    };
    const std::vector<Case> cases = {
        {"a cut folder ending in a dot, in a \\\\?\\ path", "x.", {}, true, "x"},
        {"the same in an ordinary path", "x.", {}, false, "x"},
        {"a cut folder ending in a space and a dot, in a \\\\?\\ path", "y .", {}, true, "y"},
        {"a -d folder ending in a dot, in a \\\\?\\ path", "G", {"-d", "<folder>\\out."}, true, "out"},
        {"a -d folder ending in a space, in a \\\\?\\ path", "G", {"-d", "<folder>\\out "}, true, "out"},
        {"a -d folder ending in dots and spaces", "G", {"-d", "<folder>\\out. .."}, true, "out"},
        {"a -d folder of dots and spaces alone", "G", {"-d", "<folder>\\. ."}, true, ""},
        {"a -d folder of three dots", "G", {"-d", "<folder>\\..."}, true, ""},
    };
    for (const bool cutting : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.title) + (cutting ? " (ripacut)" : " (voxaunpack)"));
            TempFolder folder;
            const std::string prefix = c.longPath ? "\\\\?\\" : "";
            const std::string windowsFolder = prefix + windowsPath(folder.path());
            std::vector<std::string> arguments;
            for (std::string argument : c.before) {
                if (argument.rfind("<folder>", 0) == 0)
                    argument.replace(0, 8, windowsFolder);
                arguments.push_back(argument);
            }
            if (cutting)
                layOutCut(folder.path(), c.base);
            else
                layOutGame(folder.path(), c.base);
            arguments.push_back(windowsFolder + "\\" + c.base + (cutting ? ".DAT" : ".IDX"));
            // The folder Windows names is there with a file of the first
            // member's name, which the run replaces.
            if (!c.written.empty()) {
                fs::create_directory(folder / c.written);
                writeFileBytes(folder / c.written + (cutting ? "/000" : "/M"), {'o', 'l', 'd'});
            }
            const Tree before = treeBelow(folder.path());

            const RunResult result = runProgram(cutting ? ripacut : voxaunpack, arguments, folder.path());

            const std::string dataFile = windowsFolder + "\\" + c.base + ".VXA";
            if (c.written.empty()) {
                EXPECT_EQ(result.out, cutting ? "" : gameHeader(dataFile));
                EXPECT_EQ(result.err, text::folderNotMade);
                EXPECT_EQ(result.status, 2);
                EXPECT_EQ(treeBelow(folder.path()), before);
                continue;
            }
            EXPECT_EQ(result.out,
                      cutting ? cutLines + "Completed.\n" : gameHeader(dataFile) + lineM + "\n" + lineN + "\n");
            EXPECT_EQ(result.err, "");
            EXPECT_EQ(result.status, 0);
            const std::string w = c.written + "/";
            const Tree members =
                cutting ? Tree{{w + "000", piece0}, {w + "001", piece1}} : Tree{{w + "M", memberM}, {w + "N", memberN}};
            EXPECT_EQ(treeBelow(folder.path()), withFiles(before, members));
        }
    }
}

}  // namespace

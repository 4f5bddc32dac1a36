// voxaunpack on a real machine: folders it cannot make or that are none of
// its own, its own inputs, log files or links (also raced in) under a
// member's name, closed descriptors, pipes and FIFOs, short data, header
// read errors, and prints that must show as they happen.
#include "../fixture/fixture.hpp"
#include "build_under_test.hpp"
#include "expected_text.hpp"
#include "failure_cases.hpp"
#include "file_systems.hpp"
#include "run_program.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const std::string& program = voxaunpack;

// What a run prints up to member stopsAt: every line whole, and the line of
// a member that failed without its line end.
std::string listing(const std::string& dataFile, const std::vector<VoxaMember>& members, std::size_t stopsAt = SIZE_MAX)
{
    std::string out = "DATA TYPE:VOXA  FILES:" + std::to_string(members.size()) + "\n" + dataFile + "\n";
    for (std::size_t i = 0; i < members.size() && i <= stopsAt; ++i)
        out += listingLine(members[i].name + members[i].extension, members[i].size, members[i].offset)
               + (i == stopsAt ? "" : "\n");
    return out;
}

std::vector<std::string> sorted(std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    return names;
}

bool sameTime(const struct timespec& a, const struct timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Nothing wrote to, truncated, re-timed or relinked the file since before
// was taken.
void expectUntouched(const std::string& path, const struct stat& before)
{
    struct stat after;
    ASSERT_EQ(lstat(path.c_str(), &after), 0) << path;
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_size, before.st_size);
    EXPECT_EQ(after.st_nlink, before.st_nlink);
    EXPECT_TRUE(sameTime(after.st_mtim, before.st_mtim)) << "modification time of " << path;
    EXPECT_TRUE(sameTime(after.st_atim, before.st_atim)) << "access time of " << path;
    EXPECT_TRUE(sameTime(after.st_ctim, before.st_ctim)) << "change time of " << path;
}

class VoxaunpackHazards : public ::testing::Test {
protected:
    TempFolder folder;

    void writeArchive(const std::string& base, const std::vector<VoxaMember>& members, const Bytes& data)
    {
        writeFileBytes(folder / (base + ".IDX"), voxaIndexBytes({"VOXA", members}));
        writeFileBytes(folder / (base + ".VXA"), data);
    }

    RunResult run(const std::vector<std::string>& arguments, const RunOptions& options = {})
    {
        return runProgram(program, arguments, folder.path(), options);
    }
};

// Two members that would land in the current folder if the run went on
// without its own.
const std::vector<VoxaMember> twoMembers = {{"A", ".BIN", 0, 0, 0, 4}, {"B", ".BIN", 0, 0, 4, 4}};

void writeTwoMembers(TempFolder& f, const std::string& index, const std::string& data)
{
    writeFileBytes(f / index, voxaIndexBytes({"VOXA", twoMembers}));
    writeFileBytes(f / data, patternBytes(8, 1));
}

TEST_F(VoxaunpackHazards, NoMemberIsWrittenWhenTheFolderCannotBeMade)
{
    const std::string header = "DATA TYPE:VOXA  FILES:2\n";
    const std::vector<FailureCase> cases = {
        {"a file in the folder's place",
         {"G.IDX"},
         [](TempFolder& f) {
             writeTwoMembers(f, "G.IDX", "G.VXA");
             writeFileBytes(f / "G", {'k', 'e', 'e', 'p'});
         },
         header + "G.VXA\n",
         text::folderNotMade,
         2},
        {"a symbolic link to a file in the folder's place",
         {"G.IDX"},
         [](TempFolder& f) {
             writeTwoMembers(f, "G.IDX", "G.VXA");
             fs::create_symlink("G.VXA", f / "G");
         },
         header + "G.VXA\n",
         text::folderNotMade,
         2},
        {"a dangling symbolic link in the folder's place",
         {"G.IDX"},
         [](TempFolder& f) {
             writeTwoMembers(f, "G.IDX", "G.VXA");
             fs::create_symlink("nowhere", f / "G");
         },
         header + "G.VXA\n",
         text::folderNotMade,
         2},
        // With no member the folder is still made, and checked as the
        // folder cut from the argument, which may not be a link.
        {"an archive of no members, a symbolic link to a folder in the folder's place",
         {"E.IDX"},
         [](TempFolder& f) {
             writeFileBytes(f / "E.IDX", voxaIndexBytes({"VOXA", {}}));
             writeFileBytes(f / "E.VXA", {});
             fs::create_directory(f / "elsewhere");
             fs::create_directory_symlink("elsewhere", f / "E");
         },
         "DATA TYPE:VOXA  FILES:0\nE.VXA\n",
         text::folderNotMade,
         2},
        {"an empty cut: .IDX",
         {".IDX"},
         [](TempFolder& f) { writeTwoMembers(f, ".IDX", ".VXA"); },
         header + ".VXA\n",
         text::folderNotMade,
         2},
        {"an empty cut: ./X",
         {"./X"},
         [](TempFolder& f) { writeTwoMembers(f, "X", ".VXA"); },
         header + ".VXA\n",
         text::folderNotMade,
         2},
    };
    expectFailures(program, cases);
}

// A cut whose last part is empty, "." or ".." names a folder the user
// keeps files in: the index's own, the current one or their parents.
TEST_F(VoxaunpackHazards, ACutThatNamesNoFolderOfItsOwnWritesNothing)
{
    const std::string header = "DATA TYPE:VOXA  FILES:2\n";
    std::vector<FailureCase> cases = {
        {"the index's own folder: sub/.IDX",
         {"sub/.IDX"},
         [](TempFolder& f) {
             fs::create_directory(f / "sub");
             writeTwoMembers(f, "sub/.IDX", "sub/.VXA");
         },
         header + "sub/.VXA\n",
         text::folderNotMade,
         2},
        {"the current folder: ../IDX",
         {"../IDX"},
         [](TempFolder& f) {
             fs::create_directory(f / "work");
             writeTwoMembers(f, "IDX", "work/..VXA");
         },
         header + "..VXA\n",
         text::folderNotMade,
         2,
         "work"},
        {"sub/. of sub/..IDX",
         {"sub/..IDX"},
         [](TempFolder& f) {
             fs::create_directory(f / "sub");
             writeTwoMembers(f, "sub/..IDX", "sub/..VXA");
         },
         header + "sub/..VXA\n",
         text::folderNotMade,
         2},
        {"sub/.. of sub/...IDX",
         {"sub/...IDX"},
         [](TempFolder& f) {
             fs::create_directory(f / "sub");
             writeTwoMembers(f, "sub/...IDX", "sub/...VXA");
         },
         header + "sub/...VXA\n",
         text::folderNotMade,
         2},
        {"the parent: ...IDX",
         {"...IDX"},
         [](TempFolder& f) {
             fs::create_directory(f / "work");
             writeTwoMembers(f, "work/...IDX", "work/...VXA");
         },
         header + "...VXA\n",
         text::folderNotMade,
         2,
         "work"},
    };
    if (testingWindowsBuild()) {
        const std::vector<FailureCase> windowsCases = {
            {"the current folder of drive Z: Z:.IDX",
             {"Z:.IDX"},
             [](TempFolder& f) { writeTwoMembers(f, ".IDX", ".VXA"); },
             header + "Z:.VXA\n",
             text::folderNotMade,
             2},
            {"a backslash: sub\\.IDX",
             {"sub\\.IDX"},
             [](TempFolder& f) {
                 fs::create_directory(f / "sub");
                 writeTwoMembers(f, "sub/.IDX", "sub/.VXA");
             },
             header + "sub\\.VXA\n",
             text::folderNotMade,
             2},
            {"a dot and a space, which Windows drops: sub/. .IDX",
             {"sub/. .IDX"},
             [](TempFolder& f) {
                 fs::create_directory(f / "sub");
                 writeTwoMembers(f, "sub/. .IDX", "sub/. .VXA");
             },
             header + "sub/. .VXA\n",
             text::folderNotMade,
             2},
        };
        cases.insert(cases.end(), windowsCases.begin(), windowsCases.end());
    }
    expectFailures(program, cases);
}

TEST_F(VoxaunpackHazards, AnIndexInAReadOnlyFolderWritesNothingAnywhere)
{
    // voxaunpack /media/cdrom/GAME.IDX, run from the home folder.
    const std::string media = folder / "cdrom";
    fs::create_directory(media);
    fs::create_directory(folder / "home");
    writeFileBytes(media + "/GAME.IDX", voxaIndexBytes({"VOXA", twoMembers}));
    writeFileBytes(media + "/GAME.VXA", patternBytes(8, 2));
    ReadOnlyFolder readOnly(media);
    if (!readOnly.readOnly())
        GTEST_SKIP() << "the folder cannot be made read-only: as root a read-only bind mount needs mount rights";

    const RunResult result = runProgram(program, {media + "/GAME.IDX"}, folder / "home");

    EXPECT_EQ(result.out, "DATA TYPE:VOXA  FILES:2\n" + media + "/GAME.VXA\n");
    EXPECT_EQ(result.err, text::folderNotMade);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(folderEntries(media), (std::vector<std::string>{"GAME.IDX", "GAME.VXA"}));
    EXPECT_EQ(folderEntries(folder / "home"), std::vector<std::string>{});
    EXPECT_EQ(folderEntries(folder.path()), (std::vector<std::string>{"cdrom", "home"}));
}

TEST_F(VoxaunpackHazards, AFolderThatCannotBeEnteredWritesNothing)
{
    if (windowsBuildRunsAsRoot())
        GTEST_SKIP() << "Wine: run as root, it enters any folder";
    SKIP_WHERE_THE_ORDINARY_USER_CANNOT_RUN_PROGRAMS();
    writeTwoMembers(folder, "G.IDX", "G.VXA");
    fs::create_directory(folder / "G");
    fs::permissions(folder / "G", fs::perms::none);
    RunOptions options;
    if (geteuid() == 0) {
        // Root enters any folder: the run drops to an ordinary user.
        options.dropToUser = ordinaryUser;
        fs::permissions(folder.path(), fs::perms::all);
    }

    const RunResult result = run({"G.IDX"}, options);

    fs::permissions(folder / "G", fs::perms::owner_all);
    EXPECT_EQ(result.out, "DATA TYPE:VOXA  FILES:2\nG.VXA\n");
    EXPECT_EQ(result.err, text::folderNotMade);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(folderEntries(folder.path()), (std::vector<std::string>{"G", "G.IDX", "G.VXA"}));
    EXPECT_EQ(folderEntries(folder / "G"), std::vector<std::string>{});
}

// A folder the user may write and enter but not list serves as it is: as
// the output folder, and as the folder a run over several archives starts
// in and returns to. Neither is ever read.
TEST_F(VoxaunpackHazards, FoldersThatMayBeEnteredButNotListedServe)
{
    SKIP_ON_WINDOWS_BUILD("folder permissions of another user; Wine runs only as the owner of its prefix");
    SKIP_WHERE_THE_ORDINARY_USER_CANNOT_RUN_PROGRAMS();
    const fs::perms writeAndEnter = fs::perms::owner_write | fs::perms::owner_exec | fs::perms::group_write
                                    | fs::perms::group_exec | fs::perms::others_write | fs::perms::others_exec;
    struct Case {
        const char* title;
        std::vector<std::string> arguments;
        std::string unlisted;  // below the fresh folder
        std::string runIn;
        std::string out;
        std::vector<std::string> made;  // the output folders, below runIn
    };
    const std::string part = "DATA TYPE:VOXA  FILES:2\nG.VXA\n" + listingLine("A.BIN", 4, 0) + "\n"
                             + listingLine("B.BIN", 4, 4) + "\n";
    const std::vector<Case> cases = {
        {"the output folder", {"G.IDX"}, "G", ".", part, {"G"}},
        {"the folder several archives start in", {"G.IDX", "H.IDX"}, "work", "work",
         "G.IDX:\n" + part + "\nH.IDX:\n" + std::string(part).replace(part.find("G.VXA"), 1, "H"), {"G", "H"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        TempFolder caseFolder;
        const std::string work = caseFolder / c.runIn;
        fs::create_directories(work);
        writeTwoMembers(caseFolder, c.runIn + "/G.IDX", c.runIn + "/G.VXA");
        writeTwoMembers(caseFolder, c.runIn + "/H.IDX", c.runIn + "/H.VXA");
        fs::create_directories(caseFolder / c.unlisted);
        RunOptions options;
        if (geteuid() == 0) {
            // Root reads any folder: the run is an ordinary user's.
            options.dropToUser = ordinaryUser;
            fs::permissions(caseFolder.path(), fs::perms::all);
            fs::permissions(work, fs::perms::all);
        }
        fs::permissions(caseFolder / c.unlisted, writeAndEnter);

        const RunResult result = runProgram(program, c.arguments, work, options);

        fs::permissions(caseFolder / c.unlisted, fs::perms::owner_all);
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.status, 0);
        for (const std::string& made : c.made)
            EXPECT_EQ(folderEntries(work + "/" + made), (std::vector<std::string>{"A.BIN", "B.BIN"})) << made;
    }
}

// With -k a name that cannot be made because it is not there and the folder
// refuses it is no name kept: it fails as without -k.
TEST_F(VoxaunpackHazards, KeepingFailsAMemberTheFolderRefuses)
{
    SKIP_ON_WINDOWS_BUILD("folder permissions of another user; Wine runs only as the owner of its prefix");
    SKIP_WHERE_THE_ORDINARY_USER_CANNOT_RUN_PROGRAMS();
    writeTwoMembers(folder, "X.IDX", "X.VXA");
    fs::create_directory(folder / "out");
    RunOptions options;
    if (geteuid() == 0) {
        // Root writes into any folder: the run is an ordinary user's.
        options.dropToUser = ordinaryUser;
        fs::permissions(folder.path(), fs::perms::all);
    }
    fs::permissions(folder / "out", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read
                                        | fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);

    const RunResult result = run({"-k", "-d", "out", "X.IDX"}, options);

    fs::permissions(folder / "out", fs::perms::owner_all);
    EXPECT_EQ(result.out, listing("X.VXA", twoMembers, 0));
    EXPECT_EQ(result.err, text::writeFailed);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(folderEntries(folder / "out"), std::vector<std::string>{});
}

// A member whose file would be the index or the data file, by its name or
// through a link, is refused before anything is truncated.
TEST_F(VoxaunpackHazards, AMemberIsNeverWrittenOverTheRunsOwnInputs)
{
    struct Case {
        const char* title;
        const char* argument;  // run from work/
        std::string index;     // the inputs and the output folder, under work/
        std::string data;
        std::string output;
        VoxaMember refused;
        std::function<void(const std::string& work)> prepare;
        std::vector<std::string> options = {};  // before the argument
    };
    // A cut folder that is a link is refused: the user names one with -d.
    const std::vector<Case> cases = {
        // A folder cut from the argument may not be a link; one chosen may.
        {"the data file, through a chosen output folder that is a link to its own",
         "G.IDX",
         "G.IDX",
         "G.VXA",
         "G",
         {"G", ".VXA", 0, 0, 0, 6},
         [](const std::string& work) {
             fs::remove(work + "/G");
             fs::create_directory_symlink(".", work + "/G");
         },
         {"-d", "G"}},
        {"the index, reached through a link to its output folder",
         "in.link/IDX",
         "in/IDX",
         "in.VXA",
         "in",
         {"IDX", "", 0, 0, 0, 6},
         [](const std::string& work) { fs::create_directory_symlink("in", work + "/in.link"); }},
        {"a hard link to the data file",
         "G.IDX",
         "G.IDX",
         "G.VXA",
         "G",
         {"LINK", "", 0, 0, 0, 6},
         [](const std::string& work) {
             fs::create_directory(work + "/G");
             fs::create_hard_link(work + "/G.VXA", work + "/G/LINK");
         }},
        {"a symbolic link to the index",
         "G.IDX",
         "G.IDX",
         "G.VXA",
         "G",
         {"LINK", "", 0, 0, 0, 6},
         [](const std::string& work) {
             fs::create_directory(work + "/G");
             fs::create_symlink("../G.IDX", work + "/G/LINK");
         }},
    };
    const Bytes data = patternBytes(300, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        TempFolder caseFolder;
        const std::string work = caseFolder / "work";
        fs::create_directories(work + "/" + c.output);
        const std::vector<VoxaMember> members = {{"OK", "", 0, 0, 10, 5}, c.refused, {"AFTER", "", 0, 0, 20, 5}};
        const Bytes index = voxaIndexBytes({"VOXA", members});
        writeFileBytes(work + "/" + c.index, index);
        writeFileBytes(work + "/" + c.data, data);
        if (c.prepare)
            c.prepare(work);
        std::vector<std::string> entries = folderEntries(work + "/" + c.output);
        entries.push_back("OK");

        std::vector<std::string> arguments = c.options;
        arguments.push_back(c.argument);
        const RunResult result = runProgram(program, arguments, work);

        const std::string dataFile = std::string(c.argument).substr(0, std::string(c.argument).rfind('.')) + ".VXA";
        EXPECT_EQ(result.out, listing(dataFile, members, 1));
        EXPECT_EQ(result.err, text::writeFailed);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(readFileBytes(work + "/" + c.index), index);
        EXPECT_EQ(readFileBytes(work + "/" + c.data), data);
        EXPECT_EQ(folderEntries(work + "/" + c.output), sorted(entries));
        EXPECT_EQ(readFileBytes(work + "/" + c.output + "/OK"), expectedMember(data, 10, 5));
    }
}

// `voxaunpack G.IDX > G/B.TXT`: the log is refused as a member's file
// before anything is truncated, and keeps what was printed to it.
TEST_F(VoxaunpackHazards, AMemberIsNeverWrittenOverTheConsolesLogFile)
{
    const std::vector<VoxaMember> members = {
        {"A", ".TXT", 0, 0, 0, 10}, {"B", ".TXT", 0, 0, 10, 20}, {"C", "", 0, 0, 0, 5}};
    const Bytes data = patternBytes(40, 12);
    const std::string printed = listing("G.VXA", members, 1);
    struct Case {
        const char* title;
        bool out;  // standard output goes to the log
        bool err;  // standard error goes to the log
    };
    const std::vector<Case> cases = {
        {"standard output", true, false}, {"standard error", false, true}, {"both streams", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        TempFolder caseFolder;
        writeFileBytes(caseFolder / "G.IDX", voxaIndexBytes({"VOXA", members}));
        writeFileBytes(caseFolder / "G.VXA", data);
        fs::create_directory(caseFolder / "G");
        const std::string log = caseFolder / "G/B.TXT";
        RunOptions options;
        options.stdoutFile = c.out ? log : "";
        options.stderrFile = c.err && !c.out ? log : "";
        options.combineOutput = c.out && c.err;

        const RunResult result = runProgram(program, {"G.IDX"}, caseFolder.path(), options);

        EXPECT_EQ(result.out, c.out ? printed + (c.err ? text::writeFailed : "") : printed);
        EXPECT_EQ(result.err, options.combineOutput ? "" : text::writeFailed);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(folderEntries(caseFolder / "G"), (std::vector<std::string>{"A.TXT", "B.TXT"}));
        EXPECT_EQ(readFileBytes(caseFolder / "G/A.TXT"), expectedMember(data, 0, 10));
    }
}

// Whatever sits in the folder under a member's name and is not a plain
// file of one link is refused, and what it leads to stays as it was.
TEST_F(VoxaunpackHazards, LinksAndSpecialFilesInTheFolderAreRefused)
{
    struct Case {
        const char* title;
        std::function<void(const std::string& target, const std::string& placed)> place;
        bool reader = false;  // a reader holds the FIFO open, so that opening it to write succeeds
        bool device = false;  // making it needs root
    };
    const auto fifo = [](const std::string&, const std::string& placed) { ASSERT_EQ(mkfifo(placed.c_str(), 0644), 0); };
    const std::vector<Case> cases = {
        {"a symbolic link to a file outside",
         [](const std::string& target, const std::string& placed) { fs::create_symlink(target, placed); }},
        {"a dangling symbolic link",
         [](const std::string& target, const std::string& placed) { fs::create_symlink(target + ".new", placed); }},
        {"a hard link to a file outside",
         [](const std::string& target, const std::string& placed) { fs::create_hard_link(target, placed); }},
        {"a FIFO without a reader", fifo},
        {"a FIFO with a reader", fifo, true},
        {"a character device that takes every write, as /dev/null",
         [](const std::string&, const std::string& placed) {
             ASSERT_EQ(mknod(placed.c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
         },
         false, true},
    };
    const Bytes data = patternBytes(40, 4);
    const Bytes outsideBytes = patternBytes(100, 5);
    const std::vector<VoxaMember> members = {
        {"OK", "", 0, 0, 0, 10}, {"VICTIM", ".TXT", 0, 0, 10, 20}, {"AFTER", "", 0, 0, 0, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        if (c.device && geteuid() != 0)
            GTEST_SKIP() << "making a device node needs root";
        TempFolder caseFolder;
        const std::string outside = caseFolder / "outside/FILE";
        const std::string placed = caseFolder / "L/VICTIM.TXT";
        fs::create_directories(caseFolder / "outside");
        fs::create_directories(caseFolder / "L");
        writeFileBytes(caseFolder / "L.IDX", voxaIndexBytes({"VOXA", members}));
        writeFileBytes(caseFolder / "L.VXA", data);
        writeFileBytes(outside, outsideBytes);
        c.place(outside, placed);
        const auto reader = c.reader ? std::make_unique<FifoReader>(placed) : nullptr;
        ASSERT_TRUE(!reader || reader->open());
        // Read before the times are taken: reading a link sets its own
        // access time.
        const std::string linkTarget = fs::is_symlink(placed) ? fs::read_symlink(placed).string() : "";
        struct stat outsideBefore;
        struct stat placedBefore;
        ASSERT_EQ(lstat(outside.c_str(), &outsideBefore), 0);
        ASSERT_EQ(lstat(placed.c_str(), &placedBefore), 0);
        // Read while it runs: a run that blocks on the FIFO is given up
        // after a minute instead of hanging the suite.
        RunOptions piped;
        piped.onOutput = [](const std::string&) { return true; };

        const RunResult result = runProgram(program, {"L.IDX"}, caseFolder.path(), piped);

        EXPECT_EQ(result.out, listing("L.VXA", members, 1));
        EXPECT_EQ(result.err, text::writeFailed);
        EXPECT_EQ(result.status, 2);
        expectUntouched(outside, outsideBefore);
        expectUntouched(placed, placedBefore);
        if (reader) {
            EXPECT_FALSE(reader->received()) << "the member's bytes went to the FIFO's reader";
        }
        EXPECT_EQ(readFileBytes(outside), outsideBytes);
        if (!linkTarget.empty()) {
            EXPECT_EQ(fs::read_symlink(placed).string(), linkTarget);
        }
        EXPECT_EQ(folderEntries(caseFolder / "outside"), std::vector<std::string>{"FILE"});
        EXPECT_EQ(folderEntries(caseFolder / "L"), (std::vector<std::string>{"OK", "VICTIM.TXT"}));
        EXPECT_EQ(readFileBytes(caseFolder / "L/OK"), expectedMember(data, 0, 10));
    }
}

// A process that may write into the output folder swaps a hard link to an
// outside file in under a member's name and out again, as fast as it can,
// while the program runs again and again: however the two interleave, the
// outside file is never written, truncated or re-timed. Lanes of their own
// folders run side by side, for more runs in the time.
TEST_F(VoxaunpackHazards, ALinkRacedInUnderAMemberNameNeverLeadsOutside)
{
    SKIP_ON_WINDOWS_BUILD("under this load Wine now and then fails to start a program (status 1, nothing printed; "
                          "seen about once in 5,000 starts), which the count of statuses takes for a fault; "
                          "WindowsLinks shows a hard link under a member's name refused");
    constexpr int laneCount = 4;
    constexpr int runsPerLane = 300;
    const std::vector<VoxaMember> members(8, {"VICTIM", ".TXT", dosTime(12, 0, 0), dosDate(2004, 1, 1), 0, 100});
    const Bytes outsideBytes = patternBytes(5000, 14);
    const struct timespec outsideTimes[2] = {{1000000000, 0}, {1000000000, 0}};
    struct Lane {
        TempFolder folder;
        std::map<int, int> statuses;
    };
    std::vector<Lane> lanes(laneCount);
    for (Lane& lane : lanes) {
        writeFileBytes(lane.folder / "G.IDX", voxaIndexBytes({"VOXA", members}));
        writeFileBytes(lane.folder / "G.VXA", patternBytes(100, 13));
        fs::create_directory(lane.folder / "G");
        fs::create_directory(lane.folder / "outside");
        writeFileBytes(lane.folder / "outside/FILE", outsideBytes);
        ASSERT_EQ(utimensat(AT_FDCWD, (lane.folder / "outside/FILE").c_str(), outsideTimes, 0), 0);
    }
    std::atomic<bool> stop{false};
    std::vector<std::thread> racers;
    std::vector<std::thread> runners;
    for (Lane& lane : lanes) {
        racers.emplace_back([&stop, &lane] {
            const std::string outside = lane.folder / "outside/FILE";
            const std::string swap = lane.folder / "swap";
            const std::string victim = lane.folder / "G/VICTIM.TXT";
            while (!stop) {
                // Taking a free name at once, or renamed over the
                // member's file when there is one.
                if (link(outside.c_str(), victim.c_str()) != 0 && link(outside.c_str(), swap.c_str()) == 0)
                    (void)rename(swap.c_str(), victim.c_str());
                (void)unlink(victim.c_str());
            }
        });
        runners.emplace_back([&lane] {
            for (int i = 0; i < runsPerLane; ++i)
                ++lane.statuses[runProgram(program, {"G.IDX"}, lane.folder.path()).status];
        });
    }
    for (std::thread& runner : runners)
        runner.join();
    stop = true;
    for (std::thread& racer : racers)
        racer.join();

    for (Lane& lane : lanes) {
        const std::string outside = lane.folder / "outside/FILE";
        struct stat status;  // before reading the file, which may set its access time
        ASSERT_EQ(stat(outside.c_str(), &status), 0);
        EXPECT_TRUE(sameTime(status.st_mtim, outsideTimes[1])) << "the outside file was written or re-timed";
        EXPECT_TRUE(sameTime(status.st_atim, outsideTimes[0])) << "the outside file was re-timed";
        EXPECT_EQ(readFileBytes(outside), outsideBytes);
        // Every run either wrote its members or refused a name it found
        // there.
        lane.statuses.erase(0);
        lane.statuses.erase(2);
        EXPECT_TRUE(lane.statuses.empty()) << ::testing::PrintToString(lane.statuses);
    }
}

// Descriptors closed at start would go to the index, the data file and the
// member files, and whatever reached them while a member is open would land
// in it. Into a file or pipe the listing waits for a full buffer, so it is
// a read error, reported while the member is open, that shows it: the
// listing is flushed before the message.
TEST_F(VoxaunpackHazards, ClosedStandardDescriptorsTakeNoFile)
{
    SKIP_ON_WINDOWS_BUILD("descriptors closed at start are a POSIX matter");
    const std::vector<VoxaMember> members = {
        {"FIRST", ".BIN", 0, 0, 0, 16}, {"SECOND", ".BIN", 0, 0, 16, 100}, {"THIRD", ".BIN", 0, 0, 40000, 5000}};
    const Bytes data = patternBytes(50000, 6);
    struct Case {
        const char* title;
        std::vector<int> closed;
        bool readError;   // THIRD cannot be read past byte 42,000 of the data
        bool withoutDev;  // no /dev/null to fill them with
    };
    // The read errors need failfs and the runs without /dev an empty /dev:
    // where they cannot be had, the test skips after the cases before them.
    const std::vector<Case> cases = {
        {"1: the index, then the data file would take it", {1}, false, false},
        {"0 and 1: the data file would take 0, each member 1", {0, 1}, false, false},
        {"0, 1 and 2: each member would take 1", {0, 1, 2}, false, false},
        {"0 and 1, and a read error: THIRD would take 1 and the listing", {0, 1}, true, false},
        {"1 and 2, and a read error: the data file would take 1, THIRD 2 and the message", {1, 2}, true, false},
        {"1, without /dev", {1}, false, true},
        {"0, 1 and 2, without /dev: each member would take 1", {0, 1, 2}, false, true},
        {"0, 1 and 2, and a read error, without /dev: THIRD would take 1 and the listing", {0, 1, 2}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        std::string reason;
        if (c.withoutDev && !runsWithoutDevAreAvailable(reason))
            GTEST_SKIP() << reason;
        TempFolder caseFolder;
        const Bytes index = voxaIndexBytes({"VOXA", members});
        writeFileBytes(caseFolder / "C.IDX", index);
        std::unique_ptr<FailingMount> failing;
        if (c.readError) {
            writeFileBytes(caseFolder / "source.VXA", data);
            failing = std::make_unique<FailingMount>(caseFolder / "source.VXA", 42000, caseFolder / "mnt",
                                                     FailingMount::Reads::shortThenFailing);
            if (!failing->mounted())
                GTEST_SKIP() << failing->skipReason();
            fs::create_symlink("mnt/source.VXA", caseFolder / "C.VXA");
        } else {
            writeFileBytes(caseFolder / "C.VXA", data);
        }
        RunOptions options;
        options.closedDescriptors = c.closed;
        options.withoutDev = c.withoutDev;

        const RunResult result = runProgram(program, {"C.IDX"}, caseFolder.path(), options);

        const bool errClosed = std::find(c.closed.begin(), c.closed.end(), 2) != c.closed.end();
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, c.readError && !errClosed ? text::readFailed : "");
        EXPECT_EQ(result.status, c.readError ? 2 : 0);
        std::vector<std::string> entries = {"C", "C.IDX", "C.VXA"};
        if (c.readError)
            entries.insert(entries.end(), {"mnt", "source.VXA"});
        EXPECT_EQ(folderEntries(caseFolder.path()), entries);
        EXPECT_EQ(folderEntries(caseFolder / "C"), (std::vector<std::string>{"FIRST.BIN", "SECOND.BIN", "THIRD.BIN"}));
        for (const VoxaMember& m : members) {
            const std::size_t size = c.readError && m.name == "THIRD" ? 42000 - m.offset : m.size;
            EXPECT_EQ(readFileBytes(caseFolder / ("C/" + m.name + m.extension)), expectedMember(data, m.offset, size))
                << m.name;
        }
        EXPECT_EQ(readFileBytes(caseFolder / "C.IDX"), index);
        EXPECT_EQ(readFileBytes(caseFolder / (c.readError ? "source.VXA" : "C.VXA")), data);
    }
}

TEST_F(VoxaunpackHazards, AConsolePipeClosedByItsReaderStopsNothing)
{
    SKIP_ON_WINDOWS_BUILD("SIGPIPE is a POSIX signal");
    std::vector<VoxaMember> members;
    for (unsigned i = 0; i < 300; ++i) {
        char name[9];
        std::snprintf(name, sizeof name, "M%03u", i);
        members.push_back({name, ".BIN", 0, 0, i * 7, static_cast<std::uint16_t>(1 + i % 50)});
    }
    const Bytes data = patternBytes(3000, 7);
    writeArchive("P", members, data);
    struct Case {
        const char* title;
        std::size_t readBytes;  // the reader closes the pipe once it has this many
    };
    const std::vector<Case> cases = {{"closed at once", 0}, {"closed after 30 bytes, as head -c 30", 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        fs::remove_all(folder / "P");
        RunOptions options;
        options.onOutput = [&c](const std::string& received) { return received.size() < c.readBytes; };

        const RunResult result = run({"P.IDX"}, options);

        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(folderEntries(folder / "P").size(), members.size());
        for (const VoxaMember& m : members)
            EXPECT_EQ(readFileBytes(folder / ("P/" + m.name + m.extension)), expectedMember(data, m.offset, m.size))
                << m.name;
    }
}

// Missing bytes are written as 0xFF and the run goes on; only after its last
// output does it say that the data ended. A later failure is reported
// alone.
TEST_F(VoxaunpackHazards, ShortDataIsWrittenInFullAndReportedAtTheEnd)
{
    struct Case {
        const char* title;
        std::vector<VoxaMember> members;
        std::string err;
        int status;
        std::size_t stopsAt = SIZE_MAX;  // the member whose failure ends the run
        std::function<void(const std::string& output)> prepare = nullptr;
    };
    const std::vector<Case> cases = {
        {"a member cut by the data's end",
         {{"A", "", 0, 0, 0, 40}, {"CUT", "", 0, 0, 80, 40}, {"AFTER", "", 0, 0, 10, 10}},
         text::dataEnded,
         3},
        {"a member wholly past the end",
         {{"PAST", "", 0, 0, 150, 30}, {"AFTER", "", 0, 0, 10, 10}},
         text::dataEnded,
         3},
        {"a member one byte past the end", {{"A", "", 0, 0, 61, 40}, {"B", "", 0, 0, 0, 1}}, text::dataEnded, 3},
        {"an offset of 2^31", {{"HIGH", "", 0, 0, 0x80000000u, 5}, {"AFTER", "", 0, 0, 10, 10}}, text::dataEnded, 3},
        {"the largest offset", {{"TOP", "", 0, 0, 0xFFFFFFFFu, 2}}, text::dataEnded, 3},
        {"a member ending at the last byte", {{"END", "", 0, 0, 60, 40}}, "", 0},
        {"size 0 past the end", {{"E1", "", 0, 0, 150, 0}, {"E2", "", 0, 0, 0x80000000u, 0}}, "", 0},
        {"a short member, then an unsafe name",
         {{"CUT", "", 0, 0, 80, 40}, {"..", "", 0, 0, 0, 5}, {"NEVER", "", 0, 0, 0, 5}},
         text::unsafeName,
         2,
         1},
        {"a short member, then a folder in a member's way",
         {{"CUT", "", 0, 0, 80, 40}, {"SUB", "", 0, 0, 0, 5}, {"NEVER", "", 0, 0, 0, 5}},
         text::writeFailed,
         2,
         1,
         [](const std::string& output) { fs::create_directories(output + "/SUB"); }},
    };
    const Bytes data = patternBytes(100, 8);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        TempFolder caseFolder;
        writeFileBytes(caseFolder / "S.IDX", voxaIndexBytes({"VOXA", c.members}));
        writeFileBytes(caseFolder / "S.VXA", data);
        std::vector<std::string> entries;
        if (c.prepare) {
            c.prepare(caseFolder / "S");
            entries = folderEntries(caseFolder / "S");
        }

        const RunResult result = runProgram(program, {"S.IDX"}, caseFolder.path());

        EXPECT_EQ(result.out, listing("S.VXA", c.members, c.stopsAt));
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(result.status, c.status);
        for (std::size_t i = 0; i < c.members.size() && i < c.stopsAt; ++i) {
            const VoxaMember& m = c.members[i];
            entries.push_back(m.name);
            EXPECT_EQ(readFileBytes(caseFolder / ("S/" + m.name)), expectedMember(data, m.offset, m.size)) << m.name;
        }
        EXPECT_EQ(folderEntries(caseFolder / "S"), sorted(entries));
    }
}

TEST_F(VoxaunpackHazards, AReadErrorInTheHeaderStopsBeforeAnyOutput)
{
    const std::vector<VoxaMember> members = {{"A", ".BIN", 0, 0, 0, 4}, {"B", ".BIN", 0, 0, 4, 4}};
    Bytes index = voxaIndexBytes({"VOXA", members});
    index.resize(70000);  // past the header window
    struct Case {
        const char* title;
        long goodBytes;
        bool fails;
    };
    const std::vector<Case> cases = {
        {"at the first byte", 0, true},
        {"inside the records", 40, true},
        {"at the window's last byte", 65535, true},
        {"only past the window, which is never read", 65536, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        TempFolder caseFolder;
        writeFileBytes(caseFolder / "source.IDX", index);
        writeFileBytes(caseFolder / "IO.VXA", patternBytes(8, 9));
        FailingMount failing(caseFolder / "source.IDX", c.goodBytes, caseFolder / "mnt");
        if (!failing.mounted())
            GTEST_SKIP() << failing.skipReason();
        fs::create_symlink("mnt/source.IDX", caseFolder / "IO.IDX");

        const RunResult result = runProgram(program, {"IO.IDX"}, caseFolder.path());

        if (c.fails) {
            EXPECT_EQ(result.out, "");
            EXPECT_EQ(result.err, text::readFailed);
            EXPECT_EQ(result.status, 2);
            EXPECT_EQ(folderEntries(caseFolder.path()),
                      (std::vector<std::string>{"IO.IDX", "IO.VXA", "mnt", "source.IDX"}));
        } else {
            EXPECT_EQ(result.out, listing("IO.VXA", members));
            EXPECT_EQ(result.err, "");
            EXPECT_EQ(result.status, 0);
            EXPECT_EQ(folderEntries(caseFolder / "IO"), (std::vector<std::string>{"A.BIN", "B.BIN"}));
        }
    }
}

// The run is held in creating the member's file: on a terminal the lines
// before it, and the member's line without its end, must have been shown
// by then, though a file or pipe would get them a buffer at a time.
TEST_F(VoxaunpackHazards, EachPrintIsVisibleOnATerminalWhenItReturns)
{
    SKIP_ON_WINDOWS_BUILD("on a terminal Wine gives the program a console, which draws its own screen");
    const std::vector<VoxaMember> members = {{"A", ".BIN", 0, 0, 0, 5}};
    writeArchive("F", members, patternBytes(5, 10));
    fs::create_directory(folder / "F");
    OpenGate gate(folder / "F", true);
    if (!gate.armed())
        GTEST_SKIP() << gate.skipReason();
    const std::string beforeCreate = "DATA TYPE:VOXA  FILES:1\nF.VXA\n" + listingLine("A.BIN", 5, 0);
    bool released = false;
    RunOptions options;
    options.outputOnTerminal = true;
    options.onOutput = [&](const std::string& received) {
        if (!released && received.size() >= beforeCreate.size()) {
            // Nothing more can have come: the run prints nothing before
            // the file is made, which waits for the gate.
            released = true;
            EXPECT_EQ(received, beforeCreate);
            EXPECT_TRUE(gate.letOpenGo()) << "the member's file was never made";
        }
        return true;
    };

    const RunResult result = run({"F.IDX"}, options);

    EXPECT_TRUE(released) << "the lines before the member's file was made never arrived";
    EXPECT_EQ(result.out, listing("F.VXA", members));
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(readFileBytes(folder / "F/A.BIN"), patternBytes(5, 10));
}

// A FIFO input opens at once: without a writer it reads as empty, and a
// FIFO that holds the data cannot be positioned. Either way the run ends in
// time, with the header refused or every member written as 0xFF.
TEST_F(VoxaunpackHazards, AFifoInputNeverHoldsTheRun)
{
    SKIP_ON_WINDOWS_BUILD("a FIFO as an input is POSIX");
    const std::vector<VoxaMember> members = {{"A", ".BIN", 0, 0, 0, 5}, {"B", ".BIN", 0, 0, 3, 4000}};
    const Bytes index = voxaIndexBytes({"VOXA", members});
    const Bytes data = patternBytes(5000, 11);
    struct Case {
        const char* title;
        std::function<std::unique_ptr<FilledFifo>(TempFolder&)> prepare;
        std::string out;
        std::string err;
        int status;
    };
    const std::vector<Case> cases = {
        {"an index FIFO without a writer",
         [&](TempFolder& f) {
             EXPECT_EQ(mkfifo((f / "P.IDX").c_str(), 0600), 0);
             writeFileBytes(f / "P.VXA", data);
             return nullptr;
         },
         "", text::unsupportedFormat, 1},
        {"a data FIFO without a writer",
         [&](TempFolder& f) {
             writeFileBytes(f / "P.IDX", index);
             EXPECT_EQ(mkfifo((f / "P.VXA").c_str(), 0600), 0);
             return nullptr;
         },
         listing("P.VXA", members), text::dataEnded, 3},
        {"a data FIFO that holds the data",
         [&](TempFolder& f) {
             writeFileBytes(f / "P.IDX", index);
             return std::make_unique<FilledFifo>(f / "P.VXA", data);
         },
         listing("P.VXA", members), text::dataEnded, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        TempFolder caseFolder;
        const std::unique_ptr<FilledFifo> fifo = c.prepare(caseFolder);
        // Read while it runs: a run held in an open is given up after a
        // minute instead of hanging the suite.
        RunOptions watched;
        watched.onOutput = [](const std::string&) { return true; };

        const RunResult result = runProgram(program, {"P.IDX"}, caseFolder.path(), watched);

        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(result.status, c.status);
        if (c.status == 3) {
            EXPECT_EQ(folderEntries(caseFolder / "P"), (std::vector<std::string>{"A.BIN", "B.BIN"}));
            for (const VoxaMember& m : members)
                EXPECT_EQ(readFileBytes(caseFolder / ("P/" + m.name + m.extension)), Bytes(m.size, 0xFF)) << m.name;
        } else {
            EXPECT_FALSE(fs::exists(caseFolder / "P"));
        }
    }
}

}  // namespace

// Sources that fail part way, tests that refuse what unpacking refuses,
// standard descriptors no file may take, and links planted at the output
// folder: each failure blamed on what it belongs to, and nothing more.
#include "../fixture/fixture.hpp"
#include "build_under_test.hpp"
#include "expected_text.hpp"
#include "file_systems.hpp"
#include "file_tree.hpp"
#include "run_program.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string progressLine(std::size_t index, std::uint16_t start, std::uint16_t end)
{
    char line[80];
    std::snprintf(line, sizeof line, "cutting ... %03zu          [%04x-%04x]\n", index, static_cast<unsigned>(start),
                  static_cast<unsigned>(end));
    return line;
}

const char* modeName(FailingMount::Reads reads)
{
    return reads == FailingMount::Reads::shortThenFailing ? "short read, then failing" : "failing past the good bytes";
}

// A source of which the first badSpot bytes read and the rest fails, in
// one of the two ways: what a member or piece of it keeps when it meets
// the spot at offset, and which ones it meets.
struct Scratch {
    long badSpot;
    FailingMount::Reads reads;

    bool meets(std::size_t offset, std::size_t size) const
    {
        return size > 0 && offset + size > static_cast<std::size_t>(badSpot);
    }
    // The bytes read before the spot arrive only from a short read; a read
    // that fails as a whole gives none.
    std::size_t kept(std::size_t offset) const
    {
        if (reads != FailingMount::Reads::shortThenFailing || offset >= static_cast<std::size_t>(badSpot))
            return 0;
        return static_cast<std::size_t>(badSpot) - offset;
    }
};

constexpr FailingMount::Reads bothReadModes[] = {FailingMount::Reads::shortThenFailing,
                                                 FailingMount::Reads::failPastGood};

// What the runs of an archive on a scratched source print, what the
// unpacking one writes into the output folder S, and what a piped one
// sends to standard output: the same bytes, in table order.
struct ScratchedRun {
    std::string out;
    std::string err;
    int status;
    Tree made;  // below S
    std::string piped;
    std::string pipedErr;  // the message, naming the archive and the member, as no line shows them
};

// Runs program on the archive in folder as a test and piped, which must
// make nothing, and then unpacking it, which must make S alone.
void expectScratchedRuns(const std::string& program, const std::string& argument, const std::string& folder,
                         const ScratchedRun& expected)
{
    const std::vector<std::string> before = folderEntries(folder);
    {
        SCOPED_TRACE("piping");
        const RunResult result = runProgram(program, {"-p", argument}, folder);
        EXPECT_EQ(result.rawOut, expected.piped);
        EXPECT_EQ(result.err, expected.pipedErr);
        EXPECT_EQ(result.status, expected.status);
        EXPECT_EQ(folderEntries(folder), before);
    }
    {
        SCOPED_TRACE("testing");
        const RunResult result = runProgram(program, {"-t", argument}, folder);
        EXPECT_EQ(result.out, expected.out);
        EXPECT_EQ(result.err, expected.err);
        EXPECT_EQ(result.status, expected.status);
        EXPECT_EQ(folderEntries(folder), before);
    }
    SCOPED_TRACE("unpacking");
    const RunResult result = runProgram(program, {argument}, folder);
    EXPECT_EQ(result.out, expected.out);
    EXPECT_EQ(result.err, expected.err);
    EXPECT_EQ(result.status, expected.status);
    std::vector<std::string> after = before;
    after.push_back("S");
    std::sort(after.begin(), after.end());
    EXPECT_EQ(folderEntries(folder), after);
    EXPECT_EQ(treeBelow(folder + "/S"), expected.made);
}

// Lays the scratched source out in folder as source.EXT, served at mnt/,
// and links name to it where it could be mounted.
std::unique_ptr<FailingMount> mountScratched(const std::string& folder, const std::string& extension,
                                             const Bytes& bytes, const Scratch& scratch, const std::string& name)
{
    writeFileBytes(folder + "/source" + extension, bytes);
    auto failing =
        std::make_unique<FailingMount>(folder + "/source" + extension, scratch.badSpot, folder + "/mnt", scratch.reads);
    if (failing->mounted())
        fs::create_symlink("mnt/source" + extension, folder + "/" + name);
    return failing;
}

// The members are copied in order: those before the first that meets the
// spot are whole, and the run stops at it.
TEST(ScratchedSource, VoxaunpackBlamesOnlyTheMemberThatMeetsTheBadSpot)
{
    const Bytes data = patternBytes(140000, 31);
    const std::uint16_t largest = 16384;  // the largest chunk the source's window serves
    struct Case {
        const char* title;
        long badSpot;
        std::vector<VoxaMember> members;
    };
    const std::vector<Case> cases = {
        {"two members wholly before the spot, one ending at it, one at it",
         20000,
         {{"ONE", ".BIN", 0, 0, 0, 100},
          {"TWO", ".BIN", 0, 0, 100, 100},
          {"ENDS", ".BIN", 0, 0, 19900, 100},
          {"AT", ".BIN", 0, 0, 20000, 10},
          {"NEVER", ".BIN", 0, 0, 0, 1}}},
        {"one across the spot",
         20000,
         {{"ONE", ".BIN", 0, 0, 0, 100}, {"ACROSS", ".BIN", 0, 0, 19900, 200}, {"NEVER", ".BIN", 0, 0, 0, 1}}},
        {"past 64 KiB, in a window of their own",
         75000,
         {{"FIRST", ".BIN", 0, 0, 0, 100},
          {"FAR", ".BIN", 0, 0, 70000, 100},
          {"NEXT", ".BIN", 0, 0, 70100, 100},
          {"ACROSS", ".BIN", 0, 0, 74950, 100},
          {"NEVER", ".BIN", 0, 0, 0, 1}}},
        {"16,384 bytes ending at the spot, then across it",
         20000,
         {{"ENDS", ".BIN", 0, 0, 20000u - largest, largest},
          {"ACROSS", ".BIN", 0, 0, 19900, largest},
          {"NEVER", ".BIN", 0, 0, 0, 1}}},
        {"empty members at and past the spot, then 16,384 bytes before it",
         20000,
         {{"EMPTY", "", 0, 0, 20000, 0},
          {"PAST", "", 0, 0, 90000, 0},
          {"WHOLE", ".BIN", 0, 0, 100, largest},
          {"AT", ".BIN", 0, 0, 20000, 1}}},
    };
    for (const Case& c : cases) {
        for (const FailingMount::Reads reads : bothReadModes) {
            SCOPED_TRACE(std::string(c.title) + ", " + modeName(reads));
            if (reads == FailingMount::Reads::shortThenFailing && testingWindowsBuild())
                continue;  // a read that fails after some bytes fails as a whole there, with none reported
            const Scratch scratch{c.badSpot, reads};
            TempFolder folder;
            writeFileBytes(folder / "S.IDX", voxaIndexBytes({"VOXA", c.members}));
            const auto failing = mountScratched(folder.path(), ".VXA", data, scratch, "S.VXA");
            if (!failing->mounted())
                GTEST_SKIP() << failing->skipReason();

            ScratchedRun expected{
                "DATA TYPE:VOXA  FILES:" + std::to_string(c.members.size()) + "\nS.VXA\n", "", 0, {}, "", ""};
            for (const VoxaMember& m : c.members) {
                const std::string name = m.name + m.extension;
                expected.out += listingLine(name, m.size, m.offset);
                if (scratch.meets(m.offset, m.size)) {
                    expected.made[name] = textOf(expectedMember(data, m.offset, scratch.kept(m.offset)));
                    expected.piped += expected.made[name];
                    expected.err = text::readFailed;
                    expected.pipedErr = "S.IDX: " + name + ": " + text::readFailed;
                    expected.status = 2;
                    break;
                }
                expected.out += "\n";
                expected.made[name] = textOf(expectedMember(data, m.offset, m.size));
                expected.piped += expected.made[name];
            }
            ASSERT_EQ(expected.status, 2) << "every case ends at the spot";
            expectScratchedRuns(voxaunpack, "S.IDX", folder.path(), expected);
        }
    }
}

// The same for pieces, past the 64 KiB of the header, which must read.
TEST(ScratchedSource, RipacutBlamesOnlyThePieceThatMeetsTheBadSpot)
{
    // The body from block 1 on: byte 32 * block of the file.
    const Bytes body = patternBytes(0x0C00 * 32, 37);
    struct Case {
        const char* title;
        std::vector<std::uint16_t> table;  // the spot is at block 0x09C4, byte 80,000
    };
    const std::vector<Case> cases = {
        {"in a window of its own, one ending at the spot, one at it", {0x0900, 0x0904, 0x09C4, 0x09C8}},
        {"one across the spot", {0x0900, 0x0904, 0x09C8}},
        {"a long piece whose last chunk ends at the spot", {0x0001, 0x09C4, 0x09C5}},
        {"16,384 bytes ending at the spot, an empty piece, then 16,384 across it", {0x07C4, 0x09C4, 0x0900, 0x0B00}},
    };
    for (const Case& c : cases) {
        for (const FailingMount::Reads reads : bothReadModes) {
            SCOPED_TRACE(std::string(c.title) + ", " + modeName(reads));
            if (reads == FailingMount::Reads::shortThenFailing && testingWindowsBuild())
                continue;  // a read that fails after some bytes fails as a whole there, with none reported
            const Scratch scratch{80000, reads};
            const std::uint16_t count = static_cast<std::uint16_t>(c.table.size() - 1);
            const Bytes input = ripaFileBytes({"RIPA DAT", count, c.table, body, 32});
            TempFolder folder;
            const auto failing = mountScratched(folder.path(), ".DAT", input, scratch, "S.DAT");
            if (!failing->mounted())
                GTEST_SKIP() << failing->skipReason();

            ScratchedRun expected{"", text::readFailed, 2, {}, "", ""};
            for (std::size_t i = 0; i < count; ++i) {
                char name[8];
                std::snprintf(name, sizeof name, "%03zu", i);
                const std::size_t start = 32u * c.table[i];
                const std::size_t size = c.table[i + 1] > c.table[i] ? 32u * (c.table[i + 1] - c.table[i]) : 0;
                expected.out += progressLine(i, c.table[i], c.table[i + 1]);
                if (scratch.meets(start, size)) {
                    expected.made[name] = textOf(expectedMember(input, start, scratch.kept(start)));
                    expected.piped += expected.made[name];
                    expected.pipedErr = "S.DAT: " + std::string(name) + ": " + text::readFailed;
                    break;
                }
                expected.made[name] = textOf(expectedMember(input, start, size));
                expected.piped += expected.made[name];
                ASSERT_NE(i + 1, count) << "every case ends at the spot";
            }
            expectScratchedRuns(ripacut, "S.DAT", folder.path(), expected);
        }
    }
}

// A test reads as unpacking reads and writes nothing; every name that
// unpacking refuses without looking at the folder it refuses the same way,
// at the same member.
TEST(TestAgainstUnpacking, NamesGetTheSameStatusAndLastLine)
{
    struct Case {
        const char* title;
        std::string name;
        std::string extension;
        std::string err;  // of both runs, which stop at the member unless it is ""
    };
    std::vector<Case> cases = {
        {"a plain name", "PLAIN", ".TXT", ""},
        {"a record of zeros: the empty name", std::string(8, '\0'), std::string(4, '\0'), text::writeFailed},
        {"spaces alone: the empty name", "", "", text::writeFailed},
        {"an extension alone", "", ".TXT", ""},
        {"dot", ".", "", text::unsafeName},
        {"dot dot", "..", "", text::unsafeName},
        {"a slash", "A/B", "", text::unsafeName},
        {"a colon", "A:B", "", text::unsafeName},
        {"a backslash", "A\\B", "", text::unsafeName},
        {"a backslash that ends a Shift_JIS character", "\x95\x5c", ".TXT", ""},
        {"a device name, on Windows", "CON", ".TXT", testingWindowsBuild() ? text::unsafeName : ""},
    };
    // Plain names on POSIX systems, which forbid no character but '/';
    // names that Windows cannot create.
    for (const char* name : {"A*B", "A?B", "A<B", "A>B", "A|B", "A\"B", "A\001B"})
        cases.push_back({name, name, "", testingWindowsBuild() ? text::unsafeName : ""});
    const Bytes data = patternBytes(12, 41);
    const auto lastLine = [](const std::string& out) { return out.substr(out.rfind('\n', out.size() - 2) + 1); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const std::vector<VoxaMember> members = {
            {"OK", "", 0, 0, 0, 4}, {c.name, c.extension, 0, 0, 4, 4}, {"AFTER", "", 0, 0, 8, 4}};
        const bool refused = !c.err.empty();
        const std::string shownName = std::string((c.name + c.extension).c_str());
        const std::string expectedLastLine = refused ? listingLine(shownName, 4, 4) : listingLine("AFTER", 4, 8) + "\n";
        std::optional<RunResult> unpacked;
        for (const bool testing : {false, true}) {
            SCOPED_TRACE(testing ? "testing" : "unpacking");
            TempFolder folder;
            writeFileBytes(folder / "N.IDX", voxaIndexBytes({"VOXA", members}));
            writeFileBytes(folder / "N.VXA", data);
            std::vector<std::string> arguments = {"N.IDX"};
            if (testing)
                arguments.insert(arguments.begin(), "-t");

            const RunResult result = runProgram(voxaunpack, arguments, folder.path());

            EXPECT_EQ(result.err, c.err);
            EXPECT_EQ(result.status, refused ? 2 : 0);
            EXPECT_EQ(lastLine(result.out), expectedLastLine);
            if (testing) {
                EXPECT_EQ(result.out, unpacked->out);
                EXPECT_EQ(folderEntries(folder.path()), (std::vector<std::string>{"N.IDX", "N.VXA"}));
            }
            unpacked = result;
        }
    }
}

// A bare container without /dev whose root folder the user may pass
// through but not read (mode 0711): neither /dev/null nor / read-only can
// be had. Descriptors 0 and 1 closed at start would go to the data file
// and to each member in turn, and standard output, held a buffer at a
// time, would go out into whichever member is open when its buffer fills.
TEST(ClosedDescriptors, NoMemberTakesThemInARootTheUserCannotRead)
{
    SKIP_ON_WINDOWS_BUILD("descriptors closed at start are a POSIX matter");
    std::string reason;
    if (!privateRootsAreAvailable(reason))
        GTEST_SKIP() << reason;
    SKIP_WHERE_THE_ORDINARY_USER_CANNOT_RUN_PROGRAMS();
    std::vector<VoxaMember> members;
    for (unsigned i = 0; i < 400; ++i) {
        char name[9];
        std::snprintf(name, sizeof name, "M%04u", i);
        members.push_back({name, ".BIN", 0, 0, i * 100, 100});
    }
    // The header lines take 33 bytes and each listing line 50 and its end:
    // M0159's line ends at byte 8,192, where a buffer of 4,096 or 8,192
    // bytes is full, so that its line end, printed while its file is open,
    // sends the buffer out.
    const std::string dataType = "VOXA1";
    ASSERT_EQ(std::string("DATA TYPE:" + dataType + "  FILES:400\nC.VXA\n").size() + 159 * 51 + 50, 8192u);
    const Bytes data = patternBytes(40000, 43);
    const std::vector<std::vector<int>> closedSets = {{0, 1}, {0, 1, 2}};
    for (const std::vector<int>& closed : closedSets) {
        SCOPED_TRACE(testing::PrintToString(closed));
        TempFolder folder;
        writeFileBytes(folder / "C.IDX", voxaIndexBytes({dataType, members}));
        writeFileBytes(folder / "C.VXA", data);
        RunOptions options;
        options.closedDescriptors = closed;
        options.privateRoot = true;
        // As root, / would be readable whatever its mode.
        if (geteuid() == 0) {
            options.dropToUser = ordinaryUser;
            fs::permissions(folder.path(), fs::perms::all);
        }

        const RunResult result = runProgram(voxaunpack, {"C.IDX"}, folder.path(), options);

        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.status, 0);
        Tree expected;
        for (const VoxaMember& m : members)
            expected[m.name + m.extension] = textOf(expectedMember(data, m.offset, m.size));
        EXPECT_EQ(treeBelow(folder / "C"), expected);
    }
}

// Anyone who may write beside an archive could plant a link where its
// folder is to be made, and aim the members at a folder of the unpacking
// user's. The folder cut from the argument must be a folder; one named
// with -d is the user's own choice, a link too.
TEST(PlantedLink, TheCutFolderIsNeverALink)
{
    const Bytes data = patternBytes(300, 47);
    const std::vector<VoxaMember> members = {{"NOTES", ".TXT", 0, 0, 0, 100}, {"NEW", ".BIN", 0, 0, 100, 50}};
    const Bytes cut = ripaFileBytes({"RIPA DAT", 1, {0x0001, 0x0003}, patternBytes(64, 48), 32});
    const Bytes victimNotes = patternBytes(20, 49);
    // shared/ is where anyone may write; victim/ is the user's own.
    const auto layOut = [&](const std::string& f, const char* link, const char* target) {
        fs::create_directories(f + "/shared");
        fs::create_directories(f + "/victim");
        writeFileBytes(f + "/victim/NOTES.TXT", victimNotes);
        writeFileBytes(f + "/shared/GAME.IDX", voxaIndexBytes({"VOXA", members}));
        writeFileBytes(f + "/shared/GAME.VXA", data);
        writeFileBytes(f + "/shared/CUT.DAT", cut);
        writeFileBytes(f + "/shared/EMPTY.DAT", ripaFileBytes({"RIPA DAT", 0, {}, {}, 16}));
        fs::create_directory_symlink(target, f + "/" + link);
    };
    const std::string gameHeader = "DATA TYPE:VOXA  FILES:2\nshared/GAME.VXA\n";
    const std::string gameLines = listingLine("NOTES.TXT", 100, 0) + "\n" + listingLine("NEW.BIN", 50, 100) + "\n";
    const std::string cutLines = progressLine(0, 0x0001, 0x0003) + "Completed.\n";
    const Tree victimMembers = {{"victim/NOTES.TXT", textOf(expectedMember(data, 0, 100))},
                                {"victim/NEW.BIN", textOf(expectedMember(data, 100, 50))}};
    const Tree victimPiece = {{"victim/000", textOf(expectedMember(cut, 32, 64))}};
    struct Case {
        const char* title;
        const std::string& program;
        std::vector<std::string> arguments;
        const char* link;    // below the run's folder
        const char* target;  // relative to the link
        std::string out;
        std::string err;
        int status;
        Tree made;  // nothing else may change
    };
    const std::vector<Case> cases = {
        // A table of no pieces still gets its folder: the one cut from the
        // argument, which may not be a link.
        {"a file of no pieces, a link to a folder",
         ripacut,
         {"shared/EMPTY.DAT"},
         "shared/EMPTY",
         "../victim",
         "",
         text::folderNotMade,
         2,
         {}},
        {"a link to a folder",
         voxaunpack,
         {"shared/GAME.IDX"},
         "shared/GAME",
         "../victim",
         gameHeader,
         text::folderNotMade,
         2,
         {}},
        {"a link to a folder that is not there yet",
         voxaunpack,
         {"shared/GAME.IDX"},
         "shared/GAME",
         "../made",
         gameHeader,
         text::folderNotMade,
         2,
         {}},
        {"a link to a link to a folder",
         voxaunpack,
         {"shared/GAME.IDX"},
         "shared/GAME",
         "GAME.link",
         gameHeader,
         text::folderNotMade,
         2,
         {}},
        {"the same folder with -d",
         voxaunpack,
         {"-d", "shared/GAME", "shared/GAME.IDX"},
         "shared/GAME",
         "../victim",
         gameHeader + gameLines,
         "",
         0,
         victimMembers},
        {"the link's target with -d",
         voxaunpack,
         {"-d", "victim", "shared/GAME.IDX"},
         "shared/GAME",
         "../victim",
         gameHeader + gameLines,
         "",
         0,
         victimMembers},
        {"a test makes no folder, and cannot know",
         voxaunpack,
         {"-t", "shared/GAME.IDX"},
         "shared/GAME",
         "../victim",
         gameHeader + gameLines,
         "",
         0,
         {}},
        {"ripacut, a link to a folder",
         ripacut,
         {"shared/CUT.DAT"},
         "shared/CUT",
         "../victim",
         "",
         text::folderNotMade,
         2,
         {}},
        {"ripacut, the same folder with -d",
         ripacut,
         {"-d", "shared/CUT", "shared/CUT.DAT"},
         "shared/CUT",
         "../victim",
         cutLines,
         "",
         0,
         victimPiece},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        TempFolder folder;
        layOut(folder.path(), c.link, c.target);
        if (std::string(c.target) == "GAME.link")
            fs::create_directory_symlink("../victim", folder / "shared/GAME.link");
        const Tree expected = withFiles(treeBelow(folder.path()), c.made);

        const RunResult result = runProgram(c.program, c.arguments, folder.path());

        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(treeBelow(folder.path()), expected);
    }
}

}  // namespace

// The options of both programs: listing and testing an archive without
// writing, unpacking into a folder of the user's choice, the grammar that
// reads them, and the data file found in lower case.
#include "../fixture/fixture.hpp"
#include "build_under_test.hpp"
#include "expected_text.hpp"
#include "file_systems.hpp"
#include "file_tree.hpp"
#include "run_cases.hpp"
#include "run_program.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// The archive GAME.IDX with GAME.VXA: a member with a time, an empty one.
const Bytes gameData = patternBytes(200, 1);
// The listing lines and expected members below are worked out from these numbers. TITLE takes 100
// bytes from 0x10, so it ends at byte 116 of the 200 in gameData and leaves unused bytes on both
// sides. EMPTY has length 0 and the packed DOS date 0x3021: year 24 after 1980, month 1, day 1,
// which the listing shows as 2004/01/01.
const VoxaIndex gameIndex = {"VOXA1.00",
                             {{"TITLE", ".BMP", dosTime(13, 18, 22), dosDate(2004, 11, 28), 0x10, 100},
                              {"EMPTY", "", 0, 0x3021, 0, 0}}};
// Must agree with the date and time packed into TITLE above. The seconds are even because a DOS
// time stores them halved; an odd count could not come back exactly.
constexpr long long titleTime = 1101647902;  // 2004-11-28 13:18:22 UTC
const std::string gameHeader = "DATA TYPE:VOXA1.00  FILES:2\nGAME.VXA\n";
// After the name come the length in hex, date, time and the offset in hex: TITLE's 100 bytes show
// as 64 and its offset 0x10 as 00000010. Change gameIndex and these lines must change with it.
const std::string gameLines = "TITLE.BMP          64 2004/11/28 13:18:22 00000010\n"
                              "EMPTY               0 2004/01/01 00:00:00 00000000\n";

// Writes the index and its data file side by side under one stem, since the programs are given the
// index and the data file's name is derived from it. The folder must exist already.
void layOutGame(const std::string& folder)
{
    writeFileBytes(folder + "/GAME.IDX", voxaIndexBytes(gameIndex));
    writeFileBytes(folder + "/GAME.VXA", gameData);
}

// The members of GAME as written into folder (relative, ending in '/').
Tree gameMembers(const std::string& folder)
{
    // TITLE is taken from gameData with the offset and length that gameIndex gives it, so the
    // three must be kept in step. EMPTY is expected as a file with no content, not as a missing
    // one.
    Tree members = {{folder + "TITLE.BMP", textOf(expectedMember(gameData, 0x10, 100))}, {folder + "EMPTY", ""}};
    // With an empty prefix the members lie directly in the run's folder, which has no entry in a
    // tree of what is below it. An entry with an empty path would make the comparison fail.
    if (!folder.empty())
        members[folder] = "";
    return members;
}

// The cut file CUT.DAT: two pieces, the whole file.
const Bytes cutBytes = ripaFileBytes({"RIPA DAT", 2, {0x0001, 0x0002, 0x0004}, patternBytes(96, 2), 32});
// The brackets hold neighbouring table entries, so three entries give two pieces and the end of
// one piece is the start of the next.
const std::string cutLines = "cutting ... 000          [0001-0002]\n"
                             "cutting ... 001          [0002-0004]\n";

void layOutCut(const std::string& folder)
{
    writeFileBytes(folder + "/CUT.DAT", cutBytes);
}

// Table entries count units of 32 bytes. Piece 000 runs from 1 to 2, so 32 bytes from byte 32;
// piece 001 runs from 2 to 4, so 64 bytes from byte 64. The pieces are taken from the whole file
// and not from its pattern alone, as the positions count from the file's first byte.
Tree cutPieces(const std::string& folder)
{
    return {{folder, ""}, {folder + "000", textOf(expectedMember(cutBytes, 32, 32))},
            {folder + "001", textOf(expectedMember(cutBytes, 64, 64))}};
}

// Gives either program a valid input, so one layout serves cases of both. The stray files of the
// other program also show, through the tree comparison, that a run leaves them as they were.
void layOutBoth(const std::string& folder)
{
    layOutGame(folder);
    layOutCut(folder);
}

// Accepted command lines, each judged by its effect: a folder named in `made` shows that -d was
// understood, and an empty `made` shows that -l or -t was. The word after -d is taken whatever it
// looks like, so "-d -l" unpacks into a folder called -l and lists nothing. After "--" the word -l
// is a path, and fails as an index name without a dot.
TEST(OptionGrammar, OptionsBeforeTheArchiveAreRead)
{
    // The name begins like the option -x, yet "-x.IDX" has to be read as an archive even without
    // "--" before it. The members then go to a folder called -x, the index name without its
    // extension.
    const auto layOutDashed = [](const std::string& f) {
        writeFileBytes(f + "/-x.IDX", voxaIndexBytes(gameIndex));
        writeFileBytes(f + "/-x.VXA", gameData);
    };
    expectRuns({
        {"-- then the index", voxaunpack, {"--", "GAME.IDX"}, layOutGame, gameHeader + gameLines, "", 0,
         gameMembers("GAME/")},
        {"-l --", voxaunpack, {"-l", "--", "GAME.IDX"}, layOutGame, gameHeader + gameLines, "", 0, {}},
        {"--directory=OUT", voxaunpack, {"--directory=OUT", "GAME.IDX"}, layOutGame, gameHeader + gameLines, "", 0,
         gameMembers("OUT/")},
        {"the word after -d is the folder", voxaunpack, {"-d", "-l", "GAME.IDX"}, layOutGame,
         gameHeader + gameLines, "", 0, gameMembers("-l/")},
        {"-x.IDX is an index", voxaunpack, {"-x.IDX"}, layOutDashed,
         "DATA TYPE:VOXA1.00  FILES:2\n-x.VXA\n" + gameLines, "", 0, gameMembers("-x/")},
        {"after -- a dash is a path", voxaunpack, {"--", "-l"}, layOutGame, "", text::argumentWithoutDot, 1, {}},
        {"options after the index", voxaunpack, {"GAME.IDX", "--list"}, layOutGame, gameHeader + gameLines, "", 0,
         {}},
        {"-d after the index", voxaunpack, {"GAME.IDX", "-d", "OUT"}, layOutGame, gameHeader + gameLines, "", 0,
         gameMembers("OUT/")},
        {"ripacut --", ripacut, {"--", "CUT.DAT"}, layOutCut, cutLines + "Completed.\n", "", 0, cutPieces("CUT/")},
        {"ripacut --list --", ripacut, {"--list", "--", "CUT.DAT"}, layOutCut, cutLines + "Completed.\n", "", 0, {}},
        {"ripacut --directory=OUT", ripacut, {"--directory=OUT", "CUT.DAT"}, layOutCut, cutLines + "Completed.\n",
         "", 0, cutPieces("OUT/")},
        {"ripacut, options between and after", ripacut, {"-t", "CUT.DAT", "--directory=OUT"}, layOutCut,
         cutLines + "Completed.\n", "", 0, {}},
        {"-- then a dash name among archives", voxaunpack, {"-l", "GAME.IDX", "--", "-x.IDX"},
         [&](const std::string& f) {
             // The two layouts use different file names, so both archives lie in the folder
             // together. With more than one archive on the line, each listing is headed by its
             // name, as the expected text shows.
             layOutGame(f);
             layOutDashed(f);
         },
         "GAME.IDX:\n" + gameHeader + gameLines + "\n-x.IDX:\nDATA TYPE:VOXA1.00  FILES:2\n-x.VXA\n" + gameLines, "",
         0, {}},
        {"ripacut --directory -t", ripacut, {"--directory", "-t", "CUT.DAT"}, layOutCut,
         cutLines + "Completed.\n", "", 0, cutPieces("-t/")},
    });
}

// A refused command line: the words, and the line that says why.
struct RefusedLine {
    // The words are written for voxaunpack. The test below swaps GAME.IDX for CUT.DAT when it
    // builds the same line for ripacut.
    std::vector<std::string> arguments;
    std::string why;  // with "NO ARCHIVE" for the program's own line
};

// Each line is run with both programs, and both must refuse it with the same reason, their own
// usage line, status 1 and nothing on standard output. Valid archives lie in the folder, so a
// refusal cannot come from a missing input, and an empty `made` demands that no member was written
// before the bad word was found.
TEST(OptionGrammar, EveryOtherCommandLineSaysWhyGetsTheUsageLineAndTouchesNothing)
{
    using namespace refusal;
    // A marker, not an expected text: the two programs word this refusal differently, so it is
    // replaced by noIndex or noFile when the cases are built. It must differ from the real
    // refusals in the table.
    const std::string noArchive = "NO ARCHIVE";
    // The messages name the word as it was typed when the trouble was met: "-l --list" blames
    // --list, and "-l -t" blames -t and names -l as the earlier one. A value belongs to its option
    // before anything else is judged, so "-i GAME.IDX" has a pattern and no archive. Joined
    // letters get a hint when each is an option by itself, as -qL does; -lv has an unknown letter
    // and is refused as a whole.
    const std::vector<RefusedLine> refused = {
        {{"-"}, unknownOption("-")},
        {{"-", "GAME.IDX"}, unknownOption("-")},
        {{"-x", "GAME.IDX"}, noArchive},  // a pattern, and no archive
        {{"--helpx"}, unknownOption("--helpx")},
        {{"-H"}, unknownOption("-H")},
        {{"-version"}, unknownOption("-version")},
        {{"--HELP"}, unknownOption("--HELP")},
        {{"--list=1", "GAME.IDX"}, unknownOption("--list=1")},
        {{"-l", "-l", "GAME.IDX"}, givenTwice("-l")},
        {{"-l", "--list", "GAME.IDX"}, givenTwice("--list")},
        {{"-t", "--test", "GAME.IDX"}, givenTwice("--test")},
        {{"-l", "-t", "GAME.IDX"}, exclusive("-t", "-l")},
        {{"--test", "-l", "GAME.IDX"}, exclusive("-l", "--test")},
        {{"-d", "A", "-d", "B", "GAME.IDX"}, givenTwice("-d")},
        {{"-d", "A", "--directory=B", "GAME.IDX"}, givenTwice("--directory=B")},
        {{"-dOUT", "-l", "GAME.IDX"}, valueJoined("-dOUT", "-d OUT")},
        {{"-d=OUT", "-l", "GAME.IDX"}, unknownOption("-d=OUT")},
        {{"--directoryOUT", "-l", "GAME.IDX"}, unknownOption("--directoryOUT")},
        {{"--directory-l", "GAME.IDX"}, unknownOption("--directory-l")},
        {{"--directory=", "--directory=", "GAME.IDX"}, givenTwice("--directory=")},
        {{"-d"}, valueMissing("-d")},
        {{"-l", "-d"}, valueMissing("-d")},
        {{"--directory"}, valueMissing("--directory")},
        {{"-l"}, noArchive},
        {{"-t", "-d", "OUT"}, noArchive},
        {{"-l", "--"}, noArchive},
        {{"--"}, noArchive},
        {{"-l", "--help"}, unknownOption("--help")},
        {{"-y", "GAME.IDX"}, unknownOption("-y")},
        {{"-i"}, valueMissing("-i")},
        {{"GAME.IDX", "-i"}, valueMissing("-i")},
        {{"GAME.IDX", "--include"}, valueMissing("--include")},
        {{"GAME.IDX", "-x"}, valueMissing("-x")},
        {{"GAME.IDX", "--exclude"}, valueMissing("--exclude")},
        {{"-i", "GAME.IDX"}, noArchive},
        {{"--include=GAME.IDX"}, noArchive},
        {{"--exclude=*.IDX"}, noArchive},
        {{"-I", "A", "GAME.IDX"}, unknownOption("-I")},
        {{"-p", "-p", "GAME.IDX"}, givenTwice("-p")},
        {{"-p", "--pipe", "GAME.IDX"}, givenTwice("--pipe")},
        {{"--pipe=1", "GAME.IDX"}, unknownOption("--pipe=1")},
        {{"-p", "-l", "GAME.IDX"}, exclusive("-p", "-l")},
        {{"-t", "--pipe", "GAME.IDX"}, exclusive("--pipe", "-t")},
        {{"-k", "--keep", "GAME.IDX"}, givenTwice("--keep")},
        {{"-L", "-L", "GAME.IDX"}, givenTwice("-L")},
        {{"--lower-case", "--lower-case", "GAME.IDX"}, givenTwice("--lower-case")},
        {{"-q", "-q", "GAME.IDX"}, givenTwice("-q")},
        {{"-q", "-l", "GAME.IDX"}, exclusive("-q", "-l")},
        {{"--list", "--quiet", "GAME.IDX"}, exclusive("--quiet", "--list")},
        {{"-P", "GAME.IDX"}, unknownOption("-P")},
        {{"-K", "GAME.IDX"}, unknownOption("-K")},
        {{"-Q", "GAME.IDX"}, unknownOption("-Q")},
        {{"-qL", "GAME.IDX"}, optionsJoined("-qL", "-q -L")},
        {{"GAME.IDX", "-ltq"}, optionsJoined("-ltq", "-l -t -q")},
        {{"-xREADME*", "GAME.IDX"}, valueJoined("-xREADME*", "-x README*")},
        {{"-lv", "GAME.IDX"}, unknownOption("-lv")},
        // The same refusals after and between archives.
        {{"GAME.IDX", "-"}, unknownOption("-")},
        {{"GAME.IDX", "-H"}, unknownOption("-H")},
        {{"GAME.IDX", "--help"}, unknownOption("--help")},
        {{"GAME.IDX", "-l", "-l"}, givenTwice("-l")},
        {{"-l", "GAME.IDX", "-t"}, exclusive("-t", "-l")},
        {{"GAME.IDX", "-d"}, valueMissing("-d")},
        {{"-d", "A", "GAME.IDX", "-d", "B"}, givenTwice("-d")},
        {{"GAME.IDX", "GAME.IDX", "--directory=B", "-d", "A"}, givenTwice("-d")},
        {{"-d", "OUT", "--"}, noArchive},
    };
    std::vector<RunCase> cases;
    // Pointers are used so that the reference kept in RunCase binds to the program's own string.
    // It stays valid after this loop has ended, when the collected cases are run.
    for (const std::string* program : {&voxaunpack, &ripacut}) {
        for (const RefusedLine& line : refused) {
            // A copy, because the table is walked a second time for the other program and has to
            // keep its original words.
            std::vector<std::string> forProgram = line.arguments;
            for (std::string& argument : forProgram) {
                // Whole words are swapped, so "--include=GAME.IDX" stays as it is; there it is a
                // pattern, and the line lacks an archive for either program. The expected reasons
                // need no swap, as none of them quotes GAME.IDX.
                if (*program == ripacut && argument == "GAME.IDX")
                    argument = "CUT.DAT";
            }
            // Resolves the marker for the program at hand. Every other reason is shared word for
            // word by the two programs.
            const std::string why = line.why != noArchive ? line.why : *program == voxaunpack ? noIndex : noFile;
            cases.push_back({"refused", *program, forProgram, layOutBoth, "", why + usageLines(*program), 1, {}});
        }
    }
    // The cases are run one at a time because they share the title "refused". The trace built here
    // from the arguments is what tells a failing line from the others.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        std::string line;
        for (const std::string& argument : cases[i].arguments)
            line += " " + argument;
        SCOPED_TRACE(line);
        expectRuns({cases[i]});
    }
}

// Listing depends on the index, or the cut file's table, and on nothing else: a missing data file,
// a name that unpacking would refuse or a folder that could not be made does not matter. The
// arguments are still checked, so an over-long folder name is refused although listing would not
// use it. A wrong magic gives status 1 from voxaunpack and 2 from ripacut.
TEST(ListOption, PrintsTheLinesFromTheIndexAloneAndWritesNothing)
{
    const auto layOutIndexOnly = [](const std::string& f) { writeFileBytes(f + "/GAME.IDX", voxaIndexBytes(gameIndex)); };
    // Both names would lead out of the target folder or into another one. A listing writes no
    // files, so it shows them as they are and returns 0. No data file is laid out here, and the
    // zero dates come out as 1980/00/00.
    const auto layOutRefusedName = [](const std::string& f) {
        writeFileBytes(f + "/BAD.IDX", voxaIndexBytes({"VOXA", {{"..", "", 0, 0, 0, 4}, {"A/B", ".TXT", 0, 0, 0, 4}}}));
    };
    // The zero entry ends the table early: the piece from 1 to 3 is listed, and the 0x0009 behind
    // the zero adds no line. There is no data after the table, which a listing does not miss.
    const auto layOutShortTable = [](const std::string& f) {
        writeFileBytes(f + "/END.DAT", ripaFileBytes({"RIPA DAT", 5, {0x0001, 0x0003, 0x0000, 0x0009}, {}, 0}));
    };
    // One character more than the longest folder name accepted: the tests of -d below show that
    // 263 pass this check and 264 do not.
    const std::string tooLong(264, 'x');
    expectRuns({
        {"with the data file", voxaunpack, {"-l", "GAME.IDX"}, layOutGame, gameHeader + gameLines, "", 0, {}},
        {"without the data file", voxaunpack, {"--list", "GAME.IDX"}, layOutIndexOnly, gameHeader + gameLines, "", 0,
         {}},
        {"names that writing refuses", voxaunpack, {"-l", "BAD.IDX"}, layOutRefusedName,
         "DATA TYPE:VOXA  FILES:2\nBAD.VXA\n"
         "..                  4 1980/00/00 00:00:00 00000000\n"
         "A/B.TXT             4 1980/00/00 00:00:00 00000000\n",
         "", 0, {}},
        {"a folder that cannot be made has no effect", voxaunpack, {"-l", "-d", "NO/OUT", "GAME.IDX"}, layOutGame,
         gameHeader + gameLines, "", 0, {}},
        {"an over-long folder is refused", voxaunpack, {"-l", "-d", tooLong, "GAME.IDX"}, layOutGame, "",
         text::argumentTooLong, 1, {}},
        {"no index", voxaunpack, {"-l", "NONE.IDX"}, layOutGame, "", text::indexNotOpened, 1, {}},
        {"wrong magic", voxaunpack, {"-l", "GAME.VXA"}, layOutGame, "", text::unsupportedFormat, 1, {}},
        {"ripacut", ripacut, {"-l", "CUT.DAT"}, layOutCut, cutLines + "Completed.\n", "", 0, {}},
        {"ripacut up to the end entry", ripacut, {"--list", "END.DAT"}, layOutShortTable,
         "cutting ... 000          [0001-0003]\nCompleted.\n", "", 0, {}},
        {"ripacut, an over-long folder", ripacut, {"-l", "-d", tooLong, "CUT.DAT"}, layOutCut, "",
         text::argumentTooLong, 1, {}},
        {"ripacut, no input", ripacut, {"-l", "NONE.DAT"}, layOutCut, "", text::inputNotOpened, 1, {}},
        {"ripacut, wrong magic", ripacut, {"-l", "GAME.IDX"}, layOutBoth, "", text::unsupportedCutFormat, 2, {}},
    });
}

// Testing takes the same path through the members as unpacking, with the same messages and
// statuses, but `made` is empty in each case. Status 3 stands for data that ended early, after
// which the run goes on to its last line; a refused name or a failed read stops it with status 2,
// and the member's listing line is left without its line end.
TEST(TestOption, ReadsEveryMemberAndWritesNothing)
{
    // TITLE wants bytes 16 to 115, and 50 bytes leave it 34 of its 100. EMPTY needs none, and its
    // line must still appear after the short member.
    const auto layOutShort = [](const std::string& f) {
        writeFileBytes(f + "/GAME.IDX", voxaIndexBytes(gameIndex));
        writeFileBytes(f + "/GAME.VXA", patternBytes(50, 1));
    };
    // The first member is good and all 8 data bytes are there, so the name A/B.TXT is the one
    // thing that can fail. Its line is printed before the refusal, which is why the expected
    // output ends without a line end.
    const auto layOutRefusedName = [](const std::string& f) {
        writeFileBytes(f + "/BAD.IDX", voxaIndexBytes({"VOXA", {{"OK", "", 0, 0, 0, 4}, {"A/B", ".TXT", 0, 0, 0, 4}}}));
        writeFileBytes(f + "/BAD.VXA", patternBytes(8, 1));
    };
    // The process's own memory at a low, unmapped address: reading it
    // really fails.
    const auto layOutReadError = [](const std::string& f) {
        // OK has length 0 and so needs no bytes from the file that cannot be read. BAD asks for 10
        // bytes at offset 16, shown in hex as a and 00000010, and is the member that fails.
        writeFileBytes(f + "/MEM.IDX", voxaIndexBytes({"VOXA", {{"OK", "", 0, 0, 0, 0}, {"BAD", "", 0, 0, 16, 10}}}));
        // "self" is resolved for the process that opens the path, so the program under test meets
        // its own memory here and not that of the test. The link gives the file the name that
        // belongs to MEM.IDX.
        fs::create_symlink("/proc/self/mem", f + "/MEM.VXA");
    };
    // The last entry makes piece 001 run from 2 to 8, which is bytes 64 to 255, while the data
    // ends after 128 bytes. ripacut still prints "Completed." and reports the short data by
    // message and status 3.
    const auto layOutShortCut = [](const std::string& f) {
        writeFileBytes(f + "/CUT.DAT", ripaFileBytes({"RIPA DAT", 2, {0x0001, 0x0002, 0x0008}, patternBytes(96, 2), 32}));
    };
    // Members and pieces of more than one block, and of more than a chunk.
    const Bytes bigData = patternBytes(70000, 3);
    // A is one byte more than 4096 (1001 in hex), and B starts at the odd offset 1 and takes 65535
    // bytes, ending at 65536. In BIG.DAT the pieces are 129 and 2048 units of 32 bytes, so 4128
    // and 65536 bytes; the second ends at byte 69696, within the 70000 bytes of pattern.
    const auto layOutBig = [bigData](const std::string& f) {
        writeFileBytes(f + "/BIG.IDX", voxaIndexBytes({"VOXA", {{"A", "", 0, 0, 0, 4097}, {"B", "", 0, 0, 1, 65535}}}));
        writeFileBytes(f + "/BIG.VXA", bigData);
        writeFileBytes(f + "/BIG.DAT", ripaFileBytes({"RIPA DAT", 2, {0x0001, 0x0082, 0x0882}, bigData, 32}));
    };
    expectRuns({
        {"a whole archive", voxaunpack, {"-t", "GAME.IDX"}, layOutGame, gameHeader + gameLines, "", 0, {}},
        {"a short data file", voxaunpack, {"--test", "GAME.IDX"}, layOutShort, gameHeader + gameLines,
         text::dataEnded, 3, {}},
        {"a refused name", voxaunpack, {"-t", "BAD.IDX"}, layOutRefusedName,
         "DATA TYPE:VOXA  FILES:2\nBAD.VXA\n"
         "OK                  4 1980/00/00 00:00:00 00000000\n"
         "A/B.TXT             4 1980/00/00 00:00:00 00000000",
         text::unsafeName, 2, {}},
        {"a read error", voxaunpack, {"-t", "MEM.IDX"}, layOutReadError,
         "DATA TYPE:VOXA  FILES:2\nMEM.VXA\n"
         "OK                  0 1980/00/00 00:00:00 00000000\n"
         "BAD                 a 1980/00/00 00:00:00 00000010",
         text::readFailed, 2, {}},
        {"no data file", voxaunpack, {"-t", "GAME.IDX"},
         [](const std::string& f) { writeFileBytes(f + "/GAME.IDX", voxaIndexBytes(gameIndex)); }, gameHeader,
         text::dataNotFound, 1, {}},
        {"members over a block", voxaunpack, {"-t", "BIG.IDX"}, layOutBig,
         "DATA TYPE:VOXA  FILES:2\nBIG.VXA\n"
         "A                1001 1980/00/00 00:00:00 00000000\n"
         "B                ffff 1980/00/00 00:00:00 00000001\n",
         "", 0, {}},
        {"ripacut, a whole file", ripacut, {"-t", "CUT.DAT"}, layOutCut, cutLines + "Completed.\n", "", 0, {}},
        {"ripacut, pieces over a block", ripacut, {"-t", "BIG.DAT"}, layOutBig,
         "cutting ... 000          [0001-0082]\ncutting ... 001          [0082-0882]\nCompleted.\n", "", 0, {}},
        {"ripacut, a short file", ripacut, {"--test", "CUT.DAT"}, layOutShortCut,
         "cutting ... 000          [0001-0002]\ncutting ... 001          [0002-0008]\nCompleted.\n", text::dataEnded,
         3, {}},
    });
    // With both streams in one, their order can be checked too. The message about TITLE's missing
    // bytes comes after EMPTY's line, at the end of the run, and the separate error text is
    // expected to be empty.
    RunOptions combined;
    combined.combineOutput = true;
    expectRuns({{"a short data file in a combined log", voxaunpack, {"-t", "GAME.IDX"}, layOutShort,
                 gameHeader + gameLines + text::dataEnded, "", 3, {}}},
               combined);
}

// Tells a failing disk from a file that is too short: the status has to be 2 with the read
// message, not 3. The test does not go through expectRuns because the mount must stand between
// laying out the input and running the program.
TEST(TestOption, AReadErrorInAPieceIsReported)
{
    // The header and the first piece read well; the second piece lies past
    // the point where every read fails.
    TempFolder folder;
    // Piece 000 is bytes 32 to 63 and can be read. Piece 001 starts at byte 64 and its end entry
    // 0x0900 puts its end at 73728, so reading it has to cross 65536, where the mount begins to
    // fail.
    const Bytes input = ripaFileBytes({"RIPA DAT", 2, {0x0001, 0x0002, 0x0900}, patternBytes(70000, 9), 32});
    writeFileBytes(folder / "source.DAT", input);
    // Declared after the folder, so it is destroyed before the folder that holds its mount point.
    FailingMount failing(folder / "source.DAT", 65536, folder / "mnt");
    // Not every machine lets a test mount something; there the test is skipped with the reason
    // instead of failing.
    if (!failing.mounted())
        GTEST_SKIP() << failing.skipReason();
    // The target of the link is relative to the folder the link lies in, so IO.DAT leads to the
    // file seen through the mount and not to the readable source.
    fs::create_symlink("mnt/source.DAT", folder / "IO.DAT");
    // Taken after the mount and the link are in place, as these belong to the state before the
    // run. Names are enough here: the content below mnt cannot be read to its end.
    const std::vector<std::string> before = folderEntries(folder.path());

    const RunResult result = runProgram(ripacut, {"-t", "IO.DAT"}, folder.path());

    // The line of the failing piece is already out when the read fails. "Completed." is missing,
    // unlike after a file that merely ends early.
    EXPECT_EQ(result.out, "cutting ... 000          [0001-0002]\ncutting ... 001          [0002-0900]\n");
    EXPECT_EQ(result.err, text::readFailed);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(folderEntries(folder.path()), before);
}

// Covers where the folder of -d comes from and what happens when it cannot be had. Missing parents
// are made as well. voxaunpack has printed its header by the time it makes the folder, ripacut
// nothing, hence the different output beside the same message and status 2. An over-long name is
// refused earlier, with status 1 and no output.
TEST(DirectoryOption, MembersGoIntoTheFolderNamed)
{
    // The file KEEP lies in the folder before the run. It is part of the tree taken beforehand, so
    // it must still be there unchanged next to the new members. The inner function keeps the name
    // as a pointer, which works because the callers pass string literals.
    const auto withFolder = [](const char* name) {
        return [name](const std::string& f) {
            layOutBoth(f);
            fs::create_directory(f + "/" + name);
            writeFileBytes(f + "/" + name + "/KEEP", patternBytes(3, 3));
        };
    };
    // A plain file has the name of the folder asked for. The run must fail and leave these three
    // bytes as they are.
    const auto withFileInTheWay = [](const std::string& f) {
        layOutBoth(f);
        writeFileBytes(f + "/OUT", patternBytes(3, 3));
    };
    const auto withShortData = [](const std::string& f) {
        writeFileBytes(f + "/GAME.IDX", voxaIndexBytes(gameIndex));
        writeFileBytes(f + "/GAME.VXA", patternBytes(50, 1));
    };
    // The input itself is called 000, the name of the first piece. Unpacked into the current
    // folder, that piece would replace the file being read, so the write has to fail and the input
    // has to stay.
    const auto ownInputAsPiece = [](const std::string& f) { writeFileBytes(f + "/000", cutBytes); };
    // A short archive still leaves both files: TITLE.BMP although its data ended early, and EMPTY,
    // which comes after it.
    Tree shortMembers = {{"OUT/", ""},
                         {"OUT/TITLE.BMP", textOf(expectedMember(patternBytes(50, 1), 0x10, 100))},
                         {"OUT/EMPTY", ""}};
    const std::string tooLong(264, 'x');
    // 2 and 261 characters make 263, the longest name that passes the length check. It therefore
    // gets as far as making folders, where the parent x is made and the last part fails; x is left
    // behind, as the expected tree says.
    const std::string fits = "x/" + std::string(261, 'y');
    expectRuns({
        {"a new folder", voxaunpack, {"-d", "OUT", "GAME.IDX"}, layOutBoth, gameHeader + gameLines, "", 0,
         gameMembers("OUT/")},
        {"an existing folder", voxaunpack, {"--directory", "OUT", "GAME.IDX"}, withFolder("OUT"),
         gameHeader + gameLines, "", 0, gameMembers("OUT/")},
        {"the current folder", voxaunpack, {"-d", ".", "GAME.IDX"}, layOutBoth, gameHeader + gameLines, "", 0,
         gameMembers("")},
        {"a missing parent, made", voxaunpack, {"-d", "NO/OUT", "GAME.IDX"}, layOutBoth, gameHeader + gameLines, "",
         0, withFiles(gameMembers("NO/OUT/"), {{"NO/", ""}})},
        {"a file in the way", voxaunpack, {"-d", "OUT", "GAME.IDX"}, withFileInTheWay, gameHeader, text::folderNotMade,
         2, {}},
        {"an empty name", voxaunpack, {"--directory=", "GAME.IDX"}, layOutBoth, gameHeader, text::folderNotMade, 2,
         {}},
        {"over-long", voxaunpack, {"-d", tooLong, "GAME.IDX"}, layOutBoth, "", text::argumentTooLong, 1, {}},
        {"over-long, testing", voxaunpack, {"-t", "-d", tooLong, "GAME.IDX"}, layOutBoth, "", text::argumentTooLong,
         1, {}},
        // The parent is made; a last part of 261 bytes no file system takes.
        {"the longest, with a missing parent", voxaunpack, {"-d", fits, "GAME.IDX"}, layOutBoth, gameHeader,
         text::folderNotMade, 2, {{"x/", ""}}},
        {"the index still needs its dot", voxaunpack, {"-d", "OUT", "GAME"}, layOutBoth, "", text::argumentWithoutDot,
         1, {}},
        {"short data", voxaunpack, {"-d", "OUT", "GAME.IDX"}, withShortData, gameHeader + gameLines, text::dataEnded,
         3, shortMembers},
        {"ripacut, a new folder", ripacut, {"-d", "OUT", "CUT.DAT"}, layOutBoth, cutLines + "Completed.\n", "", 0,
         cutPieces("OUT/")},
        {"ripacut, an existing folder", ripacut, {"-d", "OUT", "CUT.DAT"}, withFolder("OUT"),
         cutLines + "Completed.\n", "", 0, cutPieces("OUT/")},
        {"ripacut, a missing parent, made", ripacut, {"-d", "NO/OUT", "CUT.DAT"}, layOutBoth,
         cutLines + "Completed.\n", "", 0, withFiles(cutPieces("NO/OUT/"), {{"NO/", ""}})},
        {"ripacut, a file in the way", ripacut, {"-d", "OUT", "CUT.DAT"}, withFileInTheWay, "", text::folderNotMade,
         2, {}},
        {"ripacut, an empty name", ripacut, {"--directory=", "CUT.DAT"}, layOutBoth, "", text::folderNotMade, 2, {}},
        {"ripacut, over-long", ripacut, {"-d", tooLong, "CUT.DAT"}, layOutBoth, "", text::argumentTooLong, 1, {}},
        {"ripacut, its own input stays", ripacut, {"-d", ".", "./000"}, ownInputAsPiece,
         "cutting ... 000          [0001-0002]\n", text::writeFailed, 2, {}},
    });
}

// The tree comparison looks at names and content, so the times need a test of their own.
TEST(DirectoryOption, MembersCarryTheirTimesThere)
{
    TempFolder folder;
    layOutGame(folder.path());

    const RunResult result = runProgram(voxaunpack, {"-d", "OUT", "GAME.IDX"}, folder.path());

    // Stops the test here if the run failed, as there may then be no member to ask for its times.
    ASSERT_EQ(result.status, 0);
    struct stat status;
    // Asked for before anything reads the member, since a read may move the access time that is
    // checked below.
    ASSERT_EQ(stat((folder / "OUT/TITLE.BMP").c_str(), &status), 0);
    EXPECT_EQ(status.st_mtime, titleTime);
    EXPECT_EQ(status.st_atime, titleTime);
}

// The index path and the folder of -d are both relative, and both must be read from the folder the
// program was started in, whatever it does with its current folder in between. The case ".." is
// the stricter one: seen from work/../OUT the path ../cd still leads to the same place, but seen
// from the parent of work it leads outside.
TEST(DirectoryOption, RelativeFoldersStartFromTheStartingFolder)
{
    // Run from work/: the index lies in ../cd, the members go to ../OUT
    // and to .. itself.
    for (const char* chosen : {"../OUT", ".."}) {
        SCOPED_TRACE(chosen);
        TempFolder folder;
        fs::create_directory(folder / "cd");
        fs::create_directory(folder / "work");
        layOutGame(folder / "cd");
        // Paths in the expected tree count from the top folder, not from work. So ".." is the top
        // itself with an empty prefix, and "../OUT" becomes "OUT/".
        const std::string prefix = std::string(chosen) == ".." ? "" : "OUT/";
        const Tree expected = withFiles(treeBelow(folder.path()), gameMembers(prefix));

        const RunResult result = runProgram(voxaunpack, {"-d", chosen, "../cd/GAME.IDX"}, folder / "work");

        // The data file is named with the path given for the index, only its extension changed.
        EXPECT_EQ(result.out, "DATA TYPE:VOXA1.00  FILES:2\n../cd/GAME.VXA\n" + gameLines);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(treeBelow(folder.path()), expected);
    }
}

// An archive on a read-only medium unpacks into a folder elsewhere; a
// folder on the medium cannot be made.
TEST(DirectoryOption, AnArchiveOnReadOnlyMedia)
{
    // Like RunCase but without a layout function: the folder has to be made read-only after the
    // inputs are written and before the run, a step for which expectRuns has no place.
    struct Case {
        const char* title;
        const std::string& program;
        std::vector<std::string> arguments;
        std::string out;
        std::string err;
        int status;
        Tree made;
    };
    const std::vector<Case> cases = {
        {"voxaunpack elsewhere", voxaunpack, {"-d", "OUT", "cd/GAME.IDX"},
         "DATA TYPE:VOXA1.00  FILES:2\ncd/GAME.VXA\n" + gameLines, "", 0, gameMembers("OUT/")},
        {"voxaunpack on the medium", voxaunpack, {"-d", "cd/OUT", "cd/GAME.IDX"},
         "DATA TYPE:VOXA1.00  FILES:2\ncd/GAME.VXA\n", text::folderNotMade, 2, {}},
        {"ripacut elsewhere", ripacut, {"-d", "OUT", "cd/CUT.DAT"}, cutLines + "Completed.\n", "", 0,
         cutPieces("OUT/")},
        {"ripacut on the medium", ripacut, {"-d", "cd/OUT", "cd/CUT.DAT"}, "", text::folderNotMade, 2, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        TempFolder folder;
        fs::create_directory(folder / "cd");
        layOutBoth(folder / "cd");
        // Comes after the layout, which could not write into the folder any more. Being declared
        // after the temporary folder, it is also destroyed before it.
        ReadOnlyFolder readOnly(folder / "cd");
        // Without a folder that really refuses writing, the two cases on the medium would prove
        // nothing, so the test is skipped.
        if (!readOnly.readOnly())
            GTEST_SKIP() << "the folder cannot be made read-only: as root a read-only bind mount needs mount rights";
        const Tree expected = withFiles(treeBelow(folder.path()), c.made);

        const RunResult result = runProgram(c.program, c.arguments, folder.path());

        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(treeBelow(folder.path()), expected);
    }
}

// A member that can be written in part stops the run: the message, status 2, no later member, and
// the part already written stays in the folder. The inputs must all still be there.
TEST(DirectoryOption, WriteFailuresAsInANormalRun)
{
    struct Case {
        const char* title;
        const std::string& program;
        std::vector<std::string> arguments;
        std::string out;
        std::string madeFile;
    };
    // Large enough for the member and the piece below, both of which must exceed the size limit
    // for the write to fail.
    const Bytes big = patternBytes(20000, 4);
    const std::vector<Case> cases = {
        {"voxaunpack", voxaunpack, {"-d", "OUT", "W.IDX"},
         "DATA TYPE:VOXA  FILES:2\nW.VXA\nBIG.BIN          2710 1980/00/00 00:00:00 00000000", "OUT/BIG.BIN"},
        {"ripacut", ripacut, {"-d", "OUT", "W.DAT"}, "cutting ... 000          [0001-0200]\n", "OUT/000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        TempFolder folder;
        // BIG takes 10000 bytes, 2710 in hex, against a limit of 6000. NEVER would fit with its
        // one byte, but the run ends before it, so neither its line nor its file may appear.
        writeFileBytes(folder / "W.IDX",
                       voxaIndexBytes({"VOXA", {{"BIG", ".BIN", 0, 0, 0, 10000}, {"NEVER", "", 0, 0, 0, 1}}}));
        writeFileBytes(folder / "W.VXA", big);
        // Piece 000 runs from 1 to 0x200, which is 511 units or 16352 bytes and so over the limit.
        // The second piece would be 32 bytes and must not be reached.
        writeFileBytes(folder / "W.DAT", ripaFileBytes({"RIPA DAT", 2, {0x0001, 0x0200, 0x0201}, big, 32}));
        RunOptions limited;
        // Set for the program run alone, so the test itself can write the 20000 bytes of W.VXA.
        limited.fileSizeLimit = 6000;

        const RunResult result = runProgram(c.program, c.arguments, folder.path(), limited);

        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, text::writeFailed);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(folderEntries(folder.path()), (std::vector<std::string>{"OUT", "W.DAT", "W.IDX", "W.VXA"}));
        // Exactly one file: the one whose write failed, with nothing from the member or piece
        // after it.
        EXPECT_EQ(folderEntries(folder / "OUT"), std::vector<std::string>{fs::path(c.madeFile).filename().string()});
        // The write got as far as the limit allows, and what was written is kept.
        EXPECT_EQ(fs::file_size(folder / c.madeFile), 6000u);
    }
}

// The name with .VXA is tried first, and .vxa when nothing answers to the first; no other spelling
// is tried. The header prints the name that was settled on, so output and content together show
// which file was used.
TEST(LowerCaseDataFile, IsTheDataFileWhenNothingHasTheUpperCaseName)
{
    // The two patterns differ, so the member's content tells which of the files it was read from.
    const Bytes upper = patternBytes(200, 5);
    const Bytes lower = patternBytes(200, 6);
    const std::vector<VoxaMember> members = {{"M", "", 0, 0, 0x10, 100}};
    const std::string line = "M                  64 1980/00/00 00:00:00 00000010\n";
    // Builds a layout function for later use. It holds copies of the index name and the data,
    // because the arguments of this call are gone when expectRuns calls it; captured by reference
    // they would be dangling.
    const auto archive = [&](const std::string& index, std::vector<std::pair<std::string, Bytes>> data) {
        return [=](const std::string& f) {
            writeFileBytes(f + "/" + index, voxaIndexBytes({"VOXA", members}));
            for (const auto& [name, bytes] : data)
                writeFileBytes(f + "/" + name, bytes);
        };
    };
    const auto member = [&](const std::string& folder, const Bytes& data) {
        return Tree{{folder, ""}, {folder + "M", textOf(expectedMember(data, 0x10, 100))}};
    };
    const std::string header = "DATA TYPE:VOXA  FILES:1\n";
    // Windows finds a name in any case, and prints the name it looked for.
    const bool anyCase = testingWindowsBuild();
    std::vector<RunCase> cases = {
        {"game.idx with game.vxa", voxaunpack, {"game.idx"}, archive("game.idx", {{"game.vxa", lower}}),
         header + (anyCase ? "game.VXA\n" : "game.vxa\n") + line, "", 0, member("game/", lower)},
        {"listed", voxaunpack, {"-l", "game.idx"}, archive("game.idx", {{"game.vxa", lower}}),
         header + (anyCase ? "game.VXA\n" : "game.vxa\n") + line, "", 0, {}},
        {"both cases: the upper one wins", voxaunpack, {"A.IDX"},
         archive("A.IDX", {{"A.VXA", upper}, {"A.vxa", lower}}), header + "A.VXA\n" + line, "", 0,
         member("A/", upper)},
        {"ripacut is not concerned", ripacut, {"-l", "cut.dat"},
         [](const std::string& f) { writeFileBytes(f + "/cut.dat", cutBytes); }, cutLines + "Completed.\n", "", 0, {}},
    };
    // A build that finds names in any case opens A.Vxa under the name A.VXA. Elsewhere the mixed
    // spelling is a different file, and the run ends after the header with status 1. The link and
    // folder cases depend on telling A.VXA from A.vxa, so they belong to this second branch.
    if (anyCase) {
        cases.push_back({"A.Vxa", voxaunpack, {"A.IDX"}, archive("A.IDX", {{"A.Vxa", lower}}),
                         header + "A.VXA\n" + line, "", 0, member("A/", lower)});
    } else {
        cases.push_back({"A.Vxa is not tried", voxaunpack, {"A.IDX"}, archive("A.IDX", {{"A.Vxa", lower}}),
                         header + "A.VXA\n", text::dataNotFound, 1, {}});
        cases.push_back({"a dangling link is nothing", voxaunpack, {"A.IDX"},
                         [&](const std::string& f) {
                             archive("A.IDX", {{"A.vxa", lower}})(f);
                             // The link exists but leads nowhere, so opening A.VXA finds nothing
                             // and the lower-case file is used.
                             fs::create_symlink("NONE", f + "/A.VXA");
                         },
                         header + "A.vxa\n" + line, "", 0, member("A/", lower)});
        cases.push_back({"a folder is something", voxaunpack, {"A.IDX"},
                         [&](const std::string& f) {
                             archive("A.IDX", {{"A.vxa", lower}})(f);
                             // A folder cannot serve as the data file, but it does occupy the
                             // upper-case name. The lower-case file beside it is then not tried,
                             // and the data file counts as not found.
                             fs::create_directory(f + "/A.VXA");
                         },
                         header + "A.VXA\n", text::dataNotFound, 1, {}});
    }
    expectRuns(cases);
}

// Several archives: each a run of its own, in the order given, its output
// headed by its name; the status is the first failure's.
const std::string subGameHeader = "DATA TYPE:VOXA1.00  FILES:2\nsub/GAME.VXA\n";
// Cut at 50 bytes, within TITLE, which would need 116.
const Bytes shortData = patternBytes(50, 1);
const VoxaIndex badNameIndex = {"VOXA", {{"OK", "", 0, 0, 0, 4}, {"A/B", ".TXT", 0, 0, 0, 4}}};
// The last line has no line end, because the refusal comes while it is still open. Expected texts
// add what follows: a line end before the next archive's name, or the message itself in a combined
// log.
const std::string badNameLines = "DATA TYPE:VOXA  FILES:2\nBAD.VXA\n"
                                 "OK                  4 1980/00/00 00:00:00 00000000\n"
                                 "A/B.TXT             4 1980/00/00 00:00:00 00000000";

// GAME, sub/GAME, SHORT (its data cut short), BAD (a refused second name),
// and the cut files CUT.DAT and sub/CUT.DAT.
void layOutSeveral(const std::string& folder)
{
    // The subfolder must exist before layOutBoth writes into it. It is then part of the tree
    // before the run, so expected members below sub/ need no entry for sub itself.
    fs::create_directory(folder + "/sub");
    layOutBoth(folder);
    layOutBoth(folder + "/sub");
    writeFileBytes(folder + "/SHORT.IDX", voxaIndexBytes(gameIndex));
    writeFileBytes(folder + "/SHORT.VXA", shortData);
    writeFileBytes(folder + "/BAD.IDX", voxaIndexBytes(badNameIndex));
    writeFileBytes(folder + "/BAD.VXA", patternBytes(8, 1));
}

// Joins the members expected from several archives into one tree. A path that occurs twice would
// keep its first entry; the trees joined below have no path in common.
Tree merged(std::initializer_list<Tree> trees)
{
    Tree all;
    for (const Tree& tree : trees)
        all.insert(tree.begin(), tree.end());
    return all;
}

TEST(SeveralArchives, EachIsARunOfItsOwnUnderItsName)
{
    const Tree shortMembers = {{"SHORT/", ""},
                               {"SHORT/TITLE.BMP", textOf(expectedMember(shortData, 0x10, 100))},
                               {"SHORT/EMPTY", ""}};
    // The member before the refused name stays written. Its content is the first 4 of the 8 bytes
    // in BAD.VXA, which relies on a shorter pattern being the start of a longer one with the same
    // second argument.
    const Tree badMembers = {{"BAD/", ""}, {"BAD/OK", textOf(patternBytes(4, 1))}};
    // Shared by unpacking and testing, which print the same for this archive. The message about
    // its short data goes to standard error and is added by each case.
    const std::string shortPart = "SHORT.IDX:\nDATA TYPE:VOXA1.00  FILES:2\nSHORT.VXA\n" + gameLines;
    expectRuns({
        {"two archives", voxaunpack, {"GAME.IDX", "sub/GAME.IDX"}, layOutSeveral,
         "GAME.IDX:\n" + gameHeader + gameLines + "\nsub/GAME.IDX:\n" + subGameHeader + gameLines, "", 0,
         merged({gameMembers("GAME/"), gameMembers("sub/GAME/")})},
        {"good, missing, short, good", voxaunpack, {"GAME.IDX", "NONE.IDX", "SHORT.IDX", "sub/GAME.IDX"},
         layOutSeveral,
         "GAME.IDX:\n" + gameHeader + gameLines + "\nNONE.IDX:\n\n" + shortPart + "\nsub/GAME.IDX:\n" + subGameHeader
             + gameLines,
         "NONE.IDX: " + text::indexNotOpened + "SHORT.IDX: " + text::dataEnded
             + summaryLine(true, 2, 4, "NONE.IDX (1), SHORT.IDX (3)"),
         1, merged({gameMembers("GAME/"), shortMembers, gameMembers("sub/GAME/")})},
        {"the first failure's status", voxaunpack, {"SHORT.IDX", "NONE.IDX"}, layOutSeveral,
         shortPart + "\nNONE.IDX:\n",
         "SHORT.IDX: " + text::dataEnded + "NONE.IDX: " + text::indexNotOpened
             + summaryLine(true, 2, 2, "SHORT.IDX (3), NONE.IDX (1)"),
         3, shortMembers},
        // The failing archive ends inside its folder; the next archive's
        // path still means what it did at the start. The line end before
        // the next name ends the open line, as a combined log shows it.
        {"after a refused name", voxaunpack, {"BAD.IDX", "sub/GAME.IDX"}, layOutSeveral,
         "BAD.IDX:\n" + badNameLines + "\nsub/GAME.IDX:\n" + subGameHeader + gameLines,
         "BAD.IDX: " + text::unsafeName + summaryLine(true, 1, 2, "BAD.IDX (2)"), 2,
         merged({badMembers, gameMembers("sub/GAME/")})},
        {"an archive named twice", voxaunpack, {"GAME.IDX", "GAME.IDX"}, layOutSeveral,
         "GAME.IDX:\n" + gameHeader + gameLines + "\nGAME.IDX:\n" + gameHeader + gameLines, "", 0,
         gameMembers("GAME/")},
        {"listed", voxaunpack, {"GAME.IDX", "-l", "NONE.IDX", "sub/GAME.IDX"}, layOutSeveral,
         "GAME.IDX:\n" + gameHeader + gameLines + "\nNONE.IDX:\n\nsub/GAME.IDX:\n" + subGameHeader + gameLines,
         "NONE.IDX: " + text::indexNotOpened + summaryLine(true, 1, 3, "NONE.IDX (1)"), 1, {}},
        {"tested", voxaunpack, {"-t", "SHORT.IDX", "GAME.IDX"}, layOutSeveral,
         shortPart + "\nGAME.IDX:\n" + gameHeader + gameLines,
         "SHORT.IDX: " + text::dataEnded + summaryLine(true, 1, 2, "SHORT.IDX (3)"), 3, {}},
        // A nested DIR: leaving it by its parent would not lead back.
        {"into one folder", voxaunpack, {"GAME.IDX", "sub/GAME.IDX", "-d", "sub/OUT"}, layOutSeveral,
         "GAME.IDX:\n" + gameHeader + gameLines + "\nsub/GAME.IDX:\n" + subGameHeader + gameLines, "", 0,
         gameMembers("sub/OUT/")},
        {"ripacut", ripacut, {"CUT.DAT", "NONE.DAT", "sub/CUT.DAT"}, layOutSeveral,
         "CUT.DAT:\n" + cutLines + "Completed.\n\nNONE.DAT:\n\nsub/CUT.DAT:\n" + cutLines + "Completed.\n",
         "NONE.DAT: " + text::inputNotOpened + summaryLine(false, 1, 3, "NONE.DAT (1)"), 1,
         merged({cutPieces("CUT/"), cutPieces("sub/CUT/")})},
        {"ripacut, a wrong magic first", ripacut, {"-d", "OUT", "GAME.IDX", "CUT.DAT"}, layOutSeveral,
         "GAME.IDX:\n\nCUT.DAT:\n" + cutLines + "Completed.\n",
         "GAME.IDX: " + text::unsupportedCutFormat + summaryLine(false, 1, 2, "GAME.IDX (2)"), 2, cutPieces("OUT/")},
    });
}

// Every archive of a run is an input of all of it: an earlier one's member
// may not replace a later archive, which is then unpacked from its own
// bytes, nor a later one's an earlier archive.
TEST(SeveralArchives, NoArchiveReplacesAnotherOfTheRun)
{
    // The two contents differ, so a member read from the wrong archive's data would show in the
    // files compared at the end.
    const Bytes ownData = patternBytes(4, 21);
    const Bytes otherData = patternBytes(8, 22);
    // A holds B's files (and a member after them); B holds one of A's.
    const auto layOut = [&](const std::string& f) {
        // In the folder of the archives, A's first member would replace B.IDX. The run of A has to
        // end there, so neither B.VXA nor LATER may be listed. LATER is in the index to show
        // exactly that.
        writeFileBytes(
            f + "/A.IDX",
            voxaIndexBytes(
                {"VOXA", {{"B", ".IDX", 0, 0, 0, 4}, {"B", ".VXA", 0, 0, 4, 4}, {"LATER", "", 0, 0, 0, 4}}}));
        writeFileBytes(f + "/A.VXA", otherData);
        // X.TXT is harmless and gets written; A.VXA would replace the data file of the other
        // archive and is refused. X.TXT then proves that B was unpacked from its own data.
        writeFileBytes(f + "/B.IDX", voxaIndexBytes({"VOXA", {{"X", ".TXT", 0, 0, 0, 4}, {"A", ".VXA", 0, 0, 0, 4}}}));
        writeFileBytes(f + "/B.VXA", ownData);
    };
    // Ends with an open line, as the write is refused after the name is printed. The third case
    // continues this same text, because there the member can be written.
    const std::string aPart = "A.IDX:\nDATA TYPE:VOXA  FILES:3\nA.VXA\n" + listingLine("B.IDX", 4, 0);
    const std::string bPart =
        "B.IDX:\nDATA TYPE:VOXA  FILES:2\nB.VXA\n" + listingLine("X.TXT", 4, 0) + "\n" + listingLine("A.VXA", 4, 0);
    const Tree x = {{"X.TXT", textOf(ownData)}};
    // The first two cases swap the order of the archives and must leave the same tree, with X.TXT
    // as the one new file: the protection covers archives already done as well as those still to
    // come. In the third, each archive has a folder of its own, so the same names meet nothing and
    // all five members are written.
    expectRuns({
        {"an earlier archive holds a later one's files",
         voxaunpack,
         {"-d", ".", "A.IDX", "B.IDX"},
         layOut,
         aPart + "\n" + bPart,
         "A.IDX: " + text::writeFailed + "B.IDX: " + text::writeFailed
             + summaryLine(true, 2, 2, "A.IDX (2), B.IDX (2)"),
         2,
         x},
        {"a later archive holds an earlier one's data file",
         voxaunpack,
         {"-d", ".", "B.IDX", "A.IDX"},
         layOut,
         bPart + "\n" + aPart,
         "B.IDX: " + text::writeFailed + "A.IDX: " + text::writeFailed
             + summaryLine(true, 2, 2, "B.IDX (2), A.IDX (2)"),
         2,
         x},
        {"into a folder of their own, nothing in the way",
         voxaunpack,
         {"A.IDX", "B.IDX"},
         layOut,
         aPart + "\n" + listingLine("B.VXA", 4, 4) + "\n" + listingLine("LATER", 4, 0) + "\n\n" + bPart + "\n",
         "",
         0,
         {{"A/", ""},
          {"A/B.IDX", textOf(expectedMember(otherData, 0, 4))},
          {"A/B.VXA", textOf(expectedMember(otherData, 4, 4))},
          {"A/LATER", textOf(expectedMember(otherData, 0, 4))},
          {"B/", ""},
          {"B/X.TXT", textOf(ownData)},
          {"B/A.VXA", textOf(ownData)}}},
    });
}

// A member file the disk refuses (here a file size limit) fails its own
// archive alone: standard output is still fine, so the next archive runs.
TEST(SeveralArchives, AMemberFileThatCannotBeWrittenEndsOnlyItsArchive)
{
    // Both big outputs start at the first byte of this pattern, so what remains of either is its
    // first 6000 bytes.
    const Bytes big = patternBytes(20000, 4);
    const auto layOut = [&](const std::string& f) {
        layOutBoth(f);
        writeFileBytes(f + "/W.IDX", voxaIndexBytes({"VOXA", {{"BIG", ".BIN", 0, 0, 0, 10000}}}));
        writeFileBytes(f + "/W.VXA", big);
        // One piece of 511 units, 16352 bytes, which is over the limit. It starts at unit 1, byte
        // 32, where the pattern begins.
        writeFileBytes(f + "/W.DAT", ripaFileBytes({"RIPA DAT", 1, {0x0001, 0x0200}, big, 32}));
    };
    const std::string bigLine = "BIG.BIN          2710 1980/00/00 00:00:00 00000000";
    RunOptions limited;
    // Lies between the sizes used: under the 10000 and 16352 bytes of the big outputs, and well
    // over the members of GAME and the pieces of CUT, which must still be written in full.
    limited.fileSizeLimit = 6000;
    // The failing archive ends with status 2 and keeps its partial file, and the second one must
    // come out complete. The line end before GAME.IDX closes the open listing line, whereas in
    // ripacut, whose line is already closed, it leaves an empty one.
    expectRuns({{"voxaunpack", voxaunpack, {"W.IDX", "GAME.IDX"}, layOut,
                 "W.IDX:\nDATA TYPE:VOXA  FILES:1\nW.VXA\n" + bigLine + "\nGAME.IDX:\n" + gameHeader + gameLines,
                 "W.IDX: " + text::writeFailed + summaryLine(true, 1, 2, "W.IDX (2)"), 2,
                 merged({{{"W/", ""}, {"W/BIG.BIN", textOf(Bytes(big.begin(), big.begin() + 6000))}},
                         gameMembers("GAME/")})},
                {"ripacut", ripacut, {"W.DAT", "CUT.DAT"}, layOut,
                 "W.DAT:\ncutting ... 000          [0001-0200]\n\nCUT.DAT:\n" + cutLines + "Completed.\n",
                 "W.DAT: " + text::writeFailed + summaryLine(false, 1, 2, "W.DAT (2)"), 2,
                 merged({{{"W/", ""}, {"W/000", textOf(Bytes(big.begin(), big.begin() + 6000))}},
                         cutPieces("CUT/")})}},
               limited);
}

// In a combined log every message stands where it happened, the message of
// a member that failed right after its open listing line.
TEST(SeveralArchives, ACombinedLogKeepsEachMessageInItsPlace)
{
    // Both streams are read as one text, so the separate error text is empty in these cases and
    // the position of each message can be compared.
    RunOptions combined;
    combined.combineOutput = true;
    // BAD's message follows its open line directly, with the archive's name between them and no
    // line end. SHORT's comes after its whole listing, and NONE's right under its heading. The
    // summary closes the log after the last archive, even when that one succeeded, and the status
    // 2 is BAD's, the first to fail.
    expectRuns({{"voxaunpack", voxaunpack, {"BAD.IDX", "NONE.IDX", "SHORT.IDX", "GAME.IDX"}, layOutSeveral,
                 "BAD.IDX:\n" + badNameLines + "BAD.IDX: " + text::unsafeName + "\nNONE.IDX:\nNONE.IDX: "
                     + text::indexNotOpened + "\nSHORT.IDX:\nDATA TYPE:VOXA1.00  FILES:2\nSHORT.VXA\n" + gameLines
                     + "SHORT.IDX: " + text::dataEnded + "\nGAME.IDX:\n" + gameHeader + gameLines
                     + summaryLine(true, 3, 4, "BAD.IDX (2), NONE.IDX (1), SHORT.IDX (3)"),
                 "", 2,
                 merged({{{"BAD/", ""}, {"BAD/OK", textOf(patternBytes(4, 1))}},
                         {{"SHORT/", ""},
                          {"SHORT/TITLE.BMP", textOf(expectedMember(shortData, 0x10, 100))},
                          {"SHORT/EMPTY", ""}},
                         gameMembers("GAME/")})},
                {"ripacut", ripacut, {"NONE.DAT", "CUT.DAT"}, layOutSeveral,
                 "NONE.DAT:\nNONE.DAT: " + text::inputNotOpened + "\nCUT.DAT:\n" + cutLines + "Completed.\n"
                     + summaryLine(false, 1, 2, "NONE.DAT (1)"),
                 "", 1,
                 cutPieces("CUT/")}},
               combined);
}

}  // namespace

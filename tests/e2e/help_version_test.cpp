// --help, -h and --version of both programs: their text on standard output,
// status 0 and no file read or made, while a near miss gets the usage line.
#include "../fixture/fixture.hpp"
#include "build_under_test.hpp"
#include "expected_text.hpp"
#include "failure_cases.hpp"
#include "run_program.hpp"

#include <gtest/gtest.h>

namespace {

// Built before main runs, so testingWindowsBuild() has to answer that early. The adjacent literals
// form one string; the closing line is wrapped in std::string because two character pointers
// cannot be added. It names the text file for the Windows build and the manual page otherwise. The
// test compares the whole text byte for byte, so a change in the program's help, even in a line
// break, must be repeated here.
const std::string voxaunpackHelp =
    "Usage: voxaunpack [OPTION]... INDEX...\n"
    "       voxaunpack --help | -h | --version\n"
    "\n"
    "Unpacks VOXA archives: reads the index file INDEX and the data file beside\n"
    "it (INDEX up to its last dot, with .VXA added, or .vxa where only that one\n"
    "exists), lists the members, and writes each member with its stored date and\n"
    "time into the folder named INDEX up to its last dot (or DIR), made if\n"
    "missing. Nothing else is read or changed. Several INDEX files are unpacked\n"
    "in turn, each as a run of its own, its output headed by a line \"INDEX:\".\n"
    "\n"
    "Options, anywhere among the INDEX files:\n"
    "  -l, --list       list the members from INDEX alone, and write nothing\n"
    "  -t, --test       read every member as unpacking would, and write nothing;\n"
    "                   what depends on the folder (a file in the way, a\n"
    "                   read-only file) a test cannot know\n"
    "  -d, --directory DIR, --directory=DIR\n"
    "                   write the members into DIR instead; DIR and its parents\n"
    "                   are made if missing\n"
    "  -i, --include PATTERN, --include=PATTERN\n"
    "                   handle only the members whose names match PATTERN: *\n"
    "                   any run, ? one character, [...] one of a set, letters\n"
    "                   in any case; may be given again\n"
    "  -x, --exclude PATTERN, --exclude=PATTERN\n"
    "                   leave out the members whose names match PATTERN; may be\n"
    "                   given again\n"
    "  -p, --pipe       write the members' bytes to standard output, and nothing\n"
    "                   else there; make no folder and no file, so that no name\n"
    "                   is refused\n"
    "  -k, --keep       leave every name already in the folder as it is\n"
    "  -L, --lower-case name the files with their letters A-Z in lower case\n"
    "  -q, --quiet      print nothing on standard output; messages still appear\n"
    "  -c, --continue   go on with the next member after one that fails; at the\n"
    "                   end name those not written, and exit with status 2\n"
    "  --               end the options: every later argument is an INDEX\n"
    "\n"
    "Exit status (with several INDEX files, that of the first one that did not\n"
    "complete, and a last line on standard error lists those that did not):\n"
    "  0  every member was written (listed, or read with --test)\n"
    "  1  argument or input error, or no member chosen; nothing of that INDEX\n"
    "     was written\n"
    "  2  read or write failure, index cut short, output folder not made, or a\n"
    "     name or file refused\n"
    "  3  every member was written (or read), but some data was missing and\n"
    "     written as 0xFF\n"
    "\n"
    "Messages are in Japanese for a Japanese, C or unset messages locale (on\n"
    "Windows, a Japanese user language), and in English otherwise.\n"
    "\n"
    + std::string(testingWindowsBuild() ? "See voxaunpack.txt.\n" : "See voxaunpack(1).\n");

// Kept apart from the other text although much of it agrees, because the programs differ in
// detail: unsupported input is status 2 here but an input error, status 1, for voxaunpack, and -L
// is accepted without effect. An option added to both programs has to be entered in both strings.
const std::string ripacutHelp =
    "Usage: ripacut [OPTION]... FILE...\n"
    "       ripacut --help | -h | --version\n"
    "\n"
    "Cuts a RIPA DAT file: reads FILE, which starts with \"RIPA DAT\", and writes\n"
    "each piece that the block table in its header describes as a numbered file\n"
    "(000, 001, ...) into the folder named FILE up to its last dot (or DIR), made\n"
    "if missing. Nothing else is read or changed. Several FILEs are cut in turn,\n"
    "each as a run of its own, its output headed by a line \"FILE:\".\n"
    "\n"
    "Options, anywhere among the FILEs:\n"
    "  -l, --list       list the pieces from the header alone, and write nothing\n"
    "  -t, --test       read every piece as cutting would, and write nothing;\n"
    "                   what depends on the folder (a file in the way, a\n"
    "                   read-only file) a test cannot know\n"
    "  -d, --directory DIR, --directory=DIR\n"
    "                   write the pieces into DIR instead; DIR and its parents\n"
    "                   are made if missing\n"
    "  -i, --include PATTERN, --include=PATTERN\n"
    "                   handle only the pieces whose names match PATTERN: * any\n"
    "                   run, ? one character, [...] one of a set; may be given\n"
    "                   again\n"
    "  -x, --exclude PATTERN, --exclude=PATTERN\n"
    "                   leave out the pieces whose names match PATTERN; may be\n"
    "                   given again\n"
    "  -p, --pipe       write the pieces' bytes to standard output, and nothing\n"
    "                   else there; make no folder and no file\n"
    "  -k, --keep       leave every name already in the folder as it is\n"
    "  -L, --lower-case accepted, as voxaunpack takes it, and ignored\n"
    "  -q, --quiet      print nothing on standard output; messages still appear\n"
    "  -c, --continue   go on with the next piece after one that fails; at the\n"
    "                   end name those not written, and exit with status 2\n"
    "  --               end the options: every later argument is a FILE\n"
    "\n"
    "Exit status (with several FILEs, that of the first one that did not\n"
    "complete, and a last line on standard error lists those that did not):\n"
    "  0  every piece was written (listed, or read with --test)\n"
    "  1  argument or input error, or no piece chosen; nothing of that FILE\n"
    "     was written\n"
    "  2  read or write failure, unsupported input, output folder not made, or a\n"
    "     file refused\n"
    "  3  every piece was written (or read), but a piece lacked 32 bytes or more\n"
    "     of FILE, written as 0xFF\n"
    "\n"
    "Messages are in Japanese for a Japanese, C or unset messages locale (on\n"
    "Windows, a Japanese user language), and in English otherwise.\n"
    "\n"
    + std::string(testingWindowsBuild() ? "See ripacut.txt.\n" : "See ripacut(1).\n");

// A whole archive and cut file, which a run that went on to its argument
// would unpack or cut.
void layOutInputs(TempFolder& folder)
{
    // The member starts at offset 0 and is 4 bytes long, exactly what the 4 bytes of GAME.VXA
    // provide, so a run that did unpack it would succeed and leave a GAME folder as evidence.
    writeFileBytes(folder / "GAME.IDX", voxaIndexBytes({"VOXA", {{"A", ".BIN", 0, 0, 0, 4}}}));
    writeFileBytes(folder / "GAME.VXA", patternBytes(4, 1));
    // One piece, from block 1 up to block 2. Blocks are 32 bytes, so it starts at 1 * 32 = 32,
    // just behind the 32-byte header, and takes the 32 pattern bytes.
    writeFileBytes(folder / "CUT.DAT", ripaFileBytes({"RIPA DAT", 1, {0x0001, 0x0002}, patternBytes(32, 2), 32}));
}

// Each row runs in a fresh folder that holds valid inputs for both programs, so that a run which
// ignored the option and took the file argument would be noticed by its output as well as by the
// folder it makes.
TEST(HelpAndVersion, AnswerOnStandardOutputAndTouchNothing)
{
    // The program is held by reference, so a row must name a string that outlives the table, as
    // voxaunpack and ripacut do; a temporary string would be gone by the time the loop reads it.
    struct Case {
        const char* title;
        const std::string& program;
        std::vector<std::string> arguments;
        std::string out;
    };
    // The rows with an archive behind the option show that the first word decides and the rest is
    // not acted on. PROJECT_VERSION is joined to its neighbours by literal concatenation, so it
    // must be defined as a quoted string; a bare number would not compile.
    const std::vector<Case> cases = {
        {"voxaunpack --help", voxaunpack, {"--help"}, voxaunpackHelp},
        {"voxaunpack -h", voxaunpack, {"-h"}, voxaunpackHelp},
        {"voxaunpack -h before an index", voxaunpack, {"-h", "GAME.IDX"}, voxaunpackHelp},
        {"voxaunpack --version", voxaunpack, {"--version"}, "voxaunpack " PROJECT_VERSION "\n"},
        {"voxaunpack --version before an index", voxaunpack, {"--version", "GAME.IDX"},
         "voxaunpack " PROJECT_VERSION "\n"},
        {"ripacut --help", ripacut, {"--help"}, ripacutHelp},
        {"ripacut -h", ripacut, {"-h"}, ripacutHelp},
        {"ripacut --help before a file", ripacut, {"--help", "CUT.DAT"}, ripacutHelp},
        {"ripacut --version", ripacut, {"--version"}, "ripacut " PROJECT_VERSION "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        TempFolder folder;
        layOutInputs(folder);
        // Taken after the inputs are laid out and before the run, so that only the run can cause a
        // difference: unpacking GAME.IDX would add GAME, and cutting CUT.DAT would add CUT.
        const std::vector<std::string> before = folderEntries(folder.path());

        // No locale is set here. The help is expected in English all the same, while the messages
        // of a run in the C locale are Japanese.
        const RunResult result = runProgram(c.program, c.arguments, folder.path());

        EXPECT_EQ(result.out, c.out);
        // Help that was asked for is no error, so standard error stays empty; the usage line of a
        // wrong option goes there instead, with status 1.
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.status, 0);
        // Compares names only, which is enough to show a new file or folder.
        EXPECT_EQ(folderEntries(folder.path()), before) << "nothing may be made";
    }
}

// A near miss is no option of a run either; a name with a dot is an
// archive, and the exact words later on are unknown options of a run.
TEST(HelpAndVersion, NearMissesGetTheUsageLineAndNamesWithADotStayFileNames)
{
    // What a refused word produces on standard error: a first part naming the word as it was
    // typed, then the usage lines for the program. The word is a parameter because each row
    // expects its own spelling back.
    const auto voxaunpackUsage = [](const std::string& word) {
        return refusal::unknownOption(word) + usageLines(voxaunpack);
    };
    // No row lays out a file, so the message tells how a word was understood: \"-h.IDX\" ends in
    // the index that cannot be opened, hence it was taken as a name, while \"-help\" is refused as
    // an option. In the last row NONE.IDX does not exist either, yet the option is what gets
    // reported: the arguments are checked as a whole before the first index is opened.
    const std::vector<FailureCase> voxaunpackCases = {
        {"--HELP", {"--HELP"}, nullptr, "", voxaunpackUsage("--HELP"), 1},
        {"-help", {"-help"}, nullptr, "", voxaunpackUsage("-help"), 1},
        {"--version=1", {"--version=1"}, nullptr, "", voxaunpackUsage("--version=1"), 1},
        {"-h.IDX", {"-h.IDX"}, nullptr, "", text::indexNotOpened, 1},
        {"--version.IDX", {"--version.IDX"}, nullptr, "", text::indexNotOpened, 1},
        {"--helper.IDX", {"--helper.IDX"}, nullptr, "", text::indexNotOpened, 1},
        {"--help second", {"NONE.IDX", "--help"}, nullptr, "", voxaunpackUsage("--help"), 1},
    };
    // Besides both streams and the status, this checks that the run left its folder as it was.
    expectFailures(voxaunpack, voxaunpackCases);
    // The same expectation for the other program, whose usage lines carry its own name.
    const auto ripacutUsage = [](const std::string& word) {
        return refusal::unknownOption(word) + usageLines(ripacut);
    };
    // A missing file has another message here than in voxaunpack, inputNotOpened in place of
    // indexNotOpened, so the two tables cannot share their rows. \"--Version\" shows that the case
    // of the letters counts.
    const std::vector<FailureCase> ripacutCases = {
        {"--Version", {"--Version"}, nullptr, "", ripacutUsage("--Version"), 1},
        {"-h.DAT", {"-h.DAT"}, nullptr, "", text::inputNotOpened, 1},
        {"--help.DAT", {"--help.DAT"}, nullptr, "", text::inputNotOpened, 1},
        {"--version second", {"NONE.DAT", "--version"}, nullptr, "", ripacutUsage("--version"), 1},
    };
    // A separate call, since expectFailures takes one program for a whole table.
    expectFailures(ripacut, ripacutCases);
}

}  // namespace

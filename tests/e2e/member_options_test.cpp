// The options that pick members, pipe them, keep what is already there, name
// files in lower case and keep standard output quiet, in both programs.
#include "../fixture/fixture.hpp"
#include "build_under_test.hpp"
#include "expected_text.hpp"
#include "file_tree.hpp"
#include "run_cases.hpp"
#include "run_program.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// 該当するファイルがありません. (no file matches)
const std::string noMemberChosen = "\x8a\x59\x93\x96\x82\xb7\x82\xe9\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa\x82\xa0"
                                   "\x82\xe8\x82\xdc\x82\xb9\x82\xf1\x2e\n";

// A Shift_JIS text as a UTF-8 locale shows it.
std::string utf8Of(const std::string& shiftJis)
{
    // iconv_open takes the target first and the source second. CP932 is the Windows form of
    // Shift_JIS, which also covers the characters that plain Shift_JIS lacks.
    iconv_t converter = iconv_open("UTF-8", "CP932");
    // iconv wants a pointer to writable input and moves it along, so it works on a copy and the
    // caller's text stays intact for the failure message.
    std::string in = shiftJis;
    // Four bytes for each input byte is always enough: a UTF-8 character takes at most four, and a
    // Shift_JIS character takes at least one. A half-width katakana, for example, grows from one
    // byte to three. The conversion therefore cannot stop for lack of room.
    std::string out(in.size() * 4, '\0');
    char* inBytes = in.data();
    char* outBytes = out.data();
    std::size_t inLeft = in.size();
    std::size_t outLeft = out.size();
    // The order matters: iconv may only be called with a converter that was opened, and the &&
    // keeps it from running otherwise. Both calls report failure as -1 cast to their own type.
    const bool converted = converter != reinterpret_cast<iconv_t>(-1)
                           && iconv(converter, &inBytes, &inLeft, &outBytes, &outLeft) != static_cast<std::size_t>(-1);
    // Closed before the result is judged, so that a text that fails to convert does not leave the
    // converter open.
    if (converter != reinterpret_cast<iconv_t>(-1))
        iconv_close(converter);
    // A non-fatal failure, because the fatal assertions return without a value and so cannot be
    // used in a function that returns a string. The caller goes on with whatever was converted.
    if (!converted)
        ADD_FAILURE() << "not Shift_JIS: " << shiftJis;
    // iconv counts outLeft down as it writes, so the difference is the length written. For one
    // kanji of two bytes the buffer has 8, three are written, outLeft is 5 and the string shrinks
    // to 3.
    out.resize(out.size() - outLeft);
    return out;
}

// The line of a member without a stored date or time, which shows as 1980/00/00 00:00:00. The
// offset is printed in hexadecimal, so NOTES.TXT at 50 ends in 00000032.
std::string memberLine(const std::string& name, unsigned size, unsigned offset)
{
    // With a name of up to 12 characters the line is 50 characters before its line feed: 12 for
    // the name, 9 for the size, then date, time and offset with a space before each (11, 9 and 9).
    // The tests that cut a line with substr(0, 50) rely on this.
    return listingLine(name, size, offset) + "\n";
}

// GAME.IDX with GAME.VXA: three members, not in the order of the data.
const Bytes gameData = patternBytes(64, 7);
// In the data TITLE.BMP comes first (0 to 19), then README.TXT (20 to 49), then NOTES.TXT (50 to
// 63), which uses up all 64 bytes. Because the table has README.TXT first, a program that worked
// in the order of the offsets would give another listing and other piped bytes.
const VoxaIndex gameIndex = {
    "VOXA1.00", {{"README", ".TXT", 0, 0, 20, 30}, {"TITLE", ".BMP", 0, 0, 0, 20}, {"NOTES", ".TXT", 0, 0, 50, 14}}};
// FILES counts the members of the index, not the chosen ones, so this header is expected unchanged
// with every pattern.
const std::string gameHeader = "DATA TYPE:VOXA1.00  FILES:3\nGAME.VXA\n";
const std::string readmeLine = memberLine("README.TXT", 30, 20);
const std::string titleLine = memberLine("TITLE.BMP", 20, 0);
const std::string notesLine = memberLine("NOTES.TXT", 14, 50);
// These are computed at start-up from gameData, which must stay above them: variables of one
// source file are initialized in the order they are written. The numbers repeat the offset and
// size in gameIndex and have to change with them.
const std::string readmeBytes = textOf(expectedMember(gameData, 20, 30));
const std::string titleBytes = textOf(expectedMember(gameData, 0, 20));
const std::string notesBytes = textOf(expectedMember(gameData, 50, 14));

// Takes the folder as a plain path, the form in which the run tables call their prepare functions,
// so that it can be put into a row directly.
void layOutGame(const std::string& folder)
{
    writeFileBytes(folder + "/GAME.IDX", voxaIndexBytes(gameIndex));
    writeFileBytes(folder + "/GAME.VXA", gameData);
}

// OTHER.IDX with OTHER.VXA: text members, no bitmap.
const Bytes otherData = patternBytes(16, 8);
// This archive has no .BMP member, so \"*.BMP\" matches in GAME.IDX and not here, which the tests
// with several archives use.
const std::string otherHeader = "DATA TYPE:VOXA  FILES:2\nOTHER.VXA\n";
// A.TXT fills the first 6 bytes and B.TXT the other 10 of the 16.
const std::string otherLines = memberLine("A.TXT", 6, 0) + memberLine("B.TXT", 10, 6);

void layOutOther(const std::string& folder)
{
    writeFileBytes(folder + "/OTHER.IDX",
                   voxaIndexBytes({"VOXA", {{"A", ".TXT", 0, 0, 0, 6}, {"B", ".TXT", 0, 0, 6, 10}}}));
    writeFileBytes(folder + "/OTHER.VXA", otherData);
}

// CUT.DAT: three pieces.
const Bytes cutBytes = ripaFileBytes({"RIPA DAT", 3, {0x0001, 0x0002, 0x0004, 0x0005}, patternBytes(128, 9), 32});
// The brackets show the first block and the block after the last one: 001 with [0002-0004]
// consists of blocks 2 and 3.
const std::string cutLine0 = "cutting ... 000          [0001-0002]\n";
const std::string cutLine1 = "cutting ... 001          [0002-0004]\n";
const std::string cutLine2 = "cutting ... 002          [0004-0005]\n";
// Offsets and sizes follow from the table times the block size of 32: piece 000 starts at 1 * 32 =
// 32, 001 at 2 * 32 = 64 with (4 - 2) * 32 = 64 bytes, and 002 at 4 * 32 = 128. The last bound, 5
// * 32 = 160, is the length of the file, so no piece is short.
const std::string piece0 = textOf(expectedMember(cutBytes, 32, 32));
const std::string piece1 = textOf(expectedMember(cutBytes, 64, 64));
const std::string piece2 = textOf(expectedMember(cutBytes, 128, 32));

void layOutCut(const std::string& folder)
{
    writeFileBytes(folder + "/CUT.DAT", cutBytes);
}

// For runs that name several inputs. The three sets share no file name, and their output folders
// GAME, OTHER and CUT differ too, so they can lie side by side.
void layOutAll(const std::string& folder)
{
    layOutGame(folder);
    layOutOther(folder);
    layOutCut(folder);
}

// What a run adds to the folder when it writes the given members. The GAME folder is there even
// with three times false, so a run that should make nothing at all is described by an empty Tree
// and not by this function.
Tree gameFiles(bool readme, bool title, bool notes)
{
    Tree files = {{"GAME/", ""}};
    if (readme)
        files["GAME/README.TXT"] = readmeBytes;
    if (title)
        files["GAME/TITLE.BMP"] = titleBytes;
    if (notes)
        files["GAME/NOTES.TXT"] = notesBytes;
    return files;
}

// The output folder tells as much as the listing here: where no member is chosen, the run must end
// with status 1 before it makes GAME or the folder given with -d.
TEST(MemberChoiceOption, IncludeAndExcludePatternsPickTheMembers)
{
    const auto withRefusedAndShort = [](const std::string& f) {
        // ".." would stop the run and LATE lies past the data's end: neither
        // is looked at when it is not chosen.
        writeFileBytes(
            f + "/BAD.IDX",
            voxaIndexBytes({"VOXA", {{"..", "", 0, 0, 0, 4}, {"OK", "", 0, 0, 0, 4}, {"LATE", "", 0, 0, 100, 4}}}));
        // Eight bytes of data: OK takes the first four, while LATE would begin at 100. Had the run
        // looked at LATE, its status would be 3 for missing data, and \"..\" would have given 2.
        writeFileBytes(f + "/BAD.VXA", patternBytes(8, 1));
    };
    const Tree okOnly = {{"BAD/", ""}, {"BAD/OK", textOf(expectedMember(patternBytes(8, 1), 0, 4))}};
    // On Windows an argument with a wildcard may name the files it matches:
    // a pattern's word is never such an argument.
    const auto withTextFile = [](const std::string& f) {
        // X.TXT is the one file in the folder that \"*.TXT\" would name. If the pattern were
        // replaced by it, no member would match and the run would end with status 1, not with two
        // members.
        layOutGame(f);
        writeFileBytes(f + "/X.TXT", patternBytes(3, 3));
    };
    expectRuns({
        {"one name", voxaunpack, {"-i", "README.TXT", "GAME.IDX"}, layOutGame, gameHeader + readmeLine, "", 0,
         gameFiles(true, false, false)},
        {"in any case", voxaunpack, {"-i", "readme.txt", "GAME.IDX"}, layOutGame, gameHeader + readmeLine, "", 0,
         gameFiles(true, false, false)},
        {"*", voxaunpack, {"--include", "*.TXT", "GAME.IDX"}, layOutGame, gameHeader + readmeLine + notesLine, "",
         0, gameFiles(true, false, true)},
        {"?", voxaunpack, {"--include=?????.*", "GAME.IDX"}, layOutGame, gameHeader + titleLine + notesLine, "", 0,
         gameFiles(false, true, true)},
        {"a set", voxaunpack, {"-i", "[nt]*", "GAME.IDX"}, layOutGame, gameHeader + titleLine + notesLine, "", 0,
         gameFiles(false, true, true)},
        {"a negated set", voxaunpack, {"-i", "[!nt]*", "GAME.IDX"}, layOutGame, gameHeader + readmeLine, "", 0,
         gameFiles(true, false, false)},
        {"several -i", voxaunpack, {"-i", "NOTES.TXT", "-i", "*.BMP", "GAME.IDX"}, layOutGame,
         gameHeader + titleLine + notesLine, "", 0, gameFiles(false, true, true)},
        {"-x alone", voxaunpack, {"-x", "*.TXT", "GAME.IDX"}, layOutGame, gameHeader + titleLine, "", 0,
         gameFiles(false, true, false)},
        {"-i with -x", voxaunpack, {"-i", "*.TXT", "--exclude", "N*", "GAME.IDX"}, layOutGame,
         gameHeader + readmeLine, "", 0, gameFiles(true, false, false)},
        {"--exclude=", voxaunpack, {"GAME.IDX", "--exclude=*.TXT", "--exclude=T*"}, layOutGame, gameHeader,
         noMemberChosen, 1, {}},
        {"after the archive", voxaunpack, {"GAME.IDX", "-i", "*.BMP"}, layOutGame, gameHeader + titleLine, "", 0,
         gameFiles(false, true, false)},
        {"the word after -x is a pattern", voxaunpack, {"-x", "-l", "GAME.IDX"}, layOutGame,
         gameHeader + readmeLine + titleLine + notesLine, "", 0, gameFiles(true, true, true)},
        {"a pattern with a dot is no archive", voxaunpack, {"-i", "GAME.IDX", "GAME.IDX"}, layOutGame, gameHeader,
         noMemberChosen, 1, {}},
        {"a wildcard pattern names no files", voxaunpack, {"-i", "*.TXT", "GAME.IDX"}, withTextFile,
         gameHeader + readmeLine + notesLine, "", 0, gameFiles(true, false, true)},
        {"nothing matches", voxaunpack, {"-i", "*.WAV", "GAME.IDX"}, layOutGame, gameHeader, noMemberChosen, 1, {}},
        {"nothing matches, listing", voxaunpack, {"-l", "-i", "*.WAV", "GAME.IDX"}, layOutGame, gameHeader,
         noMemberChosen, 1, {}},
        {"nothing matches, testing", voxaunpack, {"-t", "-i", "*.WAV", "GAME.IDX"}, layOutGame, gameHeader,
         noMemberChosen, 1, {}},
        {"nothing matches, into -d", voxaunpack, {"-d", "OUT", "-i", "*.WAV", "GAME.IDX"}, layOutGame, gameHeader,
         noMemberChosen, 1, {}},
        {"listing", voxaunpack, {"-l", "-i", "*.BMP", "GAME.IDX"}, layOutGame, gameHeader + titleLine, "", 0, {}},
        {"members not chosen are neither checked nor read", voxaunpack, {"-i", "OK", "BAD.IDX"},
         withRefusedAndShort, "DATA TYPE:VOXA  FILES:3\nBAD.VXA\n" + memberLine("OK", 4, 0), "", 0, okOnly},
        {"ripacut, one piece", ripacut, {"-i", "001", "CUT.DAT"}, layOutCut, cutLine1 + "Completed.\n", "", 0,
         {{"CUT/", ""}, {"CUT/001", piece1}}},
        {"ripacut, a set", ripacut, {"CUT.DAT", "-i", "00[02]"}, layOutCut, cutLine0 + cutLine2 + "Completed.\n",
         "", 0, {{"CUT/", ""}, {"CUT/000", piece0}, {"CUT/002", piece2}}},
        {"ripacut, -x", ripacut, {"-x", "000", "-t", "CUT.DAT"}, layOutCut, cutLine1 + cutLine2 + "Completed.\n",
         "", 0, {}},
        {"ripacut, nothing matches", ripacut, {"-i", "003", "CUT.DAT"}, layOutCut, "", noMemberChosen, 1, {}},
        {"ripacut, nothing matches, listing", ripacut, {"-l", "-i", "1*", "CUT.DAT"}, layOutCut, "", noMemberChosen,
         1, {}},
    });
}

// An archive without a match counts as one that did not complete, but does not keep the others
// from being handled, whether it comes first or last.
TEST(MemberChoiceOption, EachArchiveOfSeveralIsChosenFrom)
{
    // Both of the first rows expect this same result: swapping the archives changes the output,
    // not the files.
    Tree made = gameFiles(false, true, false);
    // Each archive's part of the output is headed by its name, with an empty line between two
    // parts, and each message carries the archive's name. The summary gives the status in
    // brackets, which is also that of the whole run: 1 for no match, but 2 for ripacut, since
    // GAME.IDX is not a file it can cut.
    expectRuns({
        {"the second has no match", voxaunpack, {"-i", "*.BMP", "GAME.IDX", "OTHER.IDX"}, layOutAll,
         "GAME.IDX:\n" + gameHeader + titleLine + "\nOTHER.IDX:\n" + otherHeader,
         "OTHER.IDX: " + noMemberChosen + summaryLine(true, 1, 2, "OTHER.IDX (1)"), 1, made},
        {"the first has no match", voxaunpack, {"OTHER.IDX", "GAME.IDX", "-i", "*.BMP"}, layOutAll,
         "OTHER.IDX:\n" + otherHeader + "\nGAME.IDX:\n" + gameHeader + titleLine,
         "OTHER.IDX: " + noMemberChosen + summaryLine(true, 1, 2, "OTHER.IDX (1)"), 1, made},
        {"both match", voxaunpack, {"-i", "*.TXT", "-x", "B*", "-l", "GAME.IDX", "OTHER.IDX"}, layOutAll,
         "GAME.IDX:\n" + gameHeader + readmeLine + notesLine + "\nOTHER.IDX:\n" + otherHeader +
             memberLine("A.TXT", 6, 0),
         "", 0, {}},
        {"ripacut", ripacut, {"-i", "002", "CUT.DAT", "GAME.IDX"}, layOutAll,
         "CUT.DAT:\n" + cutLine2 + "Completed.\n\nGAME.IDX:\n",
         "GAME.IDX: " + text::unsupportedCutFormat + summaryLine(false, 1, 2, "GAME.IDX (2)"), 2,
         {{"CUT/", ""}, {"CUT/002", piece2}}},
    });
}

// A Japanese name is matched as it is shown and written: converted in a
// UTF-8 locale, its stored bytes in the C locale, decoded on Windows, where
// the pattern arrives from the wide command line.
TEST(MemberChoiceOption, JapaneseNamesMatchAsTheyAreWritten)
{
    // 日本語.TXT, ア.TXT (0x83 0x41: its trail byte is an 'A'), READ.ME.
    const std::string nihongo = "\x93\xfa\x96\x7b\x8c\xea";
    // The trail byte makes this name a trap: a program that handled single bytes would see the
    // letter A in the middle of a character, and would count two characters where there is one.
    const std::string a = "\x83\x41";
    // Three members of 4 bytes each, so that member i starts at 4 * i; the checks below compute
    // offsets that way.
    const Bytes data = patternBytes(12, 10);
    const auto layOut = [&](const std::string& f) {
        writeFileBytes(
            f + "/J.IDX",
            voxaIndexBytes(
                {"VOXA", {{nihongo, ".TXT", 0, 0, 0, 4}, {a, ".TXT", 0, 0, 4, 4}, {"READ", ".ME", 0, 0, 8, 4}}}));
        writeFileBytes(f + "/J.VXA", data);
    };
    // The title serves as more than a label: \"UTF-8\" switches the expected names and lines to
    // UTF-8 below, so a new row has to use exactly that word or another one on purpose.
    struct Case {
        const char* title;
        std::vector<std::pair<std::string, std::string>> environment;
        std::string pattern;
        // Positions in the index table, which are also the positions in the list of stored names.
        std::vector<int> chosen;
    };
    std::vector<Case> cases;
    if (testingWindowsBuild()) {
        // Both a Japanese and a Western system are tried, because the match must not depend on the
        // system's code page.
        for (const char* lang : {"ja_JP.UTF-8", "en_US.UTF-8"}) {
            cases.push_back({lang, {{"LANG", lang}}, "日本*", {0}});
            cases.push_back({lang, {{"LANG", lang}}, "?.txt", {1}});
            // A range of characters, from U+3041 to U+30F6. ア is U+30A2 and falls inside, 日 is
            // U+65E5 and lies outside, as does the R of READ.ME.
            cases.push_back({lang, {{"LANG", lang}}, "[ぁ-ヶ]*", {1}});
            cases.push_back({lang, {{"LANG", lang}}, "*語.*", {0}});
        }
    } else {
        cases = {
            {"UTF-8", {{"LC_ALL", "C.UTF-8"}}, "日本*", {0}},
            {"UTF-8", {{"LC_ALL", "C.UTF-8"}}, "?.txt", {1}},
            {"UTF-8", {{"LC_ALL", "C.UTF-8"}}, "[ぁ-ヶ]*", {1}},
            {"UTF-8", {{"LC_ALL", "C.UTF-8"}}, "???.TXT", {0}},
            {"C", {}, "\x93\xfa\x96\x7b*", {0}},
            {"C", {}, "?.TXT", {1}},
            {"C", {}, "???.TXT", {0}},
            {"C", {}, "\x83\x61*", {}},  // ア lowered is no name here
        };
    }
    // Names as the index holds them, in table order, for the numbers in chosen to look up.
    const std::vector<std::string> stored = {nihongo + ".TXT", a + ".TXT", "READ.ME"};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.title) + ": " + c.pattern);
        TempFolder folder;
        layOut(folder.path());
        RunOptions options;
        options.environment = c.environment;
        // One side has to be a std::string: comparing two character pointers would compare
        // addresses, not text.
        const bool utf8 = c.title == std::string("UTF-8");

        const RunResult result = runProgram(voxaunpack, {"-i", c.pattern, "J.IDX"}, folder.path(), options);

        std::string out = "DATA TYPE:VOXA  FILES:3\nJ.VXA\n";
        std::vector<std::string> files;
        for (const int i : c.chosen) {
            // The expected line is first made from the stored bytes, whose width the listing pads,
            // and only then converted, so that the padding is the one the program computed before
            // conversion.
            const std::string line = memberLine(stored[i], 4, static_cast<unsigned>(i) * 4);
            out += utf8 ? utf8Of(line) : line;
            // Outside the UTF-8 locale hostFileName gives the name as the test sees it on disk,
            // which differs between the native and the Windows build.
            files.push_back(utf8 ? utf8Of(stored[i]) : hostFileName(stored[i]));
        }
        EXPECT_EQ(result.out, out);
        EXPECT_EQ(result.err, c.chosen.empty() ? noMemberChosen : "");
        EXPECT_EQ(result.status, c.chosen.empty() ? 1 : 0);
        // The list needs no sorting, since no case chooses more than one member.
        EXPECT_EQ(folderEntries(folder / "J"), files);
        // files and chosen were filled side by side, so the same k gives a name and the member it
        // came from.
        for (std::size_t k = 0; k < files.size(); ++k)
            EXPECT_EQ(readFileBytes(folder / ("J/" + files[k])), expectedMember(data, c.chosen[k] * 4, 4));
    }
}

// Patterns that once cost time in their length squared for every member:
// an unclosed '[' read the rest of the pattern again. Each run must end
// long before the minute after which a silent program is given up on.
TEST(MemberChoiceOption, HostilePatternsFinishAtOnce)
{
    // A Windows command line holds at most 32,767 characters.
    const std::size_t length = testingWindowsBuild() ? 30000 : 100000;
    // 200 members of 8 bytes, each starting one byte after the one before. The last ends at 199 +
    // 8 = 207, within the 256 bytes of data, so that testing them all gives status 0. Their number
    // multiplies whatever one match costs.
    std::vector<VoxaMember> members;
    for (int i = 0; i < 200; ++i)
        members.push_back({"M" + std::to_string(i), ".BIN", 0, 0, static_cast<std::uint32_t>(i), 8});
    // 1000 pieces need 1001 bounds. These take 2002 bytes on their own, so the header is made 2048
    // long, and the first piece starts at the block behind it, 2048 / 32 = 64. Each piece is one
    // block.
    std::vector<std::uint16_t> table;
    for (int k = 0; k <= 1000; ++k)
        table.push_back(static_cast<std::uint16_t>(64 + k));
    const auto layOut = [&](const std::string& f) {
        writeFileBytes(f + "/MANY.IDX", voxaIndexBytes({"VOXA", members}));
        writeFileBytes(f + "/MANY.VXA", patternBytes(256, 17));
        writeFileBytes(f + "/MANY.DAT", ripaFileBytes({"RIPA DAT", 1000, table, patternBytes(1000 * 32, 18), 2048}));
    };
    std::string starsAndBrackets;
    std::string negatedRanges;
    // One string gains two characters in each turn and the other four, so the second ends up twice
    // as long as wanted and is cut to length below.
    while (starsAndBrackets.size() < length) {
        starsAndBrackets += "*[";
        negatedRanges += "[!a-";
    }
    // The four shapes: only opening brackets, a star before each bracket, negated sets with an
    // unfinished range, and a long run of stars followed by a bracket that is not closed and many
    // question marks. None is closed by a ], and none matches a name here.
    const std::string patterns[] = {std::string(length, '['), starsAndBrackets, negatedRanges.substr(0, length),
                                    std::string(length / 2, '*') + "[" + std::string(length / 4, '?')};
    for (const std::string& pattern : patterns) {
        // Pointers, because a braced list cannot hold references and the strings need no copying.
        // The comparison with voxaunpack further down picks the input that fits the program.
        for (const auto* program : {&voxaunpack, &ripacut}) {
            // Only the start of the pattern goes into the trace; the whole would fill the log with
            // up to 100,000 characters.
            SCOPED_TRACE(*program + " -x " + pattern.substr(0, 8) + "...");
            TempFolder folder;
            layOut(folder.path());
            RunOptions options;
            // Returning true asks for more, so the output is followed to its end while the run
            // lasts.
            options.onOutput = [](const std::string&) { return true; };

            // With -x the pattern has to be tried on every member and, as it matches none, leaves
            // them all chosen. Testing with -q then reads them all and prints nothing. Status 0
            // also shows that the members were not excluded, which would be 1.
            const RunResult result =
                runProgram(*program, {"-t", "-q", "-x", pattern, *program == voxaunpack ? "MANY.IDX" : "MANY.DAT"},
                           folder.path(), options);

            EXPECT_EQ(result.out, "");
            EXPECT_EQ(result.err, "");
            EXPECT_EQ(result.status, 0);
        }
    }
}

// Piped bytes are compared as written, so that a CR a Windows build put
// before an LF would show.
TEST(PipeOption, SendsTheChosenMembersBytesAloneToStandardOutput)
{
    // Text with bare LFs and a CR LF, which must pass unchanged.
    const Bytes lines = {'o', 'n', 'e', '\n', 't', 'w', 'o', '\r', '\n', '\n', 'x'};
    // LINES is the whole text of 11 bytes, and LF is the single byte at offset 3, the first line
    // feed again. The expected output is therefore the text followed by one more line feed, with
    // nothing put between the members.
    const auto withLines = [&](const std::string& f) {
        writeFileBytes(f + "/T.IDX",
                       voxaIndexBytes({"VOXA", {{"LINES", ".TXT", 0, 0, 0, 11}, {"LF", "", 0, 0, 3, 1}}}));
        writeFileBytes(f + "/T.VXA", lines);
        // A piece of 32 line feeds: if each were turned into CR LF, the output would be 64 bytes.
        writeFileBytes(f + "/T.DAT", ripaFileBytes({"RIPA DAT", 1, {0x0001, 0x0002}, Bytes(32, '\n'), 32}));
    };
    // PART wants 8 bytes from offset 4 of 6: two are there, and six are filled with 0xFF. NEXT
    // follows and is complete, which shows that short data does not stop the run.
    const auto withShort = [](const std::string& f) {
        writeFileBytes(f + "/S.IDX", voxaIndexBytes({"VOXA", {{"PART", "", 0, 0, 4, 8}, {"NEXT", "", 0, 0, 0, 2}}}));
        writeFileBytes(f + "/S.VXA", patternBytes(6, 11));
    };
    const std::string shortBytes =
        textOf(expectedMember(patternBytes(6, 11), 4, 8)) + textOf(expectedMember(patternBytes(6, 11), 0, 2));
    // Written as a file, A/B would be refused and NEVER not reached. All three members are the
    // same 3 bytes, so the expected output is simply those bytes three times.
    const auto withRefused = [](const std::string& f) {
        writeFileBytes(
            f + "/R.IDX",
            voxaIndexBytes({"VOXA", {{"OK", "", 0, 0, 0, 3}, {"A/B", "", 0, 0, 0, 3}, {"NEVER", "", 0, 0, 0, 3}}}));
        writeFileBytes(f + "/R.VXA", patternBytes(3, 12));
    };
    // The process's own memory at a low, unmapped address: reading it
    // really fails.
    const auto withReadError = [](const std::string& f) {
        // OK has no bytes and so needs no read; BAD is the first that does, and its name has to be
        // in the message.
        writeFileBytes(f + "/MEM.IDX", voxaIndexBytes({"VOXA", {{"OK", "", 0, 0, 0, 0}, {"BAD", "", 0, 0, 16, 10}}}));
        fs::create_symlink("/proc/self/mem", f + "/MEM.VXA");
    };
    // A file called README.TXT with other bytes is already there. -k would skip that member when
    // unpacking, so the row for it shows that with -p the archive's bytes are sent all the same.
    const auto withFolderThere = [](const std::string& f) {
        layOutGame(f);
        fs::create_directory(f + "/GAME");
        writeFileBytes(f + "/GAME/README.TXT", patternBytes(5, 13));
    };
    // Messages in this table start with the archive's name even for a single archive, and name the
    // member where one fails: no listing is printed that would show where the run was. The raw
    // form compares the bytes as they came, which the rows on line ends depend on.
    expectRuns(
        {
            {"one member", voxaunpack, {"-p", "-i", "README.TXT", "GAME.IDX"}, layOutGame, readmeBytes, "", 0, {}},
            {"every member, in table order", voxaunpack, {"GAME.IDX", "--pipe"}, layOutGame,
             readmeBytes + titleBytes + notesBytes, "", 0, {}},
            {"chosen ones", voxaunpack, {"-p", "-x", "TITLE.BMP", "GAME.IDX"}, layOutGame, readmeBytes + notesBytes,
             "", 0, {}},
            {"no folder with -d either", voxaunpack, {"-p", "-d", "OUT", "GAME.IDX"}, layOutGame,
             readmeBytes + titleBytes + notesBytes, "", 0, {}},
            {"-k has no effect", voxaunpack, {"-p", "-k", "-i", "README.TXT", "GAME.IDX"}, withFolderThere,
             readmeBytes, "", 0, {}},
            {"several archives, no name lines", voxaunpack, {"-p", "GAME.IDX", "OTHER.IDX", "-x", "B*"}, layOutAll,
             readmeBytes + titleBytes + notesBytes + textOf(expectedMember(otherData, 0, 6)), "", 0, {}},
            {"line ends unchanged", voxaunpack, {"-p", "T.IDX"}, withLines, textOf(lines) + "\n", "", 0, {}},
            {"short data: 0xFF, after all the bytes", voxaunpack, {"-p", "S.IDX"}, withShort, shortBytes,
             "S.IDX: " + text::dataEnded, 3, {}},
            // No file is made, so that no name can do harm.
            {"a name unpacking refuses", voxaunpack, {"-p", "R.IDX"}, withRefused,
             textOf(patternBytes(3, 12)) + textOf(patternBytes(3, 12)) + textOf(patternBytes(3, 12)), "", 0, {}},
            {"a read error", voxaunpack, {"-p", "MEM.IDX"}, withReadError, "", "MEM.IDX: BAD: " + text::readFailed, 2,
             {}},
            {"no data file", voxaunpack, {"-p", "GAME.IDX"},
             [](const std::string& f) { writeFileBytes(f + "/GAME.IDX", voxaIndexBytes(gameIndex)); }, "",
             "GAME.IDX: " + text::dataNotFound, 1, {}},
            {"nothing chosen", voxaunpack, {"-p", "-i", "NONE", "GAME.IDX"}, layOutGame, "",
             "GAME.IDX: " + noMemberChosen, 1, {}},
            {"ripacut, one piece", ripacut, {"-p", "-i", "001", "CUT.DAT"}, layOutCut, piece1, "", 0, {}},
            {"ripacut, every piece", ripacut, {"CUT.DAT", "-p"}, layOutCut, piece0 + piece1 + piece2, "", 0, {}},
            {"ripacut, line ends unchanged", ripacut, {"-p", "T.DAT"}, withLines, std::string(32, '\n'), "", 0, {}},
        },
        {}, OutputForm::raw);
}

// Standard output is a file in one pass and a pipe in the other, since a program may write to the
// two in different ways.
TEST(PipeOption, OneMemberIntoAFileAndAPipeByteForByte)
{
    // Longer than a block and than a chunk: every way the bytes go out.
    const Bytes data = patternBytes(140000, 14);
    // BIG covers 9 to 65543 and LAST 70000 to 135534, both inside the 140000 bytes, so no fill
    // bytes are expected. The odd start of BIG keeps its bytes from lining up with blocks of the
    // file, and SMALL is excluded to have a member skipped before the first one sent.
    const std::vector<VoxaMember> members = {
        {"SMALL", "", 0, 0, 7, 100}, {"BIG", ".BIN", 0, 0, 9, 65535}, {"LAST", "", 0, 0, 70000, 65535}};
    // In table order and joined without a gap, 131070 bytes in all.
    const std::string expected = textOf(expectedMember(data, 9, 65535)) + textOf(expectedMember(data, 70000, 65535));
    for (const bool intoFile : {true, false}) {
        SCOPED_TRACE(intoFile ? "into a file" : "into a pipe");
        TempFolder folder;
        writeFileBytes(folder / "B.IDX", voxaIndexBytes({"VOXA", members}));
        writeFileBytes(folder / "B.VXA", data);
        // The captured output goes into a folder of its own, made in both passes, so that the list
        // of names expected at the end is the same for both.
        fs::create_directory(folder / "log");
        RunOptions options;
        if (intoFile)
            options.stdoutFile = folder / "log/out";
        else
            options.onOutput = [](const std::string&) { return true; };

        const RunResult result = runProgram(voxaunpack, {"-p", "-x", "SMALL", "B.IDX"}, folder.path(), options);

        // Compared as a bool, so that a failure reports the size and does not print two long
        // binary strings.
        EXPECT_EQ(result.rawOut == expected, true) << result.rawOut.size() << " bytes";
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.status, 0);
        // No B folder may appear: -p makes none, wherever the output goes.
        EXPECT_EQ(folderEntries(folder.path()), (std::vector<std::string>{"B.IDX", "B.VXA", "log"}));
    }
}

// As `voxaunpack -p A.IDX | head -c 1`: more bytes than a pipe holds, so
// the run meets the closed pipe whatever its pace, and stops there, the
// archives after it included.
TEST(PipeOption, AClosedPipeIsAWriteFailureAndEndsTheRun)
{
    const Bytes data = patternBytes(65535, 15);
    // All 40 members share the same 65535 bytes, which gives more than 2.6 million bytes of output
    // from a small data file.
    const std::vector<VoxaMember> members(40, VoxaMember{"SAME", "", 0, 0, 0, 65535});
    for (const std::string* program : {&voxaunpack, &ripacut}) {
        SCOPED_TRACE(*program);
        TempFolder folder;
        writeFileBytes(folder / "H.IDX", voxaIndexBytes({"VOXA", members}));
        writeFileBytes(folder / "H.VXA", data);
        std::vector<std::uint16_t> table;
        // Bounds 1500 blocks apart, so that each piece has 1500 * 32 = 48000 bytes and the 40
        // together 1,920,000. The last bound is 4 + 1500 * 40 = 60004, which still fits 16 bits;
        // more or larger pieces soon would not. The first, 4, is the block behind the 128-byte
        // header.
        for (int k = 0; k <= 40; ++k)
            table.push_back(static_cast<std::uint16_t>(4 + 1500 * k));
        writeFileBytes(folder / "H.DAT", ripaFileBytes({"RIPA DAT", 40, table, patternBytes(40 * 1500 * 32, 16), 128}));
        const std::string archive = *program == voxaunpack ? "H.IDX" : "H.DAT";
        RunOptions likeHead;
        // Goes on only while nothing has come, so the reading side closes at the first bytes, as
        // head does once it has what it wants.
        likeHead.onOutput = [](const std::string& received) { return received.empty(); };

        // The same archive twice: the second must not be started, as its output would meet the
        // same closed pipe.
        const RunResult result = runProgram(*program, {"-p", archive, archive}, folder.path(), likeHead);

        // Makes sure that the pipe was closed in the middle of the output, and that the run did
        // not fail before its first byte.
        EXPECT_FALSE(result.rawOut.empty());
        // One message and one entry in the summary, although two archives were named: the second,
        // which was not begun, is not listed as failed.
        EXPECT_EQ(result.err, archive + ": " + text::writeFailed
                                  + summaryLine(*program == voxaunpack, 1, 2, archive + " (2)"));
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(folderEntries(folder.path()), (std::vector<std::string>{"H.DAT", "H.IDX", "H.VXA"}));
    }
}

// Standard output opened on an input, read and written (1<>) or appended
// to (>>): piped bytes would overwrite what is still to be read, or grow
// it. The run stops before any byte is written, the later archives' inputs
// counting as the first one's.
TEST(PipeOption, NeverWritesIntoAnInputOfTheRun)
{
    // The flag separates the two dangers: without it standard output starts at the beginning of
    // the input and would overwrite it, with it every byte is added at the end.
    struct Case {
        const char* title;
        const std::string& program;
        std::vector<std::string> arguments;
        std::string output;  // the input standard output is opened on
        bool appends;
    };
    // In the row with OTHER.VXA the first archive could be piped without harm to its own files,
    // but the bytes would land in data that the second still has to read. The check therefore has
    // to cover all the archives before the first is begun.
    const Case cases[] = {
        {"the data file, 1<>", voxaunpack, {"-p", "GAME.IDX"}, "GAME.VXA", false},
        {"the data file, >>", voxaunpack, {"-p", "GAME.IDX"}, "GAME.VXA", true},
        {"the index, 1<>", voxaunpack, {"-p", "GAME.IDX"}, "GAME.IDX", false},
        {"the index, >>", voxaunpack, {"-p", "GAME.IDX"}, "GAME.IDX", true},
        {"a later archive's data file", voxaunpack, {"-p", "GAME.IDX", "OTHER.IDX"}, "OTHER.VXA", false},
        {"the cut file, 1<>", ripacut, {"-p", "CUT.DAT"}, "CUT.DAT", false},
        {"the cut file, >>", ripacut, {"CUT.DAT", "--pipe"}, "CUT.DAT", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // cmd has no 1<>, and Wine cannot describe a descriptor inherited
        // as a Windows program's standard output.
        if (testingWindowsBuild() && !c.appends)
            continue;
        TempFolder folder;
        layOutAll(folder.path());
        // A Tree holds the bytes of each file, so it shows an input that was overwritten or grew,
        // which a list of names would not.
        const Tree before = treeBelow(folder.path());
        RunOptions options;
        // Opens the input as it is, without emptying it, which the run could not be blamed for.
        options.stdoutOnExisting = folder / c.output;
        options.stdoutAppends = c.appends;

        const RunResult result = runProgram(c.program, c.arguments, folder.path(), options);

        // The message stands alone, with no archive's name and no summary, even where two archives
        // were given.
        EXPECT_EQ(result.err, text::writeFailed);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(treeBelow(folder.path()), before);
    }
}

struct FileTimes {
    long long modified = 0;
    long long accessed = 0;
};

// lstat looks at the name itself and not at what a link leads to, so a link put in a file's place
// would show its own times. If the name is missing, both times are 0, which a comparison with a
// real time then reports.
FileTimes timesOf(const std::string& path)
{
    struct stat status;
    if (lstat(path.c_str(), &status) != 0)
        return {};
    return {static_cast<long long>(status.st_mtime), static_cast<long long>(status.st_atime)};
}

// Sets the access and the modification time to the same whole second. ASSERT_EQ needs a function
// without a return value, and on failure it leaves this function only; the calling test goes on.
void setTimes(const std::string& path, long long time)
{
    struct timespec times[2];
    times[0].tv_sec = static_cast<time_t>(time);
    times[0].tv_nsec = 0;
    times[1] = times[0];
    // Relative paths start from the current folder, and with flags 0 a link is followed.
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// The user's own edit survives a second run with -k, bytes and times, and
// the other members come back as they were.
TEST(KeepOption, AnEditedMemberStaysWithItsTime)
{
    for (const std::string* program : {&voxaunpack, &ripacut}) {
        SCOPED_TRACE(*program);
        const bool voxa = *program == voxaunpack;
        const std::string archive = voxa ? "GAME.IDX" : "CUT.DAT";
        const std::string edited = voxa ? "GAME/README.TXT" : "CUT/001";
        // A second member that is also changed by hand, but whose times are left alone, to check
        // that -k spares every name that is there and not only an old one.
        const std::string other = voxa ? "GAME/NOTES.TXT" : "CUT/002";
        TempFolder folder;
        layOutAll(folder.path());
        // A plain run first, which makes the files that the next steps change. It has to succeed,
        // or the rest of the test would say nothing.
        ASSERT_EQ(runProgram(*program, {archive}, folder.path()).status, 0);
        const Bytes edit = {'m', 'y', ' ', 'e', 'd', 'i', 't', '\n'};
        writeFileBytes(folder / edited, edit);
        // Done after writing, because writing sets the modification time again. The value lies far
        // in the past, so any rewriting or touching by the run changes it visibly.
        setTimes(folder / edited, 1000000000);
        // The bytes as the program wrote them, saved before they are replaced, to compare with
        // after the last run.
        const Bytes otherBytes = readFileBytes(folder / other);
        writeFileBytes(folder / other, Bytes(3, 'z'));

        const RunResult result = runProgram(*program, {"-k", archive}, folder.path());

        // The members kept are listed like those written, so -k does not show in the output.
        const std::string out =
            voxa ? gameHeader + readmeLine + titleLine + notesLine : cutLine0 + cutLine1 + cutLine2 + "Completed.\n";
        EXPECT_EQ(result.out, out);
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.status, 0);
        // The times before the bytes, whose reading sets the access time.
        EXPECT_EQ(timesOf(folder / edited).modified, 1000000000);
        // The access time counts as well: an unchanged one shows that the run did not set the
        // stored or the current time on the file.
        EXPECT_EQ(timesOf(folder / edited).accessed, 1000000000);
        EXPECT_EQ(readFileBytes(folder / edited), edit);
        EXPECT_EQ(readFileBytes(folder / other), Bytes(3, 'z')) << "was there too";

        // Without -k the run writes them all again.
        ASSERT_EQ(runProgram(*program, {archive}, folder.path()).status, 0);
        // The three bytes put in its place are gone, so the full overwrite is seen on this member,
        // and on the edited one below by its difference from the edit.
        EXPECT_EQ(readFileBytes(folder / other), otherBytes);
        EXPECT_NE(readFileBytes(folder / edited), edit);
    }
}

TEST(KeepOption, WhateverHasTheNameIsLeftAndNeverFollowed)
{
    // README.TXT is a link to a file outside, NOTES.TXT a folder, and
    // natively TITLE.BMP a link that leads nowhere: a plain run refuses the
    // first and stops.
    const auto withThingsThere = [](bool dangling) {
        // The flag is captured by value, since the function returned here runs long after this
        // call has ended.
        return [dangling](const std::string& f) {
            layOutGame(f);
            fs::create_directory(f + "/GAME");
            writeFileBytes(f + "/OUTSIDE", patternBytes(4, 17));
            // A link's target is taken from the folder it lies in, so \"../OUTSIDE\" leads from
            // GAME to the file beside it. Its bytes are part of the tree that is compared, and a
            // run that wrote through the link would change them.
            fs::create_symlink("../OUTSIDE", f + "/GAME/README.TXT");
            if (dangling)
                fs::create_symlink("../NONE", f + "/GAME/TITLE.BMP");
            // With a file inside, so that a run that removed the folder, or put something in its
            // place, would be seen.
            fs::create_directory(f + "/GAME/NOTES.TXT");
            writeFileBytes(f + "/GAME/NOTES.TXT/INSIDE", patternBytes(4, 18));
        };
    };
    // The folder has the name of the second member, so the run must get past it to write
    // NOTES.TXT.
    const auto withFolderOnly = [](const std::string& f) {
        layOutGame(f);
        fs::create_directories(f + "/GAME/TITLE.BMP");
    };
    // Two members of one name: the later one finds the earlier one's file.
    const auto withTwins = [](const std::string& f) {
        // The halves of the data differ, bytes 0 to 3 and 4 to 7, so the file left tells which
        // member was written: the first with -k, the second without.
        writeFileBytes(f + "/TWIN.IDX",
                       voxaIndexBytes({"VOXA", {{"SAME", ".TXT", 0, 0, 0, 4}, {"SAME", ".TXT", 0, 0, 4, 4}}}));
        writeFileBytes(f + "/TWIN.VXA", patternBytes(8, 19));
    };
    const std::string twinLines = memberLine("SAME.TXT", 4, 0) + memberLine("SAME.TXT", 4, 4);
    // The output folder is made beforehand, so that the expected tree stays empty whether or not
    // the run would make it before it meets the name.
    const auto withRefused = [](const std::string& f) {
        writeFileBytes(f + "/BAD.IDX", voxaIndexBytes({"VOXA", {{"..", "", 0, 0, 0, 4}}}));
        writeFileBytes(f + "/BAD.VXA", patternBytes(4, 1));
        fs::create_directory(f + "/BAD");
    };
    // LATE begins at 100 in 4 bytes of data. Read, it would end in status 3; kept, the run ends in
    // status 0 without a message.
    const auto withLateThere = [](const std::string& f) {
        writeFileBytes(f + "/LATE.IDX", voxaIndexBytes({"VOXA", {{"LATE", ".TXT", 0, 0, 100, 4}}}));
        writeFileBytes(f + "/LATE.VXA", patternBytes(4, 1));
        fs::create_directory(f + "/LATE");
        writeFileBytes(f + "/LATE/LATE.TXT", patternBytes(4, 2));
    };
    const auto withPieceFolder = [](const std::string& f) {
        layOutCut(f);
        fs::create_directories(f + "/CUT/000");
    };
    // A refused member has its line printed without the line feed, because the run stops before
    // the member is finished; hence the cut to 50 characters, and status 2 although \"..\" exists
    // in any folder and -k keeps what exists. Trees without \"GAME/\" or \"CUT/\" belong to cases
    // where that folder was already there. With -t nothing is written, so the folder under
    // TITLE.BMP does not matter.
    std::vector<RunCase> cases = {
        {"a folder", voxaunpack, {"-k", "GAME.IDX"}, withFolderOnly, gameHeader + readmeLine + titleLine + notesLine,
         "", 0, {{"GAME/README.TXT", readmeBytes}, {"GAME/NOTES.TXT", notesBytes}}},
        {"a file written earlier in the run", voxaunpack, {"--keep", "TWIN.IDX"}, withTwins,
         "DATA TYPE:VOXA  FILES:2\nTWIN.VXA\n" + twinLines, "", 0,
         {{"TWIN/", ""}, {"TWIN/SAME.TXT", textOf(expectedMember(patternBytes(8, 19), 0, 4))}}},
        {"without -k the later one replaces it", voxaunpack, {"TWIN.IDX"}, withTwins,
         "DATA TYPE:VOXA  FILES:2\nTWIN.VXA\n" + twinLines, "", 0,
         {{"TWIN/", ""}, {"TWIN/SAME.TXT", textOf(expectedMember(patternBytes(8, 19), 4, 4))}}},
        {"names are still refused", voxaunpack, {"-k", "BAD.IDX"}, withRefused,
         "DATA TYPE:VOXA  FILES:1\nBAD.VXA\n" + memberLine("..", 4, 0).substr(0, 50), text::unsafeName, 2, {}},
        {"ripacut, a folder", ripacut, {"-k", "CUT.DAT"}, withPieceFolder, cutLine0 + cutLine1 + cutLine2 + "Completed.\n",
         "", 0, {{"CUT/001", piece1}, {"CUT/002", piece2}}},
        // A member kept is never read: its bytes past the data's end are
        // none missing.
        {"a member past the data's end", voxaunpack, {"-k", "LATE.IDX"}, withLateThere,
         "DATA TYPE:VOXA  FILES:1\nLATE.VXA\n" + memberLine("LATE.TXT", 4, 100), "", 0, {}},
        {"no effect when testing", voxaunpack, {"-k", "-t", "GAME.IDX"}, withFolderOnly,
         gameHeader + readmeLine + titleLine + notesLine, "", 0, {}},
        {"a link and a folder", voxaunpack, {"-k", "GAME.IDX"}, withThingsThere(false),
         gameHeader + readmeLine + titleLine + notesLine, "", 0, {{"GAME/TITLE.BMP", titleBytes}}},
    };
    // Wine shows a Windows program no link that leads nowhere, and writes
    // through one: such a link, and the refusal of links in a plain run,
    // are the Linux build's.
    if (!testingWindowsBuild()) {
        // All three names are taken, one of them by a link whose target does not exist. The run
        // must count that as present, too: a check that followed the link would find nothing and
        // go on to write the member, so the expected tree is empty.
        cases.push_back({"links, one leading nowhere, and a folder", voxaunpack, {"-k", "GAME.IDX"},
                         withThingsThere(true), gameHeader + readmeLine + titleLine + notesLine, "", 0, {}});
        // README.TXT is the first member, so the listing ends in its line, without the line feed,
        // and the file behind the link keeps its bytes.
        cases.push_back({"a plain run refuses the link", voxaunpack, {"GAME.IDX"}, withThingsThere(true),
                         gameHeader + readmeLine.substr(0, readmeLine.size() - 1), text::writeFailed, 2, {}});
    }
    expectRuns(cases);
}

// A FIFO under a member's name is never opened: a run that opened it for
// writing would wait for a reader.
TEST(KeepOption, AFifoIsLeftUnopened)
{
    SKIP_ON_WINDOWS_BUILD("FIFOs are a POSIX matter");
    TempFolder folder;
    layOutGame(folder.path());
    fs::create_directory(folder / "GAME");
    // The name of the second member, with ordinary files to be written before and after it: that
    // NOTES.TXT appears shows that the run went past the FIFO.
    ASSERT_EQ(mkfifo((folder / "GAME/TITLE.BMP").c_str(), 0666), 0);

    const RunResult result = runProgram(voxaunpack, {"-k", "GAME.IDX"}, folder.path());

    EXPECT_EQ(result.out, gameHeader + readmeLine + titleLine + notesLine);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
    // Asks for the kind of file without opening it, as the test itself would wait if it read from
    // the FIFO.
    EXPECT_TRUE(fs::is_fifo(folder / "GAME/TITLE.BMP"));
    EXPECT_EQ(folderEntries(folder / "GAME"), (std::vector<std::string>{"NOTES.TXT", "README.TXT", "TITLE.BMP"}));
}

TEST(LowerCaseOption, FilesAreNamedInLowerCaseAndListedAsStored)
{
    // Names lowered, bytes unchanged. The folder keeps its capitals, because it is named after the
    // index and not after a member.
    const Tree lowered = {{"GAME/", ""},
                          {"GAME/readme.txt", readmeBytes},
                          {"GAME/title.bmp", titleBytes},
                          {"GAME/notes.txt", notesBytes}};
    // The data file is game.vxa, found in lower case beside game.idx (on
    // Windows in any case): a member that -L names game.vxa or game.idx,
    // with the members going beside them, is one of the run's inputs.
    const auto withInputNames = [](const char* member) {
        // Each index holds a single member whose stored name has capitals. Only lowering turns it
        // into the name of an input, so the check against the inputs has to use the name that will
        // be written and not the stored one.
        return [member](const std::string& f) {
            writeFileBytes(f + "/game.idx", voxaIndexBytes({"VOXA", {{member, "", 0, 0, 0, 4}}}));
            writeFileBytes(f + "/game.vxa", patternBytes(8, 20));
        };
    };
    // The listing shows the name under which the data file was found. The ending .VXA is tried
    // first and, where case does not matter, already finds game.vxa.
    const std::string dataLine = testingWindowsBuild() ? "game.VXA\n" : "game.vxa\n";
    // title.bmp exists with other bytes. -k must look for the lowered name; looking for TITLE.BMP
    // where case matters would find nothing, and the file would be overwritten.
    const auto withLowerCaseFile = [](const std::string& f) {
        layOutGame(f);
        fs::create_directory(f + "/GAME");
        writeFileBytes(f + "/GAME/title.bmp", patternBytes(3, 21));
    };
    // Patterns match the stored name in any case, and the listing shows it as stored, so only the
    // names on disk differ from a run without -L. In the two rows with \"-d .\" the member would
    // replace an input, and the run ends with a write failure, its line left without a line feed.
    std::vector<RunCase> cases = {
        {"ASCII names", voxaunpack, {"-L", "GAME.IDX"}, layOutGame, gameHeader + readmeLine + titleLine + notesLine,
         "", 0, lowered},
        {"chosen by any case", voxaunpack, {"GAME.IDX", "--lower-case", "-i", "TITLE.BMP"}, layOutGame,
         gameHeader + titleLine, "", 0, {{"GAME/", ""}, {"GAME/title.bmp", titleBytes}}},
        {"-k looks at the name written", voxaunpack, {"-L", "-k", "-i", "T*", "GAME.IDX"}, withLowerCaseFile,
         gameHeader + titleLine, "", 0, {}},
        {"the data file's name", voxaunpack, {"-L", "-d", ".", "game.idx"}, withInputNames("GAME.VXA"),
         "DATA TYPE:VOXA  FILES:1\n" + dataLine + memberLine("GAME.VXA", 4, 0).substr(0, 50), text::writeFailed, 2,
         {}},
        {"the index's name", voxaunpack, {"-L", "-d", ".", "game.idx"}, withInputNames("GAME.IDX"),
         "DATA TYPE:VOXA  FILES:1\n" + dataLine + memberLine("GAME.IDX", 4, 0).substr(0, 50), text::writeFailed, 2,
         {}},
        {"listing", voxaunpack, {"-L", "-l", "GAME.IDX"}, layOutGame, gameHeader + readmeLine + titleLine + notesLine,
         "", 0, {}},
        {"ripacut ignores it", ripacut, {"-L", "CUT.DAT"}, layOutCut, cutLine0 + cutLine1 + cutLine2 + "Completed.\n",
         "", 0, {{"CUT/", ""}, {"CUT/000", piece0}, {"CUT/001", piece1}, {"CUT/002", piece2}}},
    };
    if (!testingWindowsBuild()) {
        // Names differ in case here: the upper-case file is not the one
        // written.
        cases.push_back({"an upper-case file stays beside it",
                         voxaunpack,
                         {"-L", "-k", "GAME.IDX"},
                         [](const std::string& f) {
                             layOutGame(f);
                             fs::create_directory(f + "/GAME");
                             // Has the stored name of the first member. As readme.txt is not
                             // there, -k has nothing to keep: all three files are written, and
                             // this one stays as it is.
                             writeFileBytes(f + "/GAME/README.TXT", patternBytes(3, 22));
                         },
                         gameHeader + readmeLine + titleLine + notesLine,
                         "",
                         0,
                         lowered});
    }
    expectRuns(cases);
}

// Only single-byte letters are lowered: the trail byte 0x41 of ア and 0x5A
// of セ are letters' codes and stay. In the C locale the name is still its
// stored bytes; in a UTF-8 locale and on Windows its characters.
TEST(LowerCaseOption, DoubleByteCharactersStayWhole)
{
    // Split in two because a hexadecimal escape takes every hexadecimal digit that follows:
    // written in one piece, the A and b would become part of \\x5a.
    const std::string stored = "\x83\x41\x83\x5a"
                               "Ab";  // アセAb
    const Bytes data = patternBytes(4, 23);
    struct Case {
        const char* title;
        std::vector<std::pair<std::string, std::string>> environment;
        // Only the last two letters and the extension differ from the stored name. Had 0x41 and
        // 0x5A been lowered as well, the name would hold other characters.
        std::string file;  // as this side sees it
    };
    std::vector<Case> cases;
    if (testingWindowsBuild()) {
        // The same name under both code pages, as the Windows build writes it in wide characters.
        cases = {{"code page 932", {{"LANG", "ja_JP.UTF-8"}}, "アセab.txt"},
                 {"code page 1252", {{"LANG", "en_US.UTF-8"}}, "アセab.txt"}};
    } else {
        cases = {{"C",
                  {},
                  "\x83\x41\x83\x5a"
                  "ab.txt"},
                 {"UTF-8", {{"LC_ALL", "C.UTF-8"}}, "アセab.txt"}};
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        TempFolder folder;
        writeFileBytes(folder / "J.IDX", voxaIndexBytes({"VOXA", {{stored, ".TXT", 0, 0, 0, 4}}}));
        writeFileBytes(folder / "J.VXA", data);
        RunOptions options;
        options.environment = c.environment;

        const RunResult result = runProgram(voxaunpack, {"-L", "J.IDX"}, folder.path(), options);

        const std::string line = memberLine(stored + ".TXT", 4, 0);
        // The listing keeps the capitals of the stored name; only a UTF-8 locale changes its
        // bytes.
        EXPECT_EQ(result.out,
                  "DATA TYPE:VOXA  FILES:1\nJ.VXA\n" + (c.title == std::string("UTF-8") ? utf8Of(line) : line));
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.status, 0);
        // Exactly one name, so a file under the stored name beside the lowered one would fail
        // here.
        EXPECT_EQ(folderEntries(folder / "J"), std::vector<std::string>{c.file});
        EXPECT_EQ(readFileBytes(folder / ("J/" + c.file)), data);
    }
}

TEST(QuietOption, NothingOnStandardOutputMessagesAsBefore)
{
    // The game's index with only 40 of its 64 bytes. TITLE.BMP is whole, README.TXT (20 to 49) has
    // 20 bytes and lacks 10, and NOTES.TXT begins at 50 and lacks all of its 14.
    const auto withShort = [](const std::string& f) {
        writeFileBytes(f + "/GAME.IDX", voxaIndexBytes(gameIndex));
        writeFileBytes(f + "/GAME.VXA", patternBytes(40, 7));
    };
    // The files are made in full length even so, the missing bytes as 0xFF, which is why the
    // status is 3 and not 2.
    const Tree shortFiles = {{"GAME/", ""},
                             {"GAME/README.TXT", textOf(expectedMember(patternBytes(40, 7), 20, 30))},
                             {"GAME/TITLE.BMP", textOf(expectedMember(patternBytes(40, 7), 0, 20))},
                             {"GAME/NOTES.TXT", textOf(expectedMember(patternBytes(40, 7), 50, 14))}};
    const auto withRefused = [](const std::string& f) {
        writeFileBytes(f + "/BAD.IDX", voxaIndexBytes({"VOXA", {{"OK", "", 0, 0, 0, 4}, {"A/B", "", 0, 0, 0, 4}}}));
        writeFileBytes(f + "/BAD.VXA", patternBytes(4, 1));
    };
    // The piece runs from block 1 up to block 8, 7 * 32 = 224 bytes, of which 40 are there. The
    // 184 missing are well over the 32 from which ripacut reports missing data.
    const auto withShortCut = [](const std::string& f) {
        writeFileBytes(f + "/CUT.DAT", ripaFileBytes({"RIPA DAT", 1, {0x0001, 0x0008}, patternBytes(40, 2), 32}));
    };
    const Tree cutFiles = {{"CUT/", ""}, {"CUT/000", piece0}, {"CUT/001", piece1}, {"CUT/002", piece2}};
    // The result of two complete runs. One row expects it although an archive between the two
    // cannot be opened, since -q does not change that the others are unpacked.
    Tree both = gameFiles(true, true, true);
    both["OTHER/"] = "";
    both["OTHER/A.TXT"] = textOf(expectedMember(otherData, 0, 6));
    both["OTHER/B.TXT"] = textOf(expectedMember(otherData, 6, 10));
    // Without the listing a message has to say where it belongs, so it starts with the archive's
    // name, and the refused A/B is named as well; OK before it is still written. Neither the name
    // lines of several archives nor the closing \"Completed.\" may appear. With -p the members'
    // bytes are the purpose of the run and come out in spite of -q.
    expectRuns({
        {"unpacking", voxaunpack, {"-q", "GAME.IDX"}, layOutGame, "", "", 0, gameFiles(true, true, true)},
        {"testing", voxaunpack, {"--quiet", "-t", "GAME.IDX"}, layOutGame, "", "", 0, {}},
        {"short data", voxaunpack, {"GAME.IDX", "-q"}, withShort, "", "GAME.IDX: " + text::dataEnded, 3, shortFiles},
        {"short data, testing", voxaunpack, {"-t", "-q", "GAME.IDX"}, withShort, "", "GAME.IDX: " + text::dataEnded,
         3, {}},
        {"a refused name", voxaunpack, {"-q", "BAD.IDX"}, withRefused, "", "BAD.IDX: A/B: " + text::unsafeName, 2,
         {{"BAD/", ""}, {"BAD/OK", textOf(patternBytes(4, 1))}}},
        {"no data file", voxaunpack, {"-q", "GAME.IDX"},
         [](const std::string& f) { writeFileBytes(f + "/GAME.IDX", voxaIndexBytes(gameIndex)); }, "",
         "GAME.IDX: " + text::dataNotFound, 1, {}},
        {"nothing chosen", voxaunpack, {"-q", "-i", "NONE", "GAME.IDX"}, layOutGame, "", "GAME.IDX: " + noMemberChosen,
         1, {}},
        {"several archives, one failing", voxaunpack, {"-q", "GAME.IDX", "NONE.IDX", "OTHER.IDX"}, layOutAll, "",
         "NONE.IDX: " + text::indexNotOpened + summaryLine(true, 1, 3, "NONE.IDX (1)"), 1, both},
        {"several archives", voxaunpack, {"-q", "GAME.IDX", "OTHER.IDX"}, layOutAll, "", "", 0, both},
        {"with -p, the bytes alone", voxaunpack, {"-q", "-p", "-i", "NOTES.TXT", "GAME.IDX"}, layOutGame, notesBytes,
         "", 0, {}},
        {"ripacut", ripacut, {"-q", "CUT.DAT"}, layOutCut, "", "", 0, cutFiles},
        {"ripacut, testing", ripacut, {"-q", "-t", "CUT.DAT"}, layOutCut, "", "", 0, {}},
        {"ripacut, short data", ripacut, {"-q", "-t", "CUT.DAT"}, withShortCut, "", "CUT.DAT: " + text::dataEnded, 3,
         {}},
        {"ripacut, wrong magic", ripacut, {"-q", "GAME.IDX"}, layOutGame, "", "GAME.IDX: " + text::unsupportedCutFormat,
         2, {}},
    });
}

}  // namespace

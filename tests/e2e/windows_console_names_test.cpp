// The Windows build's console listing names each member as its file is
// named on disk, also where code page 932 leaves bytes unassigned.
#include "../fixture/fixture.hpp"
#include "build_under_test.hpp"
#include "console_screen.hpp"
#include "run_program.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using WindowsConsoleNames = ConsoleTest;

TEST_F(WindowsConsoleNames, UndecodableNamesShowAsTheirFilesAreNamed)
{
    const struct {
        std::string archive;
        std::string dataType;
        std::string shownDataType;
        std::string name;  // stored, of which code page 932 leaves bytes unassigned
        std::string extension;
    } cases[] = {
        // A lead byte with a trail that has no character.
        {"P", "VOXA", "VOXA", "\x85\x5c", ".TXT"},
        // A byte that is no character alone, and none leads.
        {"F", "VOXA", "VOXA", "\xff", ".TXT"},
        // The data type text is shown the same way.
        {"T", "VOXA\x85\x5c", "VOXA・", "NOTE", ".TXT"},
    };
    TempFolder folder;
    std::vector<ConsoleRun> runs;
    for (const auto& c : cases) {
        writeFileBytes(folder / (c.archive + ".IDX"),
                       voxaIndexBytes({c.dataType, {{c.name, c.extension, 0, 0, 0, 3}}}));
        writeFileBytes(folder / (c.archive + ".VXA"), patternBytes(3, 51));
        runs.push_back({voxaunpack, {c.archive + ".IDX"}, ""});
    }
    for (const char* lang : consoleLanguages) {
        SCOPED_TRACE(lang);

        const std::vector<ConsoleScreen> screens = runOnConsole(runs, folder.path(), lang);

        for (std::size_t i = 0; i < runs.size(); ++i) {
            const auto& c = cases[i];
            SCOPED_TRACE(c.archive);
            const std::vector<std::string> written = folderEntries(folder / c.archive);
            ASSERT_EQ(written.size(), 1u);
            // The name column is padded on the stored bytes.
            const std::string padding(12 - c.name.size() - c.extension.size(), ' ');
            EXPECT_EQ(screens[i].text, "DATA TYPE:" + c.shownDataType + "  FILES:1\n" + c.archive + ".VXA\n"
                                           + written[0] + padding + "        3 1980/00/00 00:00:00 00000000\n"
                                           + consoleKeyPrompt + "\n");
            EXPECT_EQ(screens[i].status, 0);
        }
    }
    // Neither is left as its bytes on disk.
    EXPECT_EQ(folderEntries(folder / "P"), std::vector<std::string>{"・.TXT"});
    EXPECT_NE(folderEntries(folder / "F"), std::vector<std::string>{"\xff.TXT"});
}

}  // namespace

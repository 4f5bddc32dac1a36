// Output folder names cut from the argument, and sibling paths.
#include "common/output_folder.hpp"
#include "common/platform.hpp"

#include <gtest/gtest.h>

#include <string>

TEST(OutputFolder, IsTheArgumentCutAtItsLastDot)
{
    // The last dot counts wherever it stands, even in a folder part: "disk.a\name" becomes "disk",
    // and "../name" is cut at the second dot, leaving ".". A leading dot leaves an empty folder,
    // which is still reported as ok.
    const struct {
        std::string argument;
        std::string folder;
    } cases[] = {
        {"GAME.IDX", "GAME"},     {"disk.a/name.idx", "disk.a/name"},
        {"disk.a\\name", "disk"}, {"../name", "."},
        {"./name", ""},           {".name", ""},
        {"a.b.c", "a.b"},         {"/abs/path.x", "/abs/path"},
        {"X.VXA", "X"},
    };
    for (const auto& c : cases) {
        PathBuffer folder;
        EXPECT_EQ(cutAtLastDot(c.argument.c_str(), folder), ArgumentCheck::ok) << c.argument;
        EXPECT_EQ(folder.data(), c.folder) << c.argument;
    }
}

// What cuts name a folder of their own on this system; the Windows forms
// (a backslash, a drive's colon) are plain characters here.
TEST(OutputFolder, ACutEndingInASeparatorDotOrDotDotNamesNoFolderOfItsOwn)
{
    // Only the last path component decides: "a/../b" ends in b and passes, while "sub/." does not.
    const struct {
        const char* folder;
        bool own;
    } cases[] = {
        {"GAME", true},  {"sub/GAME", true}, {"a/../b", true}, {"..a", true},  {"...", true},   {"sub\\", true},
        {"Z:", true},    {"", false},        {".", false},     {"..", false},  {"sub/", false}, {"sub/.", false},
        {"x/..", false}, {"../", false},     {"/", false},     {"a//", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(namesOwnFolder(c.folder), c.own) << c.folder;
}

TEST(OutputFolder, RefusesArgumentsWithoutDotOrTooLongForTheBuffer)
{
    PathBuffer folder;
    EXPECT_EQ(cutAtLastDot("NAME", folder), ArgumentCheck::noDot);
    EXPECT_EQ(cutAtLastDot("", folder), ArgumentCheck::noDot);
    // The limit applies to the whole argument and not to the folder cut from it: 263 characters
    // with the dot pass, 264 do not.
    const std::string fits = std::string(262, 'a') + ".";
    EXPECT_EQ(cutAtLastDot(fits.c_str(), folder), ArgumentCheck::ok);
    EXPECT_EQ(std::string(folder.data()), std::string(262, 'a'));
    const std::string over = std::string(263, 'a') + ".";
    EXPECT_EQ(cutAtLastDot(over.c_str(), folder), ArgumentCheck::tooLong);
}

TEST(OutputFolder, AppendsOnlyWhatFits)
{
    // Zeroed first, because the copy below brings no terminator of its own.
    PathBuffer path{};
    const std::string base(259, 'b');
    std::copy(base.begin(), base.end(), path.begin());
    // 259 + 4 = 263 characters fill the buffer up to its terminator. The next append, of a single
    // character, is refused and must leave the path as it was, with nothing partly added.
    EXPECT_TRUE(appendToPath(path, ".VXA"));
    EXPECT_EQ(std::string(path.data()), base + ".VXA");
    EXPECT_FALSE(appendToPath(path, "x"));
    EXPECT_EQ(std::string(path.data()), base + ".VXA");
}

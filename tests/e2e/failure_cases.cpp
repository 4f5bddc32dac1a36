// Runner for tables of failing runs.
#include "failure_cases.hpp"

#include "../fixture/fixture.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace {

// Everything below folder by its relative path: the bytes of plain files,
// the target of links, and a mark for folders and anything else.
std::map<std::string, std::string> treeBelow(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::map<std::string, std::string> tree;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(entry.path(), folder).string();
        if (entry.is_symlink()) {
            tree[name] = "link to " + fs::read_symlink(entry.path()).string();
        } else if (entry.is_regular_file()) {
            const Bytes bytes = readFileBytes(entry.path().string());
            tree[name] = std::string(bytes.begin(), bytes.end());
        } else {
            tree[name] = entry.is_directory() ? "folder" : "special file";
        }
    }
    return tree;
}

}  // namespace

void expectFailures(const std::string& program, const std::vector<FailureCase>& cases)
{
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.title);
        TempFolder folder;
        if (c.prepare)
            c.prepare(folder);
        const std::map<std::string, std::string> before = treeBelow(folder.path());

        const RunResult result = runProgram(program, c.arguments, folder / c.runIn);

        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(treeBelow(folder.path()), before) << "nothing may be created or changed";
    }
}

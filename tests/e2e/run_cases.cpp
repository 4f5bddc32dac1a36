// A table of runs, each checked for both streams, its status and its files.
#include "run_cases.hpp"

#include <gtest/gtest.h>

void expectRuns(const std::vector<RunCase>& cases, const RunOptions& options, OutputForm output)
{
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.title);
        TempFolder folder;
        c.layOut(folder.path());
        const Tree expected = withFiles(treeBelow(folder.path()), c.made);

        const RunResult result = runProgram(c.program, c.arguments, folder.path(), options);

        EXPECT_EQ(output == OutputForm::raw ? result.rawOut : result.out, c.out);
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(treeBelow(folder.path()), expected);
    }
}

// Runner for tables of failing runs.
#include "failure_cases.hpp"

#include "file_tree.hpp"

#include <gtest/gtest.h>

void expectFailures(const std::string& program, const std::vector<FailureCase>& cases)
{
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.title);
        TempFolder folder;
        if (c.prepare)
            c.prepare(folder);
        // Taken after prepare, so the inputs it lays out belong to the state that must stay
        // unchanged.
        const Tree before = treeBelow(folder.path());

        const RunResult result = runProgram(program, c.arguments, folder / c.runIn);

        // These checks do not stop the function, so one failing case still lets the later ones
        // run.
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(treeBelow(folder.path()), before) << "nothing may be created or changed";
    }
}

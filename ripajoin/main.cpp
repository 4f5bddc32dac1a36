// Entry point of ripajoin.
#include "join.hpp"

#include "../common/console.hpp"
#include "../common/platform.hpp"

// Hands runRipajoin the arguments from commandLineArguments, not the raw argv, and exits with what
// finishRun makes of its status.
int main(int argc, char* argv[])
{
    char** arguments = commandLineArguments(argc, argv);
    return finishRun(runRipajoin(argc, arguments));
}

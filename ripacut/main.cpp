// Entry point of ripacut.
#include "cut.hpp"

#include "../common/console.hpp"
#include "../common/platform.hpp"

// Runs ripacut on the arguments from commandLineArguments; finishRun turns its status into the
// exit code.
int main(int argc, char* argv[])
{
    char** arguments = commandLineArguments(argc, argv);
    return finishRun(runRipacut(argc, arguments));
}

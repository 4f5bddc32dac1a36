// Entry point of voxaunpack.
#include "unpack.hpp"

#include "../common/console.hpp"
#include "../common/platform.hpp"

// Runs the program on the platform's argument list and returns finishRun's result.
int main(int argc, char* argv[])
{
    char** arguments = commandLineArguments(argc, argv);
    return finishRun(runVoxaunpack(argc, arguments));
}

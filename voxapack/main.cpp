// Entry point of voxapack.
#include "pack.hpp"

#include "../common/console.hpp"
#include "../common/platform.hpp"

// The packer's status becomes the exit code only after passing through finishRun.
int main(int argc, char* argv[])
{
    // Replaces argv for the run, while argc still counts its entries.
    char** arguments = commandLineArguments(argc, argv);
    return finishRun(runVoxapack(argc, arguments));
}

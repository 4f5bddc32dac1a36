// Entry point of voxaunpack.
#include "unpack.hpp"

int main(int argc, char* argv[])
{
    return runVoxaunpack(argc, argv);
}

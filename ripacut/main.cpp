// Entry point of ripacut.
#include "cut.hpp"

int main(int argc, char* argv[])
{
    return runRipacut(argc, argv);
}

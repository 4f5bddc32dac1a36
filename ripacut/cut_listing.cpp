// Piece names and progress lines.
#include "cut_listing.hpp"

#include "../common/console.hpp"

#include <cstdio>

// Formats a piece's number as its name and prints a run's progress and closing lines, keeping no
// state between calls.
PathBuffer pieceName(int index)
{
    PathBuffer name;
    // Three digits are a minimum, not a limit: 7 gives 007, 1000 gives 1000.
    std::snprintf(name.data(), name.size(), "%03d", index);
    return name;
}

void printProgress(const PathBuffer& name, int startBlock, int endBlock)
{
    // Names are padded to 12 columns so the ranges line up; %x takes an unsigned int, hence the
    // casts.
    printOut("cutting ... %-12s [%04x-%04x]\n", name.data(), static_cast<unsigned>(startBlock),
             static_cast<unsigned>(endBlock));
}

void printCompleted()
{
    printOut("Completed.\n");
}

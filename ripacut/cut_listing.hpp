// The names of a cut file's pieces and their progress lines, as ripacut
// prints them and ripajoin prints them for what it made.
#pragma once

#include "../common/output_folder.hpp"
#include "cut_format.hpp"

// 000, 001, ...
PathBuffer pieceName(int index);

// "cutting ... NAME [START-END]" and its line end: the piece's start and
// end blocks.
void printProgress(const PathBuffer& name, int startBlock, int endBlock);

// "Completed.", the line after the last piece.
void printCompleted();

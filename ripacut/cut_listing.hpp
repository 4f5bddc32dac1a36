// The names of a cut file's pieces and their progress lines, as ripacut
// prints them and ripajoin prints them for what it made.
#pragma once

#include "../common/output_folder.hpp"
#include "cut_format.hpp"

// 000, 001, ...
PathBuffer pieceName(int index);

// "cutting ... NAME [START-END]" and its line end.
void printProgress(const PathBuffer& name, const DecodedPiece& piece);

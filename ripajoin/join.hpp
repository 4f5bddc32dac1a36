// ripajoin's whole run, for main and the tests.
#pragma once

// Checks the command line, reads the pieces, and writes the cut file;
// returns the exit status.
int runRipajoin(int argc, char* argv[]);

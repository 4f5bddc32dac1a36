// voxapack's whole run, for main and the tests.
#pragma once

// Checks the command line, gathers the files, and writes the index and its
// data file; returns the exit status.
int runVoxapack(int argc, char* argv[]);

// The voxaunpack program's whole run, callable in-process.
#pragma once

// Unpacks the VOXA archive named by argv[1]; returns the exit status.
int runVoxaunpack(int argc, char* argv[]);

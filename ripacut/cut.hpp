// The ripacut program's whole run, callable in-process.
#pragma once

// Cuts the RIPA file named by argv[1] into its pieces; returns the exit
// status.
int runRipacut(int argc, char* argv[]);

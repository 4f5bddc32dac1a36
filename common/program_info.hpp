// --help, -h and --version: what either program says about itself before
// it looks at any file.
#pragma once

enum class InfoRequest { none, help, version };

// What the first argument asks for; only an exact --help, -h or --version
// counts, so that every other argument stays a file name as before.
InfoRequest infoRequest(int argc, char* argv[]);

// Prints help (ASCII, ending in "\n") on standard output; returns the
// status of a complete run.
int printHelp(const char* help);

// Prints "programName VERSION" on standard output, the version being the
// build's; returns the status of a complete run.
int printVersion(const char* programName);

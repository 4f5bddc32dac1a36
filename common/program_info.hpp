// --help, -h and --version: what either program says about itself before
// it looks at any file.
#pragma once

// When the first argument is exactly --help or -h, prints help (ASCII,
// ending in "\n"); when it is exactly --version, prints "programName
// VERSION", the version being the build's. True then, and the run is
// complete; false for any other argument, which stays a file name as
// before.
bool answerInfoRequest(int argc, char* argv[], const char* help, const char* programName);

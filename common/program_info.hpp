// What either program says about itself before it looks at any file, and
// the options that say what a run does with its archive.
#pragma once

#include <optional>

// When the first argument is exactly --help or -h, prints help (ASCII,
// ending in "\n"); when it is exactly --version, prints "programName
// VERSION", the version being the build's. True then, and the run is
// complete; false for any other argument, which is read by readRunSettings.
bool answerInfoRequest(int argc, char* argv[], const char* help, const char* programName);

enum class RunMode {
    unpack,  // write every member or piece
    list,    // print the lines from the header alone, read and write nothing else
    test,    // read every member or piece as an unpacking run would, write nothing
};

struct RunSettings {
    RunMode mode = RunMode::unpack;
    const char* folder = nullptr;  // -d DIR: written into instead of the folder cut from the archive
    const char* archive = nullptr;
};

// Reads the options before the archive: -l/--list, -t/--test, -d DIR,
// --directory DIR, --directory=DIR, and -- to end them; the next argument
// is the archive, and any after it are ignored. Nothing (the usage line is
// due) for an unknown option, one given twice, --list with --test, -d
// without its folder, or no archive. An unknown word that holds a dot, as
// in -x.IDX, is the archive.
std::optional<RunSettings> readRunSettings(int argc, char* argv[]);

// What either program says about itself before it looks at any file, and
// the options that say what a run does with its archives.
#pragma once

#include <optional>
#include <vector>

// When the first argument is exactly --help or -h (on Windows also /?),
// prints help (ASCII, ending in "\n"); when it is exactly --version,
// prints "programName VERSION", the version being the build's. True then,
// and the run is complete; false for any other argument, which is read by
// readRunSettings.
bool answerInfoRequest(int argc, char* argv[], const char* help, const char* programName);

enum class RunMode {
    unpack,  // write every member or piece
    list,    // print the lines from the header alone, read and write nothing else
    test,    // read every member or piece as an unpacking run would, write nothing
};

struct RunSettings {
    RunMode mode = RunMode::unpack;
    const char* folder = nullptr;  // -d DIR: written into instead of the folder cut from the archive
    std::vector<const char*> archives;  // in the order given, at least one
};

// Reads the command line: -l/--list, -t/--test, -d DIR, --directory DIR
// and --directory=DIR wherever they stand, and -- after which every word
// is an archive; every other word is an archive. The word after -d or
// --directory is its folder, whatever it looks like. Nothing (the usage
// line is due) for an unknown option, one given twice, --list with
// --test, -d without its folder, or no archive. An unknown word that holds
// a dot, as in -x.IDX, is an archive.
std::optional<RunSettings> readRunSettings(int argc, char* argv[]);

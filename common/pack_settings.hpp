// The command line of the programs that make archives: the archive to
// write, the files that go in, and the options that shape it.
#pragma once

#include "program_info.hpp"

#include <optional>
#include <vector>

struct PackSettings {
    const char* target = nullptr;      // the archive written (INDEX, FILE)
    std::vector<const char*> sources;  // files and folders, in the order given, at least one
    const char* like = nullptr;        // --like OLD: the archive whose layout is kept
    const char* type = nullptr;        // --type TEXT, where the program takes it
    bool force = false;                // -f: an existing archive is replaced
    bool quiet = false;                // -q: nothing on standard output
};

// What a program takes and how it says what is missing.
struct PackGrammar {
    bool takesType;               // --type TEXT
    const MessageText& noTarget;  // no archive named at all
};

// Reads the command line: --like OLD (--like=OLD), --type TEXT
// (--type=TEXT) where the grammar takes it, -f/--force and -q/--quiet,
// wherever they stand, and -- after which every word is a file; the first
// other word is the archive, the rest the files and folders that go in.
// The word after --like or --type is its value, whatever it looks like.
// Nothing (the usage line is due), with refusal saying why, for an
// unknown option (on Windows also a word of '/' and letters), one given
// twice, --type with --like, an option without its value, no archive or
// no file. An unknown word that holds a dot is a file.
std::optional<PackSettings> readPackSettings(int argc, char* argv[], const PackGrammar& grammar,
                                             CommandLineRefusal& refusal);

// What the run of a program that makes archives does with its settings;
// returns the exit status.
using PackRun = int (*)(const PackSettings& settings);

// The whole run of such a program: the process made safe, the answers of
// --help and --version, the command line read (refused with its reason,
// the usage line and the hint), then pack on the settings, its messages
// naming the archive written.
int runPacker(int argc, char* argv[], const char* program, const char* help, const PackGrammar& grammar,
              const MessageText& usage, PackRun pack);

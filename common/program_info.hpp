// What every program says about itself before it looks at any file, and
// the options that say what an unpacking run does with its archives.
#pragma once

#include "member_choice.hpp"
#include "messages.hpp"

#include <optional>
#include <string_view>
#include <vector>

// When the first argument is exactly --help or -h (on Windows also /?),
// prints help (ASCII, ending in "\n") and the line that names the
// program's manual page as this system names it; when it is exactly --version,
// prints "programName VERSION", the version being the build's. True then,
// and the run is complete; false for any other argument, which the
// program's command line reads.
bool answerInfoRequest(int argc, char* argv[], const char* help, const char* programName);

// A Windows user types options as the system's own commands take them,
// /l for -l: such a word is an option the program does not know, never a
// file. "/?" asks for the help. Always false elsewhere.
bool isSlashOption(const char* argument);

enum class RunMode {
    unpack,  // write every member or piece
    list,    // print the lines from the header alone, read and write nothing else
    test,    // read every member or piece as an unpacking run would, write nothing
};

struct RunSettings {
    RunMode mode = RunMode::unpack;
    const char* folder = nullptr;       // -d DIR: written into instead of the folder cut from the archive
    std::vector<const char*> archives;  // in the order given, at least one
    MemberChoice choice;                // -i and -x: the members handled
    bool pipe = false;                  // -p: the members' bytes to standard output, no file
    bool keep = false;                  // -k: a name already in the folder is left as it is
    bool lowerCase = false;             // -L: files named with their ASCII letters in lower case
    bool quiet = false;                 // -q: nothing on standard output
    bool keepGoing = false;             // -c: a member that fails does not end its archive

    // Whether members become files: an unpacking run that does not pipe.
    bool writesFiles() const { return mode == RunMode::unpack && !pipe; }
};

// What was wrong with a refused command line: the message that says so,
// with the words it names; no message when there was no argument at all.
struct CommandLineRefusal {
    const MessageText* message = nullptr;
    std::vector<MessageField> fields;
};

// Says in refusal that message applies to word (and to other, where not
// empty).
void refuseWord(CommandLineRefusal& refusal, const MessageText& message, std::string_view word,
                std::string_view other = {});

// Refuses a dash word that no option is, saying what it most likely
// meant: several of switchLetters in one word (-qL for -q -L), or one of
// valueLetters with its value joined to it (-dOUT for -d OUT).
void refuseUnknownOption(const char* argument, const char* switchLetters, const char* valueLetters,
                         CommandLineRefusal& refusal);

// Refuses a word of '/' and letters, naming the option as it is written.
void refuseSlashOption(const char* argument, CommandLineRefusal& refusal);

// Reads the command line: -l/--list, -t/--test, -d DIR, --directory DIR,
// --directory=DIR, -p/--pipe, -k/--keep, -L/--lower-case, -q/--quiet,
// -c/--continue, and
// as often as wanted -i PATTERN, --include PATTERN, --include=PATTERN,
// -x PATTERN, --exclude PATTERN and --exclude=PATTERN, wherever they
// stand, and -- after which every word is an archive; every other word is
// an archive. The word after -d, -i or -x (or their long forms) is its
// value, whatever it looks like, and never an archive. Nothing (the usage
// line is due), with refusal saying why, for an unknown option (on Windows
// also a word of '/' and letters, as /l), any but -i and -x given twice,
// --list with --test, --pipe with --list or --test, --quiet with --list,
// an option without its value, or no archive (noArchive says so). An
// unknown word that holds a dot, as in -x.IDX, is an archive.
std::optional<RunSettings> readRunSettings(int argc, char* argv[], const MessageText& noArchive,
                                           CommandLineRefusal& refusal);

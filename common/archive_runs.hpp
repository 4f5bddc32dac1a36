// A run over every archive the command line names, each as a run of its own.
#pragma once

#include "member_copy.hpp"
#include "program_info.hpp"
#include "whole_run.hpp"

// One archive's whole run under the run's settings, with what the run
// worked out for all of its archives; returns its exit status.
using ArchiveRun = int (*)(const RunSettings& settings, const WholeRun& run, const char* archive);

// Runs runArchive on each archive the settings name, in the order given
// (on Windows with their patterns expanded), each exactly as a run of its
// own. With two or more, each archive's output begins with its name and a
// colon on a line, and an empty line stands before every one after the
// first, as ls marks several folders; when any did not complete, the
// summary ({1} of {2} archives, and {3} the list of them with their
// statuses) is the run's last line on standard error. Returns 0 when every
// archive completed, else the status of the first that did not. A write of
// piped bytes that failed ends the whole run: what came after the gap
// would pass for what is missing. Piped bytes never go into an archive of
// the run (nor its companion, from companionOf): the run then ends before
// anything is written.
int runEachArchive(const RunSettings& settings, ArchiveRun runArchive, const MessageText& summary,
                   CompanionFile companionOf = nullptr);

// The texts of an unpacking program's run besides its messages.
struct UnpackerTexts {
    const char* program;          // the name English messages begin with
    const char* help;             // --help
    const MessageText& noArchive;  // the refusal of a command line that names none
    const MessageText& usage;
    const MessageText& summary;  // of a run over several archives
};

// An unpacking program's whole run: the process made safe, --help and
// --version, the command line or its refusal, then runArchive over every
// archive it names. Returns the exit status.
int runUnpacker(int argc, char* argv[], const UnpackerTexts& texts, ArchiveRun runArchive,
                CompanionFile companionOf = nullptr);

// Where a run's settings send the members' bytes: into files, to standard
// output (-p), or nowhere (a test or a listing); whether a name already in
// the folder is kept (-k), and whether a piped member that fails is left
// out (-p -c).
void sendMembersAsSettingsSay(const RunSettings& settings, MemberSource& source);

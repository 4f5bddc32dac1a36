// What became of an archive's members, and the lines that end its run.
#pragma once

#include "messages.hpp"
#include "output_folder.hpp"
#include "program_info.hpp"

#include <string_view>

struct ArchiveOutcome {
    NamedMembers shortOfData;  // written, with bytes the source lacked as 0xFF
    NamedMembers notWritten;   // failed, the archive going on after them (-c)
    bool anyChosen = false;    // a member was taken, and its folder entered
};

// Takes a member (piece) the choice chose. The folder is made and entered
// for the first one, where the run writes files, so that patterns that
// choose none make none. Returns the status, the folder failure reported.
int takeMember(const RunSettings& settings, const PathBuffer& folder, ArchiveOutcome& outcome);

// After the last member: an archive in which patterns chose none fails as
// such, and one of no members still gets its folder. Returns the status,
// reported when it is a failure.
int checkEveryMemberTaken(const RunSettings& settings, const PathBuffer& folder, ArchiveOutcome& outcome);

// After a member (piece) whose step failed, its message printed: true when
// the archive goes on with the next one, as -c asks, the member then
// counted as not written and a listing line it left open ended. A failed
// write of piped bytes always ends the run: what came after the gap would
// pass for what is missing.
bool goesOnAfterFailure(const RunSettings& settings, ArchiveOutcome& outcome, std::string_view memberName);

// The end of an archive whose every member was handled: the message of
// short data (how many of noun, and their names), then the
// line that names the members not written. Returns the archive's status:
// a write failure when any was not written, else short data, else
// complete.
int endOfArchive(const ArchiveOutcome& outcome, const EnglishNoun& noun);

// What a run works out once, at its start, for every archive it names.
#pragma once

#include "member_choice.hpp"
#include "output_folder.hpp"
#include "platform.hpp"
#include "program_info.hpp"

#include <string>
#include <vector>

struct WholeRun {
    CompiledChoice choice;               // the -i and -x patterns, compiled
    std::vector<FileIdentity> archives;  // every input of every archive, as found at the start
};

// The file an archive is read with besides itself (voxaunpack's data
// file); false when there is none.
using CompanionFile = bool (*)(const char* archive, PathBuffer& companion);

// Compiles the settings' patterns and finds every archive of the run and
// its companion, where they are there, so that no archive's member may
// replace an archive read later, nor one read before.
WholeRun startWholeRun(const RunSettings& settings, const std::vector<std::string>& archives,
                       CompanionFile companionOf);
// True when standard output is one of the files (the inputs, however
// opened: as its own file, appended to, read and written), which piped
// bytes would overwrite while they are still to be read.
bool standardOutputIsAmong(const std::vector<FileIdentity>& files);

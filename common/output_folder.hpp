// The output folder named after a container, and the fixed-size path
// buffers that hold it and its sibling paths.
#pragma once

#include "messages.hpp"
#include "platform.hpp"

#include <array>
#include <cstddef>

// Room for the longest path the programs take, in UTF-8 on Windows.
constexpr std::size_t pathBufferSize = pathLengthMax * pathBytesPerUnit + 1;

using PathBuffer = std::array<char, pathBufferSize>;

enum class ArgumentCheck {
    ok,
    noDot,    // nothing to cut the folder name at
    tooLong,  // longer than pathLengthMax
};

// Copies the argument into folder and ends it at the last '.' anywhere in
// the string, so "disk.a/name.idx" gives "disk.a/name" (and "../name"
// gives ".", which enterOutputFolder refuses). Checks that the argument
// fits and has a dot at all.
ArgumentCheck cutAtLastDot(const char* argument, PathBuffer& folder);

// The message that refuses an argument, or nullptr for ArgumentCheck::ok.
const MessageText* argumentRefusal(ArgumentCheck check);

// Puts the folder the user chose to write into (nullptr: none) in place
// of the cut; false, with folder unchanged, when it would not fit a path
// buffer. Any folder is the user's own choice, "." and ".." included.
bool useChosenFolder(const char* chosen, PathBuffer& folder);

// Appends suffix to the string in path; false, with path unchanged, when
// the result would be longer than pathLengthMax.
bool appendToPath(PathBuffer& path, const char* suffix);

// Creates the folder (one level) unless it exists as a folder, and makes
// it current. False when either fails, or when a folder cut from the
// argument is no folder of its own (empty, ending in a separator, "." or
// ".."): no member may then be written, as it would land in a folder the
// user keeps other files in, or when it exists as a symbolic link (on
// Windows any reparse point), which anyone who may write beside the
// archive could aim at a folder of the user's. A folder the user chose
// (-d) is taken as it is, "." and ".." and links included.
bool enterOutputFolder(const PathBuffer& folder, bool chosenByUser);

// Returns to the folder's parent.
void leaveOutputFolder();

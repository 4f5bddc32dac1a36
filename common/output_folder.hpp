// The output folder named after a container, and the fixed-size path
// buffers that hold it and its sibling paths.
#pragma once

#include <array>
#include <cstddef>

constexpr std::size_t pathBufferSize = 264;

using PathBuffer = std::array<char, pathBufferSize>;

enum class ArgumentCheck {
    ok,
    noDot,    // nothing to cut the folder name at
    tooLong,  // the copy would not fit a path buffer
};

// Copies the argument into folder and ends it at the last '.' anywhere in
// the string, so "disk.a/name.idx" gives "disk.a/name" (and "../name"
// gives ".", which enterOutputFolder refuses). Checks that the argument
// fits and has a dot at all.
ArgumentCheck cutAtLastDot(const char* argument, PathBuffer& folder);

// The message that refuses an argument, or nullptr for ArgumentCheck::ok.
const char* argumentRefusal(ArgumentCheck check);

// Appends suffix to the string in path; false, with path unchanged, when
// the result would not fit.
bool appendToPath(PathBuffer& path, const char* suffix);

// Creates the folder (one level) unless it exists as a folder, and makes
// it current. False when either fails, or when the name is no folder of
// its own (empty, ending in a separator, "." or ".."): no member may then
// be written, as it would land in a folder the user keeps other files in.
bool enterOutputFolder(const PathBuffer& folder);

// Returns to the folder's parent.
void leaveOutputFolder();

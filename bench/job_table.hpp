// The record the benchmark's input writer leaves for the floor program, one
// per output file, read in one call so that nothing is parsed per file.
#pragma once

#include <cstdint>

struct FloorJob {
    char name[16];         // the file's name, NUL-terminated
    std::int64_t offset;   // where its bytes start in the source
    std::int64_t size;
    std::int64_t time;     // the modification time to set, -1 for none
};

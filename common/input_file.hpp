// An input stream that closes itself.
#pragma once

#include <cstdio>
#include <memory>

struct InputFileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

using InputFile = std::unique_ptr<std::FILE, InputFileCloser>;

// A table of failing runs: each in a fresh folder, checking both streams,
// the status, and that the run created and changed nothing.
#pragma once

#include "run_program.hpp"

#include <functional>
#include <string>
#include <vector>

struct FailureCase {
    const char* title;
    std::vector<std::string> arguments;
    std::function<void(TempFolder&)> prepare;  // lays the inputs out
    std::string out;
    std::string err;
    int status;
    std::string runIn = "";  // the folder to run in, below the fresh one
};

void expectFailures(const std::string& program, const std::vector<FailureCase>& cases);

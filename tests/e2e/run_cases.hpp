// A table of runs of the programs, each in a fresh folder: the inputs it
// lays out, and what it must print, return and leave there.
#pragma once

#include "file_tree.hpp"
#include "run_program.hpp"

#include <functional>
#include <string>
#include <vector>

struct RunCase {
    const char* title;
    const std::string& program;
    std::vector<std::string> arguments;
    std::function<void(const std::string&)> layOut;  // the inputs, in the run's folder
    std::string out;
    std::string err;
    int status;
    Tree made;  // what the run adds or changes, byte for byte; nothing else may change
};

// How standard output is compared: as lines, CR LF read as "\n" for a
// Windows build, or as the bytes written, as piped members are.
enum class OutputForm {
    lines,
    raw,
};

// Runs each case in a fresh folder and expects its standard output,
// standard error, status and the files below the folder.
void expectRuns(const std::vector<RunCase>& cases, const RunOptions& options = {},
                OutputForm output = OutputForm::lines);

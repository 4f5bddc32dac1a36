// In-process runs of a program's driver in a fresh folder, with the checks
// that it read and wrote nothing but its inputs and its output folder.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

struct SandboxFile {
    std::string name;
    std::string_view bytes;
};

// Once per process, from LLVMFuzzerInitialize: keeps a copy of standard
// error for the reports of sandboxFailure, since libFuzzer's -close_fd_mask
// silences the drivers' console (and standard error with it) later.
void keepFailureReports();

// keepFailureReports, then makes the folder that holds every run and caps
// the size of any one file written.
void prepareSandbox();

// Reports a broken rule with the fuzz input's run and aborts, which
// libFuzzer records as a crash together with the input.
[[noreturn]] void sandboxFailure(const std::string& what);

inline void sandboxCheck(bool holds, const char* what)
{
    if (!holds)
        sandboxFailure(what);
}

struct SandboxRun {
    int status;
    bool madeOutputFolder;
};

// Writes inputs into a fresh folder, runs `run` with that folder current,
// returns to the previous folder and then checks that the run ended with
// status 0, 1, 2 or 3, kept no file open, left the inputs as they were and
// made nothing but outputFolder (holding only plain files), and that
// nothing appeared beside the fresh folder. Removes the folder.
SandboxRun runInSandbox(const std::vector<SandboxFile>& inputs, const std::string& outputFolder,
                        const std::function<int()>& run);

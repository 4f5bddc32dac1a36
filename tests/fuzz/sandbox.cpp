// The fuzz sandbox: fresh folders, a bounded file size and the checks after
// each run.
#include "sandbox.hpp"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A ripacut piece may be 2 MiB and there may be thousands of them; past
// this size a write fails as on a full disk, which the programs report,
// and each run stays quick. No VOXA member (at most 65,535 bytes) reaches it.
constexpr rlim_t fileSizeCap = 1 << 20;

// Descriptor 2 serves until keepFailureReports puts a duplicate here, so a failure before that
// call still reaches standard error.
int reportFd = 2;
std::string holderFolder;  // holds the run folder and nothing else
// The path is set once by prepareSandbox, but the folder itself comes and goes: runInSandbox makes
// it at the start of each run and removes it at the end.
std::string runFolder;

// An exit handler must not throw, hence the error_code overload. abort() runs no exit handlers, so
// after sandboxFailure the folder stays on disk.
void removeHolder()
{
    std::error_code ignored;
    fs::remove_all(holderFolder, ignored);
}

// The count includes ".", ".." and the descriptor opendir itself uses, so three open files give 6.
// The surplus is the same on each call, which is why only a comparison of two counts means
// anything.
int openDescriptorCount()
{
    DIR* fds = opendir("/proc/self/fd");
    if (fds == nullptr)
        return -1;
    int count = 0;
    while (readdir(fds) != nullptr)
        ++count;
    closedir(fds);
    return count;
}

void writeInput(const SandboxFile& input)
{
    const std::string path = runFolder + "/" + input.name;
    // O_EXCL makes a second input of the same name fail here instead of overwriting the first.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    sandboxCheck(fd >= 0, "cannot create an input file");
    std::size_t written = 0;
    // write may take fewer bytes than asked, so each pass goes on from the offset reached. An
    // empty input skips the loop and leaves an empty file.
    while (written < input.bytes.size()) {
        const ssize_t n = write(fd, input.bytes.data() + written, input.bytes.size() - written);
        sandboxCheck(n > 0, "cannot write an input file");
        written += static_cast<std::size_t>(n);
    }
    close(fd);
}

bool inputUnchanged(const SandboxFile& input)
{
    const std::string path = runFolder + "/" + input.name;
    struct stat status;
    // lstat does not follow links, so a symbolic link put in an input's place counts as a change
    // even if its target has the same bytes.
    if (lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)
        || static_cast<std::size_t>(status.st_size) != input.bytes.size())
        return false;
    std::string bytes(input.bytes.size(), '\0');
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0)
        return false;
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    close(fd);
    return got == bytes.size() && bytes == input.bytes;
}

// Directory order is unspecified; sorting makes the result comparable with a fixed list and the
// first reported name repeatable.
std::vector<std::string> entriesOf(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void checkOutputFolder(const std::string& path)
{
    struct stat status;
    sandboxCheck(lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode), "the output folder is not a folder");
    // There is no descent into subfolders, because a subfolder is itself not a plain file and ends
    // the run here.
    for (const auto& entry : fs::directory_iterator(path)) {
        sandboxCheck(lstat(entry.path().c_str(), &status) == 0, "an output entry vanished");
        if (!S_ISREG(status.st_mode))
            sandboxFailure("the output folder holds something other than a plain file: "
                           + entry.path().filename().string());
    }
}

void checkRunFolder(const std::vector<SandboxFile>& inputs, const std::string& outputFolder)
{
    // The list must equal exactly one entry, so a file the run wrote to "../x" is caught here.
    sandboxCheck(entriesOf(holderFolder) == std::vector<std::string>{"run"},
                 "something was made beside the run folder");
    for (const std::string& name : entriesOf(runFolder)) {
        if (name == outputFolder) {
            checkOutputFolder(runFolder + "/" + name);
            continue;
        }
        const bool isInput =
            std::any_of(inputs.begin(), inputs.end(), [&](const SandboxFile& input) { return input.name == name; });
        if (!isInput)
            sandboxFailure("made outside the output folder: " + name);
    }
    // The loop above sees only names that exist. This one goes through the expected inputs, so a
    // deleted one is caught too, as its lstat fails.
    for (const SandboxFile& input : inputs) {
        if (!inputUnchanged(input))
            sandboxFailure("an input file changed: " + input.name);
    }
}

}  // namespace

void keepFailureReports()
{
    reportFd = dup(2);
    if (reportFd < 0)
        reportFd = 2;
}

void prepareSandbox()
{
    keepFailureReports();

    // Soft and hard limit are both lowered, so an unprivileged process cannot raise the cap again.
    const struct rlimit cap = {fileSizeCap, fileSizeCap};
    setrlimit(RLIMIT_FSIZE, &cap);

    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/extract-fuzz-XXXXXX";
    // mkdtemp replaces the XXXXXX in place, so pattern holds the real folder name afterwards.
    sandboxCheck(mkdtemp(pattern.data()) != nullptr, "cannot make the sandbox folder");
    holderFolder = pattern;
    runFolder = holderFolder + "/run";
    std::atexit(removeHolder);
}

void sandboxFailure(const std::string& what)
{
    // dprintf writes straight to the descriptor, so no stdio buffer is left unflushed when abort
    // ends the process.
    dprintf(reportFd, "==sandbox== %s\n", what.c_str());
    std::abort();
}

SandboxRun runInSandbox(const std::vector<SandboxFile>& inputs, const std::string& outputFolder,
                        const std::function<int()>& run)
{
    // A write past the size cap must fail with EFBIG, not kill the process;
    // set here because libFuzzer installs its own handlers after
    // LLVMFuzzerInitialize.
    std::signal(SIGXFSZ, SIG_IGN);
    // mkdir fails on an existing folder, so this relies on prepareSandbox having run and on the
    // previous run having removed its folder.
    sandboxCheck(mkdir(runFolder.c_str(), 0700) == 0, "cannot make the run folder");
    for (const SandboxFile& input : inputs)
        writeInput(input);

    // Counted before startFolder is opened and again after it is closed, so that descriptor does
    // not show up as a leak.
    const int descriptorsBefore = openDescriptorCount();
    const int startFolder = open(".", O_RDONLY | O_DIRECTORY);
    sandboxCheck(startFolder >= 0 && chdir(runFolder.c_str()) == 0, "cannot enter the run folder");
    const int status = run();
    // A failed run exits from inside the output folder; a process would end
    // there, this one goes on.
    sandboxCheck(fchdir(startFolder) == 0, "cannot return to the start folder");
    close(startFolder);

    if (status < 0 || status > 3)
        sandboxFailure("exit status " + std::to_string(status));
    sandboxCheck(openDescriptorCount() == descriptorsBefore, "the run left a file open");
    checkRunFolder(inputs, outputFolder);
    // This has to be read before remove_all deletes the folder along with the rest.
    const bool madeOutputFolder = fs::exists(runFolder + "/" + outputFolder);

    std::error_code error;
    fs::remove_all(runFolder, error);
    sandboxCheck(!error, "cannot remove the run folder");
    return {status, madeOutputFolder};
}

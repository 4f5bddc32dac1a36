// Runs a built program as a user would: in a given folder, with its output
// captured, and optionally under a file size limit or other environment.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The child always starts with LC_ALL=C (natively; Wine's code page follows
// LANG instead) and TZ=UTC0, so that the suite passes in any locale and
// zone, and with SIGPIPE and SIGXFSZ at their default dispositions.
struct RunOptions {
    std::vector<std::pair<std::string, std::string>> environment;  // added or replaced
    std::optional<long long> fileSizeLimit;                        // RLIMIT_FSIZE
    bool combineOutput = false;                                    // stdout and stderr into one file
    std::optional<unsigned> dropToUser;                            // run a copy under this user and group id
    std::vector<int> closedDescriptors;                            // closed before the program starts
    // Standard output, or standard error, into this file (made or truncated)
    // as the shell's > does it; a Windows program's streams are redirected
    // by cmd /c, so that it gets the file handles Windows gives. Both are
    // read back into the result.
    std::string stdoutFile;
    std::string stderrFile;
    // Standard output on this existing file, neither made nor truncated:
    // read and written from its start, as the shell's 1<> opens it, or
    // appended to, as >> does (stdoutAppends; for a Windows program by
    // cmd's >>). Nothing is read back.
    std::string stdoutOnExisting;
    bool stdoutAppends = false;
    // In a mount namespace of its own with an empty /dev, as in a bare
    // chroot or container; see runsWithoutDevAreAvailable.
    bool withoutDev = false;
    // In a mount namespace of its own, chrooted into a fresh root folder of
    // mode 0711 that holds the system's folders but no /dev: a bare
    // container whose root an ordinary user may pass through but not read.
    // See privateRootsAreAvailable.
    bool privateRoot = false;
    // Standard output goes to a pipe, read while the program runs. Called
    // once before anything is read and then whenever more has arrived,
    // with all of it; returning false closes the pipe's reading end, as a
    // reader that has seen enough does. Gives up on a program that neither
    // writes nor ends for a minute.
    std::function<bool(const std::string& received)> onOutput;
    // With onOutput: standard output is a terminal instead (in raw mode, so
    // that the bytes arrive as written), as when a user watches the run.
    bool outputOnTerminal = false;
};

struct RunResult {
    std::string out;  // standard output, or both streams when combined
    std::string err;
    int status = -1;     // exit status; 128 + signal when killed (SIGKILL after a stall)
    std::string rawOut;  // the bytes as written, before line ends are read
    std::string rawErr;
};

// Runs program (a Windows .exe under Wine) in folder. A Windows program's
// CR LF line ends are read back as "\n" in out and err, so the same
// expectations hold for both builds; a bare LF from it shows as
// "<bare LF>", so that such output never passes.
RunResult runProgram(const std::string& program, const std::vector<std::string>& arguments, const std::string& folder,
                     const RunOptions& options = {});

// The command that runs a Windows program: EXTRACT_TEST_WINE, or wine.
const char* wineCommand();

// False where a run cannot be given an empty /dev (it needs root and mount
// namespaces); reason then says why.
bool runsWithoutDevAreAvailable(std::string& reason);

// False where a run cannot be given a private root (it needs root, mount
// namespaces, bind mounts and chroot); reason then says why.
bool privateRootsAreAvailable(std::string& reason);

// A fresh empty folder, removed with everything in it at the end.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// The user a test run as root drops to for what root alone may do: write
// read-only files, enter any folder.
constexpr unsigned ordinaryUser = 65534;

// Why a run as ordinaryUser cannot start its program here, or "" when it
// can or when no run drops to it (natively as root only). Such a run starts
// a copy of the program from a temporary folder of its own, which that user
// must be able to enter and execute from.
std::string whyOrdinaryUserCannotRunPrograms();

// Skips a test whose run drops to ordinaryUser when that cannot work here.
#define SKIP_WHERE_THE_ORDINARY_USER_CANNOT_RUN_PROGRAMS()                                                             \
    do {                                                                                                               \
        const std::string reason = whyOrdinaryUserCannotRunPrograms();                                                 \
        if (!reason.empty())                                                                                           \
            GTEST_SKIP() << reason;                                                                                    \
    } while (false)

// Makes folder/name a read-only file holding bytes, and returns the
// options under which a run cannot write it: as root, which writes
// read-only files, the run drops to ordinaryUser, who may write folder and
// its parent.
RunOptions readOnlyFileIn(const std::string& parent, const std::string& folder, const std::string& name,
                          const std::string& bytes);

// Names in a folder, sorted; empty when it does not exist.
std::vector<std::string> folderEntries(const std::string& folder);

// Holds an existing FIFO open for reading, as a program reading it would,
// so that a writer's open succeeds at once.
class FifoReader {
public:
    explicit FifoReader(const std::string& fifo);
    ~FifoReader();
    FifoReader(const FifoReader&) = delete;
    FifoReader& operator=(const FifoReader&) = delete;

    bool open() const { return descriptor_ >= 0; }
    // True when some writer has put bytes into the FIFO.
    bool received() const;

private:
    int descriptor_;
};

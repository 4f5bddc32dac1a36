// Process spawning and temporary folders for the end-to-end tests.
#include "run_program.hpp"

#include "build_under_test.hpp"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace {

std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool isWindowsProgram(const std::string& program)
{
    return program.size() > 4 && program.compare(program.size() - 4, 4, ".exe") == 0;
}

std::string fromWindowsLineEnds(const std::string& raw)
{
    std::string text;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\r' && i + 1 < raw.size() && raw[i + 1] == '\n')
            continue;
        if (raw[i] == '\n' && (i == 0 || raw[i - 1] != '\r'))
            text += "<bare LF>";
        text += raw[i];
    }
    return text;
}

// Wine cannot describe a Windows program's standard output that is a
// descriptor inherited from this side, so an existing file appended to is
// opened by cmd too.
bool redirectedByCmd(const RunOptions& options)
{
    return !options.stdoutFile.empty() || !options.stderrFile.empty()
           || (!options.stdoutOnExisting.empty() && options.stdoutAppends);
}

// Gives the calling process a mount namespace of its own, with a fresh
// empty tmpfs on /dev.
bool leaveDevEmpty()
{
    return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
           && mount("tmpfs", "/dev", "tmpfs", 0, "size=16k") == 0;
}

// A root folder for the run: a tmpfs of mode 0711 at path, with every
// folder of the system's root but /dev bound into it and its links made
// again. Made before the fork, entered by the child.
struct PrivateRoot {
    std::optional<TempFolder> holder;
    std::string path;
    std::vector<std::string> folders;      // "/usr", ... as in the system's root
    std::vector<std::string> boundAt;      // path + "/usr", ...
    std::vector<std::string> linkTargets;  // "usr/bin", ...
    std::vector<std::string> linksAt;      // path + "/bin", ...
};

void preparePrivateRoot(PrivateRoot& root)
{
    namespace fs = std::filesystem;
    root.holder.emplace();
    root.path = *root.holder / "root";
    fs::create_directory(root.path);
    for (const auto& entry : fs::directory_iterator("/")) {
        const std::string name = entry.path().filename().string();
        if (name == "dev")
            continue;
        if (entry.is_symlink()) {
            root.linkTargets.push_back(fs::read_symlink(entry.path()).string());
            root.linksAt.push_back(root.path + "/" + name);
        } else if (entry.is_directory()) {
            root.folders.push_back(entry.path().string());
            root.boundAt.push_back(root.path + "/" + name);
        }
    }
}

bool enterPrivateRoot(const PrivateRoot& root)
{
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
        || mount("tmpfs", root.path.c_str(), "tmpfs", 0, "mode=0711,size=16k") != 0)
        return false;
    for (std::size_t i = 0; i < root.folders.size(); ++i) {
        if (mkdir(root.boundAt[i].c_str(), 0755) != 0
            || mount(root.folders[i].c_str(), root.boundAt[i].c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0)
            return false;
    }
    for (std::size_t i = 0; i < root.linksAt.size(); ++i) {
        if (symlink(root.linkTargets[i].c_str(), root.linksAt[i].c_str()) != 0)
            return false;
    }
    return chdir(root.path.c_str()) == 0 && chroot(".") == 0;
}

bool dropTo(unsigned user)
{
    return setgroups(0, nullptr) == 0 && setgid(user) == 0 && setuid(user) == 0;
}

// Lets every user read path and enter it (a folder) or run it (a file).
void openToOthers(const std::string& path)
{
    namespace fs = std::filesystem;
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read
                              | fs::perms::others_exec);
}

// A copy of program that another user may run, in folder: the build may
// lie where no other user reaches it (a clone under /root, mode 0700).
std::string copyForOtherUsers(const std::string& program, const TempFolder& folder)
{
    const std::string copy = folder / std::filesystem::path(program).filename().string();
    std::filesystem::copy_file(program, copy);
    openToOthers(copy);
    openToOthers(folder.path());
    return copy;
}

// Everything the child needs, made before the fork: a child forked while
// other threads of the tests run may only make system calls until it runs
// the program, as another thread may have held the allocator's lock.
struct ChildLaunch {
    std::vector<std::string> words;        // the command line
    std::vector<std::string> environment;  // NAME=value
    std::vector<char*> argv;
    std::vector<char*> envp;
};

// This process's environment with the fixed and the asked-for variables
// added or replaced, later ones winning.
std::vector<std::string> childEnvironment(bool windows, const RunOptions& options)
{
    std::vector<std::pair<std::string, std::string>> settings;
    if (!windows)
        settings.emplace_back("LC_ALL", "C");
    settings.emplace_back("TZ", "UTC0");
    settings.insert(settings.end(), options.environment.begin(), options.environment.end());
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry)
        entries.emplace_back(*entry);
    for (const auto& [name, value] : settings) {
        const std::string prefix = name + "=";
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [&prefix](const std::string& entry) { return entry.rfind(prefix, 0) == 0; }),
                      entries.end());
        entries.push_back(prefix + value);
    }
    return entries;
}

void prepareLaunch(ChildLaunch& launch, const std::string& program, const std::vector<std::string>& arguments,
                   const RunOptions& options)
{
    const bool windows = isWindowsProgram(program);
    launch.words = arguments;
    if (windows && redirectedByCmd(options)) {
        launch.words.insert(launch.words.begin(), {"cmd", "/c", invocationName(program)});
        if (!options.stdoutFile.empty())
            launch.words.push_back(">" + windowsPath(options.stdoutFile));
        if (!options.stdoutOnExisting.empty())
            launch.words.push_back(">>" + windowsPath(options.stdoutOnExisting));
        if (!options.stderrFile.empty())
            launch.words.push_back("2>" + windowsPath(options.stderrFile));
        else if (options.combineOutput)
            launch.words.push_back("2>&1");
    } else {
        launch.words.insert(launch.words.begin(), program);
    }
    if (windows)
        launch.words.insert(launch.words.begin(), wineCommand());
    launch.environment = childEnvironment(windows, options);
    for (std::string& word : launch.words)
        launch.argv.push_back(word.data());
    launch.argv.push_back(nullptr);
    for (std::string& entry : launch.environment)
        launch.envp.push_back(entry.data());
    launch.envp.push_back(nullptr);
}

// Runs program, from its copy executable when that is not empty.
[[noreturn]] void runChild(const ChildLaunch& launch, const std::string& program, const std::string& executable,
                           const std::string& folder, const RunOptions& options, const std::string& outPath,
                           const std::string& errPath, int outputPipe, const PrivateRoot& root)
{
    const int onExisting = options.stdoutAppends ? O_WRONLY | O_APPEND : O_RDWR;
    const bool existingHere =
        !options.stdoutOnExisting.empty() && !(isWindowsProgram(program) && redirectedByCmd(options));
    const int out = outputPipe >= 0 ? outputPipe
                    : existingHere  ? open(options.stdoutOnExisting.c_str(), onExisting)
                                    : open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = options.combineOutput ? out : open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int in = open("/dev/null", O_RDONLY);
    if (out < 0 || err < 0 || in < 0 || chdir(folder.c_str()) != 0)
        _exit(127);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    if (options.withoutDev && !leaveDevEmpty())
        _exit(127);
    // The run's folder is bound into the new root at the same path.
    if (options.privateRoot && (!enterPrivateRoot(root) || chdir(folder.c_str()) != 0))
        _exit(127);
    if (options.dropToUser && !dropTo(*options.dropToUser))
        _exit(127);
    // The native programs must cope with both signals themselves; Wine is
    // not to be tested for that.
    const bool windows = isWindowsProgram(program);
    signal(SIGPIPE, windows ? SIG_IGN : SIG_DFL);
    signal(SIGXFSZ, windows ? SIG_IGN : SIG_DFL);
    if (options.fileSizeLimit) {
        const rlim_t limit = static_cast<rlim_t>(*options.fileSizeLimit);
        const struct rlimit fileSize = {limit, limit};
        setrlimit(RLIMIT_FSIZE, &fileSize);
    }
    for (const int descriptor : options.closedDescriptors)
        close(descriptor);
    // A copy still starts under the program's own name.
    execvpe(executable.empty() ? launch.argv[0] : executable.c_str(), launch.argv.data(), launch.envp.data());
    _exit(127);
}

// What the child writes into the pipe, handed to onOutput as it arrives.
std::string readOutputPipe(pid_t child, int (&outputPipe)[2],
                           const std::function<bool(const std::string&)>& onOutput)
{
    close(outputPipe[1]);
    std::string received;
    bool reading = onOutput(received);
    while (reading) {
        struct pollfd ready = {outputPipe[0], POLLIN, 0};
        if (poll(&ready, 1, 60000) <= 0) {
            kill(child, SIGKILL);
            break;
        }
        char chunk[4096];
        const ssize_t got = read(outputPipe[0], chunk, sizeof chunk);
        if (got <= 0)
            break;
        received.append(chunk, static_cast<std::size_t>(got));
        reading = onOutput(received);
    }
    close(outputPipe[0]);
    return received;
}

// A pseudo-terminal in raw mode: its reading end (the master) and the
// terminal itself, as a pipe's two ends.
bool openRawTerminal(int (&ends)[2])
{
    ends[0] = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (ends[0] < 0 || grantpt(ends[0]) != 0 || unlockpt(ends[0]) != 0)
        return false;
    const char* name = ptsname(ends[0]);
    ends[1] = name == nullptr ? -1 : open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    struct termios mode;
    if (ends[1] < 0 || tcgetattr(ends[1], &mode) != 0)
        return false;
    cfmakeraw(&mode);
    return tcsetattr(ends[1], TCSANOW, &mode) == 0;
}

}  // namespace

const char* wineCommand()
{
    const char* wine = std::getenv("EXTRACT_TEST_WINE");
    return wine && *wine ? wine : "wine";
}

RunResult runProgram(const std::string& program, const std::vector<std::string>& arguments, const std::string& folder,
                     const RunOptions& options)
{
    TempFolder capture;
    // What the child's own streams go to; cmd, which a Windows program's
    // redirections go through, writes nothing of its own.
    const bool byCmd = isWindowsProgram(program) && redirectedByCmd(options);
    const std::string outPath = options.stdoutFile.empty() || byCmd ? capture / "stdout" : options.stdoutFile;
    const std::string errPath = options.stderrFile.empty() || byCmd ? capture / "stderr" : options.stderrFile;
    std::optional<TempFolder> copyFolder;
    std::string executable;
    if (options.dropToUser) {
        copyFolder.emplace();
        executable = copyForOtherUsers(program, *copyFolder);
    }
    int outputPipe[2] = {-1, -1};
    if (options.onOutput && options.outputOnTerminal && !openRawTerminal(outputPipe))
        throw std::runtime_error("no pseudo-terminal");
    if (options.onOutput && !options.outputOnTerminal && pipe2(outputPipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    ChildLaunch launch;
    prepareLaunch(launch, program, arguments, options);
    PrivateRoot root;
    if (options.privateRoot)
        preparePrivateRoot(root);
    const pid_t child = fork();
    if (child < 0)
        throw std::runtime_error("fork failed");
    if (child == 0)
        runChild(launch, program, executable, folder, options, outPath, errPath, outputPipe[1], root);
    const std::string piped = options.onOutput ? readOutputPipe(child, outputPipe, options.onOutput) : "";
    int wait = 0;
    if (waitpid(child, &wait, 0) != child)
        throw std::runtime_error("waitpid failed");
    RunResult result;
    result.status = WIFEXITED(wait) ? WEXITSTATUS(wait) : 128 + WTERMSIG(wait);
    result.rawOut = options.onOutput ? piped : slurp(options.stdoutFile.empty() ? outPath : options.stdoutFile);
    if (!options.combineOutput)
        result.rawErr = slurp(options.stderrFile.empty() ? errPath : options.stderrFile);
    const bool windows = isWindowsProgram(program);
    result.out = windows ? fromWindowsLineEnds(result.rawOut) : result.rawOut;
    result.err = windows ? fromWindowsLineEnds(result.rawErr) : result.rawErr;
    return result;
}

bool runsWithoutDevAreAvailable(std::string& reason)
{
    const pid_t probe = fork();
    if (probe == 0)
        _exit(leaveDevEmpty() ? 0 : 1);
    int wait = 0;
    if (probe < 0 || waitpid(probe, &wait, 0) != probe || !WIFEXITED(wait) || WEXITSTATUS(wait) != 0) {
        reason = "an empty /dev needs a mount namespace of its own and a tmpfs on /dev, which this system refused "
                 "(they need root, and a root folder that is a mount point, as a plain chroot's is not)";
        return false;
    }
    return true;
}

bool privateRootsAreAvailable(std::string& reason)
{
    PrivateRoot root;
    preparePrivateRoot(root);
    const pid_t probe = fork();
    if (probe == 0)
        _exit(enterPrivateRoot(root) ? 0 : 1);
    int wait = 0;
    if (probe < 0 || waitpid(probe, &wait, 0) != probe || !WIFEXITED(wait) || WEXITSTATUS(wait) != 0) {
        reason = "a private root needs a mount namespace of its own, a tmpfs, bind mounts and chroot, which this "
                 "system refused (they need root)";
        return false;
    }
    return true;
}

TempFolder::TempFolder()
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/extract-test-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempFolder::~TempFolder()
{
    std::error_code ignored;
    // Tests may leave read-only files and folders behind.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> folderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

RunOptions readOnlyFileIn(const std::string& parent, const std::string& folder, const std::string& name,
                          const std::string& bytes)
{
    namespace fs = std::filesystem;
    const std::string inFolder = parent + "/" + folder;
    fs::create_directories(inFolder);
    std::ofstream(inFolder + "/" + name, std::ios::binary) << bytes;
    fs::permissions(inFolder + "/" + name, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    RunOptions options;
    // Wine runs only as the owner of its prefix; the Windows build refuses
    // a read-only file by its attribute, whoever runs it.
    if (geteuid() == 0 && !testingWindowsBuild()) {
        options.dropToUser = ordinaryUser;
        fs::permissions(parent, fs::perms::all);
        fs::permissions(inFolder, fs::perms::all);
    }
    return options;
}

std::string whyOrdinaryUserCannotRunPrograms()
{
    if (geteuid() != 0 || testingWindowsBuild())
        return "";
    TempFolder folder;
    const std::string probe = folder / "probe";
    std::ofstream{probe};
    openToOthers(probe);
    openToOthers(folder.path());
    const pid_t child = fork();
    if (child == 0)
        _exit(dropTo(ordinaryUser) && access(probe.c_str(), X_OK) == 0 ? 0 : 1);
    int wait = 0;
    if (child > 0 && waitpid(child, &wait, 0) == child && WIFEXITED(wait) && WEXITSTATUS(wait) == 0)
        return "";
    return "as root the run drops to user " + std::to_string(ordinaryUser) + ", who cannot run programs from "
           + std::filesystem::path(folder.path()).parent_path().string()
           + " (the temporary folder, TMPDIR or /tmp, must let that user in and allow running programs)";
}

FifoReader::FifoReader(const std::string& fifo)
    : descriptor_(::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC))
{
}

FifoReader::~FifoReader()
{
    if (descriptor_ >= 0)
        close(descriptor_);
}

bool FifoReader::received() const
{
    char byte;
    return descriptor_ >= 0 && read(descriptor_, &byte, 1) > 0;
}

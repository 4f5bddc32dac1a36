// Times voxaunpack and ripacut against the floor, the least any program
// can do for the same output, and against the general archivers GNU tar
// and bsdtar unpacking a tar of the same files, where they are installed;
// all side by side in one run. Prints wall time, ratios, peak resident
// memory and the system calls per member, then what a run costs before
// its first member, the choice of members by many patterns beside GNU
// tar's --exclude and the piped members beside cat, then whether the
// targets are met:
//   run_bench [RUNS [WORK_FOLDER]]
// The inputs are made afresh in WORK_FOLDER, every run writes into a new
// output folder there, and everything but the inputs is removed at the end.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

namespace {

enum class Kind { voxa, cut, floor, tar, tarList, cat, info };

struct Variant {
    const char* label;
    Kind kind;
    std::string program;
    std::vector<std::string> environment = {};  // settings put over the inherited ones
    bool naive = false;                         // a byte-by-byte build, left out of the call counts
    std::vector<std::string> options = {};      // before the archive (voxa, cut), after the tar (tarList)
    bool intoPipe = false;                      // standard output into a pipe this driver drains
};

struct Case {
    const char* label;
    const char* base;  // inputs are base.IDX, base.VXA and base.tar, or base.DAT
    Kind kind;         // voxa or cut
    long members;
    std::vector<Variant> variants;  // the floor first, then the program
};

struct Sample {
    double wall;  // seconds
    double user;
    double system;
    long maxRss;  // KiB
};

[[noreturn]] void die(const std::string& what)
{
    std::fprintf(stderr, "run_bench: %s\n", what.c_str());
    std::exit(1);
}

double now()
{
    timespec time;
    clock_gettime(CLOCK_MONOTONIC, &time);
    return static_cast<double>(time.tv_sec) + 1e-9 * static_cast<double>(time.tv_nsec);
}

double seconds(const timeval& time)
{
    return static_cast<double>(time.tv_sec) + 1e-6 * static_cast<double>(time.tv_usec);
}

int removeEntry(const char* path, const struct stat*, int, FTW*)
{
    return remove(path);
}

void removeTree(const std::string& path)
{
    struct stat status;
    if (lstat(path.c_str(), &status) == 0 && nftw(path.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS) != 0)
        die("cannot remove " + path);
}

void makeFolder(const std::string& path)
{
    if (mkdir(path.c_str(), 0777) != 0 && errno != EEXIST)
        die("cannot create " + path);
}

// The inherited environment with each NAME=VALUE of settings put over it.
std::vector<std::string> environmentWith(const std::vector<std::string>& settings)
{
    std::vector<std::string> result;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const std::string name = text.substr(0, text.find('=') + 1);
        const bool replaced = std::any_of(settings.begin(), settings.end(),
                                          [&](const std::string& s) { return s.compare(0, name.size(), name) == 0; });
        if (!replaced)
            result.push_back(text);
    }
    result.insert(result.end(), settings.begin(), settings.end());
    return result;
}

std::vector<char*> pointersTo(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Drains a pipe until every writer closed it, as a reader that wants all
// of it would.
void drainPipe(int pipe)
{
    static char buffer[128 * 1024];
    ssize_t got = 0;
    do
        got = read(pipe, buffer, sizeof buffer);
    while (got > 0 || (got < 0 && errno == EINTR));
}

// Runs program with its output discarded (with intoPipe, into a pipe this
// driver drains) and its errors in errorFile, after a sync when synced, so
// that earlier runs' writing does not land in this one. The child is
// forked, not spawned with a shared address space, so that its peak
// resident size starts from the little this driver holds, not from
// everything it ever touched.

Sample runTimed(std::vector<std::string> arguments, const std::string& errorFile,
                const std::vector<std::string>& settings = {}, bool synced = true, bool intoPipe = false)
{
    std::vector<std::string> environment = environmentWith(settings);
    const std::vector<char*> argv = pointersTo(arguments);
    const std::vector<char*> envp = pointersTo(environment);
    if (synced)
        sync();
    int pipeEnds[2] = {-1, -1};
    if (intoPipe && pipe(pipeEnds) != 0)
        die("cannot make a pipe");
    const double start = now();
    const pid_t child = fork();
    if (child < 0)
        die("cannot fork");
    if (child == 0) {
        const int out = intoPipe ? pipeEnds[1] : open("/dev/null", O_WRONLY);
        const int err = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0)
            _exit(127);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    if (intoPipe) {
        close(pipeEnds[1]);
        drainPipe(pipeEnds[0]);
        close(pipeEnds[0]);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child)
        die("cannot wait for " + arguments[0]);
    const double wall = now() - start;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        die(arguments[0] + " failed; see " + errorFile);
    return {wall, seconds(usage.ru_utime), seconds(usage.ru_stime), usage.ru_maxrss};
}

std::vector<std::string> folderEntries(const std::string& folder)
{
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr)
        die("cannot list " + folder);
    while (const dirent* entry = readdir(dir))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.push_back(entry->d_name);
    closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

bool sameContent(const std::string& left, const std::string& right)
{
    std::FILE* a = std::fopen(left.c_str(), "rb");
    std::FILE* b = std::fopen(right.c_str(), "rb");
    bool same = a != nullptr && b != nullptr;
    while (same) {
        unsigned char x[4096], y[4096];
        const std::size_t gotA = std::fread(x, 1, sizeof x, a);
        const std::size_t gotB = std::fread(y, 1, sizeof y, b);
        same = gotA == gotB && std::memcmp(x, y, gotA) == 0;
        if (gotA < sizeof x)
            break;
    }
    if (a != nullptr)
        std::fclose(a);
    if (b != nullptr)
        std::fclose(b);
    return same;
}

// Every program must have done exactly the floor's work: the same regular
// files with the same bytes, and the same modification times where they
// are set.
void checkSameOutput(const std::string& expected, const std::string& actual, bool timesSet)
{
    const std::vector<std::string> names = folderEntries(expected);
    if (folderEntries(actual) != names)
        die(actual + " does not hold the files of " + expected);
    for (const std::string& name : names) {
        struct stat want, got;
        if (lstat((expected + "/" + name).c_str(), &want) != 0 || lstat((actual + "/" + name).c_str(), &got) != 0)
            die("cannot stat " + name);
        if (!S_ISREG(got.st_mode) || want.st_size != got.st_size || (timesSet && want.st_mtime != got.st_mtime)
            || !sameContent(expected + "/" + name, actual + "/" + name))
            die(actual + "/" + name + " differs from " + expected + "/" + name);
    }
}

struct Spread {
    double median, min, max;
};

Spread spreadOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    const double median = n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return {median, values.front(), values.back()};
}

template <typename Field> std::vector<double> column(const std::vector<Sample>& samples, Field field)
{
    std::vector<double> values;
    for (const Sample& sample : samples)
        values.push_back(field(sample));
    return values;
}

std::string formatSpread(const Spread& spread, const char* format)
{
    char text[112];
    char low[32], high[32], median[32];
    std::snprintf(median, sizeof median, format, spread.median);
    std::snprintf(low, sizeof low, format, spread.min);
    std::snprintf(high, sizeof high, format, spread.max);
    std::snprintf(text, sizeof text, "%s (%s-%s)", median, low, high);
    return text;
}

// The command line of one run of one variant on one case, whose output
// goes to a fresh folder, returned in output.
std::vector<std::string> commandFor(const std::string& work, const Case& benchCase, const Variant& variant,
                                    std::string& output)
{
    const std::string inputs = work + "/inputs/" + benchCase.base;
    const std::string folder = work + "/runs/" + benchCase.base + "-" + variant.label;
    removeTree(folder);
    makeFolder(folder);
    output = folder + "/" + benchCase.base;
    switch (variant.kind) {
    case Kind::floor:
        return {variant.program, inputs + (benchCase.kind == Kind::voxa ? ".VXA" : ".DAT"), inputs + ".jobs", output};
    case Kind::tar:
        return {variant.program, "--no-same-owner", "-xf", inputs + ".tar", "-C", folder};
    case Kind::tarList: {
        std::vector<std::string> command{variant.program, "-t", "-f", inputs + ".tar"};
        command.insert(command.end(), variant.options.begin(), variant.options.end());
        return command;
    }
    case Kind::cat:
        return {variant.program, inputs + ".VXA"};
    case Kind::info:
        return {variant.program, "--version"};
    default:
        break;
    }
    // The program finds its data file and makes its folder beside its
    // argument; links keep the inputs themselves in one place.
    const std::vector<std::string> extensions =
        benchCase.kind == Kind::voxa ? std::vector<std::string>{".IDX", ".VXA"} : std::vector<std::string>{".DAT"};
    for (const std::string& extension : extensions)
        if (symlink((inputs + extension).c_str(), (output + extension).c_str()) != 0)
            die("cannot link " + output + extension);
    std::vector<std::string> command{variant.program};
    command.insert(command.end(), variant.options.begin(), variant.options.end());
    command.push_back(output + extensions.front());
    return command;
}

std::string errorFileFor(const std::string& work, const Case& benchCase, const Variant& variant)
{
    return work + "/runs/" + benchCase.base + "-" + variant.label + ".err";
}

// One timed run of one variant on one case; returns the folder the output
// went to.
std::string runOnce(const std::string& work, const Case& benchCase, const Variant& variant, Sample& sample,
                    bool synced)
{
    std::string output;
    const std::vector<std::string> arguments = commandFor(work, benchCase, variant, output);
    sample = runTimed(arguments, errorFileFor(work, benchCase, variant), variant.environment, synced, variant.intoPipe);
    return output;
}

// The runs of every variant of a case, samples[variant][run]: in each run
// a different variant goes first, so none always meets a cold or a warm
// cache. The first run's outputs are checked against the floor's.
std::vector<std::vector<Sample>> runCase(const std::string& work, const Case& benchCase, int runs, bool synced)
{
    const std::size_t count = benchCase.variants.size();
    std::vector<std::vector<Sample>> samples(count, std::vector<Sample>(static_cast<std::size_t>(runs)));
    for (int r = 0; r < runs; ++r) {
        std::vector<std::string> outputs(count);
        for (std::size_t k = 0; k < count; ++k) {
            const std::size_t v = (k + static_cast<std::size_t>(r)) % count;
            outputs[v] = runOnce(work, benchCase, benchCase.variants[v], samples[v][static_cast<std::size_t>(r)], synced);
        }
        if (r == 0 && benchCase.variants[0].kind == Kind::floor)
            for (std::size_t v = 1; v < count; ++v)
                checkSameOutput(outputs[0], outputs[v], benchCase.kind == Kind::voxa);
    }
    return samples;
}

// The program named on the PATH, or "" when there is none.
std::string findProgram(const char* name)
{
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    for (std::size_t start = 0; start <= folders.size();) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        const std::string candidate = folders.substr(start, end - start) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return "";
}

// GNU tar, or "" when tar is missing or another tar.
std::string findGnuTar()
{
    const std::string tar = findProgram("tar");
    if (tar.empty())
        return "";
    std::FILE* version = popen(("'" + tar + "' --version 2>/dev/null").c_str(), "r");
    char line[256] = "";
    if (version == nullptr)
        return "";
    if (std::fgets(line, sizeof line, version) == nullptr)
        line[0] = '\0';
    pclose(version);
    return std::strstr(line, "GNU tar") != nullptr ? tar : "";
}

// Reads strace -c's summary, "% time, seconds, usecs/call, calls,
// [errors,] syscall", into calls by name, "total" among them.
std::map<std::string, long> readSummary(const std::string& file)
{
    std::map<std::string, long> calls;
    std::FILE* summary = std::fopen(file.c_str(), "r");
    if (summary == nullptr)
        die("cannot read " + file);
    char line[256];
    while (std::fgets(line, sizeof line, summary) != nullptr) {
        double percent = 0, total = 0;
        long perCall = 0, count = 0;
        char name[64];
        char last[64];
        const int fields =
            std::sscanf(line, "%lf %lf %ld %ld %63s %63s", &percent, &total, &perCall, &count, name, last);
        if (fields >= 5)
            calls[fields == 6 ? last : name] = count;
    }
    std::fclose(summary);
    return calls;
}

// One run of one variant under strace -f -c, counting its system calls.
std::map<std::string, long> countCalls(const std::string& strace, const std::string& work, const Case& benchCase,
                                       const Variant& variant)
{
    std::string output;
    const std::vector<std::string> command = commandFor(work, benchCase, variant, output);
    const std::string summary = work + "/runs/" + benchCase.base + "-" + variant.label + ".strace";
    std::vector<std::string> arguments{strace, "-f", "-c", "-o", summary};
    arguments.insert(arguments.end(), command.begin(), command.end());
    (void)runTimed(arguments, errorFileFor(work, benchCase, variant), variant.environment, false);
    return readSummary(summary);
}

// The calls per member: the total, then every call made at least once for
// every two members.
std::string callsPerMember(const std::map<std::string, long>& calls, long members)
{
    const auto total = calls.find("total");
    char text[64];
    std::snprintf(text, sizeof text, "%.2f:", total == calls.end() ? 0.0 : double(total->second) / double(members));
    std::string line = text;
    for (const auto& [name, count] : calls)
        if (name != "total" && 2 * count >= members) {
            std::snprintf(text, sizeof text, " %s %.2f", name.c_str(), double(count) / double(members));
            line += text;
        }
    return line;
}

std::vector<double> ratiosTo(const std::vector<Sample>& runs, const std::vector<Sample>& reference)
{
    std::vector<double> ratios;
    for (std::size_t r = 0; r < runs.size(); ++r)
        ratios.push_back(runs[r].wall / reference[r].wall);
    return ratios;
}

void printCase(const Case& benchCase, const std::vector<std::vector<Sample>>& samples, const char* unit)
{
    std::printf("\n%s\n", benchCase.label);
    std::printf("%-30s %-26s %-20s %-18s %9s %9s\n", "program", unit, "x first (min-max)", "peak RSS KiB", "user ms",
                "sys ms");
    for (std::size_t v = 0; v < benchCase.variants.size(); ++v) {
        const std::vector<Sample>& runs = samples[v];
        const double scale = std::strcmp(unit, "wall us median (min-max)") == 0 ? 1e6 : 1e3;
        const Spread wall = spreadOf(column(runs, [&](const Sample& s) { return scale * s.wall; }));
        std::printf("%-30s %-26s %-20s %-18s %9.1f %9.1f\n", benchCase.variants[v].label,
                    formatSpread(wall, "%.1f").c_str(),
                    formatSpread(spreadOf(ratiosTo(runs, samples[0])), "%.2f").c_str(),
                    formatSpread(spreadOf(column(runs, [](const Sample& s) { return double(s.maxRss); })), "%.0f").c_str(),
                    1000 * spreadOf(column(runs, [](const Sample& s) { return s.user; })).median,
                    1000 * spreadOf(column(runs, [](const Sample& s) { return s.system; })).median);
    }
}

double medianRatio(const std::vector<Sample>& runs, const std::vector<Sample>& reference)
{
    return spreadOf(ratiosTo(runs, reference)).median;
}

long peakRss(const std::vector<Sample>& runs)
{
    long peak = 0;
    for (const Sample& sample : runs)
        peak = std::max(peak, sample.maxRss);
    return peak;
}

// Tells on standard error what the driver starts on, and how long it has
// been going.
void progress(const char* what)
{
    static const double start = now();
    std::fprintf(stderr, "%5.0f s  %s\n", now() - start, what);
}

const char* verdict(bool met)
{
    return met ? "met" : "MISSED";
}

// Index of the variant labelled label in benchCase, or -1.
int variantIndex(const Case& benchCase, const char* label)
{
    for (std::size_t v = 0; v < benchCase.variants.size(); ++v)
        if (std::strcmp(benchCase.variants[v].label, label) == 0)
            return static_cast<int>(v);
    return -1;
}

void printRatioTarget(const char* what, const Case& benchCase, const std::vector<std::vector<Sample>>& samples,
                      const char* reference, double most)
{
    const int program = 1;
    const int other = variantIndex(benchCase, reference);
    if (other < 0) {
        std::printf("  %s on %s x %s: not installed, skipped\n", benchCase.variants[program].label, what, reference);
        return;
    }
    const double ratio = medianRatio(samples[program], samples[static_cast<std::size_t>(other)]);
    std::printf("  %s on %s: %.3f x %s, at most %.2f: %s\n", benchCase.variants[program].label, what, ratio, reference,
                most, verdict(ratio <= most));
}

}  // namespace

int main(int argc, char* argv[])
{
    const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
    const std::string work = argc > 2 ? argv[2] : BENCH_WORK_FOLDER;
    if (runs < 1)
        die("RUNS must be at least 1");

    makeFolder(work);
    removeTree(work + "/runs");
    makeFolder(work + "/runs");
    makeFolder(work + "/inputs");
    progress("inputs");
    std::printf("making the inputs in %s/inputs\n", work.c_str());
    std::fflush(stdout);
    (void)runTimed({BENCH_MAKE_INPUTS, work + "/inputs"}, work + "/runs/make_inputs.err");

    const Variant floor{"floor", Kind::floor, BENCH_FLOOR};
    const Variant voxaunpack{"voxaunpack", Kind::voxa, VOXAUNPACK};
    const Variant voxaunpackNaive{"voxaunpack-naive", Kind::voxa, VOXAUNPACK_NAIVE, {}, true};
    std::vector<Variant> voxaVariants{floor, voxaunpack, voxaunpackNaive};
    const std::string gnuTar = findGnuTar();
    const std::string bsdtar = findProgram("bsdtar");
    if (!gnuTar.empty())
        voxaVariants.push_back({"GNU tar", Kind::tar, gnuTar});
    if (!bsdtar.empty())
        voxaVariants.push_back({"bsdtar", Kind::tar, bsdtar});
    std::printf("peers: GNU tar %s, bsdtar %s\n", gnuTar.empty() ? "not installed" : gnuTar.c_str(),
                bsdtar.empty() ? "not installed" : bsdtar.c_str());
    const std::vector<Case> cases{
        {"large members: 2,047 of 65,535 bytes (134 MB)", "LARGE", Kind::voxa, 2047, voxaVariants},
        {"small members: 2,047 of 200 bytes (409 kB)", "SMALL", Kind::voxa, 2047, voxaVariants},
        {"cut file: 30,000 pieces of 32 to 96 bytes", "PIECES", Kind::cut, 30000,
         {floor, {"ripacut", Kind::cut, RIPACUT}, {"ripacut-naive", Kind::cut, RIPACUT_NAIVE, {}, true}}},
    };

    std::printf("%d runs of each program, side by side, the output removed and synced before each\n", runs);
    std::fflush(stdout);
    std::vector<std::vector<std::vector<Sample>>> samples;
    for (const Case& benchCase : cases) {
        progress(benchCase.base);
        samples.push_back(runCase(work, benchCase, runs, true));
    }
    for (std::size_t c = 0; c < cases.size(); ++c)
        printCase(cases[c], samples[c], "wall ms median (min-max)");

    std::printf("\nsystem calls per member of one run (strace -f -c): total: the calls made for every second member\n");
    progress("system calls");
    const std::string strace = findProgram("strace");
    if (strace.empty())
        std::printf("  strace not found\n");
    for (std::size_t c = 0; c < cases.size() && !strace.empty(); ++c)
        for (const Variant& variant : cases[c].variants)
            if (!variant.naive)
                std::printf("  %-7s %-17s %s\n", cases[c].base, variant.label,
                        callsPerMember(countCalls(strace, work, cases[c], variant), cases[c].members).c_str());

    // Before the first member: loading, the locale and the zone, for the
    // build as shipped and one with the C++ runtime as shared libraries,
    // against a program that does nothing (the cost of starting any
    // process).
    progress("startup");
    const std::vector<std::string> plain{"LC_ALL=C", "TZ=UTC0"};
    const std::vector<std::string> japanese{"LC_ALL=ja_JP.UTF-8", "TZ=UTC0"};
    const std::vector<std::string> zone{"LC_ALL=C", "TZ=Asia/Tokyo"};
    const std::vector<std::string> both{"LC_ALL=ja_JP.UTF-8", "TZ=Asia/Tokyo"};
    const Case startup{
        "before the first member: one member of 200 bytes, or --version",
        "ONE",
        Kind::voxa,
        1,
        {{"nothing (C library only)", Kind::info, BENCH_NOTHING, plain},
         {"--version", Kind::info, VOXAUNPACK, plain},
         {"--version, shared runtime", Kind::info, VOXAUNPACK_SHARED_RUNTIME, plain},
         {"C, UTC0", Kind::voxa, VOXAUNPACK, plain},
         {"C, UTC0, shared runtime", Kind::voxa, VOXAUNPACK_SHARED_RUNTIME, plain},
         {"ja_JP.UTF-8, UTC0", Kind::voxa, VOXAUNPACK, japanese},
         {"C, Tokyo", Kind::voxa, VOXAUNPACK, zone},
         {"ja_JP.UTF-8, Tokyo", Kind::voxa, VOXAUNPACK, both},
         {"ja_JP, Tokyo, shared runtime", Kind::voxa, VOXAUNPACK_SHARED_RUNTIME, both}},
    };
    const std::vector<std::vector<Sample>> startupSamples = runCase(work, startup, 40 * runs, false);
    printCase(startup, startupSamples, "wall us median (min-max)");
    // The median of the differences within each run, which the load of
    // the moment moves far less than the times themselves.
    const auto startupMicroseconds = [&](int v, int from) {
        std::vector<double> differences;
        const std::vector<Sample>& runs = startupSamples[static_cast<std::size_t>(v)];
        const std::vector<Sample>& reference = startupSamples[static_cast<std::size_t>(from)];
        for (std::size_t r = 0; r < runs.size(); ++r)
            differences.push_back(1e6 * (runs[r].wall - reference[r].wall));
        return spreadOf(differences).median;
    };
    std::printf("  loading (--version over nothing): %.0f us shipped, %.0f us with the shared runtime\n",
                startupMicroseconds(1, 0), startupMicroseconds(2, 0));
    std::printf("  locale ja_JP.UTF-8 over C: %.0f us; zone Asia/Tokyo over UTC0: %.0f us; both: %.0f us\n",
                startupMicroseconds(5, 3), startupMicroseconds(6, 3), startupMicroseconds(7, 3));
    std::printf("  the runtime linked in saves %.0f us on --version, %.0f us on a member in C, %.0f us in ja_JP and Tokyo\n",
                startupMicroseconds(2, 1), startupMicroseconds(4, 3), startupMicroseconds(8, 7));

    // The choice of members: 1,000 wildcard patterns that every name is
    // tried against and none matches, beside GNU tar leaving out the same
    // patterns while listing the tar of the same files; and hostile
    // patterns of 100,000 characters, which must cost no more than a
    // glance at each name.
    progress("patterns");
    std::vector<std::string> excludes, tarExcludes;
    for (int p = 0; p < 1000; ++p) {
        char pattern[32];
        std::snprintf(pattern, sizeof pattern, "M*%03dQ*", p);
        excludes.insert(excludes.end(), {"-x", pattern});
        tarExcludes.push_back(std::string("--exclude=") + pattern);
    }
    std::string alternating;
    while (alternating.size() < 100000)
        alternating += "[*";
    const Variant tested{"voxaunpack -t -q", Kind::voxa, VOXAUNPACK, {}, false, {"-t", "-q"}};
    Case patterns{"1,000 -x patterns over 2,047 members of 200 bytes", "SMALL", Kind::voxa, 2047, {}};
    if (!gnuTar.empty())
        patterns.variants.push_back({"GNU tar -t, 1,000 --exclude", Kind::tarList, gnuTar, {}, false, tarExcludes});
    std::vector<std::string> testedExcludes{"-t", "-q"};
    testedExcludes.insert(testedExcludes.end(), excludes.begin(), excludes.end());
    patterns.variants.push_back({"voxaunpack -t -q, 1,000 -x", Kind::voxa, VOXAUNPACK, {}, false, testedExcludes});
    patterns.variants.push_back(tested);
    const Case hostile{
        "hostile patterns over 2,047 members of 200 bytes",
        "SMALL",
        Kind::voxa,
        2047,
        {tested,
         {"-x with 100,000 [", Kind::voxa, VOXAUNPACK, {}, false, {"-t", "-q", "-x", std::string(100000, '[')}},
         {"-x with 50,000 [*", Kind::voxa, VOXAUNPACK, {}, false, {"-t", "-q", "-x", alternating}}}};
    const std::vector<std::vector<Sample>> patternSamples = runCase(work, patterns, runs, false);
    const std::vector<std::vector<Sample>> hostileSamples = runCase(work, hostile, runs, false);
    printCase(patterns, patternSamples, "wall ms median (min-max)");
    printCase(hostile, hostileSamples, "wall ms median (min-max)");

    // The piped members beside cat of the data file, into /dev/null and
    // into a pipe this driver drains.
    progress("pipe");
    const std::string cat = findProgram("cat");
    std::vector<Case> pipeCases;
    for (const bool intoPipe : {false, true}) {
        for (const char* base : {"LARGE", "SMALL"}) {
            const bool large = std::strcmp(base, "LARGE") == 0;
            const char* label = large ? (intoPipe ? "-p into a pipe: 2,047 members of 65,535 bytes"
                                                  : "-p into /dev/null: 2,047 members of 65,535 bytes")
                                      : (intoPipe ? "-p into a pipe: 2,047 members of 200 bytes"
                                                  : "-p into /dev/null: 2,047 members of 200 bytes");
            pipeCases.push_back({label,
                                 base,
                                 Kind::voxa,
                                 2047,
                                 {{"cat DATAFILE", Kind::cat, cat, {}, false, {}, intoPipe},
                                  {"voxaunpack -p", Kind::voxa, VOXAUNPACK, {}, false, {"-p"}, intoPipe}}});
        }
    }
    std::vector<std::vector<std::vector<Sample>>> pipeSamples;
    for (const Case& pipeCase : cat.empty() ? std::vector<Case>{} : pipeCases)
        pipeSamples.push_back(runCase(work, pipeCase, runs, false));
    if (cat.empty())
        std::printf("\ncat not found: -p not measured\n");
    for (std::size_t c = 0; c < pipeSamples.size(); ++c)
        printCase(pipeCases[c], pipeSamples[c], "wall ms median (min-max)");

    // Cases 0 to 2 are the large and small archives and the cut file.
    std::printf("\ntargets (median of the ratios within each run; highest peak RSS of all runs)\n");
    printRatioTarget("large members", cases[0], samples[0], "GNU tar", 0.95);
    printRatioTarget("small members", cases[1], samples[1], "GNU tar", 0.95);
    printRatioTarget("large members", cases[0], samples[0], "floor", 1.10);
    printRatioTarget("small members", cases[1], samples[1], "floor", 1.15);
    printRatioTarget("30,000 pieces", cases[2], samples[2], "floor", 1.05);
    const long largeRss = peakRss(samples[0][1]), smallRss = peakRss(samples[1][1]), cutRss = peakRss(samples[2][1]);
    std::printf("  peak RSS under 4096 KiB: voxaunpack %ld KiB on large members, %ld KiB on small; ripacut %ld KiB: %s\n",
                largeRss, smallRss, cutRss, verdict(std::max({largeRss, smallRss, cutRss}) < 4096));
    if (!gnuTar.empty())
        printRatioTarget("1,000 patterns", patterns, patternSamples, "GNU tar -t, 1,000 --exclude", 1.20);
    for (std::size_t v = 1; v < hostile.variants.size(); ++v) {
        const double wall = spreadOf(column(hostileSamples[v], [](const Sample& s) { return s.wall; })).median;
        std::printf("  %s: %.3f s, well under 1 s (at most 0.25): %s\n", hostile.variants[v].label, wall,
                    verdict(wall <= 0.25));
    }
    for (std::size_t c = 0; c < pipeSamples.size(); ++c)
        printRatioTarget(pipeCases[c].label, pipeCases[c], pipeSamples[c], "cat DATAFILE",
                         std::strcmp(pipeCases[c].base, "LARGE") == 0 ? 1.10 : 1.50);
    progress("removing the outputs");
    removeTree(work + "/runs");
    progress("done");
    return 0;
}

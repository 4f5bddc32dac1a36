// Times voxaunpack and ripacut, and their byte-by-byte comparison builds,
// against two baselines doing the same work, one in 4,096-byte writes and
// one with a single read and write per file (the limit), and prints wall
// time, ratios to both, throughput and peak resident memory, then the
// read, write and openat calls of one run of each under strace:
//   run_bench [RUNS [WORK_FOLDER]]
// The inputs are made afresh in WORK_FOLDER, every run writes into a new
// output folder there, and everything but the inputs is removed at the end.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

namespace {

enum class Kind { voxa, cut, baseline };

struct Variant {
    const char* label;
    Kind kind;
    const char* program;
    const char* block = nullptr;  // a baseline's write size, "0" for whole files
};

struct Case {
    const char* label;
    const char* base;               // inputs are base.IDX and base.VXA, or base.DAT
    Kind kind;                      // voxa or cut
    long long bytes;                // bytes written per run
    std::vector<Variant> variants;  // the baseline, the limit, the program, its naive build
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

// Runs program with its output discarded and its errors in errorFile. The
// child is forked, not spawned with a shared address space, so that its
// peak resident size starts from the little this driver holds, not from
// everything it ever touched.
Sample runTimed(const std::vector<std::string>& arguments, const std::string& errorFile)
{
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    sync();  // earlier runs' writing must not land in this one
    const double start = now();
    const pid_t child = fork();
    if (child < 0)
        die("cannot fork");
    if (child == 0) {
        const int out = open("/dev/null", O_WRONLY);
        const int err = open(errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0)
            _exit(127);
        execv(argv[0], argv.data());
        _exit(127);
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

// The programs must have done exactly the baseline's work: the same files
// with the same bytes, and the same modification times where they are set.
void checkSameOutput(const std::string& expected, const std::string& actual, bool timesSet)
{
    const std::vector<std::string> names = folderEntries(expected);
    if (folderEntries(actual) != names)
        die(actual + " does not hold the files of " + expected);
    for (const std::string& name : names) {
        struct stat want, got;
        if (stat((expected + "/" + name).c_str(), &want) != 0 || stat((actual + "/" + name).c_str(), &got) != 0)
            die("cannot stat " + name);
        if (want.st_size != got.st_size || (timesSet && want.st_mtime != got.st_mtime)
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
    std::vector<std::string> arguments{variant.program};
    if (variant.kind == Kind::baseline) {
        const std::string source = inputs + (benchCase.kind == Kind::voxa ? ".VXA" : ".DAT");
        arguments.insert(arguments.end(), {source, inputs + ".jobs", output, variant.block});
    } else {
        // The program finds its data file and makes its folder beside its
        // argument; links keep the inputs themselves in one place.
        const std::vector<std::string> extensions =
            benchCase.kind == Kind::voxa ? std::vector<std::string>{".IDX", ".VXA"} : std::vector<std::string>{".DAT"};
        for (const std::string& extension : extensions)
            if (symlink((inputs + extension).c_str(), (output + extension).c_str()) != 0)
                die("cannot link " + output + extension);
        arguments.push_back(output + extensions.front());
    }
    return arguments;
}

std::string errorFileFor(const std::string& work, const Case& benchCase, const Variant& variant)
{
    return work + "/runs/" + benchCase.base + "-" + variant.label + ".err";
}

// One timed run of one variant on one case; returns the folder the output
// went to.
std::string runOnce(const std::string& work, const Case& benchCase, const Variant& variant, Sample& sample)
{
    std::string output;
    const std::vector<std::string> arguments = commandFor(work, benchCase, variant, output);
    sample = runTimed(arguments, errorFileFor(work, benchCase, variant));
    return output;
}

struct SystemCalls {
    long read = 0, write = 0, openat = 0;
};

// The strace program, or "" when there is none on the PATH.
std::string findStrace()
{
    const char* path = std::getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    for (std::size_t start = 0; start <= folders.size();) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        const std::string candidate = folders.substr(start, end - start) + "/strace";
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return "";
}

// Reads the calls column of strace -c's summary: "% time, seconds,
// usecs/call, calls, [errors,] syscall".
SystemCalls readSummary(const std::string& file)
{
    SystemCalls calls;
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
        if (fields < 5)
            continue;
        const std::string call = fields == 6 ? last : name;
        if (call == "read")
            calls.read = count;
        else if (call == "write")
            calls.write = count;
        else if (call == "openat")
            calls.openat = count;
    }
    std::fclose(summary);
    return calls;
}

// One run of one variant under strace -f -c, counting its reads, writes
// and opens.
SystemCalls countCalls(const std::string& strace, const std::string& work, const Case& benchCase,
                       const Variant& variant)
{
    std::string output;
    const std::vector<std::string> command = commandFor(work, benchCase, variant, output);
    const std::string summary = work + "/runs/" + benchCase.base + "-" + variant.label + ".strace";
    std::vector<std::string> arguments{strace, "-f", "-c", "-o", summary, "-e", "trace=read,write,openat"};
    arguments.insert(arguments.end(), command.begin(), command.end());
    (void)runTimed(arguments, errorFileFor(work, benchCase, variant));
    return readSummary(summary);
}

std::vector<double> ratiosTo(const std::vector<Sample>& runs, const std::vector<Sample>& reference)
{
    std::vector<double> ratios;
    for (std::size_t r = 0; r < runs.size(); ++r)
        ratios.push_back(runs[r].wall / reference[r].wall);
    return ratios;
}

void printCase(const Case& benchCase, const std::vector<std::vector<Sample>>& samples)
{
    std::printf("\n%s: %lld bytes\n", benchCase.label, benchCase.bytes);
    std::printf("%-18s %-26s %-18s %-18s %9s %-20s %9s %9s\n", "program", "wall ms median (min-max)",
                "x baseline (4 KiB)", "x limit (1 write)", "MB/s", "peak RSS KiB", "user ms", "sys ms");
    for (std::size_t v = 0; v < benchCase.variants.size(); ++v) {
        const std::vector<Sample>& runs = samples[v];
        const Spread wall = spreadOf(column(runs, [](const Sample& s) { return 1000 * s.wall; }));
        std::printf(
            "%-18s %-26s %-18s %-18s %9.1f %-20s %9.1f %9.1f\n", benchCase.variants[v].label,
            formatSpread(wall, "%.1f").c_str(), formatSpread(spreadOf(ratiosTo(runs, samples[0])), "%.2f").c_str(),
            formatSpread(spreadOf(ratiosTo(runs, samples[1])), "%.2f").c_str(),
            static_cast<double>(benchCase.bytes) / 1e3 / wall.median,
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

const char* verdict(bool met)
{
    return met ? "met" : "MISSED";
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
    std::printf("making the inputs in %s/inputs\n", work.c_str());
    std::fflush(stdout);
    (void)runTimed({BENCH_MAKE_INPUTS, work + "/inputs"}, work + "/runs/make_inputs.err");

    const Variant baseline{"baseline", Kind::baseline, BENCH_BASELINE, "4096"};
    const Variant limit{"limit", Kind::baseline, BENCH_BASELINE, "0"};
    const Variant voxaunpack{"voxaunpack", Kind::voxa, VOXAUNPACK};
    const Variant voxaunpackNaive{"voxaunpack-naive", Kind::voxa, VOXAUNPACK_NAIVE};
    constexpr long largeMembers = 2047;
    const std::vector<Case> cases{
        {"archive 134 MB, 2,047 members of 65,535 bytes",
         "LARGE",
         Kind::voxa,
         largeMembers * 65535,
         {baseline, limit, voxaunpack, voxaunpackNaive}},
        {"archive 1 MB, 16 members of 65,535 bytes",
         "SMALL",
         Kind::voxa,
         16LL * 65535,
         {baseline, limit, voxaunpack, voxaunpackNaive}},
        {"cut file, 30,000 pieces of 32 to 96 bytes",
         "PIECES",
         Kind::cut,
         30000LL * 64,
         {baseline, limit, {"ripacut", Kind::cut, RIPACUT}, {"ripacut-naive", Kind::cut, RIPACUT_NAIVE}}},
    };

    std::printf("%d runs of each program, side by side\n", runs);
    std::fflush(stdout);
    std::vector<std::vector<std::vector<Sample>>> samples;
    for (const Case& benchCase : cases)
        samples.emplace_back(benchCase.variants.size(), std::vector<Sample>(static_cast<std::size_t>(runs)));
    for (int r = 0; r < runs; ++r) {
        std::fprintf(stderr, "run %d of %d\n", r + 1, runs);
        for (std::size_t c = 0; c < cases.size(); ++c) {
            const Case& benchCase = cases[c];
            const std::size_t count = benchCase.variants.size();
            std::vector<std::string> outputs(count);
            // A different variant goes first in each run, so none always
            // meets a cold or a warm cache.
            for (std::size_t k = 0; k < count; ++k) {
                const std::size_t v = (k + static_cast<std::size_t>(r)) % count;
                outputs[v] = runOnce(work, benchCase, benchCase.variants[v], samples[c][v][r]);
            }
            if (r == 0)
                for (std::size_t v = 1; v < count; ++v)
                    checkSameOutput(outputs[0], outputs[v], benchCase.kind == Kind::voxa);
        }
    }
    for (std::size_t c = 0; c < cases.size(); ++c)
        printCase(cases[c], samples[c]);

    // Cases 0 to 2 are the large archive, the small one and the cut file;
    // variants 0 and 1 of each are the baselines, 2 the shipped program.
    std::printf("\nsystem calls of one run (strace -f -c), read / write / openat\n");
    const std::string strace = findStrace();
    SystemCalls largeCalls;
    if (strace.empty())
        std::printf("  strace not found\n");
    for (std::size_t c = 0; c < cases.size() && !strace.empty(); ++c) {
        std::printf("  %-8s", cases[c].base);
        for (std::size_t v = 0; v < cases[c].variants.size(); ++v) {
            const SystemCalls calls = countCalls(strace, work, cases[c], cases[c].variants[v]);
            if (c == 0 && v == 2)
                largeCalls = calls;
            std::printf("%s %s %ld / %ld / %ld", v == 0 ? "" : ";", cases[c].variants[v].label, calls.read, calls.write,
                        calls.openat);
        }
        std::printf("\n");
    }

    const double voxaRatio = medianRatio(samples[0][2], samples[0][1]);
    const double cutRatio = medianRatio(samples[2][2], samples[2][0]);
    const long largeRss = peakRss(samples[0][2]), smallRss = peakRss(samples[1][2]), cutRss = peakRss(samples[2][2]);
    std::printf("\ntargets (median ratio; highest peak RSS of all runs)\n");
    std::printf("  voxaunpack on 134 MB: %.2f x the limit, at most 1.15: %s\n", voxaRatio, verdict(voxaRatio <= 1.15));
    std::printf("  ripacut on the cut file: %.2f x baseline, at most 1.25: %s\n", cutRatio, verdict(cutRatio <= 1.25));
    if (!strace.empty()) {
        const long reads = largeMembers + 10, writes = 4 * largeMembers + 12;
        std::printf("  voxaunpack on 134 MB: %ld reads, at most %ld; %ld writes, at most %ld: %s\n", largeCalls.read,
                    reads, largeCalls.write, writes, verdict(largeCalls.read <= reads && largeCalls.write <= writes));
    }
    std::printf("  peak RSS under 4096 KiB: voxaunpack %ld KiB on 134 MB, %ld KiB on 1 MB; ripacut %ld KiB: %s\n",
                largeRss, smallRss, cutRss, verdict(std::max({largeRss, smallRss, cutRss}) < 4096));
    removeTree(work + "/runs");
    return 0;
}

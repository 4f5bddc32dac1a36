// The informational options and the options of a run, shared by both
// programs.
#include "program_info.hpp"

#include "console.hpp"
#include "platform.hpp"

#include <cstring>

bool answerInfoRequest(int argc, char* argv[], const char* help, const char* programName)
{
    if (argc < 2)
        return false;
    const char* first = argv[1];
    const bool slashQuestion = slashQuestionAsksForHelp && std::strcmp(first, "/?") == 0;
    if (std::strcmp(first, "--help") == 0 || std::strcmp(first, "-h") == 0 || slashQuestion) {
        printOut("%s", help);
        return true;
    }
    if (std::strcmp(first, "--version") == 0) {
        // EXTRACT_VERSION is the project version that CMake hands this file.
        printOut("%s %s\n", programName, EXTRACT_VERSION);
        return true;
    }
    return false;
}

namespace {

bool isEither(const char* argument, const char* shortForm, const char* longForm)
{
    return std::strcmp(argument, shortForm) == 0 || std::strcmp(argument, longForm) == 0;
}

// Sets the mode once: a second mode, or the same one again, is refused.
bool setMode(RunSettings& settings, RunMode mode)
{
    if (settings.mode != RunMode::unpack)
        return false;
    settings.mode = mode;
    return true;
}

bool setFolder(RunSettings& settings, const char* folder)
{
    if (settings.folder != nullptr)
        return false;
    settings.folder = folder;
    return true;
}

// Sets a switch once: the same one again is refused.
bool setSwitch(bool& option)
{
    if (option)
        return false;
    option = true;
    return true;
}

// -i and -x may be given as often as wanted; false without the pattern.
bool addPattern(std::vector<const char*>& patterns, const char* pattern)
{
    if (pattern == nullptr)
        return false;
    patterns.push_back(pattern);
    return true;
}

// The value of an option given as --name=VALUE, or nullptr.
const char* valueAfter(const char* argument, const char* nameEquals)
{
    const std::size_t length = std::strlen(nameEquals);
    return std::strncmp(argument, nameEquals, length) == 0 ? argument + length : nullptr;
}

// Options that exclude each other.
bool combinationAllowed(const RunSettings& settings)
{
    const bool listing = settings.mode == RunMode::list;
    return !(settings.pipe && settings.mode != RunMode::unpack) && !(settings.quiet && listing);
}

}  // namespace

std::optional<RunSettings> readRunSettings(int argc, char* argv[])
{
    RunSettings settings;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        // The word after an option that takes a value is that value,
        // whatever it looks like: a pattern is never an archive, so it is
        // never expanded as one either.
        const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
        const char* value = nullptr;
        bool accepted = true;
        if (optionsEnded) {
            settings.archives.push_back(argument);
        } else if (std::strcmp(argument, "--") == 0) {
            optionsEnded = true;
        } else if (isEither(argument, "-l", "--list")) {
            accepted = setMode(settings, RunMode::list);
        } else if (isEither(argument, "-t", "--test")) {
            accepted = setMode(settings, RunMode::test);
        } else if (isEither(argument, "-d", "--directory")) {
            accepted = next != nullptr && setFolder(settings, next);
            ++i;
        } else if ((value = valueAfter(argument, "--directory=")) != nullptr) {
            accepted = setFolder(settings, value);
        } else if (isEither(argument, "-i", "--include")) {
            accepted = addPattern(settings.choice.includes, next);
            ++i;
        } else if ((value = valueAfter(argument, "--include=")) != nullptr) {
            settings.choice.includes.push_back(value);
        } else if (isEither(argument, "-x", "--exclude")) {
            accepted = addPattern(settings.choice.excludes, next);
            ++i;
        } else if ((value = valueAfter(argument, "--exclude=")) != nullptr) {
            settings.choice.excludes.push_back(value);
        } else if (isEither(argument, "-p", "--pipe")) {
            accepted = setSwitch(settings.pipe);
        } else if (isEither(argument, "-k", "--keep")) {
            accepted = setSwitch(settings.keep);
        } else if (isEither(argument, "-L", "--lower-case")) {
            accepted = setSwitch(settings.lowerCase);
        } else if (isEither(argument, "-q", "--quiet")) {
            accepted = setSwitch(settings.quiet);
        } else if (argument[0] == '-' && std::strchr(argument, '.') == nullptr) {
            // No archive path could be meant: every archive needs its dot.
            accepted = false;
        } else {
            settings.archives.push_back(argument);
        }
        if (!accepted)
            return std::nullopt;
    }
    if (settings.archives.empty() || !combinationAllowed(settings))
        return std::nullopt;
    return settings;
}

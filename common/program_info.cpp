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

}  // namespace

std::optional<RunSettings> readRunSettings(int argc, char* argv[])
{
    constexpr char directoryEquals[] = "--directory=";
    constexpr std::size_t directoryEqualsLength = sizeof directoryEquals - 1;
    RunSettings settings;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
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
            // The next word is the folder, whatever it looks like.
            accepted = i + 1 < argc && setFolder(settings, argv[i + 1]);
            ++i;
        } else if (std::strncmp(argument, directoryEquals, directoryEqualsLength) == 0) {
            accepted = setFolder(settings, argument + directoryEqualsLength);
        } else if (argument[0] == '-' && std::strchr(argument, '.') == nullptr) {
            // No archive path could be meant: every archive needs its dot.
            accepted = false;
        } else {
            settings.archives.push_back(argument);
        }
        if (!accepted)
            return std::nullopt;
    }
    if (settings.archives.empty())
        return std::nullopt;
    return settings;
}

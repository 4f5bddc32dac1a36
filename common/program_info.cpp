// The informational options of every program, and the options of an
// unpacking run.
#include "program_info.hpp"

#include "console.hpp"
#include "platform.hpp"

#include <cstring>
#include <string>
#include <string_view>

bool answerInfoRequest(int argc, char* argv[], const char* help, const char* programName)
{
    if (argc < 2)
        return false;
    const char* first = argv[1];
    const bool slashQuestion = slashQuestionAsksForHelp && std::strcmp(first, "/?") == 0;
    if (std::strcmp(first, "--help") == 0 || std::strcmp(first, "-h") == 0 || slashQuestion) {
        printOut("%s", help);
        printOut("See %s%s.\n", programName, manualPageSuffix);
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

// The words, as typed, that set the options another may be refused
// beside: the refusal names both.
struct OptionWords {
    const char* mode = nullptr;
    const char* pipe = nullptr;
    const char* quiet = nullptr;
};

// Sets the mode once: a second mode is refused, and the same one again.
bool setMode(RunSettings& settings, OptionWords& words, RunMode mode, const char* word, CommandLineRefusal& refusal)
{
    if (settings.mode == mode) {
        refuseWord(refusal, message::optionTwice, word);
        return false;
    }
    if (settings.mode != RunMode::unpack) {
        refuseWord(refusal, message::optionsExclusive, word, words.mode);
        return false;
    }
    settings.mode = mode;
    words.mode = word;
    return true;
}

bool setFolder(RunSettings& settings, const char* folder, const char* word, CommandLineRefusal& refusal)
{
    if (settings.folder != nullptr) {
        refuseWord(refusal, message::optionTwice, word);
        return false;
    }
    settings.folder = folder;
    return true;
}

// Sets a switch once: the same one again is refused. Notes the word in
// optionWord where a refusal may name it.
bool setSwitch(bool& option, const char* word, CommandLineRefusal& refusal, const char** optionWord = nullptr)
{
    if (option) {
        refuseWord(refusal, message::optionTwice, word);
        return false;
    }
    option = true;
    if (optionWord != nullptr)
        *optionWord = word;
    return true;
}

// The value of an option given as --name=VALUE, or nullptr.
const char* valueAfter(const char* argument, const char* nameEquals)
{
    const std::size_t length = std::strlen(nameEquals);
    return std::strncmp(argument, nameEquals, length) == 0 ? argument + length : nullptr;
}

// Options that exclude each other.
bool combinationAllowed(const RunSettings& settings, const OptionWords& words, CommandLineRefusal& refusal)
{
    if (settings.pipe && settings.mode != RunMode::unpack) {
        refuseWord(refusal, message::optionsExclusive, words.pipe, words.mode);
        return false;
    }
    if (settings.quiet && settings.mode == RunMode::list) {
        refuseWord(refusal, message::optionsExclusive, words.quiet, words.mode);
        return false;
    }
    return true;
}

}  // namespace

// A Windows user types options as the system's own commands take them,
// /l for -l: such a word is an option this program does not know, never a
// file. "/?" asks for the help.
bool isSlashOption(const char* argument)
{
    if (!slashWordsAreOptions || argument[0] != '/' || argument[1] == '\0')
        return false;
    for (const char* c = argument + 1; *c != '\0'; ++c) {
        if (!((*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z')))
            return false;
    }
    return true;
}

void refuseWord(CommandLineRefusal& refusal, const MessageText& message, std::string_view word, std::string_view other)
{
    refusal.message = &message;
    refusal.fields = {pathField(word)};
    if (!other.empty())
        refusal.fields.push_back(pathField(other));
}

void refuseUnknownOption(const char* argument, const char* switchLetters, const char* valueLetters,
                         CommandLineRefusal& refusal)
{
    const std::string_view word = argument;
    const bool singleDash = word.size() > 2 && word[1] != '-';
    if (singleDash && word.find_first_not_of(switchLetters, 1) == std::string_view::npos) {
        std::string apart;
        for (std::size_t i = 1; i < word.size(); ++i)
            apart += std::string(i > 1 ? " -" : "-") + word[i];
        refuseWord(refusal, message::optionsJoined, word, apart);
    } else if (singleDash && std::strchr(valueLetters, word[1]) != nullptr && word[2] != '=') {
        refuseWord(refusal, message::valueJoined, word, std::string(word.substr(0, 2)) + " " + std::string(word.substr(2)));
    } else {
        refuseWord(refusal, message::unknownOption, word);
    }
}

void refuseSlashOption(const char* argument, CommandLineRefusal& refusal)
{
    refuseWord(refusal, message::slashOption, argument, std::string("-") + (argument + 1));
}

std::optional<RunSettings> readRunSettings(int argc, char* argv[], const MessageText& noArchive,
                                           CommandLineRefusal& refusal)
{
    RunSettings settings;
    OptionWords words;
    refusal = {};
    if (argc < 2)
        return std::nullopt;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        // The word after an option that takes a value is that value,
        // whatever it looks like: a pattern is never an archive, so it is
        // never expanded as one either.
        const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
        const bool takesNext = isEither(argument, "-d", "--directory") || isEither(argument, "-i", "--include")
                               || isEither(argument, "-x", "--exclude");
        if (!optionsEnded && takesNext && next == nullptr) {
            refuseWord(refusal, message::valueMissing, argument);
            return std::nullopt;
        }
        const char* value = nullptr;
        bool accepted = true;
        if (optionsEnded) {
            settings.archives.push_back(argument);
        } else if (std::strcmp(argument, "--") == 0) {
            optionsEnded = true;
        } else if (isEither(argument, "-l", "--list")) {
            accepted = setMode(settings, words, RunMode::list, argument, refusal);
        } else if (isEither(argument, "-t", "--test")) {
            accepted = setMode(settings, words, RunMode::test, argument, refusal);
        } else if (isEither(argument, "-d", "--directory")) {
            accepted = setFolder(settings, next, argument, refusal);
            ++i;
        } else if ((value = valueAfter(argument, "--directory=")) != nullptr) {
            accepted = setFolder(settings, value, argument, refusal);
        } else if (isEither(argument, "-i", "--include")) {
            settings.choice.includes.push_back(next);
            ++i;
        } else if ((value = valueAfter(argument, "--include=")) != nullptr) {
            settings.choice.includes.push_back(value);
        } else if (isEither(argument, "-x", "--exclude")) {
            settings.choice.excludes.push_back(next);
            ++i;
        } else if ((value = valueAfter(argument, "--exclude=")) != nullptr) {
            settings.choice.excludes.push_back(value);
        } else if (isEither(argument, "-p", "--pipe")) {
            accepted = setSwitch(settings.pipe, argument, refusal, &words.pipe);
        } else if (isEither(argument, "-k", "--keep")) {
            accepted = setSwitch(settings.keep, argument, refusal);
        } else if (isEither(argument, "-L", "--lower-case")) {
            accepted = setSwitch(settings.lowerCase, argument, refusal);
        } else if (isEither(argument, "-q", "--quiet")) {
            accepted = setSwitch(settings.quiet, argument, refusal, &words.quiet);
        } else if (isEither(argument, "-c", "--continue")) {
            accepted = setSwitch(settings.keepGoing, argument, refusal);
        } else if (isSlashOption(argument)) {
            refuseSlashOption(argument, refusal);
            accepted = false;
        } else if (argument[0] == '-' && std::strchr(argument, '.') == nullptr) {
            // No archive path could be meant: every archive needs its dot.
            refuseUnknownOption(argument, "ltpkLqc", "dix", refusal);
            accepted = false;
        } else {
            settings.archives.push_back(argument);
        }
        if (!accepted)
            return std::nullopt;
    }
    if (!combinationAllowed(settings, words, refusal))
        return std::nullopt;
    if (settings.archives.empty()) {
        refusal.message = &noArchive;
        return std::nullopt;
    }
    return settings;
}

// The options of the programs that make archives.
#include "pack_settings.hpp"

#include "console.hpp"
#include "platform.hpp"

#include <cstring>
#include <string>
#include <string_view>

namespace {

// An option that takes a value: as its own word, with the value next, or
// joined as --name=VALUE. Sets value and what the option was typed as.
bool readsValue(const char* argument, const char* name, const char*& value, int& index, int argc, char* argv[],
                CommandLineRefusal& refusal, bool& missing)
{
    const std::size_t length = std::strlen(name);
    // This compares only the prefix, so "--likes" gets past it too; the character after the name
    // then decides.
    if (std::strncmp(argument, name, length) != 0)
        return false;
    if (argument[length] == '=') {
        // "--like=" gives an empty string rather than nullptr, so the option still counts as
        // given.
        value = argument + length + 1;
        return true;
    }
    if (argument[length] != '\0')
        return false;
    // A missing value still returns true: the word was recognised, and the caller must stop on
    // missing instead of trying it as another option or a file.
    missing = index + 1 >= argc;
    if (missing)
        refuseWord(refusal, message::valueMissing, argument);
    else
        value = argv[++index];
    return true;
}

}  // namespace

std::optional<PackSettings> readPackSettings(int argc, char* argv[], const PackGrammar& grammar,
                                             CommandLineRefusal& refusal)
{
    PackSettings settings;
    refusal = {};
    // With no words at all, refusal stays as just reset, without a reason of its own.
    if (argc < 2)
        return std::nullopt;
    bool optionsEnded = false;
    const char* typeWord = nullptr;
    const char* likeWord = nullptr;
    std::vector<const char*> words;
    // readsValue moves i past a value it takes from the next word, so in "--like -- a" the "--" is
    // the value and does not end the options.
    for (int i = 1; i < argc; ++i) {
        const char* argument = argv[i];
        const std::string_view word = argument;
        const char* value = nullptr;
        bool missing = false;
        bool twice = false;
        if (optionsEnded) {
            words.push_back(argument);
        } else if (word == "--") {
            optionsEnded = true;
        } else if (readsValue(argument, "--like", value, i, argc, argv, refusal, missing)) {
            // Tested before the assignment below, while the pointer still tells whether an earlier
            // word set it.
            twice = settings.like != nullptr;
            settings.like = value;
            likeWord = argument;
        } else if (grammar.takesType && readsValue(argument, "--type", value, i, argc, argv, refusal, missing)) {
            twice = settings.type != nullptr;
            settings.type = value;
            typeWord = argument;
        } else if (word == "-f" || word == "--force") {
            twice = settings.force;
            settings.force = true;
        } else if (word == "-q" || word == "--quiet") {
            twice = settings.quiet;
            settings.quiet = true;
        } else if (isSlashOption(argument)) {
            refuseSlashOption(argument, refusal);
            // A lone "-" and a word with a dot, such as "-a.txt", pass this test and become files.
            return std::nullopt;
        } else if (argument[0] == '-' && argument[1] != '\0' && std::strchr(argument, '.') == nullptr) {
            refuseUnknownOption(argument, "fq", "", refusal);
            return std::nullopt;
        } else {
            words.push_back(argument);
        }
        // Comes before the test for twice, so "--like a --like" is refused for its missing value.
        if (missing)
            return std::nullopt;
        if (twice) {
            refuseWord(refusal, message::optionTwice, word);
            return std::nullopt;
        }
    }
    if (settings.like != nullptr && settings.type != nullptr) {
        refuseWord(refusal, message::optionsExclusive, typeWord, likeWord);
        return std::nullopt;
    }
    if (words.empty()) {
        refusal.message = &grammar.noTarget;
        return std::nullopt;
    }
    // Target and sources point into argv, which must outlive the settings. For "a b c" the target
    // is a, the sources b and c.
    settings.target = words.front();
    settings.sources.assign(words.begin() + 1, words.end());
    if (settings.sources.empty()) {
        refusal.message = &message::noSource;
        return std::nullopt;
    }
    return settings;
}

int runPacker(int argc, char* argv[], const char* program, const char* help, const PackGrammar& grammar,
              const MessageText& usage, PackRun pack)
{
    // With a standard descriptor that nothing could fill, a file opened
    // now would take its place.
    if (!prepareProcess())
        return status::inputError;
    setMessageProgram(program);
    // Answered before the words are read, so such a request succeeds even where readPackSettings
    // would refuse the rest.
    if (answerInfoRequest(argc, argv, help, program))
        return status::complete;
    CommandLineRefusal refusal;
    const std::optional<PackSettings> settings = readPackSettings(argc, argv, grammar, refusal);
    // argc can be 0, and argv[0] is then no name to show.
    if (!settings)
        return failUsage(refusal.message, refusal.fields, usage, argc > 0 ? argv[0] : program);
    silenceStandardOutput(settings->quiet);
    setMessageArchive(settings->target, false, false);
    return pack(*settings);
}

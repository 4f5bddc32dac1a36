// Console output with the flushing that keeps both streams in print order.
#include "console.hpp"

#include "piped_output.hpp"
#include "platform.hpp"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

// 続行するには何かキーを押してください . . . (press any key to continue), as
// the system's own pause asks in either language.
constexpr MessageText keyPrompt = {"\x91\xb1\x8d\x73\x82\xb7\x82\xe9\x82\xc9\x82\xcd\x89\xbd\x82\xa9\x83\x4c"
                                   "\x81\x5b\x82\xf0\x89\x9f\x82\xb5\x82\xc4\x82\xad\x82\xbe\x82\xb3\x82\xa2"
                                   "\x20\x2e\x20\x2e\x20\x2e",
                                   "Press any key to continue . . ."};

std::string formattedList(const char* format, va_list arguments)
{
    va_list counting;
    va_copy(counting, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, counting);
    va_end(counting);
    if (length <= 0)
        return {};
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, arguments);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

// Whether standard output's last line still waits for its line end.
bool outputLineOpen = false;
bool outputSilenced = false;

void writeOut(std::string_view text, TextOrigin origin)
{
    if (outputSilenced)
        return;
    if (!text.empty())
        outputLineOpen = text.back() != '\n';
    writeText(stdout, text, origin);
}

// A message on a terminal starts a line of its own.
void endOpenLineOnScreen()
{
    if (outputLineOpen && standardOutputIsTerminal())
        writeOut("\n", TextOrigin::shiftJis);
}

}  // namespace

void silenceStandardOutput(bool silenced)
{
    outputSilenced = silenced;
}

bool standardOutputLineOpen()
{
    return outputLineOpen;
}

void printOut(const char* format, ...)
{
    // A quiet or piped run prints its lines as any other does: a text that
    // is dropped is not formatted either.
    if (outputSilenced)
        return;
    // A line is printed for every member: one that fits here is formatted
    // once, without an allocation; a longer text is formatted again at its
    // length.
    char line[256];
    va_list arguments;
    va_list again;
    va_start(arguments, format);
    va_copy(again, arguments);
    const int length = std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    if (length >= 0 && static_cast<std::size_t>(length) < sizeof line)
        writeOut(std::string_view(line, static_cast<std::size_t>(length)), TextOrigin::shiftJis);
    else
        writeOut(formattedList(format, again), TextOrigin::shiftJis);
    va_end(again);
}

void printPathLine(const char* path)
{
    writeOut(std::string(path) + "\n", TextOrigin::commandLine);
}

int finishRun(int status)
{
    if (!runsInConsoleOfItsOwn())
        return status;
    if (standardOutputLineOpen())
        printOut("\n");
    waitForKeyPress(chosenText(keyPrompt));
    // The console closes now, unless a terminal outlives it (a program
    // started under Wine straight from one).
    printOut("\n");
    return status;
}

namespace {

const char* messageProgram = "";
const char* messageArchive = nullptr;
bool japaneseNamesArchive = false;
bool japaneseNamesMember = false;

// One line on standard error, after what standard output holds so far, so
// that a combined log keeps the order. In English a message line begins
// with the program's name, and every line ends itself; the Japanese texts
// hold their own line ends.
void writeMessageLine(const std::vector<MessageField>& pieces, bool namesProgram)
{
    endOpenLineOnScreen();
    std::fflush(stdout);
    const bool english = runLanguage() == Language::english;
    if (english && namesProgram)
        writeText(stderr, std::string(messageProgram) + ": ", TextOrigin::commandLine);
    for (const MessageField& piece : pieces)
        writeText(stderr, piece.text, piece.origin);
    if (english)
        writeText(stderr, "\n", TextOrigin::shiftJis);
}

int printFailure(const MessageText& message, int status, const MessageNames& names)
{
    // Taken before anything is printed, which could fail too.
    const std::string reason = names.withReason ? failureReasonText(lastFailure()) : std::string();
    const bool english = runLanguage() == Language::english;
    std::vector<MessageField> pieces;
    if (messageArchive != nullptr && (english || japaneseNamesArchive))
        pieces.push_back({std::string(messageArchive) + ": ", TextOrigin::commandLine});
    if (!names.member.empty() && (english || japaneseNamesMember))
        pieces.push_back({names.member + ": ", TextOrigin::shiftJis});
    for (MessageField& piece : filledText(chosenText(message), names.fields))
        pieces.push_back(std::move(piece));
    if (english && !reason.empty())
        pieces.push_back({": " + reason, TextOrigin::commandLine});
    writeMessageLine(pieces, true);
    return status;
}

}  // namespace

void setMessageProgram(const char* program)
{
    messageProgram = program;
}

void setMessageArchive(const char* archive, bool namesArchive, bool namesMember)
{
    messageArchive = archive;
    japaneseNamesArchive = namesArchive;
    japaneseNamesMember = namesMember;
}

int fail(const MessageText& message, int status, const MessageNames& names)
{
    // Piped bytes come before the message, as any printed text does; bytes
    // that standard output would not take are what the run reports.
    if (!sendPipedBytes())
        return printFailure(message::pipeFailed, status::writeError, {{}, {}, true});
    return printFailure(message, status, names);
}

void printMessageLine(const MessageText& message, const std::vector<MessageField>& fields)
{
    writeMessageLine(filledText(chosenText(message), fields), true);
}

int failUsage(const MessageText* refusal, const std::vector<MessageField>& refusalFields, const MessageText& usage,
              const char* invocationName)
{
    if (refusal != nullptr)
        printMessageLine(*refusal, refusalFields);
    // The usage line's own text is ASCII in both languages: its bytes are
    // those it has always had.
    writeMessageLine(filledText(chosenText(usage), {pathField(invocationName)}), false);
    const MessageText& hint = slashQuestionAsksForHelp ? message::helpHintWithSlash : message::helpHint;
    writeMessageLine(filledText(chosenText(hint), {pathField(messageProgram)}), false);
    return status::inputError;
}

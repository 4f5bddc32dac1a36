// Console output with the flushing that keeps both streams in print order.
#include "console.hpp"

#include "piped_output.hpp"
#include "platform.hpp"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

// 続行するには何かキーを押してください . . . (press any key to continue)
constexpr const char keyPrompt[] = "\x91\xb1\x8d\x73\x82\xb7\x82\xe9\x82\xc9\x82\xcd\x89\xbd\x82\xa9\x83\x4c"
                                   "\x81\x5b\x82\xf0\x89\x9f\x82\xb5\x82\xc4\x82\xad\x82\xbe\x82\xb3\x82\xa2"
                                   "\x20\x2e\x20\x2e\x20\x2e";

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

std::string formatted(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::string text = formattedList(format, arguments);
    va_end(arguments);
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
    waitForKeyPress(keyPrompt);
    // The console closes now, unless a terminal outlives it (a program
    // started under Wine straight from one).
    printOut("\n");
    return status;
}

int fail(const char* message, int status)
{
    // Piped bytes come before the message, as any printed text does; bytes
    // that standard output would not take are what the run reports.
    if (!sendPipedBytes()) {
        message = message::writeFailed;
        status = status::writeError;
    }
    endOpenLineOnScreen();
    std::fflush(stdout);
    writeText(stderr, message, TextOrigin::shiftJis);
    return status;
}

int failUsage(const char* usageFormat, const char* programName)
{
    endOpenLineOnScreen();
    std::fflush(stdout);
    // The line's own text is ASCII, the same in every form of the name.
    writeText(stderr, formatted(usageFormat, programName), TextOrigin::commandLine);
    return status::inputError;
}

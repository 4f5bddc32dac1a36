// Console output with the flushing that keeps both streams in print order.
#include "console.hpp"

#include "platform.hpp"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace {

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

}  // namespace

void printOut(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const std::string text = formattedList(format, arguments);
    va_end(arguments);
    writeText(stdout, text, TextOrigin::shiftJis);
}

void printPathLine(const char* path)
{
    writeText(stdout, std::string(path) + "\n", TextOrigin::commandLine);
}

int fail(const char* message, int status)
{
    std::fflush(stdout);
    writeText(stderr, message, TextOrigin::shiftJis);
    return status;
}

int failUsage(const char* usageFormat, const char* programName)
{
    std::fflush(stdout);
    // The line's own text is ASCII, the same in every form of the name.
    writeText(stderr, formatted(usageFormat, programName), TextOrigin::commandLine);
    return status::inputError;
}

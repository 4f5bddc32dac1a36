// Console output with the flushing that keeps both streams in print order.
#include "console.hpp"

#include "platform.hpp"

#include <cstdarg>
#include <cstdio>

void printOut(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stdout, format, arguments);
    va_end(arguments);
    std::fflush(stdout);
}

std::string consoleText(std::string_view shiftJis)
{
    std::string converted;
    if (convertShiftJisText(shiftJis, converted))
        return converted;
    return std::string(shiftJis);
}

std::string consoleField(const char* shiftJis, std::size_t width)
{
    std::string padded(shiftJis);
    if (padded.size() < width)
        padded.append(width - padded.size(), ' ');
    return consoleText(padded);
}

int fail(const char* message, int status)
{
    std::fflush(stdout);
    std::fputs(consoleText(message).c_str(), stderr);
    std::fflush(stderr);
    return status;
}

int failUsage(const char* usageFormat, const char* programName)
{
    std::fflush(stdout);
    std::fprintf(stderr, usageFormat, programName);
    std::fflush(stderr);
    return status::inputError;
}

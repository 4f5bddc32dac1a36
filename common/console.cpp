// Console output with the flushing that keeps both streams in print order.
#include "console.hpp"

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

int fail(const char* message, int status)
{
    std::fflush(stdout);
    std::fputs(message, stderr);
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

// The informational options shared by both programs.
#include "program_info.hpp"

#include "console.hpp"

#include <cstring>

InfoRequest infoRequest(int argc, char* argv[])
{
    if (argc < 2)
        return InfoRequest::none;
    const char* first = argv[1];
    if (std::strcmp(first, "--help") == 0 || std::strcmp(first, "-h") == 0)
        return InfoRequest::help;
    if (std::strcmp(first, "--version") == 0)
        return InfoRequest::version;
    return InfoRequest::none;
}

int printHelp(const char* help)
{
    printOut("%s", help);
    return status::complete;
}

int printVersion(const char* programName)
{
    // EXTRACT_VERSION is the project version that CMake hands this file.
    printOut("%s %s\n", programName, EXTRACT_VERSION);
    return status::complete;
}

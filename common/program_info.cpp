// The informational options shared by both programs.
#include "program_info.hpp"

#include "console.hpp"

#include <cstring>

bool answerInfoRequest(int argc, char* argv[], const char* help, const char* programName)
{
    if (argc < 2)
        return false;
    const char* first = argv[1];
    if (std::strcmp(first, "--help") == 0 || std::strcmp(first, "-h") == 0) {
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

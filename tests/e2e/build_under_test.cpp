// Selection of the build under test, and its file names as seen here.
#include "build_under_test.hpp"

#include "expected_text.hpp"

#include <cstdlib>
#include <stdexcept>

#include <iconv.h>
#include <unistd.h>

namespace {

// Chooses between the native and the Windows build by one environment variable, where an empty
// value counts as unset, and turns names, paths and expected usage text into the form that build
// shows. The other functions ask this one again on each call, but the program paths in the header
// are fixed during static initialization, so the variable must be set before the test process
// starts.
const char* windowsBuildFolder()
{
    const char* folder = std::getenv("EXTRACT_TEST_WINDOWS_BUILD");
    return folder && *folder ? folder : nullptr;
}

std::string shiftJisToUtf8(const std::string& text)
{
    iconv_t converter = iconv_open("UTF-8", "CP932");
    if (converter == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error("no CP932 converter");
    std::string in = text;
    // Four bytes for each input byte are more than enough: a one-byte katakana or a two-byte kanji
    // takes three in UTF-8. The output buffer therefore cannot run out, and a failed conversion
    // means bad input.
    std::string out(text.size() * 4 + 4, '\0');
    char* inBytes = in.data();
    char* outBytes = out.data();
    std::size_t inLeft = in.size();
    std::size_t outLeft = out.size();
    const std::size_t converted = iconv(converter, &inBytes, &inLeft, &outBytes, &outLeft);
    // Closed before the result is checked, so that the throw does not leak the converter.
    iconv_close(converter);
    if (converted == static_cast<std::size_t>(-1))
        throw std::runtime_error("not Shift_JIS: " + text);
    // iconv lowers outLeft by what it wrote: one two-byte kanji gets a buffer of 12, leaves 9, and
    // the text is cut to 3 bytes.
    out.resize(out.size() - outLeft);
    return out;
}

}  // namespace

bool testingWindowsBuild()
{
    return windowsBuildFolder() != nullptr;
}

bool windowsBuildRunsAsRoot()
{
    return testingWindowsBuild() && geteuid() == 0;
}

std::string programUnderTest(const std::string& name, const std::string& nativePath)
{
    const char* folder = windowsBuildFolder();
    return folder ? std::string(folder) + "/" + name + ".exe" : nativePath;
}

std::string hostFileName(const std::string& systemName)
{
    return testingWindowsBuild() ? shiftJisToUtf8(systemName) : systemName;
}

std::string invocationName(const std::string& program)
{
    return testingWindowsBuild() ? windowsPath(program) : program;
}

std::string usageLines(const std::string& program)
{
    // Compares whole program paths, not bare names; anything other than voxaunpack gets ripacut's
    // usage line.
    const bool forVoxaunpack = program == voxaunpack;
    const std::string name = forVoxaunpack ? "voxaunpack" : "ripacut";
    const std::string usage = "Usage: " + invocationName(program) + (forVoxaunpack ? " file \n" : " [RIPA.DAT type file]\n");
    return usage + (testingWindowsBuild() ? refusal::helpHintWithSlash(name) : refusal::helpHint(name));
}

// Expects an absolute path: /tmp/a becomes Z:\tmp\a, while a relative one would be taken from
// drive Z:'s current folder.
std::string windowsPath(const std::string& hostPath)
{
    std::string path = "Z:" + hostPath;
    for (char& c : path) {
        if (c == '/')
            c = '\\';
    }
    return path;
}

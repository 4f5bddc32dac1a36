// Which build the end-to-end tests run: the native one, or the Windows one
// under Wine when EXTRACT_TEST_WINDOWS_BUILD names the folder of its .exe
// files.
#pragma once

#include <gtest/gtest.h>

#include <string>

bool testingWindowsBuild();

// The program to run: nativePath, or name.exe of the Windows build.
std::string programUnderTest(const std::string& name, const std::string& nativePath);

// The programs of the build under test. Inline, so that they are made
// before the constants of any file that includes this one.
inline const std::string voxaunpack = programUnderTest("voxaunpack", VOXAUNPACK_PROGRAM);
inline const std::string ripacut = programUnderTest("ripacut", RIPACUT_PROGRAM);
inline const std::string voxapack = programUnderTest("voxapack", VOXAPACK_PROGRAM);
inline const std::string ripajoin = programUnderTest("ripajoin", RIPAJOIN_PROGRAM);

// The name under which a file the program created with the Shift_JIS name
// systemName shows on this side: the same bytes natively, the name in
// UTF-8 under Wine, which maps the Japanese code page to Unicode names.
std::string hostFileName(const std::string& systemName);

// The name a program receives as its invocation name when started as
// program: Wine hands a Windows program its path on drive Z:.
std::string invocationName(const std::string& program);

// What a refused command line prints after the line that says why, in
// Japanese: the usage line and the pointer to the help (on Windows also
// to /?).
std::string usageLines(const std::string& program);

// A path of this side as a Windows program names it: on drive Z:, with
// backslashes.
std::string windowsPath(const std::string& hostPath);

// True when the Windows build runs as root, where Wine writes even files
// that are read-only.
bool windowsBuildRunsAsRoot();

// Skips the running test on the Windows build, giving the reason.
#define SKIP_ON_WINDOWS_BUILD(reason)                                                                                  \
    do {                                                                                                               \
        if (testingWindowsBuild())                                                                                     \
            GTEST_SKIP() << "Wine: " << reason;                                                                        \
    } while (false)

// Skips a test that needs a file the program cannot write.
#define SKIP_WHERE_READ_ONLY_FILES_ARE_WRITABLE()                                                                      \
    do {                                                                                                               \
        if (windowsBuildRunsAsRoot())                                                                                  \
            GTEST_SKIP() << "Wine: run as root, it writes read-only files as well";                                    \
    } while (false)

// The fixture of tests that hold for the Windows build alone: they skip
// natively.
class WindowsBuildOnly : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!testingWindowsBuild())
            GTEST_SKIP() << "runs against the Windows build only (tests/run-windows-tests)";
    }
};

// Text with every "\n" as the CR LF a Windows program writes.
inline std::string withCrLf(const std::string& text)
{
    std::string converted;
    for (const char c : text)
        converted += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return converted;
}

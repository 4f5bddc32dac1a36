// The version information and manifest in the Windows programs, read back
// under Wine through the calls Explorer uses.
#include "build_under_test.hpp"
#include "run_program.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

namespace {

using WindowsResources = WindowsBuildOnly;

struct Resources {
    // The keys are whatever stands before the first '=' of a line, so a name printed twice keeps
    // its last value.
    std::map<std::string, std::string> values;  // NAME=value lines of version_info
    std::string manifest;
};

// Runs version_info on the program in an empty folder and splits what it prints into named values
// and manifest. The checks here are EXPECT_, as ASSERT_ cannot be used in a function that returns
// a value: after a failed run the caller still gets whatever was read, perhaps nothing.
Resources resourcesOf(const std::string& program)
{
    TempFolder folder;
    const RunResult result = runProgram(programUnderTest("version_info", ""), {windowsPath(program)}, folder.path());
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0) << "version_info could not read both resources of " << program;
    Resources resources;
    std::istringstream lines(result.out);
    for (std::string line; std::getline(lines, line);) {
        // The manifest spans many lines and is full of '=' signs, so it has to come last and ends
        // the parsing: the rest of the stream is taken whole, line ends included.
        if (line == "Manifest=") {
            resources.manifest.assign(std::istreambuf_iterator<char>(lines), std::istreambuf_iterator<char>());
            break;
        }
        // Only the first '=' splits: "A=b=c" would give A the value "b=c". A line without one is
        // skipped.
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos)
            resources.values[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return resources;
}

std::string copyrightLine()
{
    std::ifstream licence(LICENSE_FILE);
    for (std::string line; std::getline(licence, line);) {
        if (line.rfind("Copyright ", 0) == 0)
            return line;
    }
    return "(LICENSE holds no copyright line)";
}

TEST_F(WindowsResources, EveryProgramCarriesTheProjectsVersionAndAManifest)
{
    // The numeric version has four parts where the project's has three: 1.2.3 becomes 1.2.3.0.
    const std::string numbers = std::string(PROJECT_VERSION) + ".0";
    // Windows Vista, 7, 8, 8.1, and 10 and 11.
    const char* const supportedSystems[] = {
        "{e2011457-1546-43c5-a5fe-008deee3d3f0}", "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",
        "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}", "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",
        "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"};
    const struct {
        std::string name;
        std::string description;
    } programs[] = {{"voxaunpack", "Unpacks VOXA archives"},
                    {"ripacut", "Cuts RIPA DAT files into their pieces"},
                    {"voxapack", "Makes VOXA archives"},
                    {"ripajoin", "Joins pieces into RIPA DAT files"}};
    for (const auto& [name, description] : programs) {
        SCOPED_TRACE(name);

        const Resources resources = resourcesOf(programUnderTest(name, ""));

        const std::map<std::string, std::string> expected = {
            {"FileVersionNumber", numbers},      {"ProductVersionNumber", numbers},   {"Translation", "040904b0"},
            {"FileDescription", description},    {"FileVersion", PROJECT_VERSION},    {"InternalName", name},
            {"LegalCopyright", copyrightLine()}, {"OriginalFilename", name + ".exe"}, {"ProductName", "voxa-extract"},
            {"ProductVersion", PROJECT_VERSION},
        };
        // Comparing whole maps also fails on a value the list above does not name, so a new field
        // in the resources needs an entry there.
        EXPECT_EQ(resources.values, expected);
        // rfind from position 0 matches at the very start only: nothing, not even a blank, may
        // precede the XML declaration.
        EXPECT_EQ(resources.manifest.rfind("<?xml ", 0), 0u) << resources.manifest;
        // This is a plain text search, so the manifest must keep name and version side by side, in
        // this order and one space apart.
        EXPECT_NE(resources.manifest.find("name=\"voxa-extract." + name + "\" version=\"" + numbers + "\""),
                  std::string::npos)
            << resources.manifest;
        for (const char* system : supportedSystems)
            EXPECT_NE(resources.manifest.find(std::string("<supportedOS Id=\"") + system + "\"/>"), std::string::npos)
                << system;
        // The tag is left open in the search, so other attributes may follow the level.
        EXPECT_NE(resources.manifest.find("<requestedExecutionLevel level=\"asInvoker\""), std::string::npos)
            << resources.manifest;
    }
}

// The project's version may end in 0: the resources of version_info carry
// 2.5.7, set where it is built, from the same templates.
TEST_F(WindowsResources, EveryNumberOfTheVersionIsInItsPlace)
{
    const std::string program = programUnderTest("version_info", "");

    // Not const, because operator[] adds an empty value for a missing name: a missing field then
    // fails its comparison instead of throwing.
    Resources resources = resourcesOf(program);

    EXPECT_EQ(resources.values["FileVersionNumber"], "2.5.7.0");
    EXPECT_EQ(resources.values["ProductVersionNumber"], "2.5.7.0");
    EXPECT_EQ(resources.values["FileVersion"], "2.5.7");
    EXPECT_EQ(resources.values["ProductVersion"], "2.5.7");
    EXPECT_EQ(resources.values["OriginalFilename"], "version_info.exe");
    EXPECT_NE(resources.manifest.find("name=\"voxa-extract.version_info\" version=\"2.5.7.0\""), std::string::npos)
        << resources.manifest;
}

}  // namespace

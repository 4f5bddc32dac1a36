// The patterns compiled and the archives found once for a whole run.
#include "whole_run.hpp"

namespace {

// A path that yields no identity is passed over without an error, so a missing archive does not
// stop the run here.
void addIdentity(const char* path, std::vector<FileIdentity>& files)
{
    FileIdentity identity;
    if (identifyFileAt(path, identity))
        files.push_back(identity);
}

}  // namespace

WholeRun startWholeRun(const RunSettings& settings, const std::vector<std::string>& archives, CompanionFile companionOf)
{
    WholeRun run;
    run.choice = compileChoice(settings.choice);
    for (const std::string& archive : archives) {
        addIdentity(archive.c_str(), run.archives);
        PathBuffer companion;
        // A null companionOf means that archives have no second file; companion is read only after
        // the call returned true.
        if (companionOf != nullptr && companionOf(archive.c_str(), companion))
            addIdentity(companion.data(), run.archives);
    }
    return run;
}

bool standardOutputIsAmong(const std::vector<FileIdentity>& files)
{
    FileIdentity output;
    // Output that cannot be identified counts as none of the inputs.
    if (!identifyFile(stdout, output))
        return false;
    for (const FileIdentity& file : files) {
        if (file == output)
            return true;
    }
    return false;
}

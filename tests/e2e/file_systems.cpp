// Failing and read-only file systems for the end-to-end tests.
#include "file_systems.hpp"

#include <cstdlib>
#include <filesystem>

#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

FailingMount::FailingMount(const std::string& source, long goodBytes, const std::string& mountPoint, Reads reads)
    : mountPoint_(mountPoint)
{
    const std::string mode = reads == Reads::shortThenFailing ? "--short-reads " : "";
    startHelper(mode + source + " " + std::to_string(goodBytes));
}

FailingMount::FailingMount(const std::string& folder, const std::string& mountPoint)
    : mountPoint_(mountPoint)
{
    startHelper("--failing-close " + folder);
}

void FailingMount::startHelper(const std::string& arguments)
{
    std::filesystem::create_directory(mountPoint_);
    if (geteuid() != 0 || std::string(FAILFS_PROGRAM).empty())
        return;
    const std::string command = std::string(FAILFS_PROGRAM) + " " + arguments + " " + mountPoint_ + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    mounted_ = WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

FailingMount::~FailingMount()
{
    if (mounted_)
        umount(mountPoint_.c_str());
}

std::string FailingMount::skipReason() const
{
    if (std::string(FAILFS_PROGRAM).empty())
        return "failfs was not built (libfuse3-dev missing)";
    return "FUSE cannot be mounted here (needs root and /dev/fuse)";
}

ReadOnlyFolder::ReadOnlyFolder(const std::string& folder)
    : folder_(folder)
{
    if (geteuid() == 0) {
        mounted_ = mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) == 0;
        readOnly_ = mounted_ && mount(nullptr, folder.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
        return;
    }
    namespace fs = std::filesystem;
    std::error_code error;
    fs::permissions(folder,
                    fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::group_exec
                        | fs::perms::others_read | fs::perms::others_exec,
                    error);
    readOnly_ = !error;
}

ReadOnlyFolder::~ReadOnlyFolder()
{
    if (mounted_) {
        umount(folder_.c_str());
        return;
    }
    std::error_code ignored;
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ignored);
}

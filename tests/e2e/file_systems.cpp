// Failing and read-only file systems for the end-to-end tests.
#include "file_systems.hpp"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <sys/fanotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Builds the helper's arguments, such as "--short-reads W.VXA 40000"; startHelper adds the mount
// point. They pass through a shell unquoted, so the paths must hold no spaces or shell characters.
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
    // Made even where nothing can be mounted; mounted() then stays false and the test is expected
    // to skip.
    std::filesystem::create_directory(mountPoint_);
    if (geteuid() != 0 || std::string(FAILFS_PROGRAM).empty())
        return;
    const std::string command = std::string(FAILFS_PROGRAM) + " " + arguments + " " + mountPoint_ + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    // A helper that was killed, or a shell that could not be started, counts as not mounted too.
    mounted_ = WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Must run before the folder around the mount point is removed, so declare the mount after its
// TempFolder.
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
        // Two steps, because Linux ignores the read-only flag while making a bind mount and
        // applies it only on a remount. mounted_ is kept apart from readOnly_ so that a bind whose
        // remount failed is still unmounted.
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
    // Adds the owner's rights to what is there, so 0555 becomes 0755 and the folder's contents can
    // be deleted again.
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ignored);
}

FilledFifo::FilledFifo(const std::string& path, const Bytes& bytes)
{
    if (mkfifo(path.c_str(), 0600) != 0)
        throw std::runtime_error("mkfifo failed");
    // Open for reading too, so that the open waits for no reader; the pipe
    // is made large enough to take every byte at once.
    end_ = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    // The kernel may round the pipe size up, but does not go below the bytes asked for. As the end
    // does not block, a write that does not fit comes back short and throws instead of hanging.
    if (end_ < 0 || fcntl(end_, F_SETPIPE_SZ, static_cast<int>(bytes.size())) < 0
        || write(end_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        throw std::runtime_error("cannot fill the FIFO");
}

// Until this close, a reader that has taken all the bytes finds no end of file.
FilledFifo::~FilledFifo()
{
    if (end_ >= 0)
        close(end_);
}

OpenGate::OpenGate(const std::string& path, bool inFolder)
{
    const std::uint64_t events = inFolder ? FAN_OPEN_PERM | FAN_EVENT_ON_CHILD : FAN_OPEN_PERM;
    group_ = fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY | O_CLOEXEC);
    // A group without its mark would hold nothing, so it is closed and armed() reports false.
    if (group_ >= 0 && fanotify_mark(group_, FAN_MARK_ADD, events, AT_FDCWD, path.c_str()) != 0) {
        close(group_);
        group_ = -1;
    }
}

OpenGate::~OpenGate()
{
    // Closing the group lets every open still waiting go.
    if (group_ >= 0)
        close(group_);
}

std::string OpenGate::skipReason() const
{
    return "holding an open needs fanotify permission events, which need root";
}

// Works once, on an armed gate: with group_ at -1, poll ignores the entry and the full minute
// passes before false comes back. The opener is blocked until the answer, so it must be another
// thread or process.
bool OpenGate::letOpenGo()
{
    struct pollfd ready = {group_, POLLIN, 0};
    struct fanotify_event_metadata event;
    const bool opened =
        poll(&ready, 1, 60000) == 1 && read(group_, &event, sizeof event) >= static_cast<ssize_t>(sizeof event);
    if (opened) {
        // The answer names the open by the descriptor that came with the event. That descriptor
        // belongs to this process and is closed after the answer.
        const struct fanotify_response allow = {event.fd, FAN_ALLOW};
        (void)write(group_, &allow, sizeof allow);
        close(event.fd);
    }
    // Closing the group releases later opens as well, and the -1 keeps the destructor from closing
    // it twice.
    close(group_);
    group_ = -1;
    return opened;
}

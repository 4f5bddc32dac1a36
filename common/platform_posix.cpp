// POSIX implementation of the platform services.
#include "platform.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

void makeFolder(const char* path)
{
    (void)mkdir(path, 0777);
}

void enterFolder(const char* path)
{
    (void)chdir(path);
}

std::FILE* openInputFile(const char* path)
{
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
        return nullptr;
    // fopen opens a directory for reading here; reading it only fails later.
    struct stat status;
    if (fstat(fileno(file), &status) != 0 || S_ISDIR(status.st_mode)) {
        std::fclose(file);
        return nullptr;
    }
    return file;
}

TimeValue localTimeToValue(std::tm& calendar)
{
    static_assert(sizeof(time_t) >= 8, "time values must outlast 2038");
    return static_cast<TimeValue>(mktime(&calendar));
}

void setFileTimes(const char* path, TimeValue time)
{
    struct timespec times[2];
    times[0].tv_sec = static_cast<time_t>(time);
    times[0].tv_nsec = 0;
    times[1] = times[0];
    (void)utimensat(AT_FDCWD, path, times, 0);
}

bool isReservedDeviceName(const char*)
{
    // Every name is a plain file name here.
    return false;
}

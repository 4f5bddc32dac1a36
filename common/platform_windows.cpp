// Windows implementation of the platform services.
#include "platform.hpp"

#include <cctype>
#include <cstring>

#include <direct.h>
#include <sys/stat.h>
#include <sys/utime.h>
#include <windows.h>

namespace {

bool stemIs(const char* name, std::size_t stem, const char* reserved)
{
    if (stem != std::strlen(reserved))
        return false;
    for (std::size_t i = 0; i < stem; ++i) {
        if (std::toupper(static_cast<unsigned char>(name[i])) != reserved[i])
            return false;
    }
    return true;
}

// ¹ ² ³ also number the COM and LPT devices, where the ANSI code page has
// them.
bool isDeviceDigit(unsigned char byte)
{
    if (byte >= '0' && byte <= '9')
        return true;
    const char single = static_cast<char>(byte);
    wchar_t decoded = 0;
    if (MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, &single, 1, &decoded, 1) != 1)
        return false;
    return decoded == 0x00B9 || decoded == 0x00B2 || decoded == 0x00B3;
}

}  // namespace

void makeFolder(const char* path)
{
    (void)_mkdir(path);
}

void enterFolder(const char* path)
{
    (void)_chdir(path);
}

std::FILE* openInputFile(const char* path)
{
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
        return nullptr;
    struct _stat64 status;
    if (_fstat64(_fileno(file), &status) != 0 || (status.st_mode & _S_IFDIR) != 0) {
        std::fclose(file);
        return nullptr;
    }
    return file;
}

TimeValue localTimeToValue(std::tm& calendar)
{
    return static_cast<TimeValue>(_mktime64(&calendar));
}

void setFileTimes(const char* path, TimeValue time)
{
    struct __utimbuf64 times;
    times.actime = static_cast<__time64_t>(time);
    times.modtime = times.actime;
    (void)_utime64(path, &times);
}

bool isReservedDeviceName(const char* name)
{
    // The device is meant whatever extension follows: CON.TXT is CON.
    const std::size_t stem = std::strcspn(name, ".");
    static constexpr const char* devices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    for (const char* device : devices) {
        if (stemIs(name, stem, device))
            return true;
    }
    const bool numbered = stemIs(name, 3, "COM") || stemIs(name, 3, "LPT");
    return stem == 4 && numbered && isDeviceDigit(static_cast<unsigned char>(name[3]));
}

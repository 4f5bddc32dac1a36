// Windows implementation of the platform services.
#include "platform.hpp"

#include <cctype>
#include <cstring>
#include <string>

#include <direct.h>
#include <fcntl.h>
#include <io.h>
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

// Archive names are Shift_JIS, written on a Japanese Windows: decoded from
// code page 932 they carry their own characters whatever the system's code
// page, and a 0x5C trail byte is never a separator. False when the name is
// not valid Shift_JIS.
bool decodeShiftJisName(const char* name, std::wstring& wide)
{
    const int length = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, name, -1, nullptr, 0);
    if (length <= 0)
        return false;
    wide.assign(static_cast<std::size_t>(length), L'\0');
    if (MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, name, -1, wide.data(), length) != length)
        return false;
    wide.resize(static_cast<std::size_t>(length - 1));
    return true;
}

bool wideStemIs(const std::wstring& name, std::size_t stem, const char* reserved)
{
    if (stem != std::strlen(reserved))
        return false;
    for (std::size_t i = 0; i < stem; ++i) {
        const wchar_t c = name[i];
        const wchar_t upper = (c >= L'a' && c <= L'z') ? static_cast<wchar_t>(c - L'a' + L'A') : c;
        if (upper != static_cast<wchar_t>(static_cast<unsigned char>(reserved[i])))
            return false;
    }
    return true;
}

// The device names of a decoded name, as Windows reads them. Code page 932
// has no superscript digits, so only 0 to 9 number a device here.
bool isReservedWideName(const std::wstring& name)
{
    const std::size_t dot = name.find(L'.');
    const std::size_t stem = dot == std::wstring::npos ? name.size() : dot;
    static constexpr const char* devices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    for (const char* device : devices) {
        if (wideStemIs(name, stem, device))
            return true;
    }
    const bool numbered = wideStemIs(name, 3, "COM") || wideStemIs(name, 3, "LPT");
    return stem == 4 && numbered && name[3] >= L'0' && name[3] <= L'9';
}

// The device names of a name used as stored, through the narrow calls.
bool isReservedStoredName(const char* name)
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

// File times count 100-nanosecond ticks from 1601-01-01 00:00 UTC.
constexpr TimeValue ticksPerSecond = 10000000;
constexpr TimeValue secondsFrom1601To1970 = 11644473600;

FILETIME fileTimeOf(std::uint64_t ticks)
{
    FILETIME file;
    file.dwLowDateTime = static_cast<DWORD>(ticks);
    file.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
    return file;
}

std::uint64_t ticksOf(const FILETIME& file)
{
    return (static_cast<std::uint64_t>(file.dwHighDateTime) << 32) | file.dwLowDateTime;
}

bool identifyDescriptor(int descriptor, FileIdentity& identity)
{
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
    BY_HANDLE_FILE_INFORMATION information;
    if (handle == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(handle, &information))
        return false;
    identity.volume = information.dwVolumeSerialNumber;
    identity.file = (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
    return true;
}

bool isProtected(const FileIdentity& identity, const ProtectedFiles& inputs)
{
    for (std::size_t i = 0; i < inputs.count; ++i) {
        if (inputs.files[i].volume == identity.volume && inputs.files[i].file == identity.file)
            return true;
    }
    return false;
}

}  // namespace

void prepareProcess()
{
    // Nothing else to do: a closed pipe or a full disk comes back from the
    // call as an error here, and no signal stops the run.
    useLocaleCharacterSet();
}

void useLocaleCharacterSet()
{
    // The console shows Shift_JIS on a Japanese Windows, the programs'
    // home, and is left as it is elsewhere; names are decoded on their own.
}

bool convertShiftJisText(std::string_view, std::string&)
{
    return false;
}

bool makeFolder(const char* path)
{
    if (_mkdir(path) == 0)
        return true;
    // Not _stat: it fails on a path that ends in a separator, as "sub/" of
    // "sub/./001" does.
    const DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool enterFolder(const char* path)
{
    return _chdir(path) == 0;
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

bool identifyFile(std::FILE* file, FileIdentity& identity)
{
    return identifyDescriptor(_fileno(file), identity);
}

std::FILE* createOutputFile(const char* name, const ProtectedFiles& inputs)
{
    // Opened without truncating, so that one of the run's own inputs is
    // recognised, whatever name leads to it, before a byte of it is lost.
    constexpr int flags = _O_WRONLY | _O_CREAT | _O_BINARY | _O_NOINHERIT;
    constexpr int mode = _S_IREAD | _S_IWRITE;
    std::wstring wide;
    const int descriptor = decodeShiftJisName(name, wide) ? _wopen(wide.c_str(), flags, mode) : _open(name, flags, mode);
    if (descriptor < 0)
        return nullptr;
    FileIdentity identity;
    if (!identifyDescriptor(descriptor, identity) || isProtected(identity, inputs)
        || _chsize_s(descriptor, 0) != 0) {
        _close(descriptor);
        return nullptr;
    }
    std::FILE* file = _fdopen(descriptor, "wb");
    if (file == nullptr)
        _close(descriptor);
    return file;
}

int keepFileHandle(std::FILE* file)
{
    return _dup(_fileno(file));
}

void setFileTimes(int handle, TimeValue time)
{
    struct __utimbuf64 times;
    times.actime = static_cast<__time64_t>(time);
    times.modtime = times.actime;
    (void)_futime64(handle, &times);
}

void releaseFileHandle(int handle)
{
    if (handle >= 0)
        _close(handle);
}

bool localUtcOffset(TimeValue time, std::int64_t& offset)
{
    // The system's zone and its daylight-saving rules, through Windows
    // itself: the C runtime applies American rules to any zone given in TZ.
    const TimeValue utcTicks = (time + secondsFrom1601To1970) * ticksPerSecond;
    if (utcTicks < 0)
        return false;
    SYSTEMTIME utc;
    SYSTEMTIME local;
    FILETIME localFile;
    const FILETIME utcFile = fileTimeOf(static_cast<std::uint64_t>(utcTicks));
    if (!FileTimeToSystemTime(&utcFile, &utc) || !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)
        || !SystemTimeToFileTime(&local, &localFile))
        return false;
    const TimeValue localTicks = static_cast<TimeValue>(ticksOf(localFile));
    offset = (localTicks - utcTicks) / ticksPerSecond;
    return true;
}

bool isRefusedOnThisSystem(const char* name)
{
    std::wstring wide;
    if (!decodeShiftJisName(name, wide))
        return isReservedStoredName(name);
    if (wide == L"." || wide == L".." || wide.find_first_of(L"/\\:") != std::wstring::npos)
        return true;
    return isReservedWideName(wide);
}

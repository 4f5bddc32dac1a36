// Windows implementation of the platform services.
#include "platform.hpp"

#include <cstring>
#include <string>

#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <sys/utime.h>
#include <windows.h>

namespace {

// A name in UTF-16 as the given code page reads it; false when it does not
// decode (with MB_ERR_INVALID_CHARS) or at all.
bool decodeName(UINT codePage, DWORD flags, const char* name, std::wstring& wide)
{
    const int length = MultiByteToWideChar(codePage, flags, name, -1, nullptr, 0);
    if (length <= 0)
        return false;
    wide.assign(static_cast<std::size_t>(length), L'\0');
    if (MultiByteToWideChar(codePage, flags, name, -1, wide.data(), length) != length)
        return false;
    wide.resize(static_cast<std::size_t>(length - 1));
    return true;
}

// Archive names are Shift_JIS, written on a Japanese Windows: decoded from
// code page 932 they carry their own characters whatever the system's code
// page, and a 0x5C trail byte is never a separator. False when the name is
// not valid Shift_JIS.
bool decodeShiftJisName(const char* name, std::wstring& wide)
{
    return decodeName(932, MB_ERR_INVALID_CHARS, name, wide);
}

bool stemIs(const std::wstring& name, std::size_t stem, const char* reserved)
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

// ¹ ² ³ also number the COM and LPT devices; they reach a name only
// through a system code page that has them, never from code page 932.
bool isDeviceDigit(wchar_t c)
{
    return (c >= L'0' && c <= L'9') || c == 0x00B9 || c == 0x00B2 || c == 0x00B3;
}

// The device names, as Windows reads a name: whatever extension follows,
// CON.TXT is CON.
bool isReservedDeviceName(const std::wstring& name)
{
    const std::size_t dot = name.find(L'.');
    const std::size_t stem = dot == std::wstring::npos ? name.size() : dot;
    static constexpr const char* devices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    for (const char* device : devices) {
        if (stemIs(name, stem, device))
            return true;
    }
    const bool numbered = stemIs(name, 3, "COM") || stemIs(name, 3, "LPT");
    return stem == 4 && numbered && isDeviceDigit(name[3]);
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
    // Not _stat: it fails on a path that ends in a separator.
    const DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool namesOwnFolder(const char* path)
{
    // Read as the narrow calls read it, in the system's code page, where a
    // trail byte 0x5C is no separator. Windows drops the dots and spaces
    // that end a path, so "sub\. " and "sub\..." are "sub\" too.
    std::wstring wide;
    if (!decodeName(CP_ACP, 0, path, wide))
        return false;
    const std::size_t separator = wide.find_last_of(L"/\\:");
    const std::size_t start = separator == std::wstring::npos ? 0 : separator + 1;
    const std::size_t lastKept = wide.find_last_not_of(L". ");
    return lastKept != std::wstring::npos && lastKept >= start;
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

bool identifyConsoleFile(std::FILE* stream, FileIdentity& identity)
{
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    return handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_DISK
           && identifyDescriptor(_fileno(stream), identity);
}

std::FILE* createOutputFile(const char* name, const ProtectedFiles& protectedFiles)
{
    // Opened without truncating, so that one of the run's own inputs or log
    // files is recognised, whatever name leads to it, before a byte of it
    // is lost.
    constexpr int flags = _O_WRONLY | _O_CREAT | _O_BINARY | _O_NOINHERIT;
    constexpr int mode = _S_IREAD | _S_IWRITE;
    std::wstring wide;
    const int descriptor = decodeShiftJisName(name, wide) ? _wopen(wide.c_str(), flags, mode) : _open(name, flags, mode);
    if (descriptor < 0)
        return nullptr;
    FileIdentity identity;
    if (!identifyDescriptor(descriptor, identity) || protectedFiles.holds(identity)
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
    // A name that is no Shift_JIS goes through the narrow calls, which read
    // it in the system's code page: checked as they will read it.
    std::wstring wide;
    if (!decodeShiftJisName(name, wide) && !decodeName(CP_ACP, 0, name, wide))
        return false;
    if (wide == L"." || wide == L".." || wide.find_first_of(L"/\\:") != std::wstring::npos)
        return true;
    return isReservedDeviceName(wide);
}

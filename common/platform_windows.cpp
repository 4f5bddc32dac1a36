// Windows implementation of the platform services.
#include "platform.hpp"
#include "platform_windows_rules.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <utility>
#include <vector>

#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <sys/utime.h>
#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

namespace {

// A text in UTF-16 as the given code page reads it; false when it does not
// decode (with MB_ERR_INVALID_CHARS) or at all.
bool decodeText(UINT codePage, DWORD flags, std::string_view text, std::wstring& wide)
{
    wide.clear();
    if (text.empty())
        return true;
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(codePage, flags, text.data(), size, nullptr, 0);
    if (length <= 0)
        return false;
    wide.assign(static_cast<std::size_t>(length), L'\0');
    return MultiByteToWideChar(codePage, flags, text.data(), size, wide.data(), length) == length;
}

// Archive names are Shift_JIS, written on a Japanese Windows: decoded from
// code page 932 they carry their own characters whatever the system's code
// page, and a 0x5C trail byte is never a separator. A pair or byte that
// code page leaves unassigned becomes its default character, as a Japanese
// Windows reads the name, so that every name has one reading everywhere.
bool decodeShiftJis(std::string_view text, std::wstring& wide)
{
    return decodeText(932, 0, text, wide);
}

std::wstring decodeShiftJisName(const char* name)
{
    std::wstring wide;
    if (!decodeShiftJis(name, wide))
        wide.clear();
    return wide;
}

// Paths reach the program from the wide command line and are held in
// UTF-8; false for text that is not UTF-8, which names no file.
bool decodePath(std::string_view path, std::wstring& wide)
{
    return decodeText(CP_UTF8, MB_ERR_INVALID_CHARS, path, wide);
}

// A text in the given code page; a character it lacks becomes the
// system's best fit, or '?'. False when it cannot be converted at all, or
// with lacking (where the code page takes it) when a character it lacks
// was met.
bool encodeText(UINT codePage, const std::wstring& wide, std::string& text, DWORD flags = 0, BOOL* lacking = nullptr)
{
    text.clear();
    if (wide.empty())
        return true;
    const int size = static_cast<int>(wide.size());
    const int length = WideCharToMultiByte(codePage, flags, wide.data(), size, nullptr, 0, nullptr, lacking);
    if (length <= 0 || (lacking != nullptr && *lacking))
        return false;
    text.assign(static_cast<std::size_t>(length), '\0');
    return WideCharToMultiByte(codePage, flags, wide.data(), size, text.data(), length, nullptr, lacking) == length
           && (lacking == nullptr || !*lacking);
}

// The system's handle behind a C runtime descriptor, INVALID_HANDLE_VALUE
// when there is none.
HANDLE handleOf(int descriptor)
{
    return descriptor < 0 ? INVALID_HANDLE_VALUE : reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
}

HANDLE handleOf(std::FILE* stream)
{
    return handleOf(_fileno(stream));
}

// A file on a disk: not a console, pipe or device.
bool isDiskFile(std::FILE* stream)
{
    const HANDLE handle = handleOf(stream);
    return handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_DISK;
}

// The console behind a standard stream, or nullptr when the stream goes to
// a file or a pipe.
HANDLE consoleOf(std::FILE* stream)
{
    const HANDLE handle = handleOf(stream);
    DWORD mode = 0;
    if (handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode))
        return nullptr;
    return handle;
}

// The same for standard output or standard error, asked once per run: a
// listing prints a line for every member.
HANDLE consoleBehind(std::FILE* stream)
{
    static const HANDLE outputConsole = consoleOf(stdout);
    static const HANDLE errorConsole = consoleOf(stderr);
    return stream == stdout ? outputConsole : stream == stderr ? errorConsole : consoleOf(stream);
}

// The text as a console shows it, with CR LF line ends as everywhere else.
// A Shift_JIS text is read as the member files are named, so that the
// listing shows each name as the file on disk has it.
bool decodeForConsole(std::string_view text, TextOrigin origin, std::wstring& shown)
{
    std::wstring wide;
    const bool decoded = origin == TextOrigin::shiftJis ? decodeShiftJis(text, wide) : decodePath(text, wide);
    if (!decoded)
        return false;
    shown.clear();
    for (const wchar_t c : wide) {
        if (c == L'\n')
            shown += L'\r';
        shown += c;
    }
    return true;
}

void writeConsole(HANDLE console, const std::wstring& text)
{
    const wchar_t* rest = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const DWORD wanted = static_cast<DWORD>(left < 16384 ? left : 16384);
        DWORD written = 0;
        if (!WriteConsoleW(console, rest, wanted, &written, nullptr) || written == 0)
            return;
        rest += written;
        left -= written;
    }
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

// ¹ ² ³ also number the COM and LPT devices. No name decoded from code
// page 932 holds them, but Windows takes them as digits wherever a name
// comes from.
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

// The zone's rules for one year, where the system keeps them per year (a
// zone whose rules changed, such as New York's in 2007); false where it
// keeps only the current ones.
bool systemZoneRulesOfYear(WORD year, TIME_ZONE_INFORMATION& rules)
{
    static DYNAMIC_TIME_ZONE_INFORMATION zone;
    static const bool zoneKnown = GetDynamicTimeZoneInformation(&zone) != TIME_ZONE_ID_INVALID;
    return zoneKnown && GetTimeZoneInformationForYear(year, &zone, &rules);
}

bool zoneRulesOfYear(WORD year, TIME_ZONE_INFORMATION& rules)
{
    static YearRules kept;
    return rulesOfYear(year, kept, systemZoneRulesOfYear, rules);
}

// A UTC time as the local clock shows it under the rules of year, or the
// current rules where there are none per year.
bool toLocalTime(const SYSTEMTIME& utc, WORD year, SYSTEMTIME& local)
{
    TIME_ZONE_INFORMATION rules;
    const bool ofYear = zoneRulesOfYear(year, rules);
    return SystemTimeToTzSpecificLocalTime(ofYear ? &rules : nullptr, &utc, &local) != 0;
}

FileIdentity identityOf(const BY_HANDLE_FILE_INFORMATION& information)
{
    FileIdentity identity;
    identity.volume = information.dwVolumeSerialNumber;
    identity.file = (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
    return identity;
}

// A handle of the system's, closed with its holder.
class OwnedHandle {
public:
    explicit OwnedHandle(HANDLE handle)
        : handle_(handle)
    {
    }
    ~OwnedHandle()
    {
        if (valid())
            CloseHandle(handle_);
    }
    OwnedHandle(const OwnedHandle&) = delete;
    OwnedHandle& operator=(const OwnedHandle&) = delete;

    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

// What the handle's file is; false when the system cannot tell.
bool describe(const OwnedHandle& handle, BY_HANDLE_FILE_INFORMATION& information)
{
    return handle.valid() && GetFileInformationByHandle(handle.get(), &information) != 0;
}

bool identifyDescriptor(int descriptor, FileIdentity& identity)
{
    const HANDLE handle = handleOf(descriptor);
    BY_HANDLE_FILE_INFORMATION information;
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    // A handle opened for writing alone, as a redirection may be, need not
    // have the right to read attributes; a second handle on its file does.
    bool known = GetFileInformationByHandle(handle, &information) != 0;
    if (!known) {
        const OwnedHandle reopened(
            ReOpenFile(handle, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, 0));
        known = describe(reopened, information);
    }
    if (!known)
        return false;
    identity = identityOf(information);
    return true;
}

// Where a path's last part starts, in UTF-8 or UTF-16: after its last
// separator or a drive's ':'.
template <typename Char>
std::size_t lastPartStart(std::basic_string_view<Char> path)
{
    for (std::size_t i = path.size(); i > 0; --i) {
        const Char c = path[i - 1];
        if (c == '/' || c == '\\' || c == ':')
            return i;
    }
    return 0;
}

bool isReparsePoint(DWORD attributes)
{
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// Windows drops the dots and spaces that end a path's last part, but takes
// a \\?\ path as it is: "x." would be made as "x." and then entered as
// "x", another folder. Both are done by the name Windows reads elsewhere;
// false when nothing is left of the last part. "." and ".." are the folder
// and its parent, and a path ending in a separator ends in no name.
bool dropTrailingDotsAndSpaces(std::wstring& path)
{
    const std::size_t start = lastPartStart(std::wstring_view(path));
    const std::wstring_view last = std::wstring_view(path).substr(start);
    if (last.empty() || last == L"." || last == L"..")
        return true;
    const std::size_t lastKept = path.find_last_not_of(L". ");
    if (lastKept == std::wstring::npos || lastKept < start)
        return false;
    path.resize(lastKept + 1);
    return true;
}

// The folder at path, and with refuseLink the name's own object, not what
// a link or junction there leads to. Its attributes alone are read, so
// that a folder the user may enter but not list opens too; shared for
// reading and writing but not for deleting, so that while it is held no
// one can remove or rename it.
HANDLE openFolder(const wchar_t* path, bool refuseLink)
{
    const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (refuseLink ? FILE_FLAG_OPEN_REPARSE_POINT : 0);
    return CreateFileW(path, FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, flags,
                       nullptr);
}

// A new file of one link, which no input and no link can be: CREATE_NEW
// opens nothing that exists and follows no link.
HANDLE createNewFile(const std::wstring& name)
{
    return CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_NEW,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Whether the folder in which path's last part is made lies on a volume
// that cannot be written, such as a CD: Windows refuses a folder there as
// access denied, as it refuses one in a folder the user may not write.
bool isMadeOnReadOnlyVolume(const std::wstring& path)
{
    std::wstring parent = path.substr(0, lastPartStart(std::wstring_view(path)));
    if (parent.empty() || parent.back() == L':')
        parent += L'.';
    const OwnedHandle folder(openFolder(parent.c_str(), false));
    DWORD flags = 0;
    return folder.valid()
           && GetVolumeInformationByHandleW(folder.get(), nullptr, 0, nullptr, nullptr, &flags, nullptr, 0) != 0
           && (flags & FILE_READ_ONLY_VOLUME) != 0;
}

// Why the folder at path could not be opened after its creation: a folder
// that is not there was not made, for the creation's reason (a medium that
// cannot be written, a folder that may not be written); otherwise the
// open's.
void noteFolderFailure(const std::wstring& path, DWORD openError, DWORD madeError)
{
    const bool notThere = openError == ERROR_FILE_NOT_FOUND || openError == ERROR_PATH_NOT_FOUND;
    const bool readOnlyMedium =
        madeError == ERROR_WRITE_PROTECT || (madeError == ERROR_ACCESS_DENIED && isMadeOnReadOnlyVolume(path));
    if (notThere && readOnlyMedium)
        noteFailure(Refusal::readOnlyMedium, madeError);
    else if (notThere && madeError != 0 && !isNameTaken(madeError))
        noteFailure(Refusal::none, madeError);
    else
        noteFailure(Refusal::none, openError);
}

// The path by which the file system knows a handle's file, whatever name
// or link led to it: from its volume's device on (VOLUME_NAME_NT), or as
// a \\?\ path from its drive (VOLUME_NAME_DOS).
bool finalPathOf(HANDLE handle, std::wstring& path, DWORD volumeName = VOLUME_NAME_NT)
{
    const DWORD flags = FILE_NAME_NORMALIZED | volumeName;
    const DWORD size = GetFinalPathNameByHandleW(handle, nullptr, 0, flags);
    if (size == 0)
        return false;
    path.assign(size, L'\0');
    const DWORD length = GetFinalPathNameByHandleW(handle, path.data(), size, flags);
    if (length == 0 || length >= size)
        return false;
    path.resize(length);
    return true;
}

// False when the file system knows the handle's file by another path than
// name in the current folder (as Windows reads a name: without the dots
// that end it). Wine shows a link to a file as its target by every other
// call, attributes and link count included, and removes the target for
// the link's name; the path tells them apart. On Windows the handle shows
// a link as the reparse point it is, so where a file system cannot give
// paths the other checks decide.
bool isNamedHere(HANDLE file, const std::wstring& name)
{
    const OwnedHandle folder(openFolder(L".", false));
    std::wstring expected;
    std::wstring path;
    if (!folder.valid() || !finalPathOf(folder.get(), expected) || !finalPathOf(file, path))
        return true;
    if (expected.empty() || expected.back() != L'\\')
        expected += L'\\';
    expected.append(name, 0, name.find_last_not_of(L'.') + 1);
    return CompareStringOrdinal(expected.data(), static_cast<int>(expected.size()), path.data(),
                                static_cast<int>(path.size()), TRUE)
           == CSTR_EQUAL;
}

// Only a plain file with no other name may be replaced: a file with a
// second hard link is known elsewhere too, perhaps outside the folder, a
// reparse point may be a link to any file, and a folder or a read-only
// file is one the user keeps. It is looked at through the handle that
// will delete it.
bool mayReplace(const OwnedHandle& existing, const std::wstring& name, const ProtectedFiles& protectedFiles)
{
    BY_HANDLE_FILE_INFORMATION information;
    if (!describe(existing, information)) {
        noteSystemFailure();
        return false;
    }
    constexpr DWORD notPlain = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
    Refusal refusal = Refusal::none;
    if (protectedFiles.holds(identityOf(information)))
        refusal = Refusal::protectedFile;
    else if ((information.dwFileAttributes & notPlain) != 0 || !isNamedHere(existing.get(), name))
        refusal = Refusal::notPlainFile;
    else if (information.nNumberOfLinks != 1)
        refusal = Refusal::severalLinks;
    else if ((information.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0)
        refusal = Refusal::readOnlyFile;
    if (refusal == Refusal::none)
        return true;
    noteFailure(refusal);
    return false;
}

// Notes the system's error of the C runtime's call that just failed: the
// runtime keeps it in _doserrno, while its clean-up after the failing call
// may have changed GetLastError. A failure of the runtime's own, where no
// call of the system's failed, has no system error: its errno is told in
// the system's words of the nearest error.
void noteRuntimeFailure()
{
    const unsigned long systemError = _doserrno;
    if (systemError != 0) {
        noteFailure(Refusal::none, systemError);
        return;
    }
    switch (errno) {
    case EMFILE:
        noteFailure(Refusal::none, ERROR_TOO_MANY_OPEN_FILES);
        break;
    case ENOMEM:
        noteFailure(Refusal::none, ERROR_NOT_ENOUGH_MEMORY);
        break;
    case ENOSPC:
        noteFailure(Refusal::none, ERROR_DISK_FULL);
        break;
    case EACCES:
        noteFailure(Refusal::none, ERROR_ACCESS_DENIED);
        break;
    case ENOENT:
        noteFailure(Refusal::none, ERROR_FILE_NOT_FOUND);
        break;
    default:
        noteFailure(Refusal::none, ERROR_GEN_FAILURE);
        break;
    }
}

// Removes the file under name, if it may be replaced, through one handle
// of the name's own object (never what a link there leads to), opened
// with the right to delete it: the file checked is the file deleted,
// whatever takes the name meanwhile. The name is free once the handle
// closes; false when it may not be replaced or cannot be deleted.
bool replaceableFileRemoved(const std::wstring& name, const ProtectedFiles& protectedFiles)
{
    // A folder opens with backup semantics alone, and is then refused as
    // what it is.
    const OwnedHandle existing(CreateFileW(name.c_str(), DELETE | FILE_READ_ATTRIBUTES,
                                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                           OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS,
                                           nullptr));
    if (!mayReplace(existing, name, protectedFiles))
        return false;
    FILE_DISPOSITION_INFO disposition = {};
    disposition.DeleteFile = TRUE;
    if (SetFileInformationByHandle(existing.get(), FileDispositionInfo, &disposition, sizeof disposition) != 0)
        return true;
    noteSystemFailure();
    return false;
}

// A file's handle as a C runtime descriptor; -1 for none.
int descriptorOf(HANDLE file)
{
    if (file == INVALID_HANDLE_VALUE)
        return -1;
    _doserrno = 0;
    const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_BINARY | _O_NOINHERIT);
    if (descriptor < 0) {
        noteRuntimeFailure();
        CloseHandle(file);
    }
    return descriptor;
}

// True when the current folder is the one described: the folder checked
// is the folder entered, whatever its path names by then.
bool currentFolderIs(const BY_HANDLE_FILE_INFORMATION& checked)
{
    const OwnedHandle entered(openFolder(L".", false));
    BY_HANDLE_FILE_INFORMATION current;
    return describe(entered, current) && identityOf(checked) == identityOf(current);
}

// A path from finalPathOf as the current folder takes it: "\\?\C:\..."
// as "C:\...", "\\?\UNC\server\..." as "\\server\...", so that the
// relative paths read from it are read as any others are.
std::wstring withoutLongPathPrefix(const std::wstring& path)
{
    const std::wstring_view view = path;
    if (view.substr(0, 8) == L"\\\\?\\UNC\\")
        return L"\\\\" + path.substr(8);
    if (view.substr(0, 4) == L"\\\\?\\")
        return path.substr(4);
    return path;
}

// Characters Windows keeps for wildcards, redirection and quoting, and the
// control characters: no file name holds them.
bool holdsForbiddenCharacter(const std::wstring& name)
{
    for (const wchar_t c : name) {
        if (c < 0x20 || std::wcschr(L"*?<>|\"", c) != nullptr)
            return true;
    }
    return false;
}

// Windows drops the dots that end a name ("A." is "A"): a name of dots
// alone, "." and ".." among them, names no file in the folder.
bool isDotsAlone(const std::wstring& name)
{
    return !name.empty() && name.find_first_not_of(L'.') == std::wstring::npos;
}

// A system text as one line of ASCII, without the period and line end it
// comes with: line breaks and tabs inside become spaces, and a character
// outside ASCII a '?', so that every message stays ASCII.
std::string asciiLine(std::wstring_view text)
{
    std::string line;
    for (const wchar_t c : text) {
        const bool space = c == L'\r' || c == L'\n' || c == L'\t' || c == L' ';
        if (space && (line.empty() || line.back() == ' '))
            continue;
        line += space ? ' ' : c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
    }
    while (!line.empty() && (line.back() == ' ' || line.back() == '.'))
        line.pop_back();
    return line;
}

}  // namespace

bool prepareProcess()
{
    // Nothing else to do: a closed pipe or a full disk comes back from the
    // call as an error here, and no signal stops the run.
    useLocaleCharacterSet();
    return true;
}

Language userMessageLanguage()
{
    // The language the system's own texts are shown in, as the user chose
    // it; Wine takes it from LC_MESSAGES, else LANG.
    return PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_JAPANESE ? Language::japanese : Language::english;
}

unsigned long currentSystemError()
{
    return GetLastError();
}

std::string systemErrorText(unsigned long error)
{
    // Asked for in English, which the messages around it are in; a Windows
    // without the English texts, or without one for this error, gets the
    // number.
    wchar_t* text = nullptr;
    constexpr DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    const DWORD length =
        FormatMessageW(flags, nullptr, static_cast<DWORD>(error), MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US),
                       reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    const std::string ascii = length > 0 ? asciiLine(std::wstring_view(text, length)) : std::string();
    LocalFree(text);
    return ascii.empty() ? "Windows error " + std::to_string(error) : ascii;
}

void useLocaleCharacterSet()
{
    // Texts and names are decoded from code page 932 where they are shown
    // or written, whatever the system's code page.
}

char** commandLineArguments(int& argc, char* argv[])
{
    // The narrow argv holds the arguments in the system's code page, which
    // loses every character it lacks: read them again, whole. Called once,
    // from main; the texts live as long as the process.
    static std::vector<std::string> texts;
    static std::vector<char*> pointers;
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr)
        return argv;
    texts.assign(static_cast<std::size_t>(count), std::string());
    bool encoded = true;
    for (int i = 0; i < count; ++i)
        encoded = encoded && encodeText(CP_UTF8, wide[i], texts[static_cast<std::size_t>(i)]);
    LocalFree(wide);
    if (!encoded)
        return argv;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    argc = count;
    return pointers.data();
}

namespace {

// The names of the archives that the search pattern finds, whose last part
// is lastPart.
std::vector<std::wstring> filesMatching(const std::wstring& pattern, std::wstring_view lastPart)
{
    std::vector<FoundFile> found;
    WIN32_FIND_DATAW file;
    const HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &file, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE)
        return {};
    do
        found.push_back({file.cFileName, file.dwFileAttributes});
    while (FindNextFileW(search, &file));
    FindClose(search);
    return archivesFound(found, lastPart);
}

}  // namespace

void addArchivesNamedBy(const char* argument, std::vector<std::string>& archives)
{
    // The folder part is kept as typed: each archive's name line, data file
    // and output folder read as the user wrote the pattern.
    const std::string_view path = argument;
    const std::size_t start = lastPartStart(path);
    std::vector<std::string> matches;
    std::wstring widePath;
    std::wstring lastPart;
    const bool isPattern = path.find_first_of("*?", start) != std::string_view::npos;
    if (isPattern && decodePath(path, widePath) && decodePath(path.substr(start), lastPart)) {
        std::string name;
        for (const std::wstring& found : filesMatching(widePath, lastPart)) {
            if (encodeText(CP_UTF8, found, name))
                matches.push_back(std::string(path.substr(0, start)) + name);
        }
    }
    if (matches.empty())
        archives.emplace_back(argument);
    for (std::string& match : matches)
        archives.push_back(std::move(match));
}

bool holdCurrentFolder(HeldFolder& folder)
{
    // Not shared for deleting, as the output folder is while it is
    // entered: while it is held, no one removes or renames it.
    folder.handle = reinterpret_cast<std::intptr_t>(openFolder(L".", false));
    return folder.handle != reinterpret_cast<std::intptr_t>(INVALID_HANDLE_VALUE);
}

bool returnToFolder(const HeldFolder& folder)
{
    // Windows enters a folder by a path alone: the path the held handle's
    // folder has now, and the folder entered is then compared with it.
    const HANDLE held = reinterpret_cast<HANDLE>(folder.handle);
    BY_HANDLE_FILE_INFORMATION checked;
    std::wstring path;
    if (held == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(held, &checked)
        || !finalPathOf(held, path, VOLUME_NAME_DOS))
        return false;
    return SetCurrentDirectoryW(withoutLongPathPrefix(path).c_str()) && currentFolderIs(checked);
}

void releaseFolder(HeldFolder& folder)
{
    const HANDLE held = reinterpret_cast<HANDLE>(folder.handle);
    if (held != INVALID_HANDLE_VALUE)
        CloseHandle(held);
    folder.handle = reinterpret_cast<std::intptr_t>(INVALID_HANDLE_VALUE);
}

bool standardOutputIsTerminal()
{
    return consoleBehind(stdout) != nullptr;
}

std::size_t pathLength(const char* path)
{
    std::wstring wide;
    return decodePath(path, wide) ? wide.size() : std::strlen(path);
}

void writeText(std::FILE* stream, std::string_view text, TextOrigin origin)
{
    std::wstring shown;
    const HANDLE console = consoleBehind(stream);
    if (console != nullptr && decodeForConsole(text, origin, shown)) {
        std::fflush(stream);
        writeConsole(console, shown);
        return;
    }
    // A file or pipe keeps the bytes it has always had: Shift_JIS as
    // stored, and the command line's text in the system's code page, as the
    // narrow command line gave it.
    std::string systemText;
    std::wstring wide;
    if (origin == TextOrigin::commandLine && decodePath(text, wide) && encodeText(CP_ACP, wide, systemText))
        text = systemText;
    std::fwrite(text.data(), 1, text.size(), stream);
    // Standard output into a file or pipe waits for a full buffer; on a
    // console a text that did not decode is shown now, as every other.
    if (stream != stdout || console != nullptr)
        std::fflush(stream);
}

bool runsInConsoleOfItsOwn()
{
    if (consoleOf(stdin) == nullptr || consoleBehind(stdout) == nullptr)
        return false;
    // The count of processes attached, this one included: a second one is
    // the shell or script the program was started from, whose console
    // stays open when the program ends.
    DWORD processes[2];
    return GetConsoleProcessList(processes, 2) == 1;
}

void waitForKeyPress(std::string_view prompt)
{
    const HANDLE input = consoleOf(stdin);
    if (input == nullptr)
        return;
    struct Prompt {
        HANDLE input;
        std::string_view text;
    } shown = {input, prompt};
    KeyInput keys;
    keys.console = &shown;
    keys.discardTyped = [](void* console) { FlushConsoleInputBuffer(static_cast<Prompt*>(console)->input); };
    keys.readRecord = [](void* console, INPUT_RECORD& record) {
        DWORD read = 0;
        return ReadConsoleInputW(static_cast<Prompt*>(console)->input, &record, 1, &read) && read == 1;
    };
    keys.showPrompt = [](void* console) {
        writeText(stdout, static_cast<Prompt*>(console)->text, TextOrigin::shiftJis);
    };
    (void)awaitKeyPress(keys);
}

bool convertShiftJisText(std::string_view, std::string&)
{
    return false;
}

bool namesOwnFolder(const char* path)
{
    // Read as the wide calls read it. Windows drops the dots and spaces
    // that end a path, so "sub\. " and "sub\..." are "sub\" too.
    std::wstring wide;
    if (!decodePath(path, wide))
        return false;
    const std::size_t start = lastPartStart(std::wstring_view(wide));
    const std::size_t lastKept = wide.find_last_not_of(L". ");
    return lastKept != std::wstring::npos && lastKept >= start;
}

bool enterFolder(const char* path)
{
    std::wstring wide;
    return decodePath(path, wide) && _wchdir(wide.c_str()) == 0;
}

bool makeAndEnterFolder(const char* path, bool refuseLink)
{
    std::wstring wide;
    if (!decodePath(path, wide) || !dropTrailingDotsAndSpaces(wide)) {
        noteFailure(Refusal::none, ERROR_INVALID_NAME);
        return false;
    }
    // Made unless something is there; whatever is there then is checked.
    const DWORD madeError = CreateDirectoryW(wide.c_str(), nullptr) ? 0 : GetLastError();
    // Windows has no call that enters a folder by its handle, only by its
    // name. The handle held here keeps the name's object from being removed
    // or renamed while it is checked and entered, and the folder entered is
    // then compared with it, so the folder checked is the folder entered,
    // whatever happens to the path's other parts meanwhile.
    const OwnedHandle folder(openFolder(wide.c_str(), refuseLink));
    BY_HANDLE_FILE_INFORMATION checked;
    if (!describe(folder, checked)) {
        noteFolderFailure(wide, GetLastError(), madeError);
        return false;
    }
    // What Windows says when a file is entered as a folder.
    if ((checked.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        noteFailure(Refusal::none, ERROR_DIRECTORY);
        return false;
    }
    // Wine shows a link to a folder as a reparse point by its name alone
    // (its handle is the target's): the name is asked too. On Windows,
    // with the name held, both tell the same.
    if (refuseLink && (isReparsePoint(checked.dwFileAttributes) || isReparsePoint(GetFileAttributesW(wide.c_str())))) {
        noteFailure(Refusal::folderIsLink);
        return false;
    }
    if (!SetCurrentDirectoryW(wide.c_str())) {
        noteSystemFailure();
        return false;
    }
    // Another folder than the one checked, by a part of the path that
    // changed in between: the folder checked is no longer at the path.
    if (currentFolderIs(checked))
        return true;
    noteFailure(Refusal::none, ERROR_PATH_NOT_FOUND);
    return false;
}

namespace {

bool isSeparator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

// Where the part after a \\server\share root starts, from the server's name.
std::size_t afterShare(const std::wstring& path, std::size_t server)
{
    std::size_t i = server;
    for (int separators = 0; i < path.size() && separators < 2; ++i) {
        if (isSeparator(path[i]))
            ++separators;
    }
    return i;
}

// How much of the path is its root, which no folder of the run makes: a
// \\?\ prefix with its drive or share, a share \\server\share, a drive
// with its separator, or a separator alone.
std::size_t rootLength(const std::wstring& path)
{
    if (path.rfind(L"\\\\?\\UNC\\", 0) == 0)
        return afterShare(path, 8);
    std::size_t start = 0;
    if (path.rfind(L"\\\\?\\", 0) == 0 || path.rfind(L"\\\\.\\", 0) == 0)
        start = 4;
    else if (path.size() > 1 && isSeparator(path[0]) && isSeparator(path[1]))
        return afterShare(path, 2);
    if (path.size() > start + 1 && path[start + 1] == L':')
        start += 2;
    while (start < path.size() && isSeparator(path[start]))
        ++start;
    return start;
}

}  // namespace

bool makeParentFolders(const char* path)
{
    std::wstring wide;
    if (!decodePath(path, wide)) {
        noteFailure(Refusal::none, ERROR_INVALID_NAME);
        return false;
    }
    for (std::size_t i = rootLength(wide) + 1; i < wide.size(); ++i) {
        if (!isSeparator(wide[i]) || isSeparator(wide[i - 1]))
            continue;
        const std::wstring part = wide.substr(0, i);
        if (!CreateDirectoryW(part.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
            noteSystemFailure();
            return false;
        }
    }
    return true;
}

void matchDataFileCase(char*)
{
    // Names that differ only in case are one name here.
}

std::FILE* openInputFile(const char* path)
{
    std::wstring wide;
    if (!decodePath(path, wide)) {
        noteFailure(Refusal::none, ERROR_INVALID_NAME);
        return nullptr;
    }
    _doserrno = 0;
    std::FILE* file = _wfopen(wide.c_str(), L"rb");
    if (file == nullptr) {
        noteRuntimeFailure();
        return nullptr;
    }
    // Wine opens a folder as a file; Windows refuses it as access denied,
    // which is then its reason here too.
    struct _stat64 status;
    const bool statusKnown = _fstat64(_fileno(file), &status) == 0;
    if (!statusKnown || (status.st_mode & _S_IFDIR) != 0) {
        if (statusKnown)
            noteFailure(Refusal::none, ERROR_ACCESS_DENIED);
        else
            noteRuntimeFailure();
        std::fclose(file);
        return nullptr;
    }
    return file;
}

bool canPosition(std::FILE* input)
{
    // A pipe's handle takes a read at an offset too, but reads on from
    // wherever the pipe stands.
    return isDiskFile(input);
}

std::size_t readAt(std::FILE* input, std::int64_t offset, unsigned char* bytes, std::size_t count, bool& failed)
{
    const HANDLE handle = handleOf(input);
    std::size_t got = 0;
    failed = false;
    while (got < count) {
        const std::uint64_t at = static_cast<std::uint64_t>(offset) + got;
        OVERLAPPED position = {};
        position.Offset = static_cast<DWORD>(at);
        position.OffsetHigh = static_cast<DWORD>(at >> 32);
        const DWORD wanted = static_cast<DWORD>(count - got < 1u << 30 ? count - got : 1u << 30);
        DWORD read = 0;
        if (!ReadFile(handle, bytes + got, wanted, &read, &position)) {
            failed = GetLastError() != ERROR_HANDLE_EOF;
            if (failed)
                noteSystemFailure();
            break;
        }
        if (read == 0)
            break;
        got += read;
    }
    return got;
}

bool identifyFile(std::FILE* file, FileIdentity& identity)
{
    return identifyDescriptor(_fileno(file), identity);
}

bool identifyFileAt(const char* path, FileIdentity& identity)
{
    // Asking the attributes alone opens a file whatever its sharing, and
    // leaves it as it was.
    std::wstring wide;
    if (!decodePath(path, wide))
        return false;
    const OwnedHandle file(CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                       FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION information;
    if (!describe(file, information))
        return false;
    identity = identityOf(information);
    return true;
}

bool identifyConsoleFile(std::FILE* stream, FileIdentity& identity)
{
    return isDiskFile(stream) && identifyDescriptor(_fileno(stream), identity);
}

int createOutputFile(const char* name, const ProtectedFiles& protectedFiles, bool keepExisting)
{
    const std::wstring wide = decodeShiftJisName(name);
    if (wide.empty()) {
        noteFailure(Refusal::none, ERROR_INVALID_NAME);
        return -1;
    }
    // A name already there is never opened for writing: what it held when
    // it was looked at may have been swapped for a link to another file by
    // the time of an open. It is removed and the file made anew; a name
    // that has come back in between fails the second creation.
    HANDLE file = createNewFile(wide);
    const DWORD createError = file == INVALID_HANDLE_VALUE ? GetLastError() : 0;
    // A folder under the name refuses the creation as access denied; its
    // attributes, read from the name itself and not through a link, tell
    // that something is there.
    const bool taken =
        file == INVALID_HANDLE_VALUE
        && (isNameTaken(createError) || creationMetTakenName(createError, GetFileAttributesW(wide.c_str())));
    if (taken && keepExisting)
        return keptExistingName;
    if (file == INVALID_HANDLE_VALUE && !taken)
        noteFailure(Refusal::none, createError);
    if (taken && replaceableFileRemoved(wide, protectedFiles)) {
        file = createNewFile(wide);
        if (file == INVALID_HANDLE_VALUE)
            noteSystemFailure();
    }
    return descriptorOf(file);
}

std::size_t writeToFile(int file, const unsigned char* bytes, std::size_t count)
{
    const unsigned wanted = static_cast<unsigned>(count < 1u << 30 ? count : 1u << 30);
    _doserrno = 0;
    const int written = _write(file, bytes, wanted);
    if (written > 0)
        return static_cast<std::size_t>(written);
    // The C runtime takes a write that wrote nothing without an error of
    // the system's for a full disk, as it is.
    if (written == 0 || _doserrno == 0)
        noteFailure(Refusal::none, ERROR_DISK_FULL);
    else
        noteRuntimeFailure();
    return 0;
}

bool closeFile(int file)
{
    _doserrno = 0;
    if (_close(file) == 0)
        return true;
    noteRuntimeFailure();
    return false;
}

int keepFileHandle(int file)
{
    return _dup(file);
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
    if (!FileTimeToSystemTime(&utcFile, &utc) || !toLocalTime(utc, utc.wYear, local))
        return false;
    // Around New Year the local clock can be in the other year, whose rules
    // are the ones that hold there.
    if (local.wYear != utc.wYear && !toLocalTime(utc, local.wYear, local))
        return false;
    if (!SystemTimeToFileTime(&local, &localFile))
        return false;
    const TimeValue localTicks = static_cast<TimeValue>(ticksOf(localFile));
    offset = (localTicks - utcTicks) / ticksPerSecond;
    return true;
}

CharacterSet fileNameAsTyped(const char* storedName, std::string& name)
{
    if (encodeText(CP_UTF8, decodeShiftJisName(storedName), name))
        return CharacterSet::utf8;
    name = storedName;
    return CharacterSet::shiftJis;
}

void sendBytesToStandardOutput()
{
    std::fflush(stdout);
    (void)_setmode(_fileno(stdout), _O_BINARY);
}

std::size_t writeToStandardOutput(const unsigned char* bytes, std::size_t count)
{
    return writeToFile(_fileno(stdout), bytes, count);
}

bool isRefusedOnThisSystem(const char* name)
{
    // Checked as createOutputFile will name the file.
    const std::wstring wide = decodeShiftJisName(name);
    Refusal refusal = Refusal::none;
    if (wide == L"." || wide == L".." || wide.find_first_of(L"/\\:") != std::wstring::npos)
        refusal = Refusal::leavesFolder;
    else if (isDotsAlone(wide) || holdsForbiddenCharacter(wide))
        refusal = Refusal::nameNotAllowed;
    else if (isReservedDeviceName(wide))
        refusal = Refusal::deviceName;
    if (refusal == Refusal::none)
        return false;
    noteFailure(refusal);
    return true;
}

std::size_t lastPathPartStart(std::string_view path)
{
    return lastPartStart(path);
}

bool pathExists(const char* path)
{
    std::wstring wide;
    return decodePath(path, wide) && GetFileAttributesW(wide.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool isFolder(const char* path)
{
    std::wstring wide;
    if (!decodePath(path, wide))
        return false;
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool listPlainFiles(const char* folder, std::vector<std::string>& names)
{
    std::wstring pattern;
    if (!decodePath(folder, pattern))
        return false;
    // "C:" is the current folder of drive C, "C:*" its files.
    if (lastPartStart(std::wstring_view(pattern)) != pattern.size())
        pattern += L'\\';
    pattern += L'*';
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    // A drive's empty root has not even "." to find.
    if (search == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_NOT_FOUND)
        return true;
    if (search == INVALID_HANDLE_VALUE) {
        noteSystemFailure();
        return false;
    }
    bool complete = true;
    do {
        std::string name;
        if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0)
            continue;
        if (encodeText(CP_UTF8, found.cFileName, name))
            names.push_back(name);
        else
            complete = false;
    } while (FindNextFileW(search, &found));
    const DWORD error = GetLastError();
    FindClose(search);
    if (error != ERROR_NO_MORE_FILES) {
        noteFailure(Refusal::none, error);
        return false;
    }
    return complete;
}

bool describeInputFile(std::FILE* file, std::int64_t& size, TimeValue& modified)
{
    struct _stat64 status;
    _doserrno = 0;
    if (_fstat64(_fileno(file), &status) != 0) {
        noteRuntimeFailure();
        return false;
    }
    size = static_cast<std::int64_t>(status.st_size);
    modified = static_cast<TimeValue>(status.st_mtime);
    return true;
}

bool fileNameToShiftJis(std::string_view name, std::string& stored)
{
    std::wstring wide;
    stored.clear();
    if (!decodePath(name, wide))
        return false;
    // Without best fit, a character code page 932 lacks is not stored as
    // one that looks like it, which would unpack under another name.
    BOOL lacking = FALSE;
    return encodeText(932, wide, stored, WC_NO_BEST_FIT_CHARS, &lacking);
}

int createFileBeside(const char* target, std::string& path)
{
    for (int number = 0; number < 1000; ++number) {
        path = std::string(target) + ".tmp" + std::to_string(number);
        std::wstring wide;
        if (!decodePath(path, wide))
            break;
        const HANDLE file = createNewFile(wide);
        if (file != INVALID_HANDLE_VALUE)
            return descriptorOf(file);
        if (!isNameTaken(GetLastError()))
            break;
    }
    noteSystemFailure();
    path.clear();
    return -1;
}

bool replaceFileWith(const char* path, const char* target)
{
    std::wstring from;
    std::wstring to;
    if (decodePath(path, from) && decodePath(target, to)
        && MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0)
        return true;
    noteSystemFailure();
    return false;
}

void removeFile(const char* path)
{
    std::wstring wide;
    if (decodePath(path, wide))
        (void)DeleteFileW(wide.c_str());
}

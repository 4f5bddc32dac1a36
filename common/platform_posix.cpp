// POSIX implementation of the platform services.
#include "platform.hpp"

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <dirent.h>

#include <fcntl.h>
#include <iconv.h>
#include <langinfo.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

FileIdentity identityOf(const struct stat& status)
{
    FileIdentity identity;
    identity.volume = static_cast<std::uint64_t>(status.st_dev);
    identity.file = static_cast<std::uint64_t>(status.st_ino);
    return identity;
}

// Only a plain file with no other name may be replaced: a file with a
// second hard link is known elsewhere too, perhaps outside the folder, and
// anything but a plain file may be a link or a device that the user keeps
// there. The user must be allowed to write the file, as for an overwrite.
bool mayReplace(const char* name, const ProtectedFiles& protectedFiles)
{
    struct stat status;
    if (lstat(name, &status) != 0) {
        noteSystemFailure();
        return false;
    }
    if (protectedFiles.holds(identityOf(status))) {
        noteFailure(Refusal::protectedFile);
        return false;
    }
    if (!S_ISREG(status.st_mode)) {
        noteFailure(Refusal::notPlainFile);
        return false;
    }
    if (status.st_nlink != 1) {
        noteFailure(Refusal::severalLinks);
        return false;
    }
    if (faccessat(AT_FDCWD, name, W_OK, AT_EACCESS) != 0) {
        noteSystemFailure();
        return false;
    }
    return true;
}

// A new plain file of one link, which no input and no link can be:
// O_EXCL opens nothing that exists and follows no link.
int createNewFile(const char* name)
{
    return open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}

// The user's character set, empty when it shows the stored bytes as they
// are, and the converter into it, opened for the first text that needs one.
std::string userCodeset;
const iconv_t noConverter = reinterpret_cast<iconv_t>(-1);
iconv_t userConverter = noConverter;
bool converterFailed = false;
// The converter the other way, for the names of files to store.
iconv_t storedConverter = noConverter;
bool storedConverterFailed = false;

// Character sets in which the stored bytes are already right: Shift_JIS
// itself, and ASCII, where a Japanese text has no better form.
bool showsStoredBytes(const char* codeset)
{
    static constexpr const char* sets[] = {"ANSI_X3.4-1968", "ASCII", "US-ASCII",    "SHIFT_JIS", "SHIFT-JIS",
                                           "SJIS",           "CP932", "WINDOWS-31J", "MS932"};
    for (const char* set : sets) {
        if (strcasecmp(codeset, set) == 0)
            return true;
    }
    return false;
}

// Code page 932 keeps ASCII as it is, 0x5C and 0x7E included, and every
// character set a locale uses holds ASCII unchanged: such a text needs no
// converter at all, which spares most names the work.
bool isAscii(std::string_view text)
{
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

bool openConverter()
{
    if (userConverter == noConverter && !converterFailed) {
        // CP932 rather than SHIFT_JIS: a Japanese Windows wrote these
        // texts, with 0x5C as the backslash and the vendor characters of
        // code page 932.
        userConverter = iconv_open(userCodeset.c_str(), "CP932");
        converterFailed = userConverter == noConverter;
    }
    return !converterFailed;
}

// All of text through converter; false when some byte does not convert.
bool convertWith(iconv_t converter, std::string_view text, std::string& converted)
{
    // No character takes more than four bytes in any character set a
    // locale uses; the loop only guards against one that does.
    for (std::size_t room = text.size() * 4 + 16;; room *= 2) {
        converted.assign(room, '\0');
        (void)iconv(converter, nullptr, nullptr, nullptr, nullptr);
        char* in = const_cast<char*>(text.data());
        std::size_t inLeft = text.size();
        char* out = converted.data();
        std::size_t outLeft = converted.size();
        if (iconv(converter, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1)
            || iconv(converter, nullptr, nullptr, &out, &outLeft) == static_cast<std::size_t>(-1)) {
            if (errno == E2BIG)
                continue;
            return false;
        }
        converted.resize(converted.size() - outLeft);
        return true;
    }
}

// Asked once, at the start: whether each print to standard output must be
// flushed to be seen.
bool outputIsTerminal = false;

// Opens something harmless on a standard descriptor closed at start, the
// lowest free one when the lower ones are open. Without /dev (a bare chroot
// or container) the root folder holds it, read-only where the user may
// read it, else as a bare path: any read or write on it fails.
bool fillClosedDescriptor(int descriptor)
{
    int opened = open("/dev/null", O_RDWR);
    if (opened < 0)
        opened = open("/", O_RDONLY | O_DIRECTORY);
#if defined(O_PATH)
    if (opened < 0)
        opened = open("/", O_PATH | O_DIRECTORY);
#endif
    if (opened == descriptor)
        return true;
    if (opened >= 0)
        close(opened);
    return false;
}

// A file made for a member never takes a standard descriptor, where
// whatever is printed would land in it: should one be closed after all,
// the file moves above them.
int aboveStandardDescriptors(int descriptor)
{
    if (descriptor < 0 || descriptor > STDERR_FILENO)
        return descriptor;
    const int moved = fcntl(descriptor, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    close(descriptor);
    return moved;
}

// Why a folder could not be opened after its mkdir: a folder that is not
// there was not made, for the mkdir's reason (a read-only medium, a
// folder that may not be written); one there as a link is refused as
// such.
void noteFolderFailure(const char* path, int openError, int madeError, bool refuseLink)
{
    struct stat status;
    const bool isLink = lstat(path, &status) == 0 && S_ISLNK(status.st_mode);
    if (refuseLink && isLink)
        noteFailure(Refusal::folderIsLink);
    else if (openError == ENOENT && madeError == EROFS)
        noteFailure(Refusal::readOnlyMedium, static_cast<unsigned long>(madeError));
    else if (openError == ENOENT && madeError != 0 && madeError != EEXIST)
        noteFailure(Refusal::none, static_cast<unsigned long>(madeError));
    else
        noteFailure(Refusal::none, static_cast<unsigned long>(openError));
}

// C and POSIX, also with a character set (C.UTF-8), name no language.
bool isCOrPosixLocale(std::string_view locale)
{
    const std::string_view name = locale.substr(0, locale.find_first_of(".@"));
    return name == "C" || name == "POSIX";
}

// "ja", "ja_JP", "ja_JP.UTF-8", "ja.eucJP", ...
bool isJapanese(std::string_view locale)
{
    return locale.substr(0, 2) == "ja" && (locale.size() == 2 || std::strchr("_.@", locale[2]) != nullptr);
}

const char* nonEmptyEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0' ? value : nullptr;
}

}  // namespace

Language userMessageLanguage()
{
    const char* locale = nonEmptyEnvironment("LC_ALL");
    if (locale == nullptr)
        locale = nonEmptyEnvironment("LC_MESSAGES");
    if (locale == nullptr)
        locale = nonEmptyEnvironment("LANG");
    if (locale == nullptr || isCOrPosixLocale(locale))
        return Language::japanese;
    // As gettext reads it, LANGUAGE lists the languages wanted, the first
    // first, wherever the locale is not C.
    std::string_view chosen = locale;
    if (const char* languages = nonEmptyEnvironment("LANGUAGE")) {
        const std::string_view first = std::string_view(languages).substr(0, std::strcspn(languages, ":"));
        if (!first.empty())
            chosen = first;
    }
    return isJapanese(chosen) ? Language::japanese : Language::english;
}

unsigned long currentSystemError()
{
    return static_cast<unsigned long>(errno);
}

std::string systemErrorText(unsigned long error)
{
    // The messages locale stays C, whose texts are English.
    return std::strerror(static_cast<int>(error));
}

void useLocaleCharacterSet()
{
    if (userConverter != noConverter)
        iconv_close(userConverter);
    userConverter = noConverter;
    converterFailed = false;
    if (storedConverter != noConverter)
        iconv_close(storedConverter);
    storedConverter = noConverter;
    storedConverterFailed = false;
    userCodeset.clear();
    // A locale that is not installed leaves the C locale, and the bytes.
    if (std::setlocale(LC_CTYPE, "") == nullptr)
        return;
    const char* codeset = nl_langinfo(CODESET);
    if (codeset != nullptr && !showsStoredBytes(codeset))
        userCodeset = codeset;
}

bool convertShiftJisText(std::string_view text, std::string& converted)
{
    if (userCodeset.empty() || isAscii(text) || !openConverter())
        return false;
    return convertWith(userConverter, text, converted);
}

bool prepareProcess()
{
    for (int descriptor = 0; descriptor <= STDERR_FILENO; ++descriptor) {
        if (fcntl(descriptor, F_GETFD) == -1 && errno == EBADF && !fillClosedDescriptor(descriptor))
            return false;
    }
    outputIsTerminal = isatty(STDOUT_FILENO) == 1;
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    useLocaleCharacterSet();
    return true;
}

char** commandLineArguments(int&, char* argv[])
{
    return argv;
}

void addArchivesNamedBy(const char* argument, std::vector<std::string>& archives)
{
    archives.emplace_back(argument);
}

bool holdCurrentFolder(HeldFolder& folder)
{
    // O_PATH needs no permission to read the folder, only to have reached it.
#if defined(O_PATH)
    constexpr int flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
    constexpr int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif
    folder.handle = open(".", flags);
    return folder.handle >= 0;
}

bool returnToFolder(const HeldFolder& folder)
{
    return folder.handle >= 0 && fchdir(static_cast<int>(folder.handle)) == 0;
}

void releaseFolder(HeldFolder& folder)
{
    if (folder.handle >= 0)
        close(static_cast<int>(folder.handle));
    folder.handle = -1;
}

bool standardOutputIsTerminal()
{
    return outputIsTerminal;
}

std::size_t pathLength(const char* path)
{
    return std::strlen(path);
}

void writeText(std::FILE* stream, std::string_view text, TextOrigin origin)
{
    // Paths are bytes here, shown as they are.
    std::string converted;
    if (origin == TextOrigin::shiftJis && convertShiftJisText(text, converted))
        text = converted;
    std::fwrite(text.data(), 1, text.size(), stream);
    // Standard error has no buffer. On a terminal the line is shown now,
    // even a line not yet ended; into a file or pipe it waits for a full
    // buffer.
    if (stream != stdout || outputIsTerminal)
        std::fflush(stream);
}

bool namesOwnFolder(const char* path)
{
    const char* separator = std::strrchr(path, '/');
    const std::string_view last = separator == nullptr ? path : separator + 1;
    return !last.empty() && last != "." && last != "..";
}

bool enterFolder(const char* path)
{
    return chdir(path) == 0;
}

bool makeAndEnterFolder(const char* path, bool refuseLink)
{
    // Whatever the mkdir met (the folder there already, a file, a link),
    // the open decides. It follows no link in the last part with
    // refuseLink, and the folder it opened is the one entered: a link
    // swapped in after the mkdir is refused too.
    const int madeError = mkdir(path, 0777) == 0 ? 0 : errno;
#if defined(O_PATH)
    // A folder the user may enter without reading it opens as a path.
    int flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
    int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif
    if (refuseLink)
        flags |= O_NOFOLLOW;
    const int folder = open(path, flags);
    if (folder < 0) {
        noteFolderFailure(path, errno, madeError, refuseLink);
        return false;
    }
    const bool entered = fchdir(folder) == 0;
    if (!entered)
        noteSystemFailure();
    close(folder);
    return entered;
}

bool makeParentFolders(const char* path)
{
    std::string part(path);
    for (std::size_t i = 1; i < part.size(); ++i) {
        if (part[i] != '/' || part[i - 1] == '/')
            continue;
        part[i] = '\0';
        if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
            noteSystemFailure();
            return false;
        }
        part[i] = '/';
    }
    return true;
}

void matchDataFileCase(char* path)
{
    struct stat status;
    if (stat(path, &status) == 0 || errno != ENOENT)
        return;
    const std::size_t length = std::strlen(path);
    std::string lower(path, length - 3);
    lower += "vxa";
    if (stat(lower.c_str(), &status) == 0)
        std::memcpy(path + length - 3, "vxa", 3);
}

std::FILE* openInputFile(const char* path)
{
    // Not waiting for a writer: a FIFO without one then reads as empty
    // instead of holding the run in the open.
    const int descriptor = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        noteSystemFailure();
        return nullptr;
    }
    // A directory opens for reading here; reading it only fails later.
    struct stat status;
    std::FILE* file = nullptr;
    if (fcntl(descriptor, F_SETFL, 0) == 0 && fstat(descriptor, &status) == 0) {
        if (S_ISDIR(status.st_mode))
            errno = EISDIR;
        else
            file = fdopen(descriptor, "rb");
    }
    if (file == nullptr) {
        noteSystemFailure();
        close(descriptor);
    }
    return file;
}

bool canPosition(std::FILE* input)
{
    return lseek(fileno(input), 0, SEEK_CUR) >= 0;
}

std::size_t readAt(std::FILE* input, std::int64_t offset, unsigned char* bytes, std::size_t count, bool& failed)
{
    // A read may return fewer bytes than asked before the end: only none at
    // all, or an error, ends it.
    std::size_t got = 0;
    failed = false;
    while (got < count) {
        const off_t at = static_cast<off_t>(offset + static_cast<std::int64_t>(got));
        const ssize_t read = pread(fileno(input), bytes + got, count - got, at);
        if (read < 0 && errno == EINTR)
            continue;
        failed = read < 0;
        if (failed)
            noteSystemFailure();
        if (read <= 0)
            break;
        got += static_cast<std::size_t>(read);
    }
    return got;
}

bool identifyFile(std::FILE* file, FileIdentity& identity)
{
    struct stat status;
    if (fstat(fileno(file), &status) != 0)
        return false;
    identity = identityOf(status);
    return true;
}

bool identifyFileAt(const char* path, FileIdentity& identity)
{
    struct stat status;
    if (stat(path, &status) != 0)
        return false;
    identity = identityOf(status);
    return true;
}

bool identifyConsoleFile(std::FILE* stream, FileIdentity& identity)
{
    struct stat status;
    if (fstat(fileno(stream), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    identity = identityOf(status);
    return true;
}

int createOutputFile(const char* storedName, const ProtectedFiles& protectedFiles, bool keepExisting)
{
    std::string converted;
    const char* name = convertShiftJisText(storedName, converted) ? converted.c_str() : storedName;
    // A name already there is never opened: what it held when it was looked
    // at may have been swapped for a link to another file by the time of an
    // open. It is removed and the file made anew; a name that has come back
    // in between fails the second creation.
    int descriptor = createNewFile(name);
    if (descriptor < 0 && errno == EEXIST && keepExisting)
        return keptExistingName;
    if (descriptor < 0 && errno != EEXIST) {
        noteSystemFailure();
    } else if (descriptor < 0 && mayReplace(name, protectedFiles)) {
        if (unlink(name) == 0)
            descriptor = createNewFile(name);
        if (descriptor < 0)
            noteSystemFailure();
    }
    return aboveStandardDescriptors(descriptor);
}

std::size_t writeToFile(int file, const unsigned char* bytes, std::size_t count)
{
    ssize_t written = -1;
    do
        written = write(file, bytes, count);
    while (written < 0 && errno == EINTR);
    if (written > 0)
        return static_cast<std::size_t>(written);
    // A write that takes nothing without an error has met a full disk.
    noteFailure(Refusal::none, written == 0 ? ENOSPC : currentSystemError());
    return 0;
}

bool closeFile(int file)
{
    if (close(file) == 0)
        return true;
    noteSystemFailure();
    return false;
}

int keepFileHandle(int file)
{
    return fcntl(file, F_DUPFD_CLOEXEC, 3);
}

void setFileTimes(int handle, TimeValue time)
{
    struct timespec times[2];
    times[0].tv_sec = static_cast<time_t>(time);
    times[0].tv_nsec = 0;
    times[1] = times[0];
    (void)futimens(handle, times);
}

void releaseFileHandle(int handle)
{
    if (handle >= 0)
        close(handle);
}

bool localUtcOffset(TimeValue time, std::int64_t& offset)
{
    static_assert(sizeof(time_t) >= 8, "time values must outlast 2038");
    const time_t instant = static_cast<time_t>(time);
    struct tm local;
    if (localtime_r(&instant, &local) == nullptr)
        return false;
    offset = static_cast<std::int64_t>(local.tm_gmtoff);
    return true;
}

CharacterSet fileNameAsTyped(const char* storedName, std::string& name)
{
    if (convertShiftJisText(storedName, name))
        return CharacterSet::utf8;
    name = storedName;
    return CharacterSet::shiftJis;
}

void sendBytesToStandardOutput()
{
    // Bytes are bytes here.
}

std::size_t writeToStandardOutput(const unsigned char* bytes, std::size_t count)
{
    return writeToFile(STDOUT_FILENO, bytes, count);
}

bool isRefusedOnThisSystem(const char* name)
{
    // The stored bytes have passed the same test; a converted name could
    // only differ in a character set unlike any in use, but it is the one
    // the disk gets. Device names are plain file names here.
    std::string converted;
    if (!convertShiftJisText(name, converted))
        return false;
    if (converted != "." && converted != ".." && converted.find('/') == std::string::npos)
        return false;
    noteFailure(Refusal::leavesFolder);
    return true;
}

bool runsInConsoleOfItsOwn()
{
    // A terminal outlives the programs run in it.
    return false;
}

void waitForKeyPress(std::string_view)
{
}

std::size_t lastPathPartStart(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? 0 : slash + 1;
}

bool pathExists(const char* path)
{
    struct stat status;
    return lstat(path, &status) == 0;
}

bool isFolder(const char* path)
{
    struct stat status;
    return stat(path, &status) == 0 && S_ISDIR(status.st_mode);
}

bool listPlainFiles(const char* folder, std::vector<std::string>& names)
{
    DIR* entries = opendir(folder);
    if (entries == nullptr) {
        noteSystemFailure();
        return false;
    }
    const int folderDescriptor = dirfd(entries);
    errno = 0;
    while (const struct dirent* entry = readdir(entries)) {
        struct stat status;
        if (fstatat(folderDescriptor, entry->d_name, &status, 0) == 0 && S_ISREG(status.st_mode))
            names.emplace_back(entry->d_name);
        errno = 0;
    }
    const bool complete = errno == 0;
    if (!complete)
        noteSystemFailure();
    closedir(entries);
    return complete;
}

bool describeInputFile(std::FILE* file, std::int64_t& size, TimeValue& modified)
{
    struct stat status;
    if (fstat(fileno(file), &status) != 0) {
        noteSystemFailure();
        return false;
    }
    size = static_cast<std::int64_t>(status.st_size);
    modified = static_cast<TimeValue>(status.st_mtime);
    return true;
}

bool fileNameToShiftJis(std::string_view name, std::string& stored)
{
    if (userCodeset.empty() || isAscii(name)) {
        stored = name;
        return true;
    }
    if (storedConverter == noConverter && !storedConverterFailed) {
        storedConverter = iconv_open("CP932", userCodeset.c_str());
        storedConverterFailed = storedConverter == noConverter;
    }
    return !storedConverterFailed && convertWith(storedConverter, name, stored);
}

int createFileBeside(const char* target, std::string& path)
{
    for (int number = 0; number < 1000; ++number) {
        path = std::string(target) + ".tmp" + std::to_string(number);
        const int descriptor = createNewFile(path.c_str());
        if (descriptor >= 0)
            return aboveStandardDescriptors(descriptor);
        if (errno != EEXIST)
            break;
    }
    noteSystemFailure();
    path.clear();
    return -1;
}

bool replaceFileWith(const char* path, const char* target)
{
    if (rename(path, target) == 0)
        return true;
    noteSystemFailure();
    return false;
}

void removeFile(const char* path)
{
    (void)unlink(path);
}

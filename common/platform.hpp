// The few operating-system services the programs need. Only the platform
// sources behind this header include system headers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

// Seconds since 1970-01-01 00:00:00 UTC, wide enough for every MS-DOS date.
using TimeValue = std::int64_t;

// Makes the process safe to run from any launcher: standard descriptors
// that were closed at start are opened on the null device (or, where there
// is none, on the root folder: read-only, else as a bare path, which needs
// no permission), so that no input or member file can take their place,
// and a closed console pipe or a file size limit shows as a failed write
// instead of killing the run. Then takes the user's character set, as
// useLocaleCharacterSet does. False when a closed descriptor could not be
// filled: the run must then end before it reads or creates anything.
bool prepareProcess();

// The program's arguments as the other calls here take paths: the plain
// argv on POSIX; on Windows read from the wide command line and held in
// UTF-8, so that a path in any language arrives whole whatever the
// system's code page. argc is updated to match.
char** commandLineArguments(int& argc, char* argv[]);

// Windows programs take "/?" as a request for help, as the system's own
// commands do.
// A word of '/' and letters, as /l, is an option there, never a file.
// The manual pages come as voxaunpack.txt beside the programs there, as
// voxaunpack(1) elsewhere.
#if defined(_WIN32)
constexpr bool slashQuestionAsksForHelp = true;
constexpr bool slashWordsAreOptions = true;
constexpr const char manualPageSuffix[] = ".txt";
#else
constexpr bool slashQuestionAsksForHelp = false;
constexpr bool slashWordsAreOptions = false;
constexpr const char manualPageSuffix[] = "(1)";
#endif

// Adds the archives that one archive argument names to archives. On POSIX
// systems that is the argument itself: the shell has expanded any
// pattern. On Windows, where every program expands its own, an argument
// with '*' or '?' in its last part names the plain files of that folder
// that match it, in order of their names (without regard to case), each
// with the argument's folder part as typed; a pattern that matches nothing
// stays as it is, so that its open fails as for any missing file. Hidden
// and system files are passed over, as the system's own commands pass
// them over, and so is a file that matches through its short name alone.
void addArchivesNamedBy(const char* argument, std::vector<std::string>& archives);

// The folder that was current when it was held, to which a run over
// several archives returns before each of them, whatever it entered since,
// and however the folder was renamed or its path replaced meanwhile.
struct HeldFolder {
    // POSIX: an open descriptor; Windows: the folder's handle, which keeps
    // it from being removed or renamed while it is held.
    std::intptr_t handle = -1;
};

// False when the current folder cannot be held.
bool holdCurrentFolder(HeldFolder& folder);

// Makes a held folder current again; false when it cannot.
bool returnToFolder(const HeldFolder& folder);

void releaseFolder(HeldFolder& folder);

// True when standard output is a terminal (on Windows a console), where a
// user reads the lines as they come.
bool standardOutputIsTerminal();

// The languages the programs' messages are in.
enum class Language {
    japanese,
    english,
};

// The language the user reads messages in. On POSIX systems the messages
// locale (LC_ALL, else LC_MESSAGES, else LANG) and, where that is not C or
// POSIX, the first entry of LANGUAGE, as gettext reads them: Japanese for
// a Japanese locale, for C or POSIX and for none, English for any other.
// On Windows the user's language of the system's own texts.
Language userMessageLanguage();

// Why a call here failed, for the message that reports it: the system's
// own error, or a refusal of the programs' own where no call failed.
enum class Refusal {
    none,              // the system's error, in systemError
    readOnlyMedium,    // the system's error, on a medium that cannot be written
    protectedFile,     // the name is one of the run's own inputs or logs
    notPlainFile,      // something other than a plain file is there: a link, a folder, a device
    severalLinks,      // the file there has other hard links
    readOnlyFile,      // the file there is read-only
    folderIsLink,      // the output folder exists as a link (on Windows also a junction)
    noFolderOfItsOwn,  // the name cut from the argument names no folder of its own
    leavesFolder,      // the member's name would reach outside the folder
    deviceName,        // the member's name is one Windows keeps for a device
    nameNotAllowed,    // the member's name holds what Windows forbids in names
    emptyName,         // the member's name is empty
};

struct FailureReason {
    Refusal refusal = Refusal::none;
    unsigned long systemError = 0;
};

inline FailureReason& lastFailureSlot()
{
    static FailureReason reason;
    return reason;
}

// Notes why the call that is failing fails, for the message.
inline void noteFailure(Refusal refusal, unsigned long systemError = 0)
{
    lastFailureSlot() = {refusal, systemError};
}

// Why the last call that failed failed.
inline FailureReason lastFailure()
{
    return lastFailureSlot();
}

// The system's last error as it stands now: errno, or on Windows
// GetLastError.
unsigned long currentSystemError();

// Notes the system's last error as the reason of the call that is failing.
inline void noteSystemFailure()
{
    noteFailure(Refusal::none, currentSystemError());
}

// The system's own text for an error, in English, without a final period.
std::string systemErrorText(unsigned long error);

// Takes the character set of the user's locale (LC_ALL, LC_CTYPE, LANG)
// for the texts shown and the names written. Callable again after the
// environment changed.
void useLocaleCharacterSet();

// Shift_JIS text (the programs' messages, the archive's texts and names) in
// the user's character set. True with the converted text when a conversion
// applies and all of the text converts; false, converted unspecified, when
// the user's system reads Shift_JIS as it is (a Shift_JIS or ASCII locale;
// Windows, whose calls decode it themselves), the text is plain ASCII, the
// same in every set, or some byte does not convert: the stored bytes are
// then used as they are.
bool convertShiftJisText(std::string_view text, std::string& converted);

// How the bytes of a text form its characters.
enum class CharacterSet {
    shiftJis,  // a lead byte and its trail byte are one character, every other byte one
    utf8,
};

// The name that createOutputFile gives the file of a stored member name,
// in the form the command line's words take, so that a pattern the user
// typed matches it as they see it: on POSIX systems converted as
// convertShiftJisText does (into UTF-8, the set such locales use), or
// else its stored bytes; on Windows decoded from code page 932 and held in
// UTF-8, as the arguments are. Returns the set it is in.
CharacterSet fileNameAsTyped(const char* storedName, std::string& name);

// Makes standard output take the members' bytes as they are: on Windows
// binary mode, so that no CR comes before an LF; nothing elsewhere.
void sendBytesToStandardOutput();

// Writes up to count bytes to standard output, past the buffer of its
// stream, and returns how many it took; 0 when it took none (a closed
// pipe, a full disk, an error).
std::size_t writeToStandardOutput(const unsigned char* bytes, std::size_t count);

// Paths (the argument and what is cut from it) are at most pathLengthMax
// units long: bytes on POSIX, UTF-16 units on Windows, where a path is
// held in UTF-8 of up to three bytes per unit (four for a pair of two).
constexpr std::size_t pathLengthMax = 263;
#if defined(_WIN32)
constexpr std::size_t pathBytesPerUnit = 3;
#else
constexpr std::size_t pathBytesPerUnit = 1;
#endif

// The length of path in those units.
std::size_t pathLength(const char* path);

// True when path ends in a name of its own, as the system reads it: not in
// a separator (on Windows also a drive's ':'), nor in "." or "..", which
// are the folder that the path's last part lies in and that folder's
// parent (on Windows, nor in dots and spaces alone, which it drops).
bool namesOwnFolder(const char* path);

// Makes path the current working directory; false when it cannot.
bool enterFolder(const char* path);

// Makes every missing folder above the last part of path, as mkdir -p
// does, leaving the path's root as it is (on Windows a drive, a share
// \\server\share or a \\?\ prefix). False, with the reason noted, when one
// cannot be made: a part that exists as a file fails the part after it.
bool makeParentFolders(const char* path);

// Makes the folder (one level) unless it exists as a folder, and
// makes it the current folder. With refuseLink, a folder that exists
// as a symbolic link (on Windows any reparse point: a link or a
// junction) is refused, and the folder checked is the folder entered.
// False when there is no such folder to enter.
bool makeAndEnterFolder(const char* path, bool refuseLink);

// A data file named with ".VXA" often arrives as ".vxa": an ISO 9660 CD
// mounted on Linux, a copy from a system that folds case. Where names tell
// case apart and nothing is at path (a dangling link is nothing, a folder
// is something), ends path, which ends in ".VXA", in ".vxa" instead when
// that exists. Other mixtures of case are not tried. Windows ignores case.
void matchDataFileCase(char* path);

// Opens an existing file as a binary input stream. Directories do not
// open, on every platform; a FIFO opens at once, without waiting for a
// writer, and without one reads as empty.
std::FILE* openInputFile(const char* path);

// True when an input stream can be read at any offset: a file, not a pipe,
// FIFO or terminal.
bool canPosition(std::FILE* input);

// Reads up to count bytes at offset (at least 0) of an input that can be
// positioned, without moving the stream, until count bytes, the end of the
// file or a read error. Returns how many bytes arrived; failed tells an
// error from the end.
std::size_t readAt(std::FILE* input, std::int64_t offset, unsigned char* bytes, std::size_t count, bool& failed);

// Where a printed text comes from, which decides how it is shown.
enum class TextOrigin {
    shiftJis,     // the programs' messages and the archive's texts and names
    commandLine,  // text from the command line: paths and the program's name
};

// Writes text to stream (standard output or error); "\n" becomes the
// platform's line end. Standard error, and standard output on a terminal
// (a console on Windows), show the text when the call returns; standard
// output into a file or pipe holds it in the stream's buffer, to go out a
// buffer at a time, at a flush or at the exit. A Shift_JIS text appears
// in the user's character set where all of it converts (as
// convertShiftJisText), else as its bytes. On Windows a console gets
// every text through the wide call, whatever its code page: a Shift_JIS
// text decoded from code page 932 as member file names are (an unassigned
// pair or byte as the same character as in the name on disk), a
// command-line text that decodes as UTF-8; a file or pipe gets Shift_JIS
// texts as their bytes and command-line texts in the system's code page.
void writeText(std::FILE* stream, std::string_view text, TextOrigin origin);

// True on Windows when the program has a console of its own: standard
// input and output are that console and no other process is attached to
// it, as when Explorer opens one for an archive dropped on the program (or
// a shortcut or start does), and the window closes as soon as the program
// exits. False when cmd, PowerShell or a script shares the console, when
// either stream is redirected, and on POSIX systems.
bool runsInConsoleOfItsOwn();

// Shows prompt (Shift_JIS, no line end) on the console of standard output
// and waits for one key press on the console input, keys pressed before
// the prompt not counting. Returns at once when the console input ends or
// cannot be read. Only for a program that runsInConsoleOfItsOwn; does
// nothing on POSIX systems.
void waitForKeyPress(std::string_view prompt);

// Which file an open stream is, whatever name or link led to it: device
// and inode, or on Windows volume serial and file index.
struct FileIdentity {
    std::uint64_t volume = 0;
    std::uint64_t file = 0;
};

inline bool operator==(const FileIdentity& one, const FileIdentity& other)
{
    return one.volume == other.volume && one.file == other.file;
}

// False when the system cannot tell.
bool identifyFile(std::FILE* file, FileIdentity& identity);

// The same for the file a path names, following links as opening it
// would; false when nothing is there or the system cannot tell.
bool identifyFileAt(const char* path, FileIdentity& identity);

// The same for standard output or standard error, but only when it is a
// plain file (a log), not a terminal, pipe or device.
bool identifyConsoleFile(std::FILE* stream, FileIdentity& identity);

// The files a run reads, and the log files its console writes to, none of
// which its outputs may replace.
struct ProtectedFiles {
    std::vector<FileIdentity> inputs;  // every archive of the run, and the files each one opened
    std::vector<FileIdentity> logs;    // standard output and error, where they are plain files

    bool holdsInput(const FileIdentity& identity) const
    {
        for (const FileIdentity& input : inputs) {
            if (input == identity)
                return true;
        }
        return false;
    }

    bool holds(const FileIdentity& identity) const
    {
        for (const FileIdentity& log : logs) {
            if (log == identity)
                return true;
        }
        return holdsInput(identity);
    }
};

// Creates name in the current folder as an empty file and opens it for
// writing, as a plain descriptor. name is the stored Shift_JIS name; the
// file on disk carries it in the user's character set where it converts
// (on Windows, decoded from code page 932 whatever the system's code
// page, a pair or byte that code page leaves unassigned read as its
// default character ・, as a Japanese Windows reads it). A file already
// there under that name is replaced: the name is removed and a new file
// made, so the old one's mode, attributes and links are not kept; a name
// that comes back in between is refused. Refuses (-1, nothing changed) a
// name that is one of the protected files or that the user may not write
// (on Windows a read-only file, or one the user may not delete), a
// symbolic link (on Windows any
// reparse point), a file with more than one hard link, or anything but a
// plain file. A name already there is never opened for writing. With
// keepExisting, a name already there as anything (a file, a folder, a
// FIFO, a link, one that leads nowhere included) is left as it is:
// keptExistingName, nothing changed. Which name was there is told by the
// creation itself, so a name that appears meanwhile is kept too.
int createOutputFile(const char* name, const ProtectedFiles& protectedFiles, bool keepExisting);

constexpr int keptExistingName = -2;

// Writes up to count bytes to a file from createOutputFile and returns how
// many it took; 0 when it took none (the disk is full, a file size limit,
// an error).
std::size_t writeToFile(int file, const unsigned char* bytes, std::size_t count);

// Closes a file from createOutputFile; false when the close reports that
// bytes written before did not reach the file.
bool closeFile(int file);

// A second handle on an open file, which stays valid after the file is
// closed, so that the times can be set on the very file that was written.
// -1 when none can be had.
int keepFileHandle(int file);

// Sets the last-access and last-modification times of the file behind a
// kept handle, both in one operation. The result is not needed by the
// callers.
void setFileTimes(int handle, TimeValue time);

void releaseFileHandle(int handle);

// The local zone's offset from UTC in seconds at the instant time (east
// positive, daylight saving included), by the rules the zone had in that
// year where the system keeps them per year; false when the system cannot
// tell.
bool localUtcOffset(TimeValue time, std::int64_t& offset);

// Where path's last part, the file's own name, starts: after its last
// separator ('/', on Windows also '\\' and a drive's ':').
std::size_t lastPathPartStart(std::string_view path);

// True when something is at path: a file, a folder, a link (one that
// leads nowhere included).
bool pathExists(const char* path);

// True when path is a folder, or a link to one.
bool isFolder(const char* path);

// Adds to names the names of the plain files in folder (links to plain
// files included) as paths take them, in no particular order; false when
// the folder cannot be read.
bool listPlainFiles(const char* folder, std::vector<std::string>& names);

// The size and modification time of an input file; false when the system
// cannot tell.
bool describeInputFile(std::FILE* file, std::int64_t& size, TimeValue& modified);

// A file's name as paths take it, in Shift_JIS (code page 932) as an
// archive stores names, the other way from what createOutputFile names a
// file: on POSIX systems converted from the locale's character set (its
// bytes as they are where the locale reads Shift_JIS or ASCII, or is C);
// on Windows from UTF-16 through code page 932, no character taken for a
// look-alike. False when some character has no Shift_JIS form.
bool fileNameToShiftJis(std::string_view name, std::string& stored);

// Creates a new file beside target, in its folder, named target with
// ".tmp" and a number, never one that exists or a link, and opens it for
// writeToFile and closeFile; path gets its name. -1 when none can be made.
int createFileBeside(const char* target, std::string& path);

// Puts the file at path in place of target in one step: whatever was at
// target is replaced, and a reader sees either the old file or the new.
bool replaceFileWith(const char* path, const char* target);

void removeFile(const char* path);

// True when the file that createOutputFile makes for a stored name would
// not be a plain file in the current folder: the name on disk is "." or
// "..", holds a separator, or on Windows is reserved for a device (CON,
// NUL, COM1, ..., with any extension), holds a character Windows forbids
// in names (* ? < > | " or a control character) or is dots alone, which
// Windows drops. Decided by the name alone, so a test run refuses it too.
bool isRefusedOnThisSystem(const char* name);

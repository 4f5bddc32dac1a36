// Console conventions: listing text on standard output, messages on
// standard error, each visible as soon as it is printed and in print order,
// and every text shown as what it is: Shift_JIS, or from the command line.
#pragma once

#if defined(__GNUC__)
#define EXTRACT_PRINTF_FORMAT __attribute__((format(printf, 1, 2)))
#else
#define EXTRACT_PRINTF_FORMAT
#endif

// Prints a Shift_JIS text (the programs' own texts and the archive's
// texts and names, padded on their stored bytes) to standard output.
void printOut(const char* format, ...) EXTRACT_PRINTF_FORMAT;

// Prints a path built from the argument, and its line end, to standard
// output.
void printPathLine(const char* path);

// With true, every text printed to standard output from then on is
// dropped, so that it holds nothing or only the members' bytes; messages
// still go to standard error.
void silenceStandardOutput(bool silenced);

// True when the last text printed to standard output did not end its line.
bool standardOutputLineOpen();

// The last step of every run, whichever way it ends, returning status.
// In a console of the program's own, which closes with the program (an
// archive dropped on it in Explorer), first ends an open line and asks for
// a key, so that the user can read what the run printed.
int finishRun(int status);

// Flushes standard output, then writes message (Shift_JIS) to standard
// error, and returns status so that a driver can end with
// `return fail(...)`. On a terminal a line left open on standard output
// (a listing line whose member failed) is ended first, so that the message
// stands on a line of its own; a file or pipe gets the bytes as printed.
int fail(const char* message, int status);

// The usage line, whose one %s is the program's invocation name as the
// command line gave it.
int failUsage(const char* usageFormat, const char* programName);

// Texts shared by both programs, in Shift_JIS.
namespace message {
// 書き込みに失敗しました. (writing failed)
constexpr const char writeFailed[] =
    "\x8f\x91\x82\xab\x8d\x9e\x82\xdd\x82\xc9\x8e\xb8\x94\x73\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x2e\n";
// 読み込みに失敗しました. (reading failed)
constexpr const char readFailed[] =
    "\x93\xc7\x82\xdd\x8d\x9e\x82\xdd\x82\xc9\x8e\xb8\x94\x73\x82\xb5\x82\xdc\x82\xb5\x82\xbd\x2e\n";
// 拡張子のないファイル名は扱えません. (a file name without an extension
// cannot be handled)
constexpr const char argumentWithoutDot[] =
    "\x8a\x67\x92\xa3\x8e\x71\x82\xcc\x82\xc8\x82\xa2\x83\x74\x83\x40\x83\x43\x83\x8b\x96\xbc\x82\xcd"
    "\x88\xb5\x82\xa6\x82\xdc\x82\xb9\x82\xf1\x2e\n";
// 出力フォルダを作成できません. (the output folder cannot be created)
constexpr const char folderNotMade[] =
    "\x8f\x6f\x97\xcd\x83\x74\x83\x48\x83\x8b\x83\x5f\x82\xf0\x8d\xec\x90\xac\x82\xc5\x82\xab\x82\xdc"
    "\x82\xb9\x82\xf1\x2e\n";
// データが途中で終わっています. (the data ends part way: a member or piece
// reached past the end of its source and was filled with 0xFF)
constexpr const char dataEnded[] =
    "\x83\x66\x81\x5b\x83\x5e\x82\xaa\x93\x72\x92\x86\x82\xc5\x8f\x49\x82\xed\x82\xc1\x82\xc4\x82\xa2"
    "\x82\xdc\x82\xb7\x2e\n";
// ファイル名が長すぎます. (the file name is too long)
constexpr const char argumentTooLong[] =
    "\x83\x74\x83\x40\x83\x43\x83\x8b\x96\xbc\x82\xaa\x92\xb7\x82\xb7\x82\xac\x82\xdc\x82\xb7\x2e\n";
}  // namespace message

// Exit statuses shared by both programs.
namespace status {
constexpr int complete = 0;
constexpr int inputError = 1;
constexpr int writeError = 2;  // also read errors, refused names and a folder not made
constexpr int dataShort = 3;   // every file written, but some with bytes the source lacked
}  // namespace status

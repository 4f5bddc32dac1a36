// Console conventions: listing text on standard output, messages on
// standard error, each visible as soon as it is printed and in print order,
// and every text shown as what it is: Shift_JIS, or from the command line.
#pragma once

#include "messages.hpp"

#include <string>
#include <vector>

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

// The program whose name begins every English message ("voxaunpack").
void setMessageProgram(const char* program);

// The archive argument that the messages from now on belong to (nullptr:
// none yet), as given. Every English message names it; a Japanese one
// only with namesArchive, and then with namesMember also the member that
// failed: where several archives, -q or -p leave no other line to tell.
void setMessageArchive(const char* archive, bool namesArchive, bool namesMember);

// What a message names besides its archive.
struct MessageNames {
    std::string member;                // the member or piece, its stored name as listed; empty for none
    std::vector<MessageField> fields;  // {1}, {2}, ... of the message's texts
    bool withReason = false;           // the English message ends with why the last call failed
};

// Flushes standard output, then writes the message in the run's language
// to standard error, on a line of its own, and returns status so that a
// driver can end with `return fail(...)`. In Japanese the message is its
// text alone, after the archive and member where setMessageArchive says
// so; in English it reads "PROGRAM: ARCHIVE: [MEMBER: ]what[: reason]".
// On a terminal a line left open on standard output (a listing line whose
// member failed) is ended first, so that the message stands on a line of
// its own; a file or pipe gets the bytes as printed.
int fail(const MessageText& message, int status, const MessageNames& names = {});

// A line on standard error that belongs to no archive: in English after
// the program's name, in Japanese as it is.
void printMessageLine(const MessageText& message, const std::vector<MessageField>& fields);

// A refused command line: the line that says what was wrong (none for no
// argument at all), the usage line, whose {1} is the program's invocation
// name as the command line gave it, and the line that points to the help.
// Returns the status of an argument error.
int failUsage(const MessageText* refusal, const std::vector<MessageField>& refusalFields, const MessageText& usage,
              const char* invocationName);

// Exit statuses the programs share.
namespace status {
constexpr int complete = 0;
constexpr int inputError = 1;
constexpr int writeError = 2;  // also read errors, refused names and a folder not made
constexpr int dataShort = 3;   // every file written, but some with bytes the source lacked
}  // namespace status

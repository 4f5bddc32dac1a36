// What the programs that make archives share: the files that go in, read
// whole, and the archive's files written beside their targets and put in
// their place only when complete.
#pragma once

#include "header_window.hpp"
#include "platform.hpp"

#include <cstdint>
#include <string>
#include <vector>

// Refuses a target that exists, unless the run replaces it (-f); returns
// the status, reported when it is a refusal.
int refuseExistingTarget(const char* path, bool force);

// Fills window from the archive of --like, whose format the caller then
// checks; returns the status, reported when it is a failure.
int readLikeArchive(const char* path, HeaderWindow& window);

// A file that goes into an archive.
struct SourceFile {
    std::string path;  // as given, or the folder given with the file's name
    std::string name;  // the file's own name, as paths take it
    std::vector<unsigned char> bytes;
    TimeValue modified = 0;
};

// Which plain files of a folder go in, and in which order.
using TakesName = bool (*)(const std::string& name);
using ComesBefore = bool (*)(const std::string& name, const std::string& other);

// Adds the files that the arguments name to files, in the order given: a
// file as it is, a folder as those of its plain files that takes accepts,
// in the order before sets. Returns the status, reported when a folder
// cannot be read.
int addSourceFiles(const std::vector<const char*>& arguments, TakesName takes, ComesBefore before,
                   std::vector<SourceFile>& files);

enum class SourceRead {
    read,
    failed,    // cannot be opened or read, or changed while read
    tooLarge,  // holds more than the limit
};

// Reads all of file's bytes, and its modification time; a file of more
// than limit bytes is not read.
SourceRead readSourceFile(SourceFile& file, std::int64_t limit);

// Reports a file that could not be read, and returns the status.
int reportSourceNotRead(const SourceFile& file);

// A file written beside its target, under a name of its own, and put in
// the target's place by commit once it is complete. Removed unless it was
// put in place, so that a failure leaves the target as it was.
class StagedFile {
public:
    explicit StagedFile(const char* target)
        : target_(target)
    {
    }
    ~StagedFile();
    StagedFile(const StagedFile&) = delete;
    StagedFile& operator=(const StagedFile&) = delete;

    const char* target() const { return target_; }

    // Each false when the step fails; the system's reason is noted.
    bool create();
    bool write(const unsigned char* bytes, std::size_t count);
    bool close();
    bool commit();

private:
    const char* target_;
    std::string path_;
    int file_ = -1;
};

// Reports a staged file that could not be written or put in place, and
// returns the status.
int reportNotWritten(const StagedFile& file);

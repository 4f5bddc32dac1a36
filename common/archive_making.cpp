// The files that go into an archive, and the archive's files written
// beside their targets.
#include "archive_making.hpp"

#include "console.hpp"
#include "input_file.hpp"

#include <algorithm>

// Sources are gathered in two steps: addSourceFiles lists them with path and name only, and
// readSourceFile later fills in the bytes and modification time of one entry. Output goes through
// StagedFile, whose calls belong in the order create, write, close, commit. Its descriptor and
// temporary path double as its state: what is still held when the object dies is closed and
// removed. The functions that return a status have already reported the failure it stands for.
int refuseExistingTarget(const char* path, bool force)
{
    if (!force && pathExists(path))
        return fail(message::targetExists, status::inputError, {{}, {pathField(path)}, false});
    return status::complete;
}

int readLikeArchive(const char* path, HeaderWindow& window)
{
    window = allocateHeaderWindow();
    const InputFile input(openInputFile(path));
    if (!input)
        return fail(message::likeNotOpened, status::inputError, {{}, {pathField(path)}, true});
    if (!window.allocated() || !fillHeaderWindow(window, input.get()))
        return fail(message::sourceNotRead, status::writeError, {{}, {pathField(path)}, true});
    return status::complete;
}

int addSourceFiles(const std::vector<const char*>& arguments, TakesName takes, ComesBefore before,
                   std::vector<SourceFile>& files)
{
    for (const char* argument : arguments) {
        const std::string given = argument;
        // A name that ends in a separator means a folder, even one that is
        // not there: its listing then says why.
        const bool endsInSeparator = lastPathPartStart(given) == given.size();
        if (!isFolder(argument) && !endsInSeparator) {
            // On Windows a pattern stands for the files it matches, as for
            // the unpackers' archives; elsewhere the shell has expanded it.
            std::vector<std::string> named;
            addArchivesNamedBy(argument, named);
            for (const std::string& path : named)
                files.push_back({path, path.substr(lastPathPartStart(path)), {}, 0});
            continue;
        }
        std::vector<std::string> names;
        if (!listPlainFiles(argument, names))
            return fail(message::folderNotRead, status::writeError, {{}, {pathField(given)}, true});
        // Filtering comes first, so before only has to order names that takes accepts. The sort
        // covers this folder alone: several folders stay in argument order.
        names.erase(
            std::remove_if(names.begin(), names.end(), [takes](const std::string& name) { return !takes(name); }),
            names.end());
        std::sort(names.begin(), names.end(), before);
        for (const std::string& name : names)
            files.push_back({endsInSeparator ? given + name : given + "/" + name, name, {}, 0});
    }
    return status::complete;
}

SourceRead readSourceFile(SourceFile& file, std::int64_t limit)
{
    const InputFile input(openInputFile(file.path.c_str()));
    std::int64_t size = 0;
    if (!input || !describeInputFile(input.get(), size, file.modified))
        return SourceRead::failed;
    // A file of exactly limit bytes still passes. Checking before the resize keeps an oversized
    // file from being allocated.
    if (size > limit)
        return SourceRead::tooLarge;
    // One byte more than the size told, so that a file that grew meanwhile
    // shows.
    file.bytes.resize(static_cast<std::size_t>(size) + 1);
    const std::size_t got = std::fread(file.bytes.data(), 1, file.bytes.size(), input.get());
    // With 10 bytes told the buffer holds 11: getting 11 means the file grew, 9 that it shrank,
    // and both count as failed.
    if (std::ferror(input.get()) || got != static_cast<std::size_t>(size)) {
        noteSystemFailure();
        return SourceRead::failed;
    }
    file.bytes.resize(got);
    return SourceRead::read;
}

int reportSourceNotRead(const SourceFile& file)
{
    return fail(message::sourceNotRead, status::writeError, {{}, {pathField(file.path)}, true});
}

StagedFile::~StagedFile()
{
    if (file_ >= 0)
        (void)closeFile(file_);
    if (!path_.empty())
        removeFile(path_.c_str());
}

bool StagedFile::create()
{
    file_ = createFileBeside(target_, path_);
    return file_ >= 0;
}

bool StagedFile::write(const unsigned char* bytes, std::size_t count)
{
    while (count > 0) {
        const std::size_t written = writeToFile(file_, bytes, count);
        // No progress counts as a failure, as the loop would otherwise never end; after a partial
        // write it goes on with the rest.
        if (written == 0)
            return false;
        bytes += written;
        count -= written;
    }
    return true;
}

bool StagedFile::close()
{
    const int file = file_;
    // Forgotten before the close, so that the destructor does not close the descriptor again even
    // when closeFile fails.
    file_ = -1;
    return closeFile(file);
}

bool StagedFile::commit()
{
    if (!replaceFileWith(path_.c_str(), target_))
        return false;
    // An empty path leaves the destructor nothing to remove; after a failed replacement the path
    // stays, and the staged file is deleted.
    path_.clear();
    return true;
}

int reportNotWritten(const StagedFile& file)
{
    return fail(message::archiveNotWritten, status::writeError, {{}, {pathField(file.target())}, true});
}

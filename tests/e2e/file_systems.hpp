// File systems that fail on purpose, for the tests of read errors, failing
// closes and folders that cannot be written, and files that hold up or
// cannot be positioned: a filled FIFO, and a file whose opening waits.
#pragma once

#include "../fixture/fixture.hpp"

#include <string>

// File systems that really fail, served by the tests' failfs helper. Each
// needs root and fuse3; skipReason() says what is missing otherwise.
class FailingMount {
public:
    enum class Reads {
        failPastGood,      // every read touching a byte past goodBytes fails
        shortThenFailing,  // the bytes up to goodBytes come first, a read from there fails
    };

    // mountPoint holds source's file, readable up to goodBytes.
    FailingMount(const std::string& source, long goodBytes, const std::string& mountPoint,
                 Reads reads = Reads::failPastGood);
    // mountPoint shows folder's files, which can be created and written
    // there, but every close of a file opened there fails with EIO.
    FailingMount(const std::string& folder, const std::string& mountPoint);
    ~FailingMount();
    FailingMount(const FailingMount&) = delete;
    FailingMount& operator=(const FailingMount&) = delete;

    bool mounted() const { return mounted_; }
    std::string skipReason() const;

private:
    void startHelper(const std::string& arguments);

    std::string mountPoint_;
    bool mounted_ = false;
};

// Makes an existing folder read-only for the program under test, with what
// it holds kept readable: as root a read-only bind mount of the folder on
// itself (root writes through any mode), otherwise mode 555. Undone when
// it goes.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const std::string& folder);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    bool readOnly() const { return readOnly_; }

private:
    std::string folder_;
    bool mounted_ = false;
    bool readOnly_ = false;
};

// A new FIFO holding bytes, its write end kept open while it lives, as the
// writing end of a pipeline that has written everything and not yet gone.
class FilledFifo {
public:
    FilledFifo(const std::string& path, const Bytes& bytes);
    ~FilledFifo();
    FilledFifo(const FilledFifo&) = delete;
    FilledFifo& operator=(const FilledFifo&) = delete;

private:
    int end_ = -1;
};

// Holds the first open of an existing file until letOpenGo: the opener
// waits in the open (a fanotify permission check, which needs root). With
// inFolder, path is a folder, and the first open of a file in it is held,
// one being created included.
class OpenGate {
public:
    explicit OpenGate(const std::string& path, bool inFolder = false);
    ~OpenGate();
    OpenGate(const OpenGate&) = delete;
    OpenGate& operator=(const OpenGate&) = delete;

    bool armed() const { return group_ >= 0; }
    std::string skipReason() const;

    // Waits up to a minute for someone to open the file, then lets that
    // open and every later one go; false when nobody opened it.
    bool letOpenGo();

private:
    int group_ = -1;
};

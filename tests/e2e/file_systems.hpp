// File systems that fail on purpose, for the tests of read errors and of
// folders that cannot be written.
#pragma once

#include <string>

// A file system whose reads really fail past a given offset: mountPoint
// then holds source's file, readable up to goodBytes. Needs root, fuse3 and
// the tests' failfs helper; skipReason() says what is missing otherwise.
class FailingMount {
public:
    FailingMount(const std::string& source, long goodBytes, const std::string& mountPoint);
    ~FailingMount();
    FailingMount(const FailingMount&) = delete;
    FailingMount& operator=(const FailingMount&) = delete;

    bool mounted() const { return mounted_; }
    std::string skipReason() const;

private:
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

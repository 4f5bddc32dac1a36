// failfs: FUSE file systems that really fail, for the tests of read errors
// and of failing closes.
//
//   failfs [-f] [--short-reads] SOURCE_FILE GOOD_BYTES MOUNTPOINT
//   failfs [-f] --failing-close FOLDER MOUNTPOINT
//
// The first form: MOUNTPOINT holds one read-only regular file, named like
// SOURCE_FILE's last component, with its size and content, except that
// every read touching a byte at offset GOOD_BYTES or beyond fails with EIO.
// With --short-reads a read that starts before GOOD_BYTES returns the bytes
// up to it instead (a short read), and only a read that starts at or past it
// fails. The file uses direct_io, so neither the page cache nor readahead
// hides or advances a failure: every read(2) arrives here with the caller's
// offset and size.
//
// The second form: MOUNTPOINT shows the files of FOLDER, which can be
// created, written and read through it, but every close(2) of a descriptor
// on such a file fails with EIO (FUSE's flush), after all its writes went
// through.
//
// Without -f it returns, with status 0, once the mount is in place and keeps
// serving in the background until unmounted. With -f it stays in the
// foreground and prints "ready" once mounted. Exit status 1 is a usage
// error, 77 means FUSE cannot be used here (a test then skips).

#define FUSE_USE_VERSION 31
#include <fuse.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kExitUsage = 1;
constexpr int kExitNoFuse = 77;

struct State {
    int fd = -1;
    off_t size = 0;
    off_t good = 0;
    bool shortReads = false;
    std::string name;    // "/" + basename
    std::string folder;  // the folder shown by --failing-close
};
State g;

int fs_getattr(const char* path, struct stat* st, struct fuse_file_info*)
{
    std::memset(st, 0, sizeof *st);
    st->st_uid = getuid();
    st->st_gid = getgid();
    if (std::strcmp(path, "/") == 0) {
        st->st_mode = S_IFDIR | 0555;
        st->st_nlink = 2;
        return 0;
    }
    if (g.name == path) {
        st->st_mode = S_IFREG | 0444;
        st->st_nlink = 1;
        st->st_size = g.size;
        st->st_blksize = 4096;
        st->st_blocks = (g.size + 511) / 512;
        return 0;
    }
    return -ENOENT;
}

int fs_readdir(const char* path, void* buf, fuse_fill_dir_t fill, off_t, struct fuse_file_info*,
               enum fuse_readdir_flags)
{
    if (std::strcmp(path, "/") != 0)
        return -ENOENT;
    fill(buf, ".", nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
    fill(buf, "..", nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
    fill(buf, g.name.c_str() + 1, nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
    return 0;
}

int fs_open(const char* path, struct fuse_file_info* fi)
{
    if (g.name != path)
        return -ENOENT;
    if ((fi->flags & O_ACCMODE) != O_RDONLY)
        return -EROFS;
    fi->direct_io = 1;  // bypass page cache + readahead
    fi->keep_cache = 0;
    return 0;
}

int fs_read(const char* path, char* buf, size_t size, off_t off, struct fuse_file_info*)
{
    if (g.name != path)
        return -ENOENT;
    if (off >= g.size || size == 0)
        return 0;  // EOF
    off_t end = off + static_cast<off_t>(size);
    if (end > g.size)
        end = g.size;
    if (end > g.good) {
        if (!g.shortReads || off >= g.good)
            return -EIO;  // touches a "bad" byte
        end = g.good;     // the good bytes first; the next read fails
    }
    size_t want = static_cast<size_t>(end - off);
    size_t done = 0;
    while (done < want) {
        ssize_t n = pread(g.fd, buf + done, want - done, off + static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return -errno;
        }
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    }
    return static_cast<int>(done);
}

// The --failing-close file system: FOLDER's files, passed through.

std::string backing(const char* path)
{
    return g.folder + path;
}

int resultOf(int result)
{
    return result < 0 ? -errno : 0;
}

int pass_getattr(const char* path, struct stat* st, struct fuse_file_info* fi)
{
    if (fi != nullptr)
        return resultOf(fstat(static_cast<int>(fi->fh), st));
    return resultOf(lstat(backing(path).c_str(), st));
}

int pass_readdir(const char* path, void* buf, fuse_fill_dir_t fill, off_t, struct fuse_file_info*,
                 enum fuse_readdir_flags)
{
    DIR* dir = opendir(backing(path).c_str());
    if (dir == nullptr)
        return -errno;
    while (const dirent* entry = readdir(dir))
        fill(buf, entry->d_name, nullptr, 0, static_cast<fuse_fill_dir_flags>(0));
    closedir(dir);
    return 0;
}

int pass_create(const char* path, mode_t mode, struct fuse_file_info* fi)
{
    const int fd = open(backing(path).c_str(), fi->flags | O_CLOEXEC, mode);
    if (fd < 0)
        return -errno;
    fi->fh = static_cast<uint64_t>(fd);
    return 0;
}

int pass_open(const char* path, struct fuse_file_info* fi)
{
    return pass_create(path, 0, fi);
}

int pass_read(const char*, char* buf, size_t size, off_t off, struct fuse_file_info* fi)
{
    const ssize_t got = pread(static_cast<int>(fi->fh), buf, size, off);
    return got < 0 ? -errno : static_cast<int>(got);
}

int pass_write(const char*, const char* buf, size_t size, off_t off, struct fuse_file_info* fi)
{
    const ssize_t put = pwrite(static_cast<int>(fi->fh), buf, size, off);
    return put < 0 ? -errno : static_cast<int>(put);
}

int pass_truncate(const char* path, off_t size, struct fuse_file_info* fi)
{
    if (fi != nullptr)
        return resultOf(ftruncate(static_cast<int>(fi->fh), size));
    return resultOf(truncate(backing(path).c_str(), size));
}

int pass_utimens(const char* path, const struct timespec times[2], struct fuse_file_info* fi)
{
    if (fi != nullptr)
        return resultOf(futimens(static_cast<int>(fi->fh), times));
    return resultOf(utimensat(AT_FDCWD, backing(path).c_str(), times, AT_SYMLINK_NOFOLLOW));
}

// Every close(2) of a descriptor flushes: the one failure of this file
// system. The data is already in FOLDER.
int pass_flush(const char*, struct fuse_file_info*)
{
    return -EIO;
}

int pass_release(const char*, struct fuse_file_info* fi)
{
    close(static_cast<int>(fi->fh));
    return 0;
}

void* fs_init(struct fuse_conn_info*, struct fuse_config* cfg)
{
    cfg->direct_io = 1;
    cfg->kernel_cache = 0;
    cfg->auto_cache = 0;
    cfg->use_ino = 0;
    return nullptr;
}

int usage(const char* argv0)
{
    std::fprintf(stderr,
                 "usage: %s [-f] [--short-reads] SOURCE_FILE GOOD_BYTES MOUNTPOINT\n"
                 "       %s [-f] --failing-close FOLDER MOUNTPOINT\n",
                 argv0, argv0);
    return kExitUsage;
}

// Opens the file served by the first form; false after saying why not.
bool openSource(const char* src, const char* good_s)
{
    char* endp = nullptr;
    errno = 0;
    long long good = std::strtoll(good_s, &endp, 10);
    if (errno != 0 || endp == good_s || *endp != '\0' || good < 0) {
        std::fprintf(stderr, "failfs: bad GOOD_BYTES '%s'\n", good_s);
        return false;
    }
    g.good = static_cast<off_t>(good);

    g.fd = open(src, O_RDONLY | O_CLOEXEC);
    if (g.fd < 0) {
        std::fprintf(stderr, "failfs: %s: %s\n", src, std::strerror(errno));
        return false;
    }
    struct stat st { };
    if (fstat(g.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fprintf(stderr, "failfs: %s: not a regular file\n", src);
        return false;
    }
    g.size = st.st_size;
    std::string base = src;
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    std::string::size_type slash = base.rfind('/');
    if (slash != std::string::npos)
        base = base.substr(slash + 1);
    g.name = "/" + base;
    return true;
}

}  // namespace

int main(int argc, char* argv[])
{
    bool foreground = false;
    bool failingClose = false;
    int ai = 1;
    for (; ai < argc && argv[ai][0] == '-'; ++ai) {
        if (std::strcmp(argv[ai], "-f") == 0)
            foreground = true;
        else if (std::strcmp(argv[ai], "--short-reads") == 0)
            g.shortReads = true;
        else if (std::strcmp(argv[ai], "--failing-close") == 0)
            failingClose = true;
        else
            return usage(argv[0]);
    }
    if (argc - ai != (failingClose ? 2 : 3) || (failingClose && g.shortReads))
        return usage(argv[0]);
    const char* mnt_s = argv[argc - 1];

    if (failingClose) {
        // Absolute: daemon mode chdirs to "/".
        char folder[PATH_MAX];
        if (realpath(argv[ai], folder) == nullptr) {
            std::fprintf(stderr, "failfs: %s: %s\n", argv[ai], std::strerror(errno));
            return kExitUsage;
        }
        g.folder = folder;
    } else if (!openSource(argv[ai], argv[ai + 1])) {
        return kExitUsage;
    }

    // Absolute mountpoint: daemon mode chdirs to "/" before unmounting.
    char mnt[PATH_MAX];
    if (realpath(mnt_s, mnt) == nullptr) {
        std::fprintf(stderr, "failfs: %s: %s\n", mnt_s, std::strerror(errno));
        return kExitUsage;
    }
    struct stat mst { };
    if (stat(mnt, &mst) != 0 || !S_ISDIR(mst.st_mode)) {
        std::fprintf(stderr, "failfs: %s: not a directory\n", mnt);
        return kExitUsage;
    }

    // libfuse would fall back to fusermount3 and print a less clear message.
    if (access("/dev/fuse", R_OK | W_OK) != 0 && geteuid() == 0) {
        std::fprintf(stderr, "failfs: /dev/fuse: %s\n", std::strerror(errno));
        return kExitNoFuse;
    }

    static struct fuse_operations ops {
    };
    if (failingClose) {
        ops.getattr = pass_getattr;
        ops.readdir = pass_readdir;
        ops.create = pass_create;
        ops.open = pass_open;
        ops.read = pass_read;
        ops.write = pass_write;
        ops.truncate = pass_truncate;
        ops.utimens = pass_utimens;
        ops.flush = pass_flush;
        ops.release = pass_release;
    } else {
        ops.getattr = fs_getattr;
        ops.readdir = fs_readdir;
        ops.open = fs_open;
        ops.read = fs_read;
        ops.init = fs_init;
    }

    // "ro" + fsname/subtype are mount options; the rest are library options.
    char a0[] = "failfs";
    char a1[] = "-o";
    char readOnly[] = "ro,fsname=failfs,subtype=failfs,default_permissions";
    char writable[] = "fsname=failfs,subtype=failfs,default_permissions";
    char* fargv[] = {a0, a1, failingClose ? writable : readOnly, nullptr};
    struct fuse_args args = FUSE_ARGS_INIT(3, fargv);

    struct fuse* f = fuse_new(&args, &ops, sizeof ops, nullptr);
    if (f == nullptr) {
        std::fprintf(stderr, "failfs: fuse_new failed\n");
        return kExitNoFuse;
    }
    if (fuse_mount(f, mnt) != 0) {
        std::fprintf(stderr, "failfs: mounting %s failed\n", mnt);
        fuse_destroy(f);
        return kExitNoFuse;
    }
    struct fuse_session* se = fuse_get_session(f);
    if (fuse_set_signal_handlers(se) != 0) {
        fuse_unmount(f);
        fuse_destroy(f);
        return kExitNoFuse;
    }
    if (foreground) {
        std::printf("ready\n");
        std::fflush(stdout);
    }
    // In background mode the parent exits 0 here; the mount already exists.
    if (fuse_daemonize(foreground ? 1 : 0) != 0) {
        fuse_remove_signal_handlers(se);
        fuse_unmount(f);
        fuse_destroy(f);
        return kExitNoFuse;
    }

    int rc = fuse_loop(f);  // single-threaded; ends on unmount or signal

    fuse_remove_signal_handlers(se);
    fuse_unmount(f);
    fuse_destroy(f);
    if (g.fd >= 0)
        close(g.fd);
    return rc == 0 || rc == SIGTERM || rc == SIGINT || rc == SIGHUP ? 0 : 1;
}

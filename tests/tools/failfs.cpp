// failfs: a read-only one-file FUSE file system whose reads really fail
// past a given offset, for the tests of read errors.
//
//   failfs [-f] SOURCE_FILE GOOD_BYTES MOUNTPOINT
//
// MOUNTPOINT holds one regular file, named like SOURCE_FILE's last
// component, with its size and content, except that every read touching a
// byte at offset GOOD_BYTES or beyond fails with EIO. The file uses
// direct_io, so neither the page cache nor readahead hides or advances a
// failure: every read(2) arrives here with the caller's offset and size.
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
    std::string name;  // "/" + basename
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
    if (end > g.good)
        return -EIO;  // touches a "bad" byte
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
    std::fprintf(stderr, "usage: %s [-f] SOURCE_FILE GOOD_BYTES MOUNTPOINT\n", argv0);
    return kExitUsage;
}

}  // namespace

int main(int argc, char* argv[])
{
    bool foreground = false;
    int ai = 1;
    if (ai < argc && std::strcmp(argv[ai], "-f") == 0) {
        foreground = true;
        ++ai;
    }
    if (argc - ai != 3)
        return usage(argv[0]);
    const char* src = argv[ai];
    const char* good_s = argv[ai + 1];
    const char* mnt_s = argv[ai + 2];

    char* endp = nullptr;
    errno = 0;
    long long good = std::strtoll(good_s, &endp, 10);
    if (errno != 0 || endp == good_s || *endp != '\0' || good < 0) {
        std::fprintf(stderr, "failfs: bad GOOD_BYTES '%s'\n", good_s);
        return kExitUsage;
    }
    g.good = static_cast<off_t>(good);

    g.fd = open(src, O_RDONLY | O_CLOEXEC);
    if (g.fd < 0) {
        std::fprintf(stderr, "failfs: %s: %s\n", src, std::strerror(errno));
        return kExitUsage;
    }
    struct stat st { };
    if (fstat(g.fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fprintf(stderr, "failfs: %s: not a regular file\n", src);
        return kExitUsage;
    }
    g.size = st.st_size;
    std::string base = src;
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    std::string::size_type slash = base.rfind('/');
    if (slash != std::string::npos)
        base = base.substr(slash + 1);
    g.name = "/" + base;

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
    ops.getattr = fs_getattr;
    ops.readdir = fs_readdir;
    ops.open = fs_open;
    ops.read = fs_read;
    ops.init = fs_init;

    // "ro" + fsname/subtype are mount options; the rest are library options.
    char a0[] = "failfs";
    char a1[] = "-o";
    char a2[] = "ro,fsname=failfs,subtype=failfs,default_permissions";
    char* fargv[] = {a0, a1, a2, nullptr};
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
    close(g.fd);
    return rc == 0 || rc == SIGTERM || rc == SIGINT || rc == SIGHUP ? 0 : 1;
}

// The least the benchmark's jobs need, to compare the programs with: the
// same bytes into the same files, with the same file times, straight on
// the system calls, in writes of BLOCK bytes (4,096 by default), or with
// BLOCK 0 each file in one read and one write, the limit of any copy:
//   bench_baseline SOURCE JOBS FOLDER [BLOCK]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int failWith(const char* what, const char* name)
{
    std::fprintf(stderr, "bench_baseline: %s %s\n", what, name);
    return 1;
}

// Copies size bytes from offset of source into a new file, in writes of
// block bytes; the bytes past the source's end are 0xFF, as in the
// programs' output.
bool copyJob(int source, const char* name, long long offset, long long size, std::vector<unsigned char>& buffer,
             long long block)
{
    const int output = open(name, O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (output < 0)
        return false;
    const long long step = block > 0 ? block : size;
    if (buffer.size() < static_cast<std::size_t>(step))
        buffer.resize(static_cast<std::size_t>(step));
    bool written = true;
    for (long long done = 0; done < size && written;) {
        const std::size_t wanted = static_cast<std::size_t>(size - done < step ? size - done : step);
        ssize_t got = pread(source, buffer.data(), wanted, offset + done);
        if (got < 0)
            got = 0;
        std::memset(buffer.data() + got, 0xFF, wanted - static_cast<std::size_t>(got));
        written = write(output, buffer.data(), wanted) == static_cast<ssize_t>(wanted);
        done += static_cast<long long>(wanted);
    }
    return close(output) == 0 && written;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s SOURCE JOBS FOLDER [BLOCK]\n", argv[0]);
        return 1;
    }
    const long long block = argc > 4 ? std::atoll(argv[4]) : 4096;
    const int source = open(argv[1], O_RDONLY);
    if (source < 0)
        return failWith("cannot open", argv[1]);
    std::FILE* jobs = std::fopen(argv[2], "r");
    if (jobs == nullptr)
        return failWith("cannot open", argv[2]);
    (void)mkdir(argv[3], 0777);
    if (chdir(argv[3]) != 0)
        return failWith("cannot enter", argv[3]);

    std::vector<unsigned char> buffer;
    char name[264];
    long long offset, size, time;
    while (std::fscanf(jobs, "%263s %lld %lld %lld", name, &offset, &size, &time) == 4) {
        if (!copyJob(source, name, offset, size, buffer, block))
            return failWith("cannot write", name);
        if (time != -1) {
            struct timespec times[2];
            times[0].tv_sec = static_cast<time_t>(time);
            times[0].tv_nsec = 0;
            times[1] = times[0];
            (void)utimensat(AT_FDCWD, name, times, 0);
        }
    }
    std::fclose(jobs);
    close(source);
    return 0;
}

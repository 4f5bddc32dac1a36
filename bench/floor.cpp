// The least any program can do for the benchmark's jobs, and so the floor
// the programs are measured against: per output file one positioned read,
// a create with O_EXCL, one write, the times set on the descriptor, and the
// close, with the whole job table read in one call beforehand:
//   bench_floor SOURCE JOBS FOLDER
#include "job_table.hpp"

#include <cstdio>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int failWith(const char* what, const char* name)
{
    std::fprintf(stderr, "bench_floor: %s %s\n", what, name);
    return 1;
}

std::vector<FloorJob> readJobs(const char* path)
{
    std::vector<FloorJob> jobs;
    const int file = open(path, O_RDONLY | O_CLOEXEC);
    struct stat status;
    if (file < 0 || fstat(file, &status) != 0)
        return jobs;
    jobs.resize(static_cast<std::size_t>(status.st_size) / sizeof(FloorJob));
    const std::size_t bytes = jobs.size() * sizeof(FloorJob);
    if (read(file, jobs.data(), bytes) != static_cast<ssize_t>(bytes))
        jobs.clear();
    close(file);
    return jobs;
}

// The bytes past the source's end are 0xFF, as in the programs' output.
bool copyJob(int source, int folder, const FloorJob& job, unsigned char* buffer)
{
    const std::size_t size = static_cast<std::size_t>(job.size);
    ssize_t got = pread(source, buffer, size, job.offset);
    if (got < 0)
        got = 0;
    std::memset(buffer + got, 0xFF, size - static_cast<std::size_t>(got));
    const int output = openat(folder, job.name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (output < 0)
        return false;
    bool written = write(output, buffer, size) == static_cast<ssize_t>(size);
    if (written && job.time != -1) {
        struct timespec times[2];
        times[0].tv_sec = static_cast<time_t>(job.time);
        times[0].tv_nsec = 0;
        times[1] = times[0];
        written = futimens(output, times) == 0;
    }
    return close(output) == 0 && written;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s SOURCE JOBS FOLDER\n", argv[0]);
        return 1;
    }
    const int source = open(argv[1], O_RDONLY | O_CLOEXEC);
    if (source < 0)
        return failWith("cannot open", argv[1]);
    const std::vector<FloorJob> jobs = readJobs(argv[2]);
    if (jobs.empty())
        return failWith("cannot read", argv[2]);
    std::int64_t largest = 0;
    for (const FloorJob& job : jobs)
        largest = job.size > largest ? job.size : largest;
    std::vector<unsigned char> buffer(static_cast<std::size_t>(largest));
    (void)mkdir(argv[3], 0777);
    const int folder = open(argv[3], O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return failWith("cannot enter", argv[3]);
    for (const FloorJob& job : jobs)
        if (!copyJob(source, folder, job, buffer.data()))
            return failWith("cannot write", job.name);
    close(folder);
    close(source);
    return 0;
}

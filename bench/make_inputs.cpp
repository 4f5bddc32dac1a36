// Writes the benchmark's inputs with the fixture writer, each with the job
// table the floor program works from, and each archive also as a tar of
// the same files for the general archivers it is compared with:
//   bench_make_inputs FOLDER
#include "fixture.hpp"
#include "job_table.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace {

// The file time voxaunpack gives a member stored with these fields.
long long localTime(std::uint16_t time, std::uint16_t date)
{
    std::tm calendar{};
    calendar.tm_sec = 2 * (time & 0x1F);
    calendar.tm_min = (time >> 5) & 0x3F;
    calendar.tm_hour = time >> 11;
    calendar.tm_mday = date & 0x1F;
    calendar.tm_mon = ((date >> 5) & 0x0F) - 1;
    calendar.tm_year = 80 + (date >> 9);
    calendar.tm_isdst = -1;
    return static_cast<long long>(std::mktime(&calendar));
}

FloorJob jobFor(const char* name, long long offset, long long size, long long time)
{
    FloorJob job{};
    std::snprintf(job.name, sizeof job.name, "%s", name);
    job.offset = offset;
    job.size = size;
    job.time = time;
    return job;
}

void appendJob(Bytes& table, const FloorJob& job)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(&job);
    table.insert(table.end(), bytes, bytes + sizeof job);
}

void putOctal(unsigned char* field, std::size_t width, long long value)
{
    std::snprintf(reinterpret_cast<char*>(field), width, "%0*llo", static_cast<int>(width - 1), value);
}

// One ustar member: its 512-byte header, then its bytes padded to 512.
void appendTarMember(Bytes& tar, const std::string& name, const unsigned char* bytes, std::size_t size, long long time)
{
    unsigned char header[512] = {};
    std::memcpy(header, name.data(), name.size());
    putOctal(header + 100, 8, 0644);
    putOctal(header + 108, 8, 0);
    putOctal(header + 116, 8, 0);
    putOctal(header + 124, 12, static_cast<long long>(size));
    putOctal(header + 136, 12, time);
    header[156] = '0';
    std::memcpy(header + 257, "ustar\0" "00", 8);
    std::memset(header + 148, ' ', 8);
    unsigned sum = 0;
    for (unsigned char byte : header)
        sum += byte;
    std::snprintf(reinterpret_cast<char*>(header + 148), 8, "%06o", sum);
    tar.insert(tar.end(), header, header + sizeof header);
    tar.insert(tar.end(), bytes, bytes + size);
    tar.resize(tar.size() + (512 - size % 512) % 512);
}

// The end of a tar: two empty blocks, then zeros to a whole 10 KiB record,
// as tar writes it.
void endTar(Bytes& tar)
{
    tar.resize(tar.size() + 1024);
    tar.resize((tar.size() + 10239) / 10240 * 10240);
}

// An archive of count members of size bytes, back to back in the data
// file, with dates that differ from member to member.
void writeArchive(const std::string& folder, const std::string& base, int count, std::uint16_t size)
{
    VoxaIndex index{"VOXA1.00", {}};
    const Bytes data = patternBytes(static_cast<std::size_t>(count) * size, 7);
    Bytes jobs;
    Bytes tar;
    for (int i = 0; i < count; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "M%04d", i);
        const std::uint16_t time = dosTime(i % 24, i % 60, 2 * (i % 30));
        const std::uint16_t date = dosDate(1990 + i % 30, 1 + i % 12, 1 + i % 28);
        const std::uint32_t offset = static_cast<std::uint32_t>(i) * size;
        index.members.push_back({name, ".BIN", time, date, offset, size});
        const std::string file = std::string(name) + ".BIN";
        appendJob(jobs, jobFor(file.c_str(), offset, size, localTime(time, date)));
        appendTarMember(tar, base + "/" + file, data.data() + offset, size, localTime(time, date));
    }
    endTar(tar);
    writeFileBytes(folder + "/" + base + ".IDX", voxaIndexBytes(index));
    writeFileBytes(folder + "/" + base + ".VXA", data);
    writeFileBytes(folder + "/" + base + ".jobs", jobs);
    writeFileBytes(folder + "/" + base + ".tar", tar);
}

// A cut file of count small pieces of one to three blocks each, the body
// starting at the first block past the table.
void writeCutFile(const std::string& folder, const std::string& base, int count)
{
    RipaFile file;
    file.count = static_cast<std::uint16_t>(count);
    const std::size_t tableEnd = 16 + 2 * (static_cast<std::size_t>(count) + 1);
    const unsigned firstBlock = static_cast<unsigned>((tableEnd + 31) / 32);
    unsigned block = firstBlock;
    Bytes jobs;
    for (int i = 0; i < count; ++i) {
        const unsigned blocks = 1 + i % 3;
        file.table.push_back(static_cast<std::uint16_t>(block));
        char name[16];
        std::snprintf(name, sizeof name, "%03d", i);
        appendJob(jobs, jobFor(name, 32LL * block, 32LL * blocks, -1));
        block += blocks;
    }
    file.table.push_back(static_cast<std::uint16_t>(block));
    file.bodyOffset = 32 * firstBlock;
    file.body = patternBytes(32 * (block - firstBlock), 8);
    writeFileBytes(folder + "/" + base + ".DAT", ripaFileBytes(file));
    writeFileBytes(folder + "/" + base + ".jobs", jobs);
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 1;
    }
    const std::string folder = argv[1];
    writeArchive(folder, "LARGE", 2047, 65535);  // the most members a window holds
    writeArchive(folder, "SMALL", 2047, 200);
    writeArchive(folder, "ONE", 1, 200);  // what a run costs before its members
    writeCutFile(folder, "PIECES", 30000);
    return 0;
}

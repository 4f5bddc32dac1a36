// Writes the benchmark's inputs with the fixture writer, each with a job
// list beside it that the baseline works from:
//   bench_make_inputs FOLDER
// A job list holds one line per output file: name, source offset, size
// and the file time to set (-1 for none).
#include "fixture.hpp"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

constexpr std::uint16_t memberSize = 65535;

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

void writeJobs(const std::string& path, const std::string& lines)
{
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr || std::fputs(lines.c_str(), file) < 0 || std::fclose(file) != 0) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

// An archive of count members of 65,535 bytes, back to back in the data
// file, with dates that differ from member to member.
void writeArchive(const std::string& folder, const std::string& base, int count)
{
    VoxaIndex index{"VOXA1.00", {}};
    std::string jobs;
    for (int i = 0; i < count; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "M%04d", i);
        const std::uint16_t time = dosTime(i % 24, i % 60, 2 * (i % 30));
        const std::uint16_t date = dosDate(1990 + i % 30, 1 + i % 12, 1 + i % 28);
        const std::uint32_t offset = static_cast<std::uint32_t>(i) * memberSize;
        index.members.push_back({name, ".BIN", time, date, offset, memberSize});
        char line[96];
        std::snprintf(line, sizeof line, "%s.BIN %u %u %lld\n", name, static_cast<unsigned>(offset),
                      static_cast<unsigned>(memberSize), localTime(time, date));
        jobs += line;
    }
    writeFileBytes(folder + "/" + base + ".IDX", voxaIndexBytes(index));
    writeFileBytes(folder + "/" + base + ".VXA", patternBytes(static_cast<std::size_t>(count) * memberSize, 7));
    writeJobs(folder + "/" + base + ".jobs", jobs);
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
    std::string jobs;
    for (int i = 0; i < count; ++i) {
        const unsigned blocks = 1 + i % 3;
        file.table.push_back(static_cast<std::uint16_t>(block));
        char line[64];
        std::snprintf(line, sizeof line, "%03d %u %u -1\n", i, 32 * block, 32 * blocks);
        jobs += line;
        block += blocks;
    }
    file.table.push_back(static_cast<std::uint16_t>(block));
    file.bodyOffset = 32 * firstBlock;
    file.body = patternBytes(32 * (block - firstBlock), 8);
    writeFileBytes(folder + "/" + base + ".DAT", ripaFileBytes(file));
    writeJobs(folder + "/" + base + ".jobs", jobs);
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 1;
    }
    const std::string folder = argv[1];
    writeArchive(folder, "LARGE", 2047);  // the most members a window holds
    writeArchive(folder, "SMALL", 16);    // about 1 MB
    writeCutFile(folder, "PIECES", 30000);
    return 0;
}

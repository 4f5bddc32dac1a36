// Runs at the edges of buffers, modes and streams, as users meet them.
#include "../fixture/fixture.hpp"
#include "build_under_test.hpp"
#include "console_screen.hpp"
#include "expected_text.hpp"
#include "file_systems.hpp"
#include "file_tree.hpp"
#include "run_program.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

Bytes bytesOf(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

mode_t modeOf(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0;
}

// Sets the umask the programs start with, for as long as it lives.
class Umask {
public:
    explicit Umask(mode_t mask)
        : before_(umask(mask))
    {
    }
    ~Umask() { umask(before_); }
    Umask(const Umask&) = delete;
    Umask& operator=(const Umask&) = delete;

private:
    mode_t before_;
};

// Member and piece files are made as any new file is, 0666 less the umask,
// also where a file of that name was there before with another mode.
TEST(MemberFiles, AreMadeWithTheModeTheUmaskLeaves)
{
    SKIP_ON_WINDOWS_BUILD("file modes are POSIX");
    for (const mode_t mask : {mode_t{002}, mode_t{022}, mode_t{077}}) {
        SCOPED_TRACE(testing::Message() << "umask " << std::oct << mask);
        TempFolder folder;
        writeFileBytes(folder / "M.IDX", voxaIndexBytes({"VOXA", {{"NEW", "", 0, 0, 0, 3}, {"OLD", "", 0, 0, 0, 3}}}));
        writeFileBytes(folder / "M.VXA", patternBytes(3, 1));
        writeFileBytes(folder / "C.DAT", ripaFileBytes({"RIPA DAT", 1, {0x0001, 0x0002}, patternBytes(32, 2), 32}));
        fs::create_directories(folder / "M");
        writeFileBytes(folder / "M/OLD", patternBytes(5, 3));
        ASSERT_EQ(chmod((folder / "M/OLD").c_str(), 0600), 0);
        const Umask umask(mask);

        const RunResult unpacked = runProgram(voxaunpack, {"M.IDX"}, folder.path());
        const RunResult cut = runProgram(ripacut, {"C.DAT"}, folder.path());

        ASSERT_EQ(unpacked.status, 0);
        ASSERT_EQ(cut.status, 0);
        EXPECT_EQ(modeOf(folder / "M/NEW"), 0666 & ~mask);
        EXPECT_EQ(modeOf(folder / "M/OLD"), 0666 & ~mask);
        EXPECT_EQ(modeOf(folder / "C/000"), 0666 & ~mask);
    }
}

// The writer of a new FIFO that has opened it, as the shell's
// "(sleep 1; cat real.DAT) > F.DAT &" has once the reader comes, and writes
// its bytes only a while after the reader's open, then closes it.
class LateWriter {
public:
    LateWriter(const std::string& path, const Bytes& bytes)
    {
        // Open for reading too, so that the open does not wait for a
        // reader; this end is never read. The reader's open shows as the
        // next open of the FIFO.
        if (mkfifo(path.c_str(), 0600) == 0)
            end_ = open(path.c_str(), O_RDWR | O_CLOEXEC);
        const int opens = inotify_init1(IN_CLOEXEC);
        if (end_ < 0 || opens < 0 || inotify_add_watch(opens, path.c_str(), IN_OPEN) < 0) {
            if (opens >= 0)
                close(opens);
            return;
        }
        writer_ = std::thread([this, bytes, opens] {
            // Without a reader in ten seconds the bytes go anyway, so that
            // the writer always ends.
            pollfd watch = {opens, POLLIN, 0};
            (void)poll(&watch, 1, 10000);
            close(opens);
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            (void)!write(end_, bytes.data(), bytes.size());
            close(end_);
        });
    }
    ~LateWriter()
    {
        if (writer_.joinable())
            writer_.join();
    }
    LateWriter(const LateWriter&) = delete;
    LateWriter& operator=(const LateWriter&) = delete;

    bool opened() const { return writer_.joinable(); }

private:
    int end_ = -1;
    std::thread writer_;
};

// An input FIFO opens without waiting for a writer, but once one has it
// open the reads wait for its bytes, as from any pipe. The FIFO cannot be
// positioned, so the pieces past the header read as 0xFF.
TEST(FifoInputs, AWriterThatWritesLateIsWaitedFor)
{
    SKIP_ON_WINDOWS_BUILD("a FIFO as an input is POSIX");
    const Bytes cut = ripaFileBytes({"RIPA DAT", 1, {0x0001, 0x0002}, patternBytes(32, 4), 32});
    const Bytes index = voxaIndexBytes({"VOXA", {{"A", "", 0, 0, 2, 4}}});
    const Bytes data = patternBytes(10, 5);
    struct Case {
        const char* title;
        std::string program;
        std::string fifo;
        const Bytes& written;
        std::string out;
        std::string err;
        int status;
        std::string madeFile;
        Bytes made;
    };
    const std::vector<Case> cases = {
        {"ripacut", ripacut, "F.DAT", cut, "cutting ... 000          [0001-0002]\nCompleted.\n", text::dataEnded, 3,
         "F/000", Bytes(32, 0xFF)},
        {"voxaunpack, the index", voxaunpack, "F.IDX", index,
         "DATA TYPE:VOXA  FILES:1\nF.VXA\nA                   4 1980/00/00 00:00:00 00000002\n", "", 0, "F/A",
         expectedMember(data, 2, 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        TempFolder folder;
        writeFileBytes(folder / "F.VXA", data);
        const LateWriter writer(folder / c.fifo, c.written);
        ASSERT_TRUE(writer.opened());
        // A run that waits for more than the writer gives is stopped after a
        // minute of silence instead of hanging the suite.
        RunOptions watched;
        watched.onOutput = [](const std::string&) { return true; };

        const RunResult result = runProgram(c.program, {c.fifo}, folder.path(), watched);

        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(readFileBytes(folder / c.madeFile), c.made);
    }
}

// A text is formatted on the stack where it fits the buffer, and at its
// length where it does not: a header line of 255, 256 and 257 bytes with
// its line end comes out whole. The data type runs over the count, whose
// bytes are all part of the text; its top bit makes it negative, so the
// index has no members.
TEST(PrintedTexts, AHeaderLineAsLongAsThePrintBufferComesOutWhole)
{
    for (const std::size_t lineLength : {255u, 256u, 257u}) {
        SCOPED_TRACE(lineLength);
        TempFolder folder;
        const std::string count = "-2130640639";  // 0x81010101
        const std::size_t typeLength = lineLength - std::string("DATA TYPE:  FILES:\n").size() - count.size();
        Bytes index(typeLength + 16, 'x');
        std::copy_n("VOXA", 4, index.begin());
        std::copy_n("\x01\x01\x01\x81", 4, index.begin() + 9);
        index[typeLength] = 0;
        writeFileBytes(folder / "T.IDX", index);
        writeFileBytes(folder / "T.VXA", {});

        const RunResult result = runProgram(voxaunpack, {"T.IDX"}, folder.path());

        const std::string line =
            "DATA TYPE:" + textOf(Bytes(index.begin(), index.begin() + typeLength)) + "  FILES:" + count + "\n";
        ASSERT_EQ(line.size(), lineLength);
        EXPECT_EQ(result.out, line + "T.VXA\n");
        EXPECT_EQ(result.err, "");
        EXPECT_EQ(result.status, 0);
    }
}

// Members whose bytes all lie before a bad spot of the data file are
// written whole, however near it they lie and however they are read: one
// read for a window of the data that reaches the bad spot fails, but
// that failure is no member's. Only the member that meets the bad spot
// reports it.
TEST(SourceWindow, MembersBesideABadSpotThatTheyDoNotReachAreWrittenWhole)
{
    TempFolder folder;
    constexpr long bad = 40000;
    const Bytes data = patternBytes(60000, 6);
    const std::vector<VoxaMember> members = {
        {"NEAR", ".BIN", 0, 0, 30000, 100},          // a window from here reaches the bad spot
        {"EXACT", ".BIN", 0, 0, 20000, 16384},       // the largest chunk a window serves
        {"TOUCHING", ".BIN", 0, 0, 23616, 16384},    // its last byte lies just before the bad spot
        {"ONE", ".BIN", 0, 0, 39999, 1},             // the last good byte
        {"LARGER", ".BIN", 0, 0, 20000 - 1, 16385},  // read straight
        {"BAD", ".BIN", 0, 0, 39990, 20},            // meets the bad spot
        {"NEVER", ".BIN", 0, 0, 0, 1},
    };
    writeFileBytes(folder / "W.IDX", voxaIndexBytes({"VOXA", members}));
    writeFileBytes(folder / "source.VXA", data);
    FailingMount failing(folder / "source.VXA", bad, folder / "mnt");
    if (!failing.mounted())
        GTEST_SKIP() << failing.skipReason();
    fs::create_symlink("mnt/source.VXA", folder / "W.VXA");

    const RunResult result = runProgram(voxaunpack, {"W.IDX"}, folder.path());

    EXPECT_EQ(result.out, "DATA TYPE:VOXA  FILES:7\nW.VXA\n"
                          "NEAR.BIN           64 1980/00/00 00:00:00 00007530\n"
                          "EXACT.BIN        4000 1980/00/00 00:00:00 00004e20\n"
                          "TOUCHING.BIN     4000 1980/00/00 00:00:00 00005c40\n"
                          "ONE.BIN             1 1980/00/00 00:00:00 00009c3f\n"
                          "LARGER.BIN       4001 1980/00/00 00:00:00 00004e1f\n"
                          "BAD.BIN            14 1980/00/00 00:00:00 00009c36");
    EXPECT_EQ(result.err, text::readFailed);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(folderEntries(folder / "W"),
              (std::vector<std::string>{"BAD.BIN", "EXACT.BIN", "LARGER.BIN", "NEAR.BIN", "ONE.BIN", "TOUCHING.BIN"}));
    for (const VoxaMember& m : members) {
        const std::string name = m.name + m.extension;
        if (name != "BAD.BIN" && name != "NEVER.BIN") {
            EXPECT_EQ(readFileBytes(folder / ("W/" + name)), expectedMember(data, m.offset, m.size)) << name;
        }
    }
}

// The shipped samples unpack into the files they were made from, with
// their stored times (read in UTC here). The check that the samples are
// still the fixture writer's runs no program; this one runs both.
TEST(ShippedSamples, UnpackIntoTheFilesTheyHold)
{
    TempFolder folder;
    for (const char* name : {"SAMPLE.IDX", "SAMPLE.VXA", "JAPANESE.IDX", "JAPANESE.VXA", "RIPA.DAT"})
        fs::copy_file(fs::path(SAMPLES_FOLDER) / name, folder / name);

    const RunResult sample = runProgram(voxaunpack, {"SAMPLE.IDX"}, folder.path());
    const RunResult japanese = runProgram(voxaunpack, {"JAPANESE.IDX"}, folder.path());
    const RunResult ripa = runProgram(ripacut, {"RIPA.DAT"}, folder.path());

    EXPECT_EQ(sample.status, 0);
    EXPECT_EQ(japanese.status, 0);
    EXPECT_EQ(ripa.status, 0);
    EXPECT_EQ(sample.err + japanese.err + ripa.err, "");
    Bytes firstPiece = bytesOf("The first piece of RIPA.DAT: bytes 32 to 127 of the file, three blocks.\n");
    firstPiece.resize(96, ' ');
    const struct {
        std::string path;
        Bytes bytes;
        long long time;  // -1: none stored
    } files[] = {
        {"SAMPLE/README.TXT", bytesOf("This member came out of SAMPLE.VXA.\nIts file time is 2004-11-28 13:18:22.\n"),
         1101647902},
        {"SAMPLE/TITLE.BMP", patternBytes(5000, 2004), 889867800},
        {"SAMPLE/NOTES.TXT", bytesOf("Members may lie anywhere in the data file, in any order.\n"), 994013110},
        {hostFileName("JAPANESE/\x93\xfa\x96\x7b\x8c\xea.TXT"),
         bytesOf("This member's name is in kanji: nihongo, the Japanese language.\n"), 832586696},
        {hostFileName("JAPANESE/\xc0\xb2\xc4\xd9.BMP"), patternBytes(1200, 1990), 870469200},
        {hostFileName("JAPANESE/\x93\xbe\x93\x5f\x95\x5c.TXT"),
         bytesOf("The name of this member ends in the bytes 0x95 0x5C: one character, not a path.\n"), 946624530},
        {"RIPA/000", firstPiece, -1},
        {"RIPA/001", patternBytes(160, 1998), -1},
        {"RIPA/002", {}, -1},
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.path);
        struct stat status;
        ASSERT_EQ(stat((folder / file.path).c_str(), &status), 0);
        if (file.time >= 0) {
            EXPECT_EQ(status.st_mtime, file.time);
        }
        EXPECT_EQ(readFileBytes(folder / file.path), file.bytes);
    }
    EXPECT_EQ(folderEntries(folder / "SAMPLE").size(), 3u);
    EXPECT_EQ(folderEntries(folder / "JAPANESE").size(), 3u);
    EXPECT_EQ(folderEntries(folder / "RIPA").size(), 3u);
}

using WindowsRedirectedStreams = WindowsBuildOnly;

// With one stream on the console and the other redirected into a file,
// each goes where it was sent: the console shows its text, the file gets
// its bytes (Shift_JIS, CR LF), and neither gets the other's.
TEST_F(WindowsRedirectedStreams, EachStreamGoesWhereItWasSent)
{
    const std::string reason = consoleUnavailable();
    if (!reason.empty())
        GTEST_SKIP() << "no terminal to run on: " << reason;
    TempFolder folder;
    writeFileBytes(folder / "G.IDX", voxaIndexBytes({"VOXA", {{"A", "", 0, 0, 0, 1}}}));
    const std::string lines = "DATA TYPE:VOXA  FILES:1\r\nG.VXA\r\n";
    std::string message = text::dataNotFound;
    message.insert(message.size() - 1, "\r");

    const std::vector<ConsoleScreen> screens = runOnConsole(
        {{voxaunpack, {"G.IDX"}, "2>err.txt"}, {voxaunpack, {"G.IDX"}, ">out.txt"}}, folder.path(), "ja_JP.UTF-8");

    ASSERT_EQ(screens.size(), 2u);
    // Standard input and output on a console of the program's own: the run
    // ends with the prompt; with standard output redirected it does not.
    EXPECT_EQ(screens[0].text, "DATA TYPE:VOXA  FILES:1\nG.VXA\n" + consoleKeyPrompt + "\n");
    EXPECT_EQ(screens[0].status, 1);
    EXPECT_EQ(textOf(readFileBytes(folder / "err.txt")), message);
    EXPECT_EQ(screens[1].text, "対応するVXAファイルが見つかりません.\n");
    EXPECT_EQ(screens[1].status, 1);
    EXPECT_EQ(textOf(readFileBytes(folder / "out.txt")), lines);
}

// A path redirected into a file or pipe is in the system's code page, the
// one programs of the system read it in: é is 0xE9 in Western Windows'
// code page 1252 (it would be 0x82 in the console's 437).
TEST_F(WindowsRedirectedStreams, PathsAreInTheSystemCodePage)
{
    TempFolder folder;
    fs::create_directories(folder / "Données");
    writeFileBytes(folder / "Données/GAME.IDX", voxaIndexBytes({"VOXA", {{"A", "", 0, 0, 0, 2}}}));
    writeFileBytes(folder / "Données/GAME.VXA", patternBytes(2, 7));
    RunOptions western;
    western.environment = {{"LANG", "en_US.UTF-8"}};

    const RunResult result = runProgram(voxaunpack, {"Données\\GAME.IDX"}, folder.path(), western);

    EXPECT_EQ(result.out, "DATA TYPE:VOXA  FILES:1\nDonn\xe9"
                          "es\\GAME.VXA\nA                   2 1980/00/00 00:00:00 00000000\n");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(readFileBytes(folder / "Données/GAME/A"), patternBytes(2, 7));
}

}  // namespace

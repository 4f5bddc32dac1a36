// ripajoin's driver: checks the command line, reads the pieces, lays them
// out on blocks after the header and its table as ripacut reads them, and
// puts the file in place once it is complete.
#include "join.hpp"

#include "../common/archive_making.hpp"
#include "../common/extract.hpp"
#include "../common/pack_settings.hpp"
#include "../ripacut/cut_format.hpp"
#include "../ripacut/cut_listing.hpp"
#include "texts.hpp"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A piece as it goes in: its file and its blocks.
struct PlacedPiece {
    const SourceFile* file;
    int startBlock;
    int endBlock;
};

// What --like keeps of a cut file: its bytes before its first piece (as
// far as the header window reaches), and the block that piece starts on.
struct OldLayout {
    std::vector<unsigned char> head;
    int firstBlock = 0;
};

int readOldLayout(const char* path, OldLayout& old)
{
    HeaderWindow window;
    if (const int result = readLikeArchive(path, window); result != status::complete)
        return result;
    if (!checkCutHeader(*window.bytes))
        return fail(text::ripaLikeUnsupported, status::inputError, {{}, {pathField(path)}, false});
    old.firstBlock = decodePiece(*window.bytes, 0).startBlock;
    const std::size_t kept = std::min(static_cast<std::size_t>(old.firstBlock) * blockSize, headerWindowSize);
    old.head.assign(window.bytes->begin(), window.bytes->begin() + static_cast<std::ptrdiff_t>(kept));
    return status::complete;
}

// The names ripacut gives pieces, and any other of three or more digits.
bool namedByDigits(const std::string& name)
{
    return name.size() >= 3 && name.find_first_not_of("0123456789") == std::string::npos;
}

bool inNumericOrder(const std::string& name, const std::string& other)
{
    const std::size_t start = std::min(name.find_first_not_of('0'), name.size());
    const std::size_t otherStart = std::min(other.find_first_not_of('0'), other.size());
    const std::size_t digits = name.size() - start;
    const std::size_t otherDigits = other.size() - otherStart;
    if (digits != otherDigits)
        return digits < otherDigits;
    const int order = name.compare(start, digits, other, otherStart, otherDigits);
    return order != 0 ? order < 0 : name < other;
}

// Every piece's bytes; one that could not end by the last block is not
// read.
int readPieces(std::vector<SourceFile>& files)
{
    if (files.size() > static_cast<std::size_t>(maxPieceCount))
        return fail(text::tooManyPieces, status::inputError,
                    {{}, {numberField(static_cast<long long>(files.size()))}, false});
    for (SourceFile& file : files) {
        const SourceRead read = readSourceFile(file, std::int64_t{maxBlock} * blockSize);
        if (read == SourceRead::tooLarge)
            return fail(text::pastLastBlock, status::inputError, {{}, {pathField(file.path)}, false});
        if (read == SourceRead::failed)
            return reportSourceNotRead(file);
    }
    return status::complete;
}

// Each piece on the blocks after the one before, the first on the first
// block after the table, or on OLD's first block where that lies later.
int placePieces(const OldLayout& old, const std::vector<SourceFile>& files, std::vector<PlacedPiece>& pieces,
                int& firstBlock)
{
    firstBlock = std::max(firstBlockAfterTable(static_cast<int>(files.size())), old.firstBlock);
    std::int64_t block = firstBlock;
    for (const SourceFile& file : files) {
        const std::int64_t start = block;
        block += blocksOf(static_cast<std::int64_t>(file.bytes.size()));
        if (block > maxBlock)
            return fail(text::pastLastBlock, status::inputError, {{}, {pathField(file.path)}, false});
        pieces.push_back({&file, static_cast<int>(start), static_cast<int>(block)});
    }
    return status::complete;
}

// The bytes before the first piece: the header, OLD's with --like, and
// the table of every piece's start and the last one's end.
std::vector<unsigned char> headOf(const PackSettings& settings, const OldLayout& old,
                                  const std::vector<PlacedPiece>& pieces, int firstBlock)
{
    const int count = static_cast<int>(pieces.size());
    std::vector<unsigned char> head(static_cast<std::size_t>(firstBlock) * blockSize, 0);
    if (settings.like != nullptr) {
        std::copy_n(old.head.begin(), std::min(old.head.size(), head.size()), head.begin());
        encodePieceCount(count, head.data());
    } else {
        encodeCutHeader(count, head.data());
    }
    for (int i = 0; i < count; ++i)
        encodeTableEntry(i, pieces[static_cast<std::size_t>(i)].startBlock, head.data());
    encodeTableEntry(count, pieces.empty() ? firstBlock : pieces.back().endBlock, head.data());
    return head;
}

// The file under a new name beside its target, put in place only when
// complete; each piece padded with zero bytes to its last block's end.
int writeCutFile(const PackSettings& settings, const std::vector<unsigned char>& head,
                 const std::vector<PlacedPiece>& pieces)
{
    static const unsigned char padding[blockSize] = {};
    StagedFile file(settings.target);
    if (!file.create() || !file.write(head.data(), head.size()))
        return reportNotWritten(file);
    for (const PlacedPiece& piece : pieces) {
        const std::vector<unsigned char>& bytes = piece.file->bytes;
        const std::size_t padded = static_cast<std::size_t>(piece.endBlock - piece.startBlock) * blockSize;
        if (!file.write(bytes.data(), bytes.size()) || !file.write(padding, padded - bytes.size()))
            return reportNotWritten(file);
    }
    if (!file.close() || !file.commit())
        return reportNotWritten(file);
    return status::complete;
}

// The lines ripacut -l prints for the file made.
void printCutFile(const std::vector<PlacedPiece>& pieces)
{
    for (std::size_t i = 0; i < pieces.size(); ++i)
        printProgress(pieceName(static_cast<int>(i)), pieces[i].startBlock, pieces[i].endBlock);
    printCompleted();
}

// The whole file: its target, the layout kept, the pieces, the file
// written, the listing.
int joinPieces(const PackSettings& settings)
{
    if (const int result = refuseExistingTarget(settings.target, settings.force); result != status::complete)
        return result;
    OldLayout old;
    if (settings.like != nullptr) {
        if (const int result = readOldLayout(settings.like, old); result != status::complete)
            return result;
    }
    std::vector<SourceFile> files;
    if (const int result = addSourceFiles(settings.sources, namedByDigits, inNumericOrder, files);
        result != status::complete)
        return result;
    if (const int result = readPieces(files); result != status::complete)
        return result;
    std::vector<PlacedPiece> pieces;
    int firstBlock = 0;
    if (const int result = placePieces(old, files, pieces, firstBlock); result != status::complete)
        return result;

    if (const int result = writeCutFile(settings, headOf(settings, old, pieces, firstBlock), pieces);
        result != status::complete)
        return result;
    printCutFile(pieces);
    return status::complete;
}

}  // namespace

int runRipajoin(int argc, char* argv[])
{
    return runPacker(argc, argv, "ripajoin", text::help, {false, message::noFileNamed}, text::usage, joinPieces);
}

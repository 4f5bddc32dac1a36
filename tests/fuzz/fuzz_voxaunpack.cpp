// Fuzzes voxaunpack's whole run on an archive split from one input, in a
// fresh folder each time.
#include "../../voxaunpack/unpack.hpp"
#include "archive_input.hpp"
#include "sandbox.hpp"

#include <cstddef>
#include <cstdint>

namespace {

// The member count as the run reads it, from the index's bytes with zeros
// past its end; 0 without the magic.
long long memberCountOf(std::string_view index)
{
    if (index.substr(0, 4) != "VOXA")
        return 0;
    std::uint32_t count = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const std::size_t at = 9 + i;
        const std::uint32_t byte = at < index.size() ? static_cast<unsigned char>(index[at]) : 0;
        count |= byte << (8 * i);
    }
    return static_cast<std::int32_t>(count);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    prepareSandbox();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const ArchiveInput archive = splitArchiveInput(std::string_view(reinterpret_cast<const char*>(data), size));
    std::vector<SandboxFile> inputs{{"A.IDX", archive.index}};
    if (archive.data)
        inputs.push_back({"A.VXA", *archive.data});
    const SandboxRun result = runInSandbox(inputs, "A", [] {
        char program[] = "voxaunpack";
        char index[] = "A.IDX";
        char* argv[] = {program, index, nullptr};
        return runVoxaunpack(2, argv);
    });
    // Input errors are all found before the folder is made; write errors
    // and short data can only happen inside it, but for an index that ends
    // inside its first record, which ends the run before any member. (The
    // sandbox's files never fail to read, so no read error comes before the
    // folder either.)
    const bool endsInFirstRecord = archive.index.size() < 16 + 26 && memberCountOf(archive.index) > 0;
    const bool folderExpected = result.status != 1 && !(result.status == 2 && endsInFirstRecord);
    sandboxCheck(result.madeOutputFolder == folderExpected, "the output folder does not fit the status");
    return 0;
}

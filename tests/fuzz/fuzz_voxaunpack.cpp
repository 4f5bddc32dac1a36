// Fuzzes voxaunpack's whole run on an archive split from one input, in a
// fresh folder each time.
#include "../../voxaunpack/unpack.hpp"
#include "archive_input.hpp"
#include "sandbox.hpp"

#include <cstddef>
#include <cstdint>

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
    // and short data can only happen inside it. (The sandbox's files never
    // fail to read, so no read error comes before the folder either.)
    sandboxCheck(result.madeOutputFolder == (result.status != 1), "the output folder does not fit the status");
    return 0;
}

// Fuzzes ripacut's whole run on one cut file, in a fresh folder each time.
#include "../../ripacut/cut.hpp"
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
    const std::vector<SandboxFile> inputs{{"A.DAT", std::string_view(reinterpret_cast<const char*>(data), size)}};
    const SandboxRun result = runInSandbox(inputs, "A", [] {
        char program[] = "ripacut";
        char input[] = "A.DAT";
        char* argv[] = {program, input, nullptr};
        return runRipacut(2, argv);
    });
    // A refused header (status 2) is found before the folder is made, a
    // write error (status 2 as well) inside it.
    sandboxCheck((result.status != 0 && result.status != 3) || result.madeOutputFolder,
                 "a complete run made no output folder");
    sandboxCheck(result.status != 1 || !result.madeOutputFolder, "an input error made the output folder");
    return 0;
}

// Prints the version resource and the manifest of a Windows program as
// Windows reads them, for the tests under Wine: version_info PROGRAM.exe
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The first call only measures and the second converts. With -1 as input length the result counts
// the terminating null: "ab" gives 3 and is cut to 2. A length of 0 is a failed conversion and 1
// an empty text; both return an empty string.
std::string utf8(const wchar_t* text)
{
    const int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (length <= 1)
        return {};
    std::string converted(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, converted.data(), length, nullptr, nullptr);
    converted.resize(static_cast<std::size_t>(length - 1));
    return converted;
}

std::string dotted(DWORD high, DWORD low)
{
    return std::to_string(HIWORD(high)) + "." + std::to_string(LOWORD(high)) + "." + std::to_string(HIWORD(low)) + "."
           + std::to_string(LOWORD(low));
}

// The string values, in the first language the resource names, and the
// version numbers of its fixed part.
bool printVersionInfo(const char* program)
{
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(program, &ignored);
    if (size == 0)
        return false;
    // VerQueryValueW hands out pointers into this block, so it must outlive fixed, translation and
    // value.
    std::vector<unsigned char> block(size);
    if (!GetFileVersionInfoA(program, 0, size, block.data()))
        return false;
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) || fixed == nullptr)
        return false;
    std::printf("FileVersionNumber=%s\n", dotted(fixed->dwFileVersionMS, fixed->dwFileVersionLS).c_str());
    std::printf("ProductVersionNumber=%s\n", dotted(fixed->dwProductVersionMS, fixed->dwProductVersionLS).c_str());
    WORD* translation = nullptr;
    if (!VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length)
        || length < 4)
        return false;
    wchar_t language[16];
    // The string table is named by language and code page, four hex digits each: 0x0409 and 0x04B0
    // become "040904b0".
    std::swprintf(language, 16, L"%04x%04x", translation[0], translation[1]);
    std::printf("Translation=%s\n", utf8(language).c_str());
    static const wchar_t* const names[] = {L"FileDescription",  L"FileVersion", L"InternalName",  L"LegalCopyright",
                                           L"OriginalFilename", L"ProductName", L"ProductVersion"};
    for (const wchar_t* name : names) {
        const std::wstring path = std::wstring(L"\\StringFileInfo\\") + language + L"\\" + name;
        wchar_t* value = nullptr;
        // A string the resource lacks is left out of the output and does not make the function
        // fail, unlike a missing fixed part or translation.
        if (VerQueryValueW(block.data(), path.c_str(), reinterpret_cast<void**>(&value), &length) && value != nullptr)
            std::printf("%s=%s\n", utf8(name).c_str(), utf8(value).c_str());
    }
    return true;
}

// The manifest Windows reads when it starts the program, as its bytes.
bool printManifest(const char* program)
{
    // Loaded as data, the program is mapped without running any of its code.
    const HMODULE module = LoadLibraryExA(program, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (module == nullptr)
        return false;
    // Each step runs only if the one before it succeeded, so every failure ends as null bytes and
    // FreeLibrary is still reached.
    const HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    const HGLOBAL loaded = found == nullptr ? nullptr : LoadResource(module, found);
    const void* bytes = loaded == nullptr ? nullptr : LockResource(loaded);
    if (bytes != nullptr) {
        std::printf("Manifest=\n");
        // The resource has no terminator to rely on, so its length comes from SizeofResource.
        std::fwrite(bytes, 1, SizeofResource(module, found), stdout);
    }
    FreeLibrary(module);
    return bytes != nullptr;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: version_info PROGRAM.exe\n");
        return 2;
    }
    // Both results are stored first; calling the functions inside the && would skip the manifest
    // whenever the version resource cannot be read.
    const bool versionRead = printVersionInfo(argv[1]);
    const bool manifestRead = printManifest(argv[1]);
    return versionRead && manifestRead ? 0 : 1;
}

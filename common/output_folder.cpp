// The output folder: its name cut from the argument, entering and leaving.
#include "output_folder.hpp"

#include "console.hpp"
#include "platform.hpp"

#include <cstring>

ArgumentCheck cutAtLastDot(const char* argument, PathBuffer& folder)
{
    const std::size_t length = std::strlen(argument);
    if (length >= folder.size())
        return ArgumentCheck::tooLong;
    const char* lastDot = std::strrchr(argument, '.');
    if (lastDot == nullptr)
        return ArgumentCheck::noDot;
    const std::size_t cut = static_cast<std::size_t>(lastDot - argument);
    std::memcpy(folder.data(), argument, cut);
    folder[cut] = '\0';
    return ArgumentCheck::ok;
}

const char* argumentRefusal(ArgumentCheck check)
{
    switch (check) {
    case ArgumentCheck::noDot:
        return message::argumentWithoutDot;
    case ArgumentCheck::tooLong:
        return message::argumentTooLong;
    case ArgumentCheck::ok:
        break;
    }
    return nullptr;
}

bool appendToPath(PathBuffer& path, const char* suffix)
{
    const std::size_t used = std::strlen(path.data());
    const std::size_t added = std::strlen(suffix);
    if (used + added >= path.size())
        return false;
    std::memcpy(path.data() + used, suffix, added + 1);
    return true;
}

bool enterOutputFolder(const PathBuffer& folder)
{
    return namesOwnFolder(folder.data()) && makeFolder(folder.data()) && enterFolder(folder.data());
}

void leaveOutputFolder()
{
    enterFolder("..");
}

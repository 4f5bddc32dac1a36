// The output folder: its name cut from the argument, entering and leaving.
#include "output_folder.hpp"

#include "messages.hpp"
#include "platform.hpp"

#include <cstring>

// The folder's path is built in a caller's PathBuffer, by cutting the argument or copying the
// user's choice over it, and only then made and entered; text that would not fit is refused before
// the buffer changes.
ArgumentCheck cutAtLastDot(const char* argument, PathBuffer& folder)
{
    if (pathLength(argument) > pathLengthMax || std::strlen(argument) >= folder.size())
        return ArgumentCheck::tooLong;
    const char* lastDot = std::strrchr(argument, '.');
    if (lastDot == nullptr)
        return ArgumentCheck::noDot;
    // An argument such as ".idx" gives cut 0 and so an empty folder, which enterOutputFolder
    // refuses.
    const std::size_t cut = static_cast<std::size_t>(lastDot - argument);
    std::memcpy(folder.data(), argument, cut);
    folder[cut] = '\0';
    return ArgumentCheck::ok;
}

const MessageText* argumentRefusal(ArgumentCheck check)
{
    switch (check) {
    case ArgumentCheck::noDot:
        return &message::argumentWithoutDot;
    case ArgumentCheck::tooLong:
        return &message::argumentTooLong;
    case ArgumentCheck::ok:
        break;
    }
    return nullptr;
}

bool useChosenFolder(const char* chosen, PathBuffer& folder)
{
    if (chosen == nullptr)
        return true;
    if (pathLength(chosen) > pathLengthMax || std::strlen(chosen) >= folder.size())
        return false;
    std::strcpy(folder.data(), chosen);
    return true;
}

bool appendToPath(PathBuffer& path, const char* suffix)
{
    const std::size_t used = std::strlen(path.data());
    const std::size_t added = std::strlen(suffix);
    // The sum leaves out the terminator, so a sum equal to the buffer's size is already one byte
    // too many.
    if (pathLength(path.data()) + pathLength(suffix) > pathLengthMax || used + added >= path.size())
        return false;
    std::memcpy(path.data() + used, suffix, added + 1);
    return true;
}

bool enterOutputFolder(const PathBuffer& folder, bool chosenByUser)
{
    if (!chosenByUser && !namesOwnFolder(folder.data())) {
        noteFailure(Refusal::noFolderOfItsOwn);
        return false;
    }
    // The folder the user names is made with its parents; the folder cut
    // from the argument lies beside the archive, whose folder is there.
    if (chosenByUser && !makeParentFolders(folder.data()))
        return false;
    // A link there may have been put by anyone who can write beside the
    // archive, and would send the members into a folder of their choosing;
    // a folder the user names may be a link of the user's own.
    return makeAndEnterFolder(folder.data(), !chosenByUser);
}

void leaveOutputFolder()
{
    // This goes one level up from the current folder: after entering "a/b" it leads to "a", not to
    // where the run started.
    enterFolder("..");
}

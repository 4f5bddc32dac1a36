// Reading the tree below a folder without following its links.
#include "file_tree.hpp"

#include <filesystem>

Tree treeBelow(const std::string& root)
{
    namespace fs = std::filesystem;
    Tree tree;
    // The paths are taken lexically: fs::relative would resolve a link to
    // its target's path and so show it under a name it does not have.
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string name = entry.path().lexically_relative(root).string();
        if (entry.is_symlink())
            tree[name] = "link to " + fs::read_symlink(entry.path()).string();
        else if (entry.is_directory())
            tree[name + "/"] = "";
        else if (entry.is_regular_file())
            tree[name] = textOf(readFileBytes(entry.path().string()));
        else
            tree[name] = "<not a plain file>";
    }
    return tree;
}

Tree withFiles(Tree tree, const Tree& written)
{
    for (const auto& [name, bytes] : written)
        tree[name] = bytes;
    return tree;
}

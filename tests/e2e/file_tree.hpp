// What lies below a folder, file by file, as the end-to-end tests compare
// what a run left with what it should have left.
#pragma once

#include "../fixture/fixture.hpp"

#include <map>
#include <string>

// Every file, folder and link below a root, by its path relative to the
// root: a folder's path ends in '/' and holds "", a symbolic link holds
// "link to " and its target (a link is never followed, so that a run
// writing through one shows), a plain file holds its bytes, and anything
// else "<not a plain file>".
using Tree = std::map<std::string, std::string>;

Tree treeBelow(const std::string& root);

// tree with the files of written added, or replaced: what a run that
// writes them should leave.
Tree withFiles(Tree tree, const Tree& written);

// Bytes as the string a Tree holds for a file of them.
inline std::string textOf(const Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

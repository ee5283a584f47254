#pragma once

#include <filesystem>

// Fixture folders that show the built game's files without copying them where the system allows. Symbolic
// links are made on Linux, and on Windows in developer mode or as an administrator; Wine 8 answers that it
// made one and makes nothing.
namespace fixtures
{

// Makes `link` a symbolic link to `target`, a file or a folder (a relative target is read from the link's
// folder). False, with nothing left at `link`, where the system makes none.
bool makeSymbolicLink(const std::filesystem::path& target, const std::filesystem::path& link);
// Makes `copy` show the folder `target`: a symbolic link where the system makes one, otherwise the same
// folders with every file shared as shareFile does.
void shareFolder(const std::filesystem::path& target, const std::filesystem::path& copy);
// Makes `copy` show the file `target`: a hard link, else (on another file system) a copy. Never a symbolic
// link, which a program reached through one would follow to its real folder and the data there.
void shareFile(const std::filesystem::path& target, const std::filesystem::path& copy);

} // namespace fixtures

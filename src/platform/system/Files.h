#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

// Files and folders. Paths are relative to the game folder (the working directory, failing that the
// folder of the executable, failing that the installed data in ../share/ferionda from the executable)
// unless absolute.
namespace platform
{

std::int64_t FileRead_size(std::string_view path);
int FileRead_open(std::string_view path, bool async = false);
// Reads up to size bytes; answers the number read or -1.
std::int64_t FileRead_read(void* buffer, std::int64_t size, int file);
int FileRead_close(int file);

// One entry of a folder enumeration. fileName is UTF-8; a name that is not valid UTF-8 on disk is shown
// readably (CP932 first, then replacement characters) while nativeName keeps the bytes for opening it.
struct FindData {
    std::string fileName;
    std::string nativeName;
    bool isDirectory = false;
};

// Enumerates "folder/*.ext" style patterns ('\\' or '/' separators; '*' and '?' wildcards, case ignored).
// The first entry on success, -1 when the folder is missing or nothing matches.
int FindFirstFileA(std::string_view pattern, FindData* data);
// Next entry; false when there are no more.
bool FindNextFileA(int find, FindData* data);
int FindClose(int find);

// The running executable's own file; empty when the system does not say.
std::filesystem::path ExecutablePath();
// The folder the running executable is in; empty when the system does not say.
std::filesystem::path ExecutableFolder();
// The path that a game-relative path resolves to, with the system's separator throughout: the path itself
// when absolute or present in the working directory, otherwise the first of the folders above that holds
// it (the path itself when none does).
std::string ResolvePath(std::string_view path);
// ResolvePath with the working folder and the executable's folder given: the working folder is only
// looked in (an empty one is the working directory), and an empty executable folder looks nowhere else.
std::string ResolvePathFrom(std::string_view path, const std::filesystem::path& workingFolder,
                            const std::filesystem::path& exeFolder);

} // namespace platform

#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// The game keeps paths as UTF-8 text; these are the only ways between that text and std::filesystem::path.
// A path made from a plain std::string, and path::string(), go through the system's narrow encoding, which
// on Windows is not UTF-8 for the standard library even where the C library takes UTF-8 names.
namespace platform
{

// The path named by UTF-8 text (on Linux, the bytes as they are, valid UTF-8 or not).
std::filesystem::path PathFromUtf8(std::string_view text);
// The UTF-8 text of a path (on Linux, its bytes as they are).
std::string Utf8FromPath(const std::filesystem::path& path);
// The same with the system's separator throughout, for a path the game shows or hands on: on Windows the
// game's own paths are written with '/', and a folder from the system joined with one would show both.
std::string Utf8WithSystemSeparators(std::filesystem::path path);
// The path of name in folder (UTF-8), with the system's separator throughout.
std::string JoinPath(std::string_view folder, std::string_view name);

} // namespace platform

#pragma once

#include <filesystem>

namespace platform::internal
{

// What a name stands for through its symbolic links (a relative link read from the link's own folder); a
// name that is no link stands for itself. Links that lead round in a loop end where the count runs out.
std::filesystem::path ThroughLinks(std::filesystem::path path);
// A name for a new temporary file beside target, ".NAME.XXXXXX" with XXXXXX letters or digits drawn anew on
// every call, as the shape IsAtomicFileTemporary knows.
std::filesystem::path TemporaryNameBeside(const std::filesystem::path& target);

} // namespace platform::internal

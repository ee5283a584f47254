#include "platform/system/Files.h"

#include <system_error>

namespace platform
{

namespace
{

std::filesystem::path executableFolder()
{
    std::error_code error;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path{} : exe.parent_path();
}

} // namespace

std::string ResolvePathFrom(std::string_view path, const std::filesystem::path& workingFolder,
                            const std::filesystem::path& exeFolder)
{
    std::filesystem::path relative{std::string(path)};
    std::error_code error;
    if (relative.is_absolute() || std::filesystem::exists(workingFolder / relative, error))
        return relative.string();
    if (exeFolder.empty())
        return relative.string();
    // The build folder keeps the data beside the binary; an installed game keeps it in the prefix's
    // share/ferionda, found from the binary so that any prefix works without a configured path.
    for (const auto& base : {exeFolder, exeFolder.parent_path() / "share" / "ferionda"}) {
        const auto candidate = (base / relative).lexically_normal();
        if (std::filesystem::exists(candidate, error))
            return candidate.string();
    }
    return relative.string();
}

std::string ResolvePath(std::string_view path)
{
    // Never destroyed: a thread still running when the program exits (the song analysis worker, which
    // its owner stops waiting for) may resolve a path after exit has destroyed the other statics.
    static const auto* const exeFolder = new std::filesystem::path(executableFolder());
    return ResolvePathFrom(path, {}, *exeFolder);
}

} // namespace platform

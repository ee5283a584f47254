#include "platform/system/Files.h"

#include <filesystem>
#include <system_error>

namespace platform {

namespace {

std::filesystem::path executableFolder()
{
    std::error_code error;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path{} : exe.parent_path();
}

} // namespace

// The working directory first; failing that, the folder of the executable.
std::string ResolvePath(std::string_view path)
{
    std::filesystem::path relative{std::string(path)};
    std::error_code error;
    if (relative.is_absolute() || std::filesystem::exists(relative, error))
        return relative.string();
    static const std::filesystem::path exeFolder = executableFolder();
    auto besideExe = exeFolder / relative;
    if (!exeFolder.empty() && std::filesystem::exists(besideExe, error))
        return besideExe.string();
    return relative.string();
}

} // namespace platform

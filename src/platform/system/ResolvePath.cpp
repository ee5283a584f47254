#include "platform/system/Files.h"

#include "platform/system/Utf8Path.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

#include <system_error>

namespace platform
{

std::filesystem::path ExecutablePath()
{
#ifdef _WIN32
    std::wstring exe(MAX_PATH, L'\0');
    DWORD length = 0;
    // The name is cut to the buffer (and the length equals its size) until the buffer is large enough.
    while ((length = ::GetModuleFileNameW(nullptr, exe.data(), static_cast<DWORD>(exe.size()))) == exe.size())
        exe.resize(exe.size() * 2);
    exe.resize(length);
    return length == 0 ? std::filesystem::path{} : std::filesystem::path(exe);
#else
    std::error_code error;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path{} : exe;
#endif
}

std::filesystem::path ExecutableFolder()
{
    return ExecutablePath().parent_path();
}

std::string ResolvePathFrom(std::string_view path, const std::filesystem::path& workingFolder,
                            const std::filesystem::path& exeFolder)
{
    const std::filesystem::path relative = PathFromUtf8(path);
    std::error_code error;
    if (relative.is_absolute() || std::filesystem::exists(workingFolder / relative, error))
        return Utf8WithSystemSeparators(relative);
    if (exeFolder.empty())
        return Utf8WithSystemSeparators(relative);
    // The build folder keeps the data beside the binary; an installed game keeps it in the prefix's
    // share/ferionda, found from the binary so that any prefix works without a configured path.
    for (const auto& base : {exeFolder, exeFolder.parent_path() / "share" / "ferionda"}) {
        const auto candidate = (base / relative).lexically_normal();
        if (std::filesystem::exists(candidate, error))
            return Utf8WithSystemSeparators(candidate);
    }
    return Utf8WithSystemSeparators(relative);
}

std::string ResolvePath(std::string_view path)
{
    // Never destroyed: a thread still running when the program exits (the song analysis worker, which
    // its owner stops waiting for) may resolve a path after exit has destroyed the other statics.
    static const auto* const exeFolder = new std::filesystem::path(ExecutableFolder());
    return ResolvePathFrom(path, {}, *exeFolder);
}

} // namespace platform

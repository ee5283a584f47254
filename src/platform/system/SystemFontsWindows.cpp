#include "platform/system/SystemFonts.h"

#include "platform/system/Files.h"
#include "platform/system/Utf8Path.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <filesystem>
#include <system_error>

namespace platform
{

namespace
{

// Japanese faces Windows installs, best first: Yu Gothic (Windows 8.1 on), Meiryo (Vista on), MS Gothic.
constexpr const char* kJapaneseFonts[] = {"YuGothM.ttc", "YuGothR.ttc", "meiryo.ttc", "msgothic.ttc"};
// Shipped beside the executable for a system without any of them (Wine has none).
constexpr std::string_view kBundledFont = "fonts/ipag.ttf";

// The Windows folder's Fonts, where every installed font is (those installed for one account only aside).
std::filesystem::path fontsFolder()
{
    std::wstring windows(MAX_PATH, L'\0');
    const UINT length = ::GetWindowsDirectoryW(windows.data(), static_cast<UINT>(windows.size()));
    if (length == 0 || length >= windows.size())
        return {};
    windows.resize(length);
    return std::filesystem::path(windows) / "Fonts";
}

} // namespace

SystemFonts::SystemFonts() = default;

SystemFonts::~SystemFonts() = default;

std::optional<SystemFace> SystemFonts::japaneseFace() const
{
    const std::filesystem::path folder = fontsFolder();
    std::error_code error;
    for (const char* name : kJapaneseFonts) {
        if (!folder.empty() && std::filesystem::is_regular_file(folder / name, error))
            return SystemFace{Utf8FromPath(folder / name), 0, {}};
    }
    // Absolute: the faces are opened when a size of them is first asked for, and a path found in the
    // working folder would then be read from whatever folder the program works in by that time.
    const std::filesystem::path bundled =
        std::filesystem::absolute(PathFromUtf8(ResolvePath(kBundledFont)), error);
    if (!error && std::filesystem::is_regular_file(bundled, error))
        return SystemFace{Utf8FromPath(bundled), 0, {}};
    return std::nullopt;
}

std::optional<SystemFace> SystemFonts::find(std::string_view) const
{
    return std::nullopt;
}

} // namespace platform

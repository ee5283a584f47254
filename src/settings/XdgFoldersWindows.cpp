#include "settings/XdgFolders.h"

#include "platform/system/Utf8Path.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// The folder ids are defined here rather than taken from a library of them.
#include <initguid.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <cstdlib>

namespace xdg
{

namespace
{

// The variable's value when it is an absolute path; empty otherwise.
std::filesystem::path absoluteVariable(const wchar_t* variable)
{
    const wchar_t* value = ::_wgetenv(variable);
    if (!value || !*value)
        return {};
    std::filesystem::path path(value);
    return path.is_absolute() ? path : std::filesystem::path{};
}

// The account's folder from the environment, or from the system when the variable is unset (a program
// started with an empty environment); never the working folder, which the game must not write into.
std::filesystem::path accountFolder(const wchar_t* variable, const KNOWNFOLDERID& id)
{
    std::filesystem::path folder = absoluteVariable(variable);
    if (!folder.empty())
        return folder;
    wchar_t* known = nullptr;
    if (::SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &known) == S_OK)
        folder = known;
    ::CoTaskMemFree(known);
    return folder.empty() ? std::filesystem::path(L"C:\\nonexistent") : folder;
}

std::filesystem::path gameFolder(const wchar_t* xdgVariable, const wchar_t* variable, const KNOWNFOLDERID& id)
{
    const std::filesystem::path chosen = absoluteVariable(xdgVariable);
    // A variable may be written with '/' ("C:/Users/me/.local/share"): the game's paths built on it are
    // shown, so they keep to one separator.
    return ((chosen.empty() ? accountFolder(variable, id) : chosen) / "ferionda").make_preferred();
}

std::filesystem::path home()
{
    return accountFolder(L"USERPROFILE", FOLDERID_Profile);
}

} // namespace

std::filesystem::path dataFolder()
{
    return gameFolder(L"XDG_DATA_HOME", L"APPDATA", FOLDERID_RoamingAppData);
}

std::filesystem::path configFolder()
{
    return gameFolder(L"XDG_CONFIG_HOME", L"APPDATA", FOLDERID_RoamingAppData);
}

std::filesystem::path cacheFolder()
{
    return gameFolder(L"XDG_CACHE_HOME", L"LOCALAPPDATA", FOLDERID_LocalAppData);
}

std::filesystem::path videosFolder()
{
    const std::filesystem::path chosen = absoluteVariable(L"XDG_VIDEOS_DIR");
    return ((chosen.empty() ? home() / "Videos" : chosen) / "ferionda").make_preferred();
}

std::filesystem::path expandHome(const std::string& path)
{
    if (path == "~")
        return home();
    if (path.starts_with("~/") || path.starts_with("~\\"))
        return home() / platform::PathFromUtf8(path.substr(2));
    return platform::PathFromUtf8(path);
}

} // namespace xdg

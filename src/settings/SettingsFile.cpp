#include "settings/SettingsFile.h"

#include "settings/XdgFolders.h"

#include <ini.h>

#include <cstdio>
#include <memory>

namespace
{

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The reader's own defaults cut lines at 200 bytes and take "; " inside a line as the start of a comment;
// both would cut a folder list short.
void configureReader()
{
    ini_use_stack = false;
    ini_allow_realloc = true;
    ini_max_line = 1 << 16;
    ini_allow_inline_comments = false;
}

} // namespace

std::filesystem::path SettingsFile::defaultPath()
{
    return xdg::configFolder() / "settings.ini";
}

std::optional<SettingsFile> SettingsFile::read(const std::filesystem::path& path)
{
    std::unique_ptr<std::FILE, FileCloser> file{std::fopen(path.c_str(), "r")};
    if (!file)
        return std::nullopt;
    configureReader();
    SettingsFile settings;
    const auto store = [](void* user, const char* section, const char* name, const char* value) -> int {
        auto& values = static_cast<SettingsFile*>(user)->values_;
        const std::string key = *section ? std::string(section) + "." + name : std::string(name);
        auto [entry, added] = values.try_emplace(key, value);
        if (!added)
            entry->second += std::string("\n") + value;
        return 1;
    };
    settings.firstBadLine_ = ini_parse_file(file.get(), store, &settings);
    return settings;
}

std::optional<std::string> SettingsFile::value(const std::string& key) const
{
    const auto found = values_.find(key);
    if (found == values_.end())
        return std::nullopt;
    return found->second;
}

std::vector<std::string> SettingsFile::list(const std::string& key) const
{
    std::vector<std::string> items;
    const std::string text = value(key).value_or("");
    std::size_t start = 0;
    while (start <= text.size()) {
        auto end = text.find_first_of(";\n", start);
        if (end == std::string::npos)
            end = text.size();
        std::string item = trimmed(text.substr(start, end - start));
        if (!item.empty())
            items.push_back(std::move(item));
        start = end + 1;
    }
    return items;
}

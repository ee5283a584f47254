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
        auto* settings = static_cast<SettingsFile*>(user);
        auto& values = settings->values_;
        const std::string key = *section ? std::string(section) + "." + name : std::string(name);
        settings->entries_.emplace_back(key, value);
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

namespace
{

std::string keyLine(const std::string& name, const std::string& value)
{
    // A value of several lines goes on indented continuation lines, as the reader joins them.
    std::string line = name + " =";
    std::size_t start = 0;
    bool first = true;
    while (start <= value.size()) {
        auto end = value.find('\n', start);
        if (end == std::string::npos)
            end = value.size();
        line += (first ? " " : "\n    ") + value.substr(start, end - start);
        first = false;
        start = end + 1;
    }
    return line;
}

std::string sectionOf(const std::string& key)
{
    const auto dot = key.find('.');
    return dot == std::string::npos ? std::string() : key.substr(0, dot);
}

std::string nameOf(const std::string& key)
{
    const auto dot = key.find('.');
    return dot == std::string::npos ? key : key.substr(dot + 1);
}

} // namespace

std::string SettingsFile::rewrite(const std::string& original,
                                  const std::vector<std::pair<std::string, std::string>>& values)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < original.size()) {
        auto end = original.find('\n', start);
        if (end == std::string::npos)
            end = original.size();
        lines.push_back(original.substr(start, end - start));
        start = end + 1;
    }

    std::vector<std::string> out;
    std::vector<bool> written(values.size(), false);
    std::string section;
    // Where the current section's new keys go: after its last key line, before the blank lines and
    // comments that lead into the next section.
    std::size_t sectionEnd = 0;
    const auto placeNewKeys = [&] {
        std::vector<std::string> added;
        for (std::size_t i = 0; i < values.size(); ++i) {
            // An empty value is only written over a key already there.
            if (!written[i] && values[i].second.empty())
                written[i] = true;
            if (!written[i] && sectionOf(values[i].first) == section) {
                added.push_back(keyLine(nameOf(values[i].first), values[i].second));
                written[i] = true;
            }
        }
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(sectionEnd), added.begin(), added.end());
    };
    bool droppingContinuation = false;
    for (const std::string& line : lines) {
        const std::string text = trimmed(line);
        const bool indented = !line.empty() && (line[0] == ' ' || line[0] == '\t');
        if (droppingContinuation && indented && !text.empty())
            continue;
        droppingContinuation = false;
        if (text.empty() || text[0] == ';' || text[0] == '#') {
            out.push_back(line);
            continue;
        }
        if (text[0] == '[' && !indented) {
            // Keys without a section go after the file's opening comments when it has none of them yet.
            if (section.empty() && sectionEnd == 0)
                sectionEnd = out.size();
            placeNewKeys();
            const auto close = text.find(']');
            section = trimmed(text.substr(1, close == std::string::npos ? std::string::npos : close - 1));
            out.push_back(line);
            sectionEnd = out.size();
            continue;
        }
        const auto delimiter = line.find_first_of("=:");
        if (indented || delimiter == std::string::npos) {
            out.push_back(line);
            sectionEnd = out.size();
            continue;
        }
        const std::string name = trimmed(line.substr(0, delimiter));
        const std::string key = section.empty() ? name : section + "." + name;
        std::size_t index = 0;
        while (index < values.size() && values[index].first != key)
            ++index;
        if (index == values.size()) {
            out.push_back(line);
            sectionEnd = out.size();
            continue;
        }
        droppingContinuation = true;
        if (written[index])
            continue;
        out.push_back(keyLine(name, values[index].second));
        written[index] = true;
        sectionEnd = out.size();
    }
    placeNewKeys();
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (written[i])
            continue;
        section = sectionOf(values[i].first);
        if (!out.empty() && !out.back().empty())
            out.emplace_back();
        out.push_back("[" + section + "]");
        sectionEnd = out.size();
        placeNewKeys();
    }

    std::string text;
    for (const std::string& line : out)
        text += line + "\n";
    return text;
}

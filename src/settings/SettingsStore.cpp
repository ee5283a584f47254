#include "settings/SettingsStore.h"

#include "platform/system/AtomicFile.h"
#include "settings/SettingsFile.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>

namespace
{

// The file as it stands: its text, nullopt when it is missing; damaged when it is there but no text a
// person wrote (too large, unreadable, not UTF-8): such a file is set aside rather than rewritten. A line
// that is not "key = value" is only told: it stays in the file as it was.
struct OnDisk {
    std::optional<std::string> text;
    bool damaged = false;
    std::string why;
    int firstBadLine = 0;
};

// UTF-8 without NUL bytes, overlong forms or surrogates.
bool isText(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == 0)
            return false;
        int length = byte < 0x80           ? 1
                     : (byte >> 5) == 0x6  ? 2
                     : (byte >> 4) == 0xE  ? 3
                     : (byte >> 3) == 0x1E ? 4
                                           : 0;
        if (length == 0 || i + static_cast<std::size_t>(length) > text.size())
            return false;
        std::uint32_t code = length == 1 ? byte : byte & (0x7Fu >> length);
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3Fu);
        }
        constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += static_cast<std::size_t>(length);
    }
    return true;
}

OnDisk examine(const std::filesystem::path& path)
{
    OnDisk disk;
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (status.type() == std::filesystem::file_type::not_found)
        return disk;
    const auto size = std::filesystem::file_size(path, error);
    if (error || status.type() != std::filesystem::file_type::regular) {
        disk.damaged = true;
        disk.why = "it is not a file that can be read";
        return disk;
    }
    if (size > SettingsStore::kLargestFile) {
        disk.damaged = true;
        disk.why = "it is " + std::to_string(size / (1 << 20)) + " MB, far more than settings take";
        return disk;
    }
    std::ifstream file(path, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    const auto parsed = SettingsFile::read(path);
    if (!file || !parsed) {
        disk.damaged = true;
        disk.why = "it cannot be read";
    } else if (!isText(text)) {
        disk.damaged = true;
        disk.why = "it is not text (UTF-8)";
    } else {
        disk.firstBadLine = parsed->firstBadLine();
    }
    disk.text = std::move(text);
    return disk;
}

} // namespace

Settings SettingsStore::load() const
{
    const OnDisk disk = examine(path_);
    if (!disk.text && !disk.damaged)
        return Settings{};
    if (disk.damaged)
        std::fprintf(
            stderr,
            "ferionda: %s: %s; what can be read is used, and the file is set aside (not overwritten) "
            "when settings are next saved\n",
            path_.c_str(), disk.why.c_str());
    const auto file = disk.text ? SettingsFile::read(path_) : std::nullopt;
    if (!file)
        return Settings{};
    if (disk.firstBadLine != 0)
        std::fprintf(stderr, "ferionda: %s: line %d is not \"key = value\"; it is left as it is\n",
                     path_.c_str(), disk.firstBadLine);
    std::vector<std::string> complaints;
    Settings settings = Settings::parse(*file, &complaints);
    for (const std::string& complaint : complaints)
        std::fprintf(stderr, "ferionda: %s: %s\n", path_.c_str(), complaint.c_str());
    return settings;
}

bool SettingsStore::save(const Settings& settings) const
{
    const OnDisk disk = examine(path_);
    std::string original = disk.text.value_or("");
    if (disk.damaged) {
        const auto aside = platform::SetFileAside(path_.string(), true);
        if (!aside) {
            std::fprintf(stderr, "ferionda: settings not saved: %s could not be set aside (%s)\n",
                         path_.c_str(), disk.why.c_str());
            return false;
        }
        std::fprintf(stderr, "ferionda: %s is kept as %s (%s); a new settings file is written\n",
                     path_.c_str(), aside->c_str(), disk.why.c_str());
        original.clear();
    }
    std::error_code folderError;
    std::filesystem::create_directories(path_.parent_path(), folderError);
    const std::string text = SettingsFile::rewrite(original, settings.values());
    platform::AtomicFile file;
    std::string error;
    if (file.open(path_.string(), &error)) {
        file.write(text.data(), text.size());
        if (file.commit(&error))
            return true;
    }
    std::fprintf(stderr, "ferionda: settings not saved: %s\n", error.c_str());
    return false;
}

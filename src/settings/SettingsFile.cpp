/*
 * Finds the settings file, reads it into keys and values, and rewrites its text with new values.
 * find opens the path and sorts the outcome into kinds with a reason; read parses the text find
 * hands back. parse fills a list of the entries and a map with one joined text per key. rewrite
 * walks the old text line by line, so that comments and keys it was not given stay in place. Both
 * bring the text to the same plain form first.
 */
#include "settings/SettingsFile.h"

#include "settings/IniText.h"
#include "settings/XdgFolders.h"

#include "platform/system/Utf8Path.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Opens the file to read without waiting on it; a descriptor or -1 with errno set.
int openToRead(const std::filesystem::path& path)
{
#ifdef _WIN32
    // Binary, so that the line ends arrive as written; Windows has no FIFO to wait on.
    return ::_wopen(path.c_str(), O_RDONLY | O_BINARY | O_NOINHERIT);
#else
    // Not blocking: a FIFO with no writer would otherwise hold the open forever.
    return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
#endif
}

int statOf(const std::filesystem::path& path, struct stat* status)
{
#ifdef _WIN32
    return ::wstat(path.c_str(), status);
#else
    // stat follows links, so a link is judged by what it points to.
    return ::stat(path.c_str(), status);
#endif
}

// The text as the reader and the rewriting take it: without the byte-order mark a Windows editor may put
// first, and with CR LF line ends made LF.
std::string plainText(std::string_view text)
{
    if (text.starts_with(kByteOrderMark))
        text.remove_prefix(kByteOrderMark.size());
    std::string plain;
    plain.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a '\r' directly before '\n' is dropped; one standing alone stays in the text.
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n'))
            plain += text[i];
    }
    return plain;
}

std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// UTF-8 without NUL bytes, overlong forms or surrogates.
bool isText(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == 0)
            return false;
        // The high bits of the first byte tell how many bytes the character takes. A continuation
        // byte in first place, or a byte from 0xF8 up, gives 0 and is refused.
        int length = byte < 0x80           ? 1
                     : (byte >> 5) == 0x6  ? 2
                     : (byte >> 4) == 0xE  ? 3
                     : (byte >> 3) == 0x1E ? 4
                                           : 0;
        if (length == 0 || i + static_cast<std::size_t>(length) > text.size())
            return false;
        // The shift leaves the payload bits of the first byte: 0x1F for two bytes, 0x0F for three,
        // 0x07 for four. 0xC3 0xA9 gives 3, then 3 * 64 + 0x29 = 0xE9.
        std::uint32_t code = length == 1 ? byte : byte & (0x7Fu >> length);
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (next & 0x3Fu);
        }
        // Indexed by length: the smallest code that needs that many bytes. 0xC0 0x80 decodes to 0,
        // below 0x80, and is refused as overlong.
        constexpr std::uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += static_cast<std::size_t>(length);
    }
    return true;
}

std::string whatItIs(mode_t mode)
{
#ifdef _WIN32
    const char* kind = S_ISCHR(mode) ? "a character device" : S_ISDIR(mode) ? "a folder" : "something else";
#else
    const char* kind = S_ISFIFO(mode)   ? "a FIFO"
                       : S_ISCHR(mode)  ? "a character device"
                       : S_ISBLK(mode)  ? "a block device"
                       : S_ISDIR(mode)  ? "a folder"
                       : S_ISSOCK(mode) ? "a socket"
                                        : "something else";
#endif
    return std::string("it is ") + kind + ", not a regular file";
}

// Reads up to limit + 1 bytes, so that a file that grew past the limit since it was looked at shows it.
bool readUpTo(int descriptor, std::uintmax_t limit, std::string* text)
{
    char buffer[65536];
    // With exactly limit bytes read the loop goes round once more, to tell the end of the file
    // from further data. The text can therefore end up to one buffer past the limit.
    while (text->size() <= limit) {
        const ssize_t count = ::read(descriptor, buffer, sizeof buffer);
        // A signal broke in before anything was read; the read is simply repeated.
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return false;
        if (count == 0)
            return true;
        text->append(buffer, static_cast<std::size_t>(count));
    }
    // Passing the limit is no read error; the caller sees it from the text's size.
    return true;
}

std::string tooLarge(std::uintmax_t size)
{
    // The division rounds down: 5000000 bytes are reported as 4 MB.
    return "it is " + std::to_string(size / (1 << 20)) + " MB, far more than settings take";
}

} // namespace

std::filesystem::path SettingsFile::defaultPath()
{
    return xdg::configFolder() / "settings.ini";
}

SettingsFile::Found SettingsFile::find(const std::filesystem::path& path)
{
    Found found;
    const int descriptor = openToRead(path);
    if (descriptor < 0) {
        // Kept at once, because the stat below may overwrite errno.
        const int openError = errno;
        struct stat status = {};
        // ENOTDIR means that a part of the path is not a folder, so no such file can exist. Both
        // cases go back without a reason.
        if (openError == ENOENT || openError == ENOTDIR)
            return found;
        // Some things cannot be opened at all, such as a socket; naming the kind tells the player
        // more than the error text would.
        if (statOf(path, &status) == 0 && !S_ISREG(status.st_mode)) {
            found.kind = Found::Kind::notAFile;
            found.why = whatItIs(status.st_mode);
        } else if (openError == ELOOP) {
            found.kind = Found::Kind::notAFile;
            found.why = "its links lead round in a loop";
        } else {
            found.kind = Found::Kind::damaged;
            found.why = std::string("it cannot be read (") + std::strerror(openError) + ")";
        }
        return found;
    }
    // The type of what was opened, not of what the name holds by now.
    struct stat status = {};
    // The order of the tests below matters: the type is checked before the size, and the size
    // before reading, so a device is not read and a huge file is not loaded.
    std::string text;
    // A failing fstat and a failing read are reported alike, at two different steps of the chain.
    // NOLINTNEXTLINE(bugprone-branch-clone)
    if (::fstat(descriptor, &status) != 0) {
        found.kind = Found::Kind::damaged;
        found.why = std::string("it cannot be read (") + std::strerror(errno) + ")";
    } else if (!S_ISREG(status.st_mode)) {
        found.kind = Found::Kind::notAFile;
        found.why = whatItIs(status.st_mode);
    } else if (static_cast<std::uintmax_t>(status.st_size) > kLargestFile) {
        found.kind = Found::Kind::damaged;
        found.why = tooLarge(static_cast<std::uintmax_t>(status.st_size));
    } else if (!readUpTo(descriptor, kLargestFile, &text)) {
        found.kind = Found::Kind::damaged;
        found.why = std::string("it cannot be read (") + std::strerror(errno) + ")";
    } else if (text.size() > kLargestFile) {
        // Reached when the file grew after fstat gave a size within the limit.
        found.kind = Found::Kind::damaged;
        found.why = tooLarge(text.size());
    } else {
        found.kind = isText(text) ? Found::Kind::text : Found::Kind::damaged;
        if (found.kind == Found::Kind::damaged)
            found.why = "it is not text (UTF-8)";
        found.text = std::move(text);
    }
    ::close(descriptor);
    return found;
}

SettingsFile SettingsFile::parse(const std::string& text)
{
    SettingsFile settings;
    // Builds the full key, "window" and "size" giving "window.size"; a name before the first
    // section stands alone.
    const auto store = [&settings](std::string_view section, std::string_view name, std::string_view value) {
        const std::string key =
            section.empty() ? std::string(name) : std::string(section) + "." + std::string(name);
        settings.entries_.emplace_back(key, std::string(value));
        // Continuation lines and repeated keys both arrive here as further values of a known key
        // and are joined with '\n', while entries_ keeps them apart and in file order.
        auto [entry, added] = settings.values_.try_emplace(key, value);
        if (!added)
            entry->second += "\n" + std::string(value);
        // No value is refused at this point, so firstBadLine_ speaks only of lines the INI reader
        // could not make out.
        return true;
    };
    // The plain text is a temporary that lasts until the parse returns; store copies what it
    // keeps, so no view outlives it.
    settings.firstBadLine_ = ini::parse(plainText(text), store);
    return settings;
}

std::optional<SettingsFile> SettingsFile::read(const std::filesystem::path& path)
{
    const Found found = find(path);
    if (found.text)
        return parse(*found.text);
    // A missing file is not reported, since the game has none until settings are first saved.
    if (found.kind != Found::Kind::missing)
        std::fprintf(stderr, "ferionda: %s: %s; it is not read\n", platform::Utf8FromPath(path).c_str(),
                     found.why.c_str());
    return std::nullopt;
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
    // A key that is not set reads as an empty text and so gives an empty list.
    const std::string text = value(key).value_or("");
    std::size_t start = 0;
    while (start <= text.size()) {
        // Folders may share a line or have one each: "a; b" and "a\nb" both give "a" and "b".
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
    // An empty value still makes one round and gives "name = ". For "a\nb" the second round puts
    // "b" on a line of its own, four spaces in.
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
    // The first dot divides the key; a key without one belongs to no section.
    const auto dot = key.find('.');
    return dot == std::string::npos ? std::string() : key.substr(0, dot);
}

std::string nameOf(const std::string& key)
{
    const auto dot = key.find('.');
    return dot == std::string::npos ? key : key.substr(dot + 1);
}

} // namespace

// Copies the lines to out, puts the new value where a given key stands and adds absent keys at the
// end of their section, or in a new section at the end of the text. written marks the values that
// are dealt with.
std::string SettingsFile::rewrite(const std::string& original,
                                  const std::vector<std::pair<std::string, std::string>>& values)
{
    const std::string plain = plainText(original);
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Stopping at the size keeps a final '\n' from counting as one more empty line, which would
    // otherwise grow the file at each save.
    while (start < plain.size()) {
        auto end = plain.find('\n', start);
        if (end == std::string::npos)
            end = plain.size();
        lines.push_back(plain.substr(start, end - start));
        start = end + 1;
    }

    std::vector<std::string> out;
    std::vector<bool> written(values.size(), false);
    std::string section;
    // Where the current section's new keys go: after its last key line, before the blank lines and
    // comments that lead into the next section.
    std::size_t sectionEnd = 0;
    // Works on section and sectionEnd as they stand at the call, so both must still describe the
    // section being closed. Marking the keys as written keeps them from being added again when the
    // same section appears twice.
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
        // The old value's indented lines go with it; left standing, the reader would join them to
        // the new value.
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
            // Has to run before section changes below, or the keys would be sought under the next
            // section's name.
            placeNewKeys();
            const auto close = text.find(']');
            section = trimmed(text.substr(1, close == std::string::npos ? std::string::npos : close - 1));
            out.push_back(line);
            sectionEnd = out.size();
            continue;
        }
        const auto delimiter = line.find_first_of("=:");
        // Continuations of other keys and lines without a separator are kept as they are. They
        // move sectionEnd along, so that new keys do not come between a value and its
        // continuation.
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
        // A key that was not given is kept word for word, with its own spacing and separator.
        if (index == values.size()) {
            out.push_back(line);
            sectionEnd = out.size();
            continue;
        }
        droppingContinuation = true;
        // A repeated line of the same key is dropped. Left in, it would be joined to the new
        // value, and where the last line counts it would win.
        if (written[index])
            continue;
        out.push_back(keyLine(name, values[index].second));
        written[index] = true;
        sectionEnd = out.size();
    }
    // No section line follows the last section, so its new keys are placed here.
    placeNewKeys();
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (written[i])
            continue;
        // What is left belongs to sections the text does not have. One call places all the keys of
        // that section, and the loop then skips them.
        section = sectionOf(values[i].first);
        // One blank line sets the new section off, unless the text is empty or already ends in
        // one.
        if (!out.empty() && !out.back().empty())
            out.emplace_back();
        out.push_back("[" + section + "]");
        sectionEnd = out.size();
        placeNewKeys();
    }

    // Written back in the file's own manner: a byte-order mark and CR LF line ends stay where they were.
    const auto firstEnd = original.find('\n');
    // The first line end decides for the whole text, so a file with mixed line ends comes out
    // uniform.
    const char* lineEnd =
        firstEnd != std::string::npos && firstEnd > 0 && original[firstEnd - 1] == '\r' ? "\r\n" : "\n";
    std::string text(original.starts_with(kByteOrderMark) ? kByteOrderMark : "");
    // Each line gets an end, so the last one has it even if the original's did not.
    for (const std::string& line : out)
        text += line + lineEnd;
    return text;
}

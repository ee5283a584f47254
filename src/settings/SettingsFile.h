#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The player's settings file (INI): keys before any section are named as they are, keys inside
// "[section]" as "section.key". A key given on several lines, or continued on indented lines, keeps
// every line, joined by newlines. Lines starting with ';' or '#' are comments; a ';' later in a line is
// part of the value. A byte-order mark and CR LF line ends, as a Windows editor saves them, read as the plain
// file would, and a rewritten file keeps them.
class SettingsFile
{
  public:
    // Files larger than this are no settings file a person wrote: they are not read.
    static constexpr std::uintmax_t kLargestFile = 1 << 20;

    // What is at a settings file's path, looked at once through one descriptor.
    struct Found {
        enum class Kind {
            // Nothing there: the defaults, quietly.
            missing,
            // A regular file of text.
            text,
            // A regular file but no text a person wrote (too large, unreadable, not UTF-8): what can be read
            // is used, and the file is set aside rather than rewritten.
            damaged,
            // Not a regular file (a FIFO, a device, a folder): never read, set aside nor replaced.
            notAFile,
        };
        Kind kind = Kind::missing;
        // The bytes, when they could be read.
        std::optional<std::string> text;
        // Why the file is damaged or not a file.
        std::string why;
    };

    // $XDG_CONFIG_HOME/ferionda/settings.ini.
    static std::filesystem::path defaultPath();
    // Opens path without waiting on it (a FIFO with no writer does not block) and reads it only when it is
    // a regular file of at most kLargestFile bytes; a link is followed.
    static Found find(const std::filesystem::path& path);
    // The keys and values of a settings file's text.
    static SettingsFile parse(const std::string& text);
    // The keys and values of the file at path; nullopt when it is missing, or when it cannot be read at all,
    // which one line on standard error tells.
    static std::optional<SettingsFile> read(const std::filesystem::path& path);

    // The value of key; nullopt when the file does not set it.
    std::optional<std::string> value(const std::string& key) const;
    // A list written as "a; b; c", or one item per line: the items with their spaces trimmed, empty ones
    // dropped.
    std::vector<std::string> list(const std::string& key) const;
    // The number of the first line that is neither "key = value", a section, a comment nor blank; 0 when
    // every line is. Later lines are still read.
    int firstBadLine() const { return firstBadLine_; }
    // Every "key = value" line in the file's order, a key given twice appearing twice.
    const std::vector<std::pair<std::string, std::string>>& entries() const { return entries_; }

    // The text of a settings file with each of values set: a key already there gets its new value on its
    // first line (its later lines and continuations dropped), a new key goes at the end of its section
    // (the section appended when missing, keys without a section before the first one); an empty value is
    // written only over a key already there. Comments, blank lines and every other key stay as they were.
    static std::string rewrite(const std::string& original,
                               const std::vector<std::pair<std::string, std::string>>& values);

  private:
    std::map<std::string, std::string> values_;
    std::vector<std::pair<std::string, std::string>> entries_;
    int firstBadLine_ = 0;
};

/*
 * Turns the settings file into Settings and writes changes back, with no state kept between calls
 * but the path. Loading parses what could be read and reports what it could not use on standard
 * error. Saving works out the changed keys, looks at the file afresh, and then refuses, sets aside
 * or rewrites it, in that order, so nothing on disk is touched until every refusal has been ruled
 * out.
 */
#include "settings/SettingsStore.h"

#include "platform/system/AtomicFile.h"
#include "platform/system/Utf8Path.h"
#include "settings/SettingsFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

namespace
{

// The keys whose values differ between before and after, with their values in after.
std::vector<std::pair<std::string, std::string>> changes(const Settings& before, const Settings& after)
{
    // Whole key and value pairs are compared, so a changed value and a key new in after both
    // count: a=1, b=2 against a=1, b=3 gives only b=3. A key found only in before is not reported.
    const auto old = before.values();
    std::vector<std::pair<std::string, std::string>> changed;
    for (const auto& value : after.values())
        if (std::find(old.begin(), old.end(), value) == old.end())
            changed.push_back(value);
    return changed;
}

// No write permission for the owner, as the player marks a file not to be changed; decided from the mode
// because root may write any file. A file the account may not write at all is read-only too.
bool isReadOnly(const std::filesystem::path& path)
{
    struct stat status = {};
#ifdef _WIN32
    // The read-only attribute shows as the owner's write permission missing.
    return ::wstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode) && (status.st_mode & S_IWUSR) == 0;
#else
    // A missing file is not read-only, so a first save goes ahead.
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    // For root, access succeeds even on mode 0444, so the mode bit is tested first. Other access
    // errors do not count as read-only; the write itself then reports what is wrong.
    return (status.st_mode & S_IWUSR) == 0 ||
           (::access(path.c_str(), W_OK) != 0 && (errno == EACCES || errno == EROFS));
#endif
}

} // namespace

Settings SettingsStore::load() const
{
    using Kind = SettingsFile::Found::Kind;
    const SettingsFile::Found found = SettingsFile::find(path_);
    const std::string shown = platform::Utf8FromPath(path_);
    if (found.kind == Kind::notAFile)
        std::fprintf(stderr, "ferionda: %s: %s; the defaults are used, and settings are not saved over it\n",
                     shown.c_str(), found.why.c_str());
    if (found.kind == Kind::damaged)
        std::fprintf(
            stderr,
            "ferionda: %s: %s; %s, and the file is set aside (not overwritten) when settings are next "
            "saved\n",
            shown.c_str(), found.why.c_str(),
            found.text ? "what can be read is used" : "the defaults are used");
    // Without text there is nothing to parse, whether the file is missing, unreadable or not a
    // file.
    if (!found.text)
        return Settings{};
    const SettingsFile file = SettingsFile::parse(*found.text);
    // A damaged file has had its line above, so bad lines are told only for a sound one.
    if (found.kind == Kind::text && file.firstBadLine() != 0)
        std::fprintf(stderr, "ferionda: %s: line %d is not \"key = value\"; it is left as it is\n",
                     shown.c_str(), file.firstBadLine());
    std::vector<std::string> complaints;
    Settings settings = Settings::parse(file, &complaints);
    for (const std::string& complaint : complaints)
        std::fprintf(stderr, "ferionda: %s: %s\n", shown.c_str(), complaint.c_str());
    return settings;
}

SettingsStore::SaveResult SettingsStore::save(const Settings& before, const Settings& after) const
{
    using Kind = SettingsFile::Found::Kind;
    // With nothing changed the file is not even looked at, so a read-only file also answers saved.
    auto values = changes(before, after);
    if (values.empty())
        return SaveResult::saved;
    const SettingsFile::Found found = SettingsFile::find(path_);
    const std::string shown = platform::Utf8FromPath(path_);
    if (found.kind == Kind::notAFile) {
        std::fprintf(stderr, "ferionda: settings not saved: %s: %s\n", shown.c_str(), found.why.c_str());
        return SaveResult::failed;
    }
    // Tested before the damaged case, so that a read-only file is not moved aside either.
    if (isReadOnly(path_)) {
        std::fprintf(stderr, "ferionda: settings not saved: %s is read-only\n", shown.c_str());
        return SaveResult::readOnly;
    }
    std::string original = found.text.value_or("");
    if (found.kind == Kind::damaged) {
        // The move must succeed before anything is written, or the new file would replace the only
        // copy.
        const auto aside = platform::SetFileAside(shown, true);
        if (!aside) {
            std::fprintf(stderr, "ferionda: settings not saved: %s could not be set aside (%s)\n",
                         shown.c_str(), found.why.c_str());
            return SaveResult::failed;
        }
        std::fprintf(stderr, "ferionda: %s is kept as %s (%s); a new settings file is written\n",
                     shown.c_str(), aside->c_str(), found.why.c_str());
        // What was read of it is in force: the new file holds all of it.
        original.clear();
        // The changed keys alone would lose the rest, as the text they would be merged into is now
        // empty.
        values = after.values();
    } else if (!SettingsFile::parse(original).value("version")) {
        // A missing file takes this branch too, its text being empty. The version goes in front of
        // the other new keys.
        values.insert(values.begin(), {"version", std::to_string(Settings::kVersion)});
    }
    std::error_code folderError;
    std::filesystem::create_directories(path_.parent_path(), folderError);
    const std::string text = SettingsFile::rewrite(original, values);
    platform::AtomicFile file;
    std::string error;
    // Only a successful commit counts as saved. Open and commit share one error text, so either
    // failure ends in the single message below.
    if (file.open(shown, &error)) {
        file.write(text.data(), text.size());
        if (file.commit(&error))
            return SaveResult::saved;
    }
    std::fprintf(stderr, "ferionda: settings not saved: %s\n", error.c_str());
    return SaveResult::failed;
}

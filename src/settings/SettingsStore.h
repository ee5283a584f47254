#pragma once

#include "settings/Settings.h"

#include <filesystem>
#include <string>

// The settings file on disk. Reading never writes; writing keeps the player's comments, unknown keys and
// sections, and sets a file that cannot be read aside (as NAME.broken) instead of overwriting it. A file the
// player made read-only is not written, and one that is not a regular file (a FIFO, a device) is neither read
// nor written; a link is written through, the file it leads to replaced.
class SettingsStore
{
  public:
    enum class SaveResult { saved, readOnly, failed };

    explicit SettingsStore(std::filesystem::path path) : path_(std::move(path)) {}
    const std::filesystem::path& path() const { return path_; }

    // The settings in the file over the defaults; a missing file gives the defaults quietly, anything
    // unusable one line on standard error each.
    Settings load() const;
    // Writes the settings that differ between before (as they were read, or when the player began changing
    // them) and after over what the file holds now, read again just before writing: whatever else is in
    // the file, a hand edit or another game's save, stays. Atomic; anything but saved comes with one line on
    // standard error.
    SaveResult save(const Settings& before, const Settings& after) const;

  private:
    std::filesystem::path path_;
};

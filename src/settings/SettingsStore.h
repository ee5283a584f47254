#pragma once

#include "settings/Settings.h"

#include <filesystem>
#include <string>

// The settings file on disk. Reading never writes; writing keeps the player's comments, unknown keys and
// sections, and sets a file that cannot be read aside (as NAME.broken) instead of overwriting it.
class SettingsStore
{
  public:
    // Files larger than this are no settings file a person wrote: they are not read, only set aside.
    static constexpr std::uintmax_t kLargestFile = 1 << 20;

    explicit SettingsStore(std::filesystem::path path) : path_(std::move(path)) {}
    const std::filesystem::path& path() const { return path_; }

    // The settings in the file over the defaults; a missing file gives the defaults quietly, anything
    // unusable one line on standard error each.
    Settings load() const;
    // Writes every setting atomically; false, with one line on standard error, when it cannot.
    bool save(const Settings& settings) const;

  private:
    std::filesystem::path path_;
};

#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform
{

// A file that appears under its name only once it is complete: it is written to a temporary file in the
// same folder and renamed over the name on commit, so nobody ever reads half of it, and a write that fails
// or is abandoned leaves whatever was there before. A name that is a symbolic link stays one: the file it
// leads to is replaced, in that file's own folder. A file replaced keeps its permissions; a new one gets
// those the umask leaves, as any new file.
class AtomicFile
{
  public:
    AtomicFile() = default;
    // An uncommitted temporary file is removed.
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the temporary file beside path (beside the file a link at path leads to); false with the
    // reason in *error.
    bool open(const std::string& path, std::string* error);
    bool isOpen() const { return descriptor_ >= 0; }
    // Appends; a failure is remembered and reported by commit.
    void write(const void* bytes, std::size_t size);
    // Overwrites bytes already written (a header whose sizes are known only at the end).
    void writeAt(std::uint64_t offset, const void* bytes, std::size_t size);
    // Whether a write has failed already (a full disk): a long write can stop at once rather than at commit.
    bool failed() const { return !failure_.empty(); }
    // Flushes the file to the disk and renames it over path; false with the reason in *error.
    bool commit(std::string* error);

  private:
    void remember(const char* what);
    void discard();

    std::string path_;
    // The file replaced on commit: path_, or where its links lead.
    std::string target_;
    std::string temporary_;
    int descriptor_ = -1;
    // The first failure, with its reason; empty while all went well.
    std::string failure_;
};

// Whether fileName has the shape of the temporary file AtomicFile makes for a file whose name ends in
// `ending`: ".NAME.XXXXXX", NAME ending so, XXXXXX six letters or digits. Such a file outlives a write only
// when the process was killed before the rename.
bool IsAtomicFileTemporary(std::string_view fileName, std::string_view ending);

// Moves a file that cannot be used out of the way, to NAME.broken (or NAME + suffix), so that a new one can
// be started without losing it. keepEarlier: a NAME.broken already there stays and the file goes to
// NAME.broken.2, .3, ... (for what the player wrote); otherwise it is replaced (for what can be rebuilt).
// The new name, or nullopt when the file could not be moved.
std::optional<std::string> SetFileAside(const std::string& path, bool keepEarlier,
                                        const std::string& suffix = ".broken");

} // namespace platform

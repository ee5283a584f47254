/*
 * Lists a folder with opendir and readdir, giving names as the bytes on disk, and separately turns
 * CP932 text into UTF-8 with iconv. A folder that cannot be opened shows only through isOpen,
 * which has to be asked before next, because readdir needs an open stream.
 */
#include "platform/system/internal/FolderListing.h"

#include <dirent.h>
#include <iconv.h>

#include <cerrno>
#include <vector>

namespace platform::internal
{

namespace
{

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

} // namespace

struct FolderListing::State {
    std::unique_ptr<DIR, DirCloser> dir;
};

FolderListing::FolderListing(const std::string& folder) : state_(std::make_unique<State>())
{
    state_->dir.reset(opendir(folder.c_str()));
}

// Defaulted here and not in the class, because destroying State needs its full definition.
FolderListing::~FolderListing() = default;

bool FolderListing::isOpen() const
{
    return state_->dir != nullptr;
}

std::optional<std::string> FolderListing::next()
{
    while (dirent* entry = readdir(state_->dir.get())) {
        std::string name = entry->d_name;
        if (name != "." && name != "..")
            return name;
    }
    return std::nullopt;
}

std::string Utf8FromCp932(std::string_view text)
{
    std::string shown;
    iconv_t converter = iconv_open("UTF-8", "CP932");
    // iconv_open reports failure as the handle (iconv_t)-1, which only an integer cast can name.
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        // With no converter, ASCII bytes stay and each other byte becomes a mark of its own: 83
        // 41, a single character in CP932, shows as one mark and an "A".
        for (char byte : text)
            shown +=
                static_cast<unsigned char>(byte) < 0x80 ? std::string(1, byte) : std::string(kReplacement);
        return shown;
    }
    std::vector<char> input(text.begin(), text.end());
    char* in = input.data();
    std::size_t inLeft = input.size();
    while (inLeft > 0) {
        char buffer[256];
        char* out = buffer;
        std::size_t outLeft = sizeof buffer;
        std::size_t result = iconv(converter, &in, &inLeft, &out, &outLeft);
        shown.append(buffer, static_cast<std::size_t>(out - buffer));
        // E2BIG only means that buffer is full. iconv has already moved in and inLeft past what it
        // converted, so the loop goes on from there.
        if (result == static_cast<std::size_t>(-1) && errno != E2BIG) {
            // An invalid or cut-off sequence: show one replacement character for its first byte.
            shown += kReplacement;
            ++in;
            --inLeft;
            // Puts the converter back into its initial state, so that nothing from the failed
            // sequence affects the bytes after it.
            iconv(converter, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(converter);
    return shown;
}

} // namespace platform::internal

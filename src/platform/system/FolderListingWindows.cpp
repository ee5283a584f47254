/*
 * Lists a folder's entry names through the Win32 find functions and turns UTF-16 and CP932 names
 * into UTF-8. Opening a FolderListing already reads the first entry into its State, so next()
 * hands that one out before asking the system for more, and the destructor closes the find handle.
 * Utf8FromCp932 stands apart from the listing and shares only the UTF-16 conversion with it.
 */
#include "platform/system/internal/FolderListing.h"

#include "platform/system/FileStatus.h"
#include "platform/system/Utf8Path.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace platform::internal
{

namespace
{

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
constexpr UINT kJapaneseCodePage = 932;

// UTF-16 as UTF-8; a lone surrogate (which NTFS allows in a name) becomes U+FFFD rather than failing.
std::string utf8FromWide(std::wstring_view text)
{
    if (text.empty())
        return {};
    // The first call only measures and the second writes. The length is passed explicitly, so no
    // terminating null is counted or stored.
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr,
                                             0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), length,
                          nullptr, nullptr);
    return utf8;
}

} // namespace

struct FolderListing::State {
    HANDLE find = INVALID_HANDLE_VALUE;
    WIN32_FIND_DATAW found{};
    // The first entry was read by opening, and is answered by the first next().
    bool pending = false;
};

FolderListing::FolderListing(const std::string& folder) : state_(std::make_unique<State>())
{
    const std::filesystem::path pattern = PathFromUtf8(SystemPath(folder)) / "*";
    state_->find = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &state_->found, FindExSearchNameMatch,
                                      nullptr, FIND_FIRST_EX_LARGE_FETCH);
    state_->pending = state_->find != INVALID_HANDLE_VALUE;
}

FolderListing::~FolderListing()
{
    if (state_->find != INVALID_HANDLE_VALUE)
        ::FindClose(state_->find);
}

bool FolderListing::isOpen() const
{
    return state_->find != INVALID_HANDLE_VALUE;
}

std::optional<std::string> FolderListing::next()
{
    while (isOpen()) {
        // While pending is set, found still holds the entry read on opening; advancing here would
        // lose it.
        if (!state_->pending && !::FindNextFileW(state_->find, &state_->found))
            return std::nullopt;
        state_->pending = false;
        const std::wstring_view name = state_->found.cFileName;
        if (name != L"." && name != L"..")
            return utf8FromWide(name);
    }
    return std::nullopt;
}

std::string Utf8FromCp932(std::string_view text)
{
    std::string shown;
    std::size_t at = 0;
    while (at < text.size()) {
        const auto lead = static_cast<unsigned char>(text[at]);
        // A lead byte that ends the text has no partner, so it is tried alone instead of reading
        // past the end.
        const std::size_t length =
            ::IsDBCSLeadByteEx(kJapaneseCodePage, lead) && at + 1 < text.size() ? 2 : 1;
        wchar_t wide[2];
        const int converted = ::MultiByteToWideChar(kJapaneseCodePage, MB_ERR_INVALID_CHARS, text.data() + at,
                                                    static_cast<int>(length), wide, 2);
        // An invalid or cut-off sequence: one replacement character for its first byte.
        if (converted <= 0) {
            // Only one byte is skipped on failure, so a character right after a bad lead byte
            // survives: 0x81 followed by '!' gives U+FFFD and then '!'.
            shown += lead < 0x80 ? std::string(1, static_cast<char>(lead)) : std::string(kReplacement);
            ++at;
            continue;
        }
        shown += utf8FromWide({wide, static_cast<std::size_t>(converted)});
        at += length;
    }
    return shown;
}

} // namespace platform::internal

/*
 * Gives callers integer handles for open files and folder searches, and reads through them. Two
 * tables own the entries, one for each kind, and a handle is checked for its kind before its slot
 * is used. A search splits its pattern into folder and name, then pulls names from the folder's
 * listing until one matches; the first match is delivered by the call that opens the search, later
 * ones by the calls that continue it. Both kinds of handle stay in use until closed.
 */
#include "platform/system/Files.h"

#include "platform/system/FileStatus.h"
#include "platform/system/Handle.h"
#include "platform/system/internal/FolderListing.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace platform
{

namespace
{

// --- Handle tables: a slot per open file or enumeration, reused once closed ---

template <typename T> class HandleTable
{
  public:
    explicit HandleTable(HandleKind tableKind) : kind(tableKind) {}

    int add(std::unique_ptr<T> entry)
    {
        // The lowest empty slot is filled first, so a handle must not be used after its close: its
        // slot may by then belong to a newer entry.
        for (std::size_t i = 0; i < slots.size(); ++i) {
            if (!slots[i]) {
                slots[i] = std::move(entry);
                return makeHandle(kind, static_cast<int>(i));
            }
        }
        slots.push_back(std::move(entry));
        return makeHandle(kind, static_cast<int>(slots.size() - 1));
    }

    // The entry behind a handle; null for -1, another kind of handle or a closed one.
    T* get(int handle) const
    {
        if (!isHandleOf(handle, kind))
            return nullptr;
        auto index = static_cast<std::size_t>(handleIndex(handle));
        return index < slots.size() ? slots[index].get() : nullptr;
    }

    bool remove(int handle)
    {
        if (!get(handle))
            return false;
        // The slot is emptied, not erased, because erasing would shift the entries behind it and
        // their handles would point at the wrong ones.
        slots[static_cast<std::size_t>(handleIndex(handle))].reset();
        return true;
    }

  private:
    HandleKind kind;
    std::vector<std::unique_ptr<T>> slots;
};

// --- Files ---

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using OpenFile = std::unique_ptr<std::FILE, FileCloser>;

HandleTable<OpenFile>& files()
{
    static HandleTable<OpenFile> table{HandleKind::file};
    return table;
}

// --- Folder enumeration ---

struct Enumeration {
    std::unique_ptr<internal::FolderListing> listing;
    std::string folder;
    std::string namePattern;
};

HandleTable<Enumeration>& enumerations()
{
    static HandleTable<Enumeration> table{HandleKind::find};
    return table;
}

// Strict UTF-8, as text drawing expects it: overlong forms, surrogates and code points past U+10FFFF
// are not valid, so such names are shown through the conversion below.
bool isValidUtf8(std::string_view text)
{
    // Indexed by sequence length: the smallest code point that needs that many bytes. C0 AF has
    // length 2 but decodes to 0x2F, below 0x80, so it is refused as overlong.
    constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    std::size_t i = 0;
    while (i < text.size()) {
        auto lead = static_cast<unsigned char>(text[i]);
        int length = lead < 0x80           ? 1
                     : (lead >> 5) == 0x6  ? 2
                     : (lead >> 4) == 0xE  ? 3
                     : (lead >> 3) == 0x1E ? 4
                                           : 0;
        if (length == 0 || i + length > text.size())
            return false;
        // The shift leaves just the payload bits of the lead byte: 0x1F for two bytes, 0x0F for
        // three, 0x07 for four.
        char32_t point = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            point = (point << 6) | (next & 0x3F);
        }
        if (point < kSmallest[length] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
            return false;
        i += static_cast<std::size_t>(length);
    }
    return true;
}

// Names copied from Windows archives are usually CP932; bytes that are not CP932 either become U+FFFD.
std::string readableName(const std::string& raw)
{
    return isValidUtf8(raw) ? raw : internal::Utf8FromCp932(raw);
}

// The next code point of UTF-8 text (advancing pos), ASCII letters folded to lower case.
char32_t nextFolded(std::string_view text, std::size_t& pos)
{
    // The caller must make sure pos is inside the text. A sequence cut short by the end of the
    // text gives what was gathered so far.
    auto lead = static_cast<unsigned char>(text[pos++]);
    if (lead < 0x80)
        return static_cast<char32_t>(lead >= 'A' && lead <= 'Z' ? lead - 'A' + 'a' : lead);
    int extra = (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : 3;
    char32_t point = lead & (0x3F >> extra);
    for (int k = 0; k < extra && pos < text.size(); ++k)
        point = (point << 6) | (static_cast<unsigned char>(text[pos++]) & 0x3F);
    return point;
}

// Wildcard match of a whole name: '*' any run of characters, '?' one character, letters case-blind.
bool matches(std::string_view pattern, std::string_view name)
{
    std::size_t p = 0;
    std::size_t n = 0;
    // starP is the pattern position after the last '*', starN the end of what that '*' has taken
    // so far. With "*.mp3" and "a.b.mp3" the first dot matches but 'b' is not 'm', so the star
    // grows until it holds "a.b" and the rest fits.
    std::size_t starP = std::string_view::npos;
    std::size_t starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = ++p;
            starN = n;
            continue;
        }
        if (p < pattern.size()) {
            std::size_t pNext = p;
            std::size_t nNext = n;
            char32_t want = nextFolded(pattern, pNext);
            char32_t have = nextFolded(name, nNext);
            if (want == U'?' || want == have) {
                p = pNext;
                n = nNext;
                continue;
            }
        }
        if (starP == std::string_view::npos)
            return false;
        // Let the last '*' swallow one more character and retry from there.
        nextFolded(name, starN);
        p = starP;
        n = starN;
    }
    // Stars left over at the end match nothing at all, so "a*" accepts "a".
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

// Advances the enumeration to its next matching entry; false when there is none.
bool readNext(Enumeration& enumeration, FindData* data)
{
    while (std::optional<std::string> next = enumeration.listing->next()) {
        std::string raw = std::move(*next);
        std::string shown = readableName(raw);
        if (!matches(enumeration.namePattern, shown))
            continue;
        // The lookup needs the raw bytes, since the converted name may not exist on disk. An entry
        // that cannot be looked at, such as a dangling link, is still reported, as no directory.
        const auto status = StatFile(enumeration.folder + "/" + raw);
        bool isDirectory = status && status->type == FileStatus::Type::folder;
        if (data) {
            data->fileName = std::move(shown);
            data->nativeName = std::move(raw);
            data->isDirectory = isDirectory;
        }
        return true;
    }
    return false;
}

} // namespace

std::int64_t FileRead_size(std::string_view path)
{
    const auto status = StatFile(ResolvePath(path));
    if (!status || status->type != FileStatus::Type::file)
        return -1;
    return status->size;
}

int FileRead_open(std::string_view path, bool /*async: reads are always synchronous here*/)
{
    std::string resolved = ResolvePath(path);
    const auto status = StatFile(resolved);
    // Folders are refused here because on Linux fopen can open one for reading, and the failure
    // would show only at the first read.
    if (!status || status->type == FileStatus::Type::folder)
        return -1;
    OpenFile file{std::fopen(SystemPath(resolved).c_str(), "rb")};
    if (!file)
        return -1;
    return files().add(std::make_unique<OpenFile>(std::move(file)));
}

std::int64_t FileRead_read(void* buffer, std::int64_t size, int file)
{
    OpenFile* open = files().get(file);
    if (!open || size < 0 || (!buffer && size > 0))
        return -1;
    // At the end of the file this gives 0. When an error strikes after some bytes, their count is
    // returned; -1 is for an error with nothing read.
    std::size_t read = std::fread(buffer, 1, static_cast<std::size_t>(size), open->get());
    if (read == 0 && std::ferror(open->get()))
        return -1;
    return static_cast<std::int64_t>(read);
}

int FileRead_close(int file)
{
    return files().remove(file) ? 0 : -1;
}

int FindFirstFileA(std::string_view pattern, FindData* data)
{
    auto split = pattern.find_last_of("/\\");
    std::string folder = split == std::string_view::npos ? "." : std::string(pattern.substr(0, split));
    for (char& c : folder) {
        if (c == '\\')
            c = '/';
    }
    auto enumeration = std::make_unique<Enumeration>();
    enumeration->folder = folder.empty() ? "/" : ResolvePath(folder);
    enumeration->namePattern = pattern.substr(split == std::string_view::npos ? 0 : split + 1);
    enumeration->listing = std::make_unique<internal::FolderListing>(enumeration->folder);
    // The search enters the table only once it has a match, so a result of -1 leaves nothing to
    // close.
    if (!enumeration->listing->isOpen() || !readNext(*enumeration, data))
        return -1;
    return enumerations().add(std::move(enumeration));
}

bool FindNextFileA(int find, FindData* data)
{
    Enumeration* enumeration = enumerations().get(find);
    // False stands for an unknown handle as well as for the end of the matches; reaching the end
    // does not close the search.
    return enumeration && readNext(*enumeration, data);
}

int FindClose(int find)
{
    return enumerations().remove(find) ? 0 : -1;
}

} // namespace platform

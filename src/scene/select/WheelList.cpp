/*
 * Keeps the library as folded texts by song number, as song numbers in the order in force, and as
 * the narrowed list whose indexes are the wheel's places. A rebuild renews all three, a new order
 * the last two, and both end by running the kept query again. After a library change rebuild has
 * to come before a search or a letter lookup, which index the folded texts by song number.
 */
#include "scene/select/WheelList.h"

#include "library/SearchFold.h"
#include "music/NewMusic.h"

#include <algorithm>

namespace
{

// The words of a folded query, split at spaces.
std::vector<std::string_view> wordsOf(std::string_view query)
{
    std::vector<std::string_view> words;
    for (std::size_t at = 0; at < query.size();) {
        const std::size_t end = std::min(query.find(' ', at), query.size());
        if (end > at)
            words.push_back(query.substr(at, end - at));
        at = end + 1;
    }
    return words;
}

// The part of a song's path below the song folder it was found in: the folders the player sorted it into.
std::string_view belowFolder(std::string_view path, const std::vector<std::string>& folders)
{
    // The longest match wins, so with nested song folders the path is cut at the inner one; with
    // no match it stays whole.
    std::size_t longest = 0;
    for (const std::string& folder : folders) {
        if (folder.size() > longest && path.starts_with(folder))
            longest = folder.size();
    }
    return path.substr(longest);
}

} // namespace

void WheelList::rebuild(NewMusic& music)
{
    folded_.clear();
    folded_.reserve(music.musicList.size());
    // The name comes first because initialAt reads the start of this text; the line break keeps a
    // word from matching across name and path.
    for (const auto& song : music.musicList)
        folded_.push_back(searchFold::fold(song->name) + '\n' +
                          searchFold::fold(belowFolder(song->path(), music.folders())));
    ordered_ = wheelOrder::songs(order_, music);
    narrow();
}

void WheelList::setOrder(WheelOrder chosen, NewMusic& music)
{
    order_ = chosen;
    ordered_ = wheelOrder::songs(order_, music);
    narrow();
}

int WheelList::search(std::string_view query)
{
    // Held in a variable because the words are views into it.
    const std::string folded = searchFold::fold(query);
    const auto words = wordsOf(folded);
    std::vector<int> found;
    // Goes through ordered_, not shown_, so a shortened query brings songs back.
    for (int song : ordered_) {
        const std::string& text = folded_[static_cast<std::size_t>(song)];
        if (std::all_of(words.begin(), words.end(),
                        [&](std::string_view word) { return text.find(word) != std::string::npos; }))
            found.push_back(song);
    }
    const int count = static_cast<int>(found.size());
    if (count > 0) {
        query_ = query;
        shown_ = std::move(found);
    }
    return count;
}

void WheelList::narrow()
{
    // A search that finds nothing in a changed library shows it whole.
    const std::string query = query_;
    if (search(query) == 0) {
        query_.clear();
        shown_ = ordered_;
    }
}

int WheelList::songAt(int place) const
{
    const int n = size();
    // The remainder keeps the sign of place, hence the added n: with 5 songs, place -1 gives 4.
    return n > 0 ? shown_[static_cast<std::size_t>((place % n + n) % n)] : 0;
}

int WheelList::placeOf(int song) const
{
    const auto found = std::find(shown_.begin(), shown_.end(), song);
    return found == shown_.end() ? -1 : static_cast<int>(found - shown_.begin());
}

std::string_view WheelList::initialAt(int place) const
{
    const std::string& text = folded_[static_cast<std::size_t>(songAt(place))];
    std::size_t length = 1;
    // Takes in UTF-8 continuation bytes (10xxxxxx), so あ comes back as its three bytes.
    while (length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        ++length;
    return std::string_view(text).substr(0, text.empty() ? 0 : length);
}

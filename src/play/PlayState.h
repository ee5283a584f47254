#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

// The play's state taken field by field: every value is folded, byte by byte, into one 64-bit FNV-1a hash
// in the order it is added. Kept by name on request, so that two states can be compared field by field.
class PlayState
{
  public:
    // What is kept beside the hash: nothing; every field under its full name ("bossShot[3].x"); or one
    // hash per field name with the scope's index left out ("bossShot.x" folds the index and value of every
    // live boss bullet's x), a fixed and small set of names however many objects are alive.
    enum class Keep { nothing, eachField, byName };

    explicit PlayState(Keep mode = Keep::nothing) : keep(mode) {}

    // Names the fields that follow, e.g. "bossShot" and the bullet's index in its pool. The index goes into
    // the hash too, so that the same values in another slot make another state.
    void scope(std::string_view name, int fieldIndex = -1);

    template <typename T> void add(std::string_view name, const T& value)
    {
        static_assert(std::is_trivially_copyable_v<T> && !std::is_pointer_v<T>);
        addBytes(name, &value, sizeof value);
    }
    // Texts by their characters, never by their pointers.
    void add(std::string_view name, const std::string& text) { addBytes(name, text.data(), text.size()); }
    void add(std::string_view name, std::string_view text) { addBytes(name, text.data(), text.size()); }
    void addBytes(std::string_view name, const void* bytes, std::size_t size);

    std::uint64_t hash() const { return total; }
    // Each field's name ("scope.name", see Keep) and the hash of its bytes (byName: of the indices and
    // bytes of every field of that name), in the order the names first came.
    const std::vector<std::pair<std::string, std::uint64_t>>& fields() const { return kept; }

  private:
    Keep keep;
    std::uint64_t total = kOffsetBasis;
    std::string prefix;
    int index = -1;
    std::vector<std::pair<std::string, std::uint64_t>> kept;
    // byName: where each name is in kept, and the name being looked up (kept to reuse its buffer).
    std::unordered_map<std::string, std::size_t> places;
    std::string key;

    static constexpr std::uint64_t kOffsetBasis = 14695981039346656037ull;
    static constexpr std::uint64_t kPrime = 1099511628211ull;
    static std::uint64_t fold(std::uint64_t hash, const void* bytes, std::size_t size);
};

// The names of the fields in which two states kept by name differ, in the order of the first; a field that
// only one of them has counts as differing.
std::vector<std::string> differingFields(const PlayState& a, const PlayState& b);

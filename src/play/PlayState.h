#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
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
    //
    // byName only copies the added bytes, each field under the number of its name, and hashes them in
    // fold(): a replay's checkpoint copies the state on its frame and spreads the hashing, which costs
    // twice the copy at full load, over the frames after it.
    enum class Keep { nothing, eachField, byName };

    explicit PlayState(Keep mode = Keep::nothing) : keep(mode)
    {
        // Fields added before any scope are under the scope of no name, the first.
        if (keep == Keep::byName)
            scopes.emplace_back();
    }

    // Names the fields that follow, e.g. "bossShot" and the bullet's index in its pool. The index goes into
    // the hash too, so that the same values in another slot make another state.
    void scope(std::string_view name, int fieldIndex = -1)
    {
        if (keep != Keep::byName) {
            hashScope(name, fieldIndex);
            return;
        }
        // Most scopes follow one of the same name: the objects of one pool.
        if (scopes[currentScope].name != name)
            currentScope = scopeNumber(name);
        nextField = 0;
        unsigned char* entry = extendTape(sizeof(std::uint32_t) + sizeof fieldIndex);
        const std::uint32_t number = currentScope | kScopeEntry;
        std::memcpy(entry, &number, sizeof number);
        std::memcpy(entry + sizeof number, &fieldIndex, sizeof fieldIndex);
    }

    template <typename T> void add(std::string_view name, const T& value)
    {
        static_assert(std::is_trivially_copyable_v<T> && !std::is_pointer_v<T>);
        addBytes(name, &value, sizeof value);
    }
    // Texts by their characters, never by their pointers.
    void add(std::string_view name, const std::string& text) { addBytes(name, text.data(), text.size()); }
    void add(std::string_view name, std::string_view text) { addBytes(name, text.data(), text.size()); }
    void addBytes(std::string_view name, const void* bytes, std::size_t size)
    {
        if (keep != Keep::byName) {
            hashBytes(name, bytes, size);
            return;
        }
        const std::uint32_t number = fieldNumber(name);
        unsigned char* entry = extendTape(sizeof number + sizeof size + size);
        std::memcpy(entry, &number, sizeof number);
        std::memcpy(entry + sizeof number, &size, sizeof size);
        if (size > 0)
            std::memcpy(entry + sizeof number + sizeof size, bytes, size);
    }

    // byName: hashes about `bytes` more of the copied bytes (whole fields), or all that are left; true
    // once every byte added is in hash() and fields(). The other kinds hash as they are added.
    bool fold(std::size_t bytes = std::numeric_limits<std::size_t>::max());
    // byName: the bytes added and not yet folded.
    std::size_t unfolded() const { return tapeUsed - tapeAt; }
    // byName: forgets what was added, keeping the names met and the room taken, to take the state again.
    void clear();

    // byName: of what fold() has hashed so far.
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

    // byName. Each scope name met, with the fields added under it in the order they first came: a scope's
    // fields come in the same order every time, so that finding a field's number is most often one
    // comparison with the one after the field before.
    struct ScopeField {
        std::string name;
        std::uint32_t number;
    };
    struct Scope {
        std::string name;
        std::vector<ScopeField> fields;
    };
    // A number's full name ("scope.name"), shared by every scope and field that make that name, and its
    // hash in the state being folded (seen: since its first field).
    struct Named {
        std::string name;
        bool seen;
        std::uint64_t hash;
    };
    // A tape entry's number with this bit set is a scope's, followed by its index; otherwise a field's,
    // followed by its size and bytes.
    static constexpr std::uint32_t kScopeEntry = 0x80000000u;

    std::vector<Scope> scopes;
    std::vector<Named> numbered;
    std::unordered_map<std::string, std::uint32_t> numbers;
    // The numbers in the order their names first came in the state being folded; kept is built from them
    // once all is folded (keptCurrent).
    std::vector<std::uint32_t> order;
    bool keptCurrent = false;
    std::uint32_t currentScope = 0;
    std::size_t nextField = 0;
    // The copied entries, tapeUsed bytes of tapeRoom, folded up to tapeAt. Left uninitialised: the room
    // grows at full load, on a checkpoint's frame.
    std::unique_ptr<unsigned char[]> tape;
    std::size_t tapeRoom = 0;
    std::size_t tapeUsed = 0;
    std::size_t tapeAt = 0;

    void hashScope(std::string_view name, int fieldIndex);
    void hashBytes(std::string_view name, const void* bytes, std::size_t size);

    std::uint32_t fieldNumber(std::string_view name)
    {
        const std::vector<ScopeField>& fields = scopes[currentScope].fields;
        if (nextField < fields.size() && fields[nextField].name == name)
            return fields[nextField++].number;
        return findFieldNumber(name);
    }
    std::uint32_t scopeNumber(std::string_view name);
    std::uint32_t findFieldNumber(std::string_view name);
    unsigned char* extendTape(std::size_t size)
    {
        if (tapeRoom - tapeUsed < size)
            growTape(size);
        unsigned char* entry = tape.get() + tapeUsed;
        tapeUsed += size;
        return entry;
    }
    void growTape(std::size_t size);

    static constexpr std::uint64_t kOffsetBasis = 14695981039346656037ull;
    static constexpr std::uint64_t kPrime = 1099511628211ull;
    static std::uint64_t foldBytes(std::uint64_t hash, const void* bytes, std::size_t size);
    static std::uint64_t foldSize(std::uint64_t hash, std::size_t size);
};

// The names of the fields in which two states kept by name differ, in the order of the first; a field that
// only one of them has counts as differing.
std::vector<std::string> differingFields(const PlayState& a, const PlayState& b);

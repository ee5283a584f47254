/*
 * Folds the play's state into one hash in either of two ways. Without names, or with each field
 * kept, hashScope and hashBytes fold every addition at once. Kept by name, additions are copied to
 * a tape of entries that fold walks later, in pieces if wanted; it reaches the same total because
 * it folds the same bytes in the same order. clear readies the tape for another state, and
 * differingFields compares two finished ones.
 */
#include "play/PlayState.h"

#include <algorithm>
#include <map>

namespace
{

// Wraps modulo 2^64, just as the repeated multiplications it replaces do.
constexpr std::uint64_t power(std::uint64_t base, std::size_t exponent)
{
    std::uint64_t result = 1;
    for (std::size_t i = 0; i < exponent; ++i)
        result *= base;
    return result;
}

} // namespace

// Takes the hash so far and returns the next, so folding two pieces in turn equals folding them
// joined.
std::uint64_t PlayState::foldBytes(std::uint64_t hash, const void* bytes, std::size_t size)
{
    const auto* byte = static_cast<const unsigned char*>(bytes);
    for (std::size_t i = 0; i < size; ++i) {
        hash ^= byte[i];
        hash *= kPrime;
    }
    return hash;
}

// The same as folding the size's bytes, in a fraction of the time: a zero byte only multiplies by the
// prime, and every size below 256 is one byte followed by zeros.
std::uint64_t PlayState::foldSize(std::uint64_t hash, std::size_t size)
{
    // Only here does the low byte come first in memory. With an 8-byte size, 5 is the byte 5 and
    // seven zeros: one exclusive or, then eight multiplications by the prime.
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t kPrimeOverSize = power(kPrime, sizeof size);
        if (size < 256)
            return (hash ^ size) * kPrimeOverSize;
    }
    return foldBytes(hash, &size, sizeof size);
}

void PlayState::hashScope(std::string_view name, int fieldIndex)
{
    total = foldBytes(total, name.data(), name.size());
    total = foldBytes(total, &fieldIndex, sizeof fieldIndex);
    index = fieldIndex;
    if (keep == Keep::nothing)
        return;
    // "bossShot" with index 3 gives "bossShot[3]"; an index of -1 adds nothing to the name, though
    // it is folded into the total.
    prefix.assign(name);
    if (fieldIndex >= 0)
        prefix += "[" + std::to_string(fieldIndex) + "]";
}

void PlayState::hashBytes(std::string_view name, const void* bytes, std::size_t size)
{
    // The length goes in first, so that moving bytes from one text field to the next changes the hash.
    total = foldBytes(foldSize(total, size), bytes, size);
    if (keep == Keep::nothing)
        return;
    std::string key = prefix;
    if (!prefix.empty())
        key += '.';
    key.append(name);
    // Starts from the offset basis, not from the total, so that a field's hash depends on its own
    // value and not on the fields before it.
    kept.emplace_back(std::move(key), foldBytes(foldSize(kOffsetBasis, size), bytes, size));
}

// The number is the scope's place in the list. Scopes are never removed, so it stays valid across
// clear.
std::uint32_t PlayState::scopeNumber(std::string_view name)
{
    const auto found =
        std::find_if(scopes.begin(), scopes.end(), [&](const Scope& scope) { return scope.name == name; });
    if (found != scopes.end())
        return static_cast<std::uint32_t>(found - scopes.begin());
    scopes.push_back({std::string(name), {}});
    return static_cast<std::uint32_t>(scopes.size() - 1);
}

std::uint32_t PlayState::findFieldNumber(std::string_view name)
{
    std::vector<ScopeField>& fields = scopes[currentScope].fields;
    const auto found = std::find_if(fields.begin(), fields.end(),
                                    [&](const ScopeField& field) { return field.name == name; });
    // For a new name this is already the place after the field appended below: with 4 fields known
    // it becomes 5.
    nextField = static_cast<std::size_t>(found - fields.begin()) + 1;
    if (found != fields.end())
        return found->number;
    // The full name as a state kept by name has always named it: two scopes and fields that make the same
    // name ("a.b" and "c", "a" and "b.c") are one field.
    const std::string& scopeName = scopes[currentScope].name;
    std::string full = scopeName.empty() ? std::string(name) : scopeName + "." + std::string(name);
    const auto [place, added] = numbers.try_emplace(full, static_cast<std::uint32_t>(numbered.size()));
    // The map has its own copy of the name as key, so this one can be moved.
    if (added)
        numbered.push_back({std::move(full), false, kOffsetBasis});
    fields.push_back({std::string(name), place->second});
    return place->second;
}

void PlayState::growTape(std::size_t size)
{
    // At least doubles: a full 64 KiB tape asked for 100 bytes more grows to 128 KiB.
    const std::size_t room = std::max(tapeRoom * 2, std::max<std::size_t>(tapeUsed + size, 64 * 1024));
    auto grown = std::make_unique_for_overwrite<unsigned char[]>(room);
    if (tapeUsed > 0)
        std::memcpy(grown.get(), tape.get(), tapeUsed);
    tape = std::move(grown);
    tapeRoom = room;
}

bool PlayState::fold(std::size_t bytes)
{
    if (keep != Keep::byName)
        return true;
    // Compares by subtraction because tapeAt + bytes would overflow with the default, the largest
    // size.
    const std::size_t end = tapeUsed - tapeAt > bytes ? tapeAt + bytes : tapeUsed;
    const unsigned char* const start = tape.get();
    if (tapeAt < end)
        keptCurrent = false;
    // An entry begun before end is folded whole, so a call may go somewhat past the bytes asked
    // for.
    while (tapeAt < end) {
        const unsigned char* entry = start + tapeAt;
        std::uint32_t number = 0;
        std::memcpy(&number, entry, sizeof number);
        entry += sizeof number;
        if ((number & kScopeEntry) != 0) {
            const std::string& name = scopes[number & ~kScopeEntry].name;
            // Kept in a member, as the next call may resume among this scope's fields and needs
            // their index.
            std::memcpy(&index, entry, sizeof index);
            total = foldBytes(foldBytes(total, name.data(), name.size()), &index, sizeof index);
            tapeAt += sizeof number + sizeof index;
            continue;
        }
        std::size_t size = 0;
        std::memcpy(&size, entry, sizeof size);
        const unsigned char* const value = entry + sizeof size;
        total = foldBytes(foldSize(total, size), value, size);
        Named& named = numbered[number];
        if (!named.seen) {
            named.seen = true;
            order.push_back(number);
        }
        // Continues the hash of all earlier fields of this name; the index makes equal values in
        // swapped slots count.
        named.hash = foldBytes(foldSize(foldBytes(named.hash, &index, sizeof index), size), value, size);
        tapeAt += sizeof number + sizeof size + size;
    }
    if (tapeAt < tapeUsed)
        return false;
    if (!keptCurrent) {
        kept.clear();
        for (const std::uint32_t number : order)
            kept.emplace_back(numbered[number].name, numbered[number].hash);
        keptCurrent = true;
    }
    return true;
}

// The scopes, names, numbers and tape memory stay, so a similar state taken next needs few
// allocations or none.
void PlayState::clear()
{
    for (Named& named : numbered) {
        named.seen = false;
        named.hash = kOffsetBasis;
    }
    total = kOffsetBasis;
    index = -1;
    kept.clear();
    order.clear();
    keptCurrent = false;
    currentScope = 0;
    nextField = 0;
    tapeUsed = 0;
    tapeAt = 0;
}

// States kept by name must be folded to the end first, since fold rebuilds the list of fields only
// then.
std::vector<std::string> differingFields(const PlayState& a, const PlayState& b)
{
    std::map<std::string_view, std::uint64_t> other;
    for (const auto& [name, hash] : b.fields())
        other.emplace(name, hash);
    std::vector<std::string> differing;
    for (const auto& [name, hash] : a.fields()) {
        auto found = other.find(name);
        if (found == other.end() || found->second != hash)
            differing.push_back(name);
        if (found != other.end())
            other.erase(found);
    }
    // Names met in both were erased above; those left are only in b and come last, in alphabetical
    // order.
    for (const auto& [name, hash] : other)
        differing.emplace_back(name);
    return differing;
}

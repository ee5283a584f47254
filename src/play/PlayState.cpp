/*
 * Folds each value into a running total and, when names are kept, into a hash per field too. scope
 * sets the prefix and index that later addBytes calls use, so it must come before the fields it
 * names. The total is the same in every Keep mode, since the folding into it precedes the early
 * returns.
 */
#include "play/PlayState.h"

#include <map>

std::uint64_t PlayState::fold(std::uint64_t hash, const void* bytes, std::size_t size)
{
    const auto* byte = static_cast<const unsigned char*>(bytes);
    for (std::size_t i = 0; i < size; ++i) {
        hash ^= byte[i];
        hash *= kPrime;
    }
    return hash;
}

void PlayState::scope(std::string_view name, int fieldIndex)
{
    total = fold(total, name.data(), name.size());
    total = fold(total, &fieldIndex, sizeof fieldIndex);
    index = fieldIndex;
    if (keep == Keep::nothing)
        return;
    prefix.assign(name);
    if (fieldIndex >= 0 && keep == Keep::eachField)
        prefix += "[" + std::to_string(fieldIndex) + "]";
}

void PlayState::addBytes(std::string_view name, const void* bytes, std::size_t size)
{
    // The length goes in first, so that moving bytes from one text field to the next changes the hash.
    total = fold(total, &size, sizeof size);
    total = fold(total, bytes, size);
    if (keep == Keep::nothing)
        return;
    key.assign(prefix);
    if (!prefix.empty())
        key += '.';
    key.append(name);
    if (keep == Keep::eachField) {
        // Starts from the offset basis, not from total, so an earlier field that differs does not
        // mark this one.
        kept.emplace_back(key, fold(fold(kOffsetBasis, &size, sizeof size), bytes, size));
        return;
    }
    // kept.size() is the slot the emplace_back below fills when the name is new.
    auto [place, added] = places.try_emplace(key, kept.size());
    if (added)
        kept.emplace_back(key, kOffsetBasis);
    std::uint64_t& hash = kept[place->second].second;
    hash = fold(hash, &index, sizeof index);
    hash = fold(fold(hash, &size, sizeof size), bytes, size);
}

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
        // Matched names leave the map, so what remains is only in b and is listed last, in name
        // order.
        if (found != other.end())
            other.erase(found);
    }
    for (const auto& [name, hash] : other)
        differing.emplace_back(name);
    return differing;
}

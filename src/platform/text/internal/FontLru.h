#pragma once

#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>
#include <utility>

namespace platform::internal
{

// Values keyed by (font, text), the least recently used dropped first once the capacity is reached.
// Values are built in place and never moved, so they may own resources.
template <class Value> class FontLru
{
  public:
    explicit FontLru(std::size_t capacity) : capacity_(capacity) {}
    FontLru(const FontLru&) = delete;
    FontLru& operator=(const FontLru&) = delete;

    // The value for a key, now the most recently used; null when absent.
    Value* find(const std::string& key)
    {
        auto found = index_.find(key);
        if (found == index_.end())
            return nullptr;
        entries_.splice(entries_.begin(), entries_, found->second);
        return &found->second->value;
    }

    // Adds a default value for a key that is not present and answers it to be filled in.
    Value& add(const std::string& key, unsigned long long fontId)
    {
        entries_.emplace_front(key, fontId);
        index_.emplace(key, entries_.begin());
        while (entries_.size() > capacity_) {
            index_.erase(entries_.back().key);
            entries_.pop_back();
        }
        return entries_.front().value;
    }

    void erase(const std::string& key)
    {
        if (auto found = index_.find(key); found != index_.end()) {
            entries_.erase(found->second);
            index_.erase(found);
        }
    }

    // Drops every value of a font.
    void forget(unsigned long long fontId)
    {
        for (auto entry = entries_.begin(); entry != entries_.end();) {
            if (entry->fontId != fontId) {
                ++entry;
                continue;
            }
            index_.erase(entry->key);
            entry = entries_.erase(entry);
        }
    }

  private:
    struct Entry {
        Entry(std::string k, unsigned long long id) : key(std::move(k)), fontId(id) {}
        std::string key;
        unsigned long long fontId;
        Value value{};
    };

    std::size_t capacity_;
    // Most recently used first.
    std::list<Entry> entries_;
    std::unordered_map<std::string, typename std::list<Entry>::iterator> index_;
};

} // namespace platform::internal

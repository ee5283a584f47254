/*
 * Sorts song numbers by one 64-bit key each, smallest first. Orders that want the largest first
 * negate their value, and songs without a value take the largest key there is, which puts them at
 * the end. Keys come from the song facts, the library's file times or the play records; name order
 * needs none, the numbers already being in it.
 */
#include "scene/select/WheelOrder.h"

#include "music/NewMusic.h"
#include "records/Records.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <numeric>

namespace wheelOrder
{

namespace
{

// How far a song's best play went, as one number: PERFECT above CONGRATULATIONS above the level alone.
std::int64_t bestOf(const SongRecord& record)
{
    // Steps of 4 leave room for the mark below the next level: level 5 gives 20, 21 or 22, level 6
    // starts at 24.
    return record.best.level * 4 + (record.best.perfect ? 2 : record.best.congratulations ? 1 : 0);
}

// The key each song is sorted by, smallest first.
std::int64_t keyOf(WheelOrder order, NewMusic& music, const RecordStore& store, int number)
{
    constexpr std::int64_t kLast = std::numeric_limits<std::int64_t>::max();
    const MusicData& song = *music.musicList[static_cast<std::size_t>(number)];
    switch (order) {
    case WheelOrder::name:
        return 0;
    case WheelOrder::length: {
        // Multiplying by 1000 before dividing keeps the part seconds: 66150 frames at 44100 give
        // 1500.
        const SongFacts* facts = music.facts(number);
        // Milliseconds, so that songs at different rates compare by their time.
        return facts && facts->readable && facts->sampleRate > 0 ? facts->frames * 1000 / facts->sampleRate
                                                                 : kLast;
    }
    case WheelOrder::recentlyAdded:
        return -music.library().songs()[static_cast<std::size_t>(number)].mtimeNs;
    case WheelOrder::bestLevel:
    case WheelOrder::mostPlayed:
    case WheelOrder::lastPlayed:
        break;
    }
    const SongRecord* record = store.forPlate(song.name, song.fileSize);
    // Having no record differs from a record of zero, whose key 0 sorts ahead of this.
    if (!record)
        return kLast;
    if (order == WheelOrder::bestLevel)
        return -bestOf(*record);
    return order == WheelOrder::mostPlayed ? -record->plays : -record->lastPlayed;
}

} // namespace

WheelOrder next(WheelOrder order)
{
    // Wraps from recentlyAdded (5) to name (0), so kCount has to match the enum.
    return static_cast<WheelOrder>((static_cast<int>(order) + 1) % kCount);
}

const char* label(WheelOrder order)
{
    switch (order) {
    case WheelOrder::length:
        return "長さ順";
    case WheelOrder::bestLevel:
        return "最高レベル順";
    case WheelOrder::mostPlayed:
        return "プレイ回数順";
    case WheelOrder::lastPlayed:
        return "最近プレイした順";
    case WheelOrder::recentlyAdded:
        return "追加が新しい順";
    case WheelOrder::name:
        break;
    }
    return "曲名順";
}

std::vector<int> songs(WheelOrder order, NewMusic& music)
{
    std::vector<int> numbers(static_cast<std::size_t>(music.songCount));
    std::iota(numbers.begin(), numbers.end(), 0);
    if (order == WheelOrder::name)
        return numbers;
    // Indexed by song number, so the lookups stay right while the sort moves the numbers about.
    std::vector<std::int64_t> keys(numbers.size());
    // Looked up once: finding the store builds its path.
    const RecordStore& store = records::current();
    for (int number : numbers)
        keys[static_cast<std::size_t>(number)] = keyOf(order, music, store, number);
    // Equal keys keep ascending numbers: keys 3, 1, 3, 1 give songs 1, 3, 0, 2.
    std::stable_sort(numbers.begin(), numbers.end(), [&](int a, int b) {
        return keys[static_cast<std::size_t>(a)] < keys[static_cast<std::size_t>(b)];
    });
    return numbers;
}

} // namespace wheelOrder

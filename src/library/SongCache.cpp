#include "library/SongCache.h"

#include <sqlite3.h>

#include "platform/system/Utf8Path.h"
#include "settings/XdgFolders.h"
#include "storage/SqliteFile.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>
#include <system_error>
#include <vector>

namespace
{

// Any change to the table's columns raises this; a cache of another version is started anew. The rows are
// kept in a rowid table (1.9 kB a song), where one made without rowid gave each row of over a kilobyte
// pages of its own (4.7 kB a song).
constexpr int kSchemaVersion = 3;
// How long a connection waits for another one's write lock (a second game's or the worker's commit).
constexpr int kBusyMilliseconds = 2000;

constexpr const char* kCreateSchema =
    "CREATE TABLE IF NOT EXISTS songs("
    " path TEXT PRIMARY KEY NOT NULL, size INTEGER NOT NULL, mtime_ns INTEGER NOT NULL,"
    " readable INTEGER NOT NULL, unreadable_reason TEXT NOT NULL, format TEXT NOT NULL,"
    " frames INTEGER NOT NULL, sample_rate INTEGER NOT NULL, channels INTEGER NOT NULL,"
    " loudness_lufs REAL NOT NULL, peak REAL NOT NULL, band_firings BLOB, damage TEXT NOT NULL);";

constexpr const char* kSelect =
    "SELECT size, mtime_ns, readable, unreadable_reason, format, frames, sample_rate, channels,"
    " loudness_lufs, peak, band_firings, damage FROM songs WHERE path = ?1";
constexpr const char* kInsert =
    "INSERT OR REPLACE INTO songs VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)";

// The band timeline as a blob: band after band, each step's count in two bytes, low byte first (the same
// file reads alike on any processor).
std::vector<std::uint8_t> timelineBlob(const BandTimeline& timeline)
{
    std::vector<std::uint8_t> blob;
    for (const auto& counts : timeline) {
        for (const std::uint16_t count : counts) {
            blob.push_back(static_cast<std::uint8_t>(count & 0xff));
            blob.push_back(static_cast<std::uint8_t>(count >> 8));
        }
    }
    return blob;
}

// The timeline a blob holds; all empty when the blob cannot be one (every band has as many steps).
BandTimeline timelineOf(const std::uint8_t* blob, int bytes)
{
    BandTimeline timeline;
    constexpr int kBytesPerStep = 2 * band::kCount;
    if (!blob || bytes <= 0 || bytes % kBytesPerStep != 0)
        return timeline;
    const int steps = bytes / kBytesPerStep;
    for (std::size_t j = 0; j < timeline.size(); ++j) {
        for (int step = 0; step < steps; ++step) {
            const std::uint8_t* at = blob + (static_cast<int>(j) * steps + step) * 2;
            timeline[j].push_back(static_cast<std::uint16_t>(at[0] | (at[1] << 8)));
        }
    }
    return timeline;
}

// A whole run says at most one line about its cache, whichever connection finds the trouble first.
std::atomic<bool> told{false};

void tellOnce(const std::string& line)
{
    if (!told.exchange(true))
        std::fprintf(stderr, "%s\n", line.c_str());
}

std::string columnText(sqlite3_stmt* statement, int column)
{
    const auto* text = sqlite3_column_text(statement, column);
    return text ? std::string(reinterpret_cast<const char*>(text),
                              static_cast<std::size_t>(sqlite3_column_bytes(statement, column)))
                : std::string();
}

} // namespace

std::filesystem::path SongCache::defaultPath()
{
    return xdg::cacheFolder() / "library.sqlite";
}

std::unique_ptr<SongCache> SongCache::open(const std::filesystem::path& file)
{
    const storage::SqliteFileKind kind{"song cache", kCreateSchema,     kSchemaVersion,
                                       ".broken",    kBusyMilliseconds, tellOnce};
    return std::unique_ptr<SongCache>(new SongCache(storage::openSqliteFile(file, kind), file));
}

SongCache::SongCache(sqlite3* db, std::filesystem::path file) : db_(db), file_(std::move(file))
{
    if (db_ &&
        (sqlite3_prepare_v3(db_, kSelect, -1, SQLITE_PREPARE_PERSISTENT, &select_, nullptr) != SQLITE_OK ||
         sqlite3_prepare_v3(db_, kInsert, -1, SQLITE_PREPARE_PERSISTENT, &insert_, nullptr) != SQLITE_OK))
        stopWorking(sqlite3_errmsg(db_));
}

SongCache::~SongCache()
{
    sqlite3_finalize(select_);
    sqlite3_finalize(insert_);
    sqlite3_close(db_);
}

void SongCache::stopWorking(const char* why)
{
    tellOnce("The song cache is off for the rest of this run: cannot write " + platform::Utf8FromPath(file_) +
             " (" + why + ").");
    sqlite3_finalize(select_);
    sqlite3_finalize(insert_);
    sqlite3_close(db_);
    select_ = nullptr;
    insert_ = nullptr;
    db_ = nullptr;
}

std::optional<SongFacts> SongCache::lookupOne(const SongKey& key)
{
    sqlite3_reset(select_);
    sqlite3_bind_text(select_, 1, key.path.data(), static_cast<int>(key.path.size()), SQLITE_STATIC);
    if (sqlite3_step(select_) != SQLITE_ROW || sqlite3_column_int64(select_, 0) != key.size ||
        sqlite3_column_int64(select_, 1) != key.mtimeNs)
        return std::nullopt;
    SongFacts facts;
    facts.readable = sqlite3_column_int(select_, 2) != 0;
    facts.unreadableReason = columnText(select_, 3);
    facts.format = columnText(select_, 4);
    facts.frames = sqlite3_column_int64(select_, 5);
    facts.sampleRate = sqlite3_column_int(select_, 6);
    facts.channels = sqlite3_column_int(select_, 7);
    facts.loudnessLufs = sqlite3_column_double(select_, 8);
    facts.peak = sqlite3_column_double(select_, 9);
    facts.bandFirings = timelineOf(static_cast<const std::uint8_t*>(sqlite3_column_blob(select_, 10)),
                                   sqlite3_column_bytes(select_, 10));
    facts.damage = columnText(select_, 11);
    return facts;
}

std::optional<SongFacts> SongCache::lookup(const SongKey& key)
{
    if (!db_)
        return std::nullopt;
    std::optional<SongFacts> facts = lookupOne(key);
    sqlite3_reset(select_);
    return facts;
}

std::vector<std::optional<SongFacts>> SongCache::lookup(const std::vector<SongKey>& keys)
{
    std::vector<std::optional<SongFacts>> answers(keys.size());
    if (!db_)
        return answers;
    // One read transaction for all: one lock and one look at the WAL instead of one per song.
    sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
    for (std::size_t i = 0; i < keys.size(); ++i)
        answers[i] = lookupOne(keys[i]);
    sqlite3_reset(select_);
    sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    return answers;
}

void SongCache::store(const std::vector<std::pair<SongKey, SongFacts>>& entries)
{
    if (!db_ || entries.empty())
        return;
    int code = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (std::size_t i = 0; code == SQLITE_OK && i < entries.size(); ++i) {
        const auto& [key, facts] = entries[i];
        if (facts.mayPass)
            continue;
        sqlite3_reset(insert_);
        sqlite3_bind_text(insert_, 1, key.path.data(), static_cast<int>(key.path.size()), SQLITE_STATIC);
        sqlite3_bind_int64(insert_, 2, key.size);
        sqlite3_bind_int64(insert_, 3, key.mtimeNs);
        sqlite3_bind_int(insert_, 4, facts.readable ? 1 : 0);
        sqlite3_bind_text(insert_, 5, facts.unreadableReason.data(),
                          static_cast<int>(facts.unreadableReason.size()), SQLITE_STATIC);
        sqlite3_bind_text(insert_, 6, facts.format.data(), static_cast<int>(facts.format.size()),
                          SQLITE_STATIC);
        sqlite3_bind_int64(insert_, 7, facts.frames);
        sqlite3_bind_int(insert_, 8, facts.sampleRate);
        sqlite3_bind_int(insert_, 9, facts.channels);
        sqlite3_bind_double(insert_, 10, facts.loudnessLufs);
        sqlite3_bind_double(insert_, 11, facts.peak);
        // An empty timeline is stored as an empty blob, never from a null pointer.
        const std::vector<std::uint8_t> timeline = timelineBlob(facts.bandFirings);
        if (timeline.empty())
            sqlite3_bind_zeroblob(insert_, 12, 0);
        else
            sqlite3_bind_blob(insert_, 12, timeline.data(), static_cast<int>(timeline.size()),
                              SQLITE_TRANSIENT);
        sqlite3_bind_text(insert_, 13, facts.damage.data(), static_cast<int>(facts.damage.size()),
                          SQLITE_STATIC);
        code = sqlite3_step(insert_) == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db_);
    }
    sqlite3_reset(insert_);
    if (code == SQLITE_OK)
        code = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (code == SQLITE_OK)
        return;
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    // Another game holding the write lock past the wait only costs these results; anything else (a full
    // or read-only disk, a file gone bad) would fail again on every song.
    if (code != SQLITE_BUSY && code != SQLITE_LOCKED)
        stopWorking(sqlite3_errstr(code));
}

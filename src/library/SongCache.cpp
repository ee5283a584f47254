#include "library/SongCache.h"

#include "platform/system/AtomicFile.h"

#include <sqlite3.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

namespace
{

// Any change to the table below raises this; a cache of another version is started anew.
constexpr int kSchemaVersion = 1;
// "FRND": tells our file from another program's database that happens to lie at the same path.
constexpr int kApplicationId = 0x46524e44;
// How long a connection waits for another one's write lock (a second game's or the worker's commit).
constexpr int kBusyMilliseconds = 2000;

constexpr const char* kCreateSchema =
    "CREATE TABLE IF NOT EXISTS songs("
    " path TEXT PRIMARY KEY NOT NULL, size INTEGER NOT NULL, mtime_ns INTEGER NOT NULL,"
    " readable INTEGER NOT NULL, unreadable_reason TEXT NOT NULL, format TEXT NOT NULL,"
    " frames INTEGER NOT NULL, sample_rate INTEGER NOT NULL, channels INTEGER NOT NULL,"
    " loudness_lufs REAL NOT NULL, peak REAL NOT NULL, band_activity BLOB) WITHOUT ROWID;";

constexpr const char* kSelect =
    "SELECT size, mtime_ns, readable, unreadable_reason, format, frames, sample_rate, channels,"
    " loudness_lufs, peak, band_activity FROM songs WHERE path = ?1";
constexpr const char* kInsert =
    "INSERT OR REPLACE INTO songs VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)";

// A whole run says at most one line about its cache, whichever connection finds the trouble first.
std::atomic<bool> told{false};

void tellOnce(const std::string& line)
{
    if (!told.exchange(true))
        std::fprintf(stderr, "%s\n", line.c_str());
}

// What an opened file turned out to be.
enum class Verdict { ours, fresh, replace, unusable };

// The first column of the first row of `sql`; false when the statement fails (its code in `code`).
bool queryText(sqlite3* db, const char* sql, std::string& out, int& code)
{
    sqlite3_stmt* statement = nullptr;
    code = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (code == SQLITE_OK) {
        code = sqlite3_step(statement);
        if (code == SQLITE_ROW) {
            const auto* text = sqlite3_column_text(statement, 0);
            out = text ? reinterpret_cast<const char*>(text) : "";
        }
    }
    sqlite3_finalize(statement);
    return code == SQLITE_ROW;
}

Verdict examine(sqlite3* db, std::string& why)
{
    std::string check;
    std::string applicationId;
    std::string version;
    std::string tables;
    int code = SQLITE_OK;
    // The whole file is read once: a truncated or damaged file shows here rather than halfway through a run.
    const bool read = queryText(db, "PRAGMA quick_check", check, code) &&
                      queryText(db, "PRAGMA application_id", applicationId, code) &&
                      queryText(db, "PRAGMA user_version", version, code) &&
                      queryText(db, "SELECT count(*) FROM sqlite_master", tables, code);
    if (!read) {
        why = sqlite3_errstr(code);
        return code == SQLITE_NOTADB || code == SQLITE_CORRUPT ? Verdict::replace : Verdict::unusable;
    }
    if (check != "ok") {
        why = "damaged";
        return Verdict::replace;
    }
    const int id = std::atoi(applicationId.c_str());
    const int schema = std::atoi(version.c_str());
    if (id == 0 && schema == 0 && tables == "0")
        return Verdict::fresh;
    if (id != kApplicationId) {
        why = "another program's database";
        return Verdict::replace;
    }
    if (schema != kSchemaVersion) {
        why = "of schema version " + version;
        return Verdict::replace;
    }
    return Verdict::ours;
}

bool createSchema(sqlite3* db)
{
    // WAL is kept in the file; a database that cannot take it (an odd filesystem) works as it is.
    sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    const std::string schema = std::string(kCreateSchema) +
                               "PRAGMA application_id = " + std::to_string(kApplicationId) +
                               "; PRAGMA user_version = " + std::to_string(kSchemaVersion) + ";";
    if (sqlite3_exec(db, schema.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    return true;
}

// Moves the file to NAME.broken (replacing an older one) and drops its side files, whose pages belong to
// the old file and must not be replayed into the new one.
bool setAside(const std::filesystem::path& file)
{
    if (!platform::SetFileAside(file.string(), false))
        return false;
    std::error_code error;
    std::filesystem::remove(file.string() + "-wal", error);
    std::filesystem::remove(file.string() + "-shm", error);
    return true;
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
    const char* cache = std::getenv("XDG_CACHE_HOME");
    std::filesystem::path base;
    if (cache && *cache && std::filesystem::path(cache).is_absolute()) {
        base = cache;
    } else {
        const char* home = std::getenv("HOME");
        base = std::filesystem::path(home && *home ? home : ".") / ".cache";
    }
    return base / "ferionda" / "library.sqlite";
}

std::unique_ptr<SongCache> SongCache::open(const std::filesystem::path& file)
{
    const std::string name = file.string();
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    if (error) {
        tellOnce("The song cache is off for this run: cannot make the folder of " + name + " (" +
                 error.message() + ").");
        return std::unique_ptr<SongCache>(new SongCache(nullptr, file));
    }
    // A file found unusable is set aside once and a new one started; the new one failing too ends it.
    for (int attempt = 0; attempt < 2; ++attempt) {
        sqlite3* db = nullptr;
        const int code = sqlite3_open_v2(
            name.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        std::string why = sqlite3_errstr(code);
        Verdict verdict = Verdict::unusable;
        if (code == SQLITE_OK) {
            sqlite3_busy_timeout(db, kBusyMilliseconds);
            verdict = examine(db, why);
            if (verdict == Verdict::fresh && !createSchema(db)) {
                why = sqlite3_errmsg(db);
                verdict = Verdict::unusable;
            }
        }
        if (verdict == Verdict::ours || verdict == Verdict::fresh) {
            sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
            return std::unique_ptr<SongCache>(new SongCache(db, file));
        }
        sqlite3_close(db);
        if (verdict == Verdict::unusable) {
            tellOnce("The song cache is off for this run: cannot use " + name + " (" + why + ").");
            break;
        }
        if (attempt > 0 || !setAside(file)) {
            tellOnce("The song cache is off for this run: " + name + " could not be used (" + why +
                     ") nor replaced.");
            break;
        }
        tellOnce("The song cache " + name + " could not be used (" + why + "); it is kept as " + name +
                 ".broken and a new cache started.");
    }
    return std::unique_ptr<SongCache>(new SongCache(nullptr, file));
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
    tellOnce("The song cache is off for the rest of this run: cannot write " + file_.string() + " (" + why +
             ").");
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
    const auto* blob = static_cast<const std::uint8_t*>(sqlite3_column_blob(select_, 10));
    const int bytes = sqlite3_column_bytes(select_, 10);
    if (blob && bytes > 0)
        facts.bandActivity.assign(blob, blob + bytes);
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
        // An empty strip is stored as an empty blob, never from a null pointer.
        if (facts.bandActivity.empty())
            sqlite3_bind_zeroblob(insert_, 12, 0);
        else
            sqlite3_bind_blob(insert_, 12, facts.bandActivity.data(),
                              static_cast<int>(facts.bandActivity.size()), SQLITE_STATIC);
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

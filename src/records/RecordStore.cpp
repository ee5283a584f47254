/*
 * Keeps one row per song in an SQLite table, with a copy in memory for quick lookups. Opening
 * loads all rows and indexes them by name and file size; adding a play reads, merges and writes
 * its row in one transaction, then loads everything again. Lists and plate lookups are answered
 * from memory, while a replay's bytes are fetched from the file on request. Without a database
 * handle the store still answers, as an empty one, and adding a play reports it as unavailable.
 * The column order is shared by the query text, the row reader and the binding code, so these must
 * change together.
 */
#include "records/RecordStore.h"

#include <sqlite3.h>

#include <algorithm>

#include "platform/system/Utf8Path.h"
#include "settings/XdgFolders.h"
#include "storage/SqliteFile.h"

namespace
{

// Any change to the table below raises this; a file of another version is set aside and a new one started.
constexpr int kSchemaVersion = 1;
// A second game's commit takes milliseconds; a game that holds the file longer costs this play's record,
// not a frozen result panel.
constexpr int kBusyMilliseconds = 1000;

// The five key columns are what the upsert in write conflicts on. Only best_replay may be null,
// meaning that no replay is kept.
constexpr const char* kCreateSchema =
    "CREATE TABLE records("
    " name TEXT NOT NULL, file_size INTEGER NOT NULL, sample_rate INTEGER NOT NULL,"
    " sample_count INTEGER NOT NULL, sample_hash INTEGER NOT NULL,"
    " best_level INTEGER NOT NULL, perfect INTEGER NOT NULL, congratulations INTEGER NOT NULL,"
    " plays INTEGER NOT NULL, last_played INTEGER NOT NULL, best_replay BLOB,"
    " PRIMARY KEY(name, file_size, sample_rate, sample_count, sample_hash));";

// The numbers ?1 to ?5 are those bindIdentity fills.
constexpr const char* kKey =
    "name = ?1 AND file_size = ?2 AND sample_rate = ?3 AND sample_count = ?4 AND sample_hash = ?5";
// recordAt reads these by position, 0 to 9, and write binds them as ?1 to ?10. The replay is left
// out so that load does not read every blob.
constexpr const char* kColumns =
    "name, file_size, sample_rate, sample_count, sample_hash, best_level, perfect, congratulations, plays, "
    "last_played";

// A prepared statement that is finalised however its scope is left.
class Statement
{
  public:
    // If preparing fails the handle stays null: step then answers SQLITE_ERROR, and finalising
    // null does nothing.
    Statement(sqlite3* db, const std::string& sql)
    {
        sqlite3_prepare_v2(db, sql.c_str(), -1, &handle, nullptr);
    }
    ~Statement() { sqlite3_finalize(handle); }
    // A copy would finalise the same handle twice.
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    sqlite3_stmt* get() const { return handle; }
    int step() const { return handle ? sqlite3_step(handle) : SQLITE_ERROR; }

  private:
    sqlite3_stmt* handle = nullptr;
};

// SQLITE_STATIC makes SQLite keep the pointer to the name without copying it, so the song must
// outlive the statement's last step.
void bindIdentity(sqlite3_stmt* statement, const replay::SongIdentity& song)
{
    sqlite3_bind_text(statement, 1, song.name.data(), static_cast<int>(song.name.size()), SQLITE_STATIC);
    sqlite3_bind_int64(statement, 2, static_cast<sqlite3_int64>(song.fileSize));
    sqlite3_bind_int64(statement, 3, song.sampleRate);
    sqlite3_bind_int64(statement, 4, static_cast<sqlite3_int64>(song.sampleCount));
    // The hash's 64 bits as SQLite's signed integer, read back the same way.
    sqlite3_bind_int64(statement, 5, static_cast<sqlite3_int64>(song.sampleHash));
}

// A row of kColumns.
SongRecord recordAt(sqlite3_stmt* statement)
{
    SongRecord record;
    const auto* name = sqlite3_column_text(statement, 0);
    if (name)
        record.song.name.assign(reinterpret_cast<const char*>(name),
                                static_cast<std::size_t>(sqlite3_column_bytes(statement, 0)));
    record.song.fileSize = static_cast<std::uint64_t>(sqlite3_column_int64(statement, 1));
    record.song.sampleRate = static_cast<std::uint32_t>(sqlite3_column_int64(statement, 2));
    record.song.sampleCount = static_cast<std::uint64_t>(sqlite3_column_int64(statement, 3));
    // A hash with all 64 bits set is stored as -1 and comes back here unchanged.
    record.song.sampleHash = static_cast<std::uint64_t>(sqlite3_column_int64(statement, 4));
    record.best.level = sqlite3_column_int(statement, 5);
    record.best.perfect = sqlite3_column_int(statement, 6) != 0;
    record.best.congratulations = sqlite3_column_int(statement, 7) != 0;
    record.plays = sqlite3_column_int(statement, 8);
    record.lastPlayed = sqlite3_column_int64(statement, 9);
    return record;
}

StoreFault faultOf(int code)
{
    // The low byte is the primary result code, so an extended code falls in with its family: 517,
    // a form of busy, becomes 5, which is SQLITE_BUSY.
    switch (code & 0xff) {
    case SQLITE_OK:
        return StoreFault::none;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return StoreFault::busy;
    case SQLITE_READONLY:
        return StoreFault::readOnly;
    case SQLITE_FULL:
        return StoreFault::full;
    default:
        return StoreFault::other;
    }
}

} // namespace

std::filesystem::path RecordStore::defaultPath()
{
    return xdg::dataFolder() / "records.sqlite";
}

std::unique_ptr<RecordStore> RecordStore::open(const std::filesystem::path& file,
                                               const std::function<void(const std::string&)>& tell)
{
    const storage::SqliteFileKind kind{"record store", kCreateSchema,     kSchemaVersion,
                                       ".bad",         kBusyMilliseconds, tell};
    // The constructor is private, which std::make_unique could not reach.
    auto store =
        std::unique_ptr<RecordStore>(new RecordStore(storage::openSqliteFile(file, kind), file, tell));
    store->load();
    return store;
}

RecordStore::RecordStore(sqlite3* db, std::filesystem::path file,
                         std::function<void(const std::string&)> tell)
    : db_(db), file_(std::move(file)), tell_(std::move(tell))
{
}

RecordStore::~RecordStore()
{
    // Statements live only inside the methods, so all are finalised by now; closing a null handle
    // does nothing.
    sqlite3_close(db_);
}

bool RecordStore::readOnly() const
{
    // SQLite answers 1 for read-only, 0 for writable and -1 for an unknown database name, hence
    // the exact comparison.
    return db_ && sqlite3_db_readonly(db_, "main") == 1;
}

// byPlate_ holds indices into records_, so the two are cleared and rebuilt together. Pointers
// handed out by forPlate do not survive this.
void RecordStore::load()
{
    records_.clear();
    byPlate_.clear();
    if (!db_)
        return;
    Statement select(db_, std::string("SELECT ") + kColumns + " FROM records ORDER BY name, last_played");
    while (select.step() == SQLITE_ROW)
        records_.push_back(recordAt(select.get()));
    // Name and size are only part of the identity, so several rows can share a plate. The plate
    // keeps the row whose mark beats the others; when a later row does not beat it, the one
    // already found stays.
    for (std::size_t i = 0; i < records_.size(); ++i) {
        const auto key = std::make_pair(records_[i].song.name, records_[i].song.fileSize);
        const auto [found, added] = byPlate_.try_emplace(key, i);
        if (!added && records_[i].best.beats(records_[found->second].best))
            found->second = i;
    }
}

bool RecordStore::add(const replay::SongIdentity& song, const PlayMark& mark, std::int64_t when,
                      const std::vector<std::uint8_t>& replayBytes)
{
    if (!db_) {
        lastFault_ = StoreFault::unavailable;
        return false;
    }
    // The row is read inside the write transaction: a second game's plays in between are counted too.
    int code = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    bool newRecord = false;
    if (code == SQLITE_OK) {
        SongRecord record;
        record.song = song;
        Statement select(db_, std::string("SELECT ") + kColumns + " FROM records WHERE " + kKey);
        bindIdentity(select.get(), song);
        code = select.step();
        const bool known = code == SQLITE_ROW;
        if (known)
            record = recordAt(select.get());
        // The full key matches at most one row. SQLITE_DONE means the song's first play, which
        // starts from a default record; any other code skips the write and leads to the rollback.
        if (code == SQLITE_ROW || code == SQLITE_DONE) {
            newRecord = !known || mark.beats(record.best);
            // Taken before the best mark is replaced, since that assignment would overwrite flags
            // earned by an earlier play.
            const bool perfect = record.best.perfect || mark.perfect;
            const bool congratulations = record.best.congratulations || mark.congratulations;
            if (newRecord)
                record.best = mark;
            record.best.perfect = perfect;
            record.best.congratulations = congratulations;
            ++record.plays;
            record.lastPlayed = when;
            code = write(record, newRecord ? &replayBytes : nullptr) ? SQLITE_OK : sqlite3_errcode(db_);
        }
        if (code == SQLITE_OK)
            code = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        // A failed commit ends here too. The rollback's own result is dropped so that code still
        // names the first failure.
        if (code != SQLITE_OK)
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    // Set on success as well, which clears the fault of an earlier play.
    lastFault_ = faultOf(code);
    if (code != SQLITE_OK) {
        tell_("This play's record was not kept: cannot write " + platform::Utf8FromPath(file_) + " (" +
              sqlite3_errstr(code) + "); the game goes on.");
        return false;
    }
    // Reading the whole table again also picks up rows another game has written.
    load();
    // A play that won no phase reached nothing to tell of, even as the song's first.
    return newRecord && mark.level > 0;
}

// Inserts the song's row or updates the one with the same key. A null replayBytes binds ?11 as
// null, and coalesce then keeps the stored blob; an empty replay is not null and does replace it.
bool RecordStore::write(const SongRecord& record, const std::vector<std::uint8_t>* replayBytes)
{
    Statement upsert(db_,
                     std::string("INSERT INTO records(") + kColumns +
                         ", best_replay) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)"
                         " ON CONFLICT DO UPDATE SET best_level = ?6, perfect = ?7, congratulations = ?8,"
                         " plays = ?9, last_played = ?10, best_replay = coalesce(?11, best_replay)");
    sqlite3_stmt* statement = upsert.get();
    if (!statement)
        return false;
    bindIdentity(statement, record.song);
    sqlite3_bind_int(statement, 6, record.best.level);
    sqlite3_bind_int(statement, 7, record.best.perfect ? 1 : 0);
    sqlite3_bind_int(statement, 8, record.best.congratulations ? 1 : 0);
    sqlite3_bind_int(statement, 9, record.plays);
    sqlite3_bind_int64(statement, 10, record.lastPlayed);
    // An empty replay is stored as an empty blob, never from a null pointer; no replay keeps the one before.
    if (!replayBytes)
        sqlite3_bind_null(statement, 11);
    else if (replayBytes->empty())
        sqlite3_bind_zeroblob(statement, 11, 0);
    else
        sqlite3_bind_blob(statement, 11, replayBytes->data(), static_cast<int>(replayBytes->size()),
                          SQLITE_STATIC);
    return upsert.step() == SQLITE_DONE;
}

std::vector<SongRecord> RecordStore::all() const
{
    return records_;
}

// The pointer leads into records_ and holds only until the next successful add, which reloads
// them.
const SongRecord* RecordStore::forPlate(const std::string& name, std::uint64_t fileSize) const
{
    const auto found = byPlate_.find(std::make_pair(name, fileSize));
    return found == byPlate_.end() ? nullptr : &records_[found->second];
}

std::vector<std::uint8_t> RecordStore::bestReplay(const replay::SongIdentity& song) const
{
    std::vector<std::uint8_t> bytes;
    if (!db_)
        return bytes;
    Statement select(db_, std::string("SELECT best_replay FROM records WHERE ") + kKey);
    bindIdentity(select.get(), song);
    if (select.step() == SQLITE_ROW) {
        // SQLite owns this memory and frees it with the statement, so the bytes are copied out. A
        // null or empty blob leaves the result empty, just as an unknown song does.
        const auto* blob = static_cast<const std::uint8_t*>(sqlite3_column_blob(select.get(), 0));
        const int size = sqlite3_column_bytes(select.get(), 0);
        if (blob && size > 0)
            bytes.assign(blob, blob + size);
    }
    return bytes;
}

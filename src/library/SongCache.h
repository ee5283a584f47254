#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "library/SongFacts.h"
#include "library/SongKey.h"

struct sqlite3;
struct sqlite3_stmt;

// What is known of each song file, kept between runs in an SQLite file: a song's facts under its path,
// valid while the file keeps the size and modification time it had when analysed.
//
// The cache never stops the game. A missing file is created; a file that is not a database, is damaged,
// belongs to another program or has another schema version is moved aside (to NAME.broken, or NAME.broken.2
// and so on beside older ones; see storage/SqliteFile) and a new
// cache started; a folder or disk that cannot be written makes the cache do nothing for the rest of the
// run, every lookup a miss. Each of these prints at most one line on stderr in a whole run.
//
// The file is in WAL mode: a lookup never waits for another connection's write (the analysis worker's,
// or a second game's), and a commit costs no flush to disk (synchronous NORMAL: a crash may lose the
// last results, never damage the file). Its two side files (-wal, -shm) live beside it in the cache
// folder. A connection belongs to one thread; the worker opens its own.
class SongCache
{
  public:
    // $XDG_CACHE_HOME/ferionda/library.sqlite, or ~/.cache/ferionda/library.sqlite when XDG_CACHE_HOME
    // is unset or not absolute.
    static std::filesystem::path defaultPath();

    // Opens the cache at `file`, creating its folder and the file when missing and repairing as above.
    // Never null. Takes a few milliseconds (it checks the whole file once).
    static std::unique_ptr<SongCache> open(const std::filesystem::path& file);
    ~SongCache();
    SongCache(const SongCache&) = delete;
    SongCache& operator=(const SongCache&) = delete;

    // False when the cache does nothing this run (unwritable folder or disk, or a file that could not be
    // replaced).
    bool working() const { return db_ != nullptr; }

    // The facts stored for `key.path`, when they were stored under the same size and modification time.
    std::optional<SongFacts> lookup(const SongKey& key);
    // Every key at once, in one read transaction: the answers in the order of `keys`. A library of a
    // thousand songs is looked up in a few milliseconds this way.
    std::vector<std::optional<SongFacts>> lookup(const std::vector<SongKey>& keys);

    // Stores facts under their keys in one transaction, replacing what a path held before.
    void store(const std::vector<std::pair<SongKey, SongFacts>>& entries);

  private:
    SongCache(sqlite3* db, std::filesystem::path file);
    std::optional<SongFacts> lookupOne(const SongKey& key);
    // Makes the cache do nothing from now on, saying why once.
    void stopWorking(const char* why);

    sqlite3* db_;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* insert_ = nullptr;
    std::filesystem::path file_;
};

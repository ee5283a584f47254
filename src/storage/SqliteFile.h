#pragma once

#include <filesystem>
#include <functional>
#include <string>

struct sqlite3;

// Opening one of the game's own SQLite files so that it never stops the game: a missing file is created; a
// file that is not a database, is damaged, belongs to another program or has another schema version is
// moved aside and a new one started; a folder or disk that cannot be written leaves the caller without a
// connection. The player's files are only ever moved aside, never deleted or overwritten.
namespace storage
{

// What tells one kind of file from another and how it starts.
struct SqliteFileKind {
    // Its name in messages: "song cache", "record store".
    std::string what;
    // Creates the tables of a new file (run in the transaction that stamps the version).
    std::string createSchema;
    int schemaVersion = 1;
    // Appended to the name of a file moved aside (".broken", ".bad"); ".2", ".3" ... keep older ones.
    std::string asideSuffix;
    // How long a connection waits for another one's write lock.
    int busyMilliseconds = 2000;
    // Says one line about the file; the caller decides how often a run may hear it.
    std::function<void(const std::string&)> tell;
};

// Opens `file` in WAL mode (synchronous NORMAL: a crash may lose the last commit, never damage the file),
// creating its folder, repairing as above and telling why whenever it sets a file aside or gives up.
// Null when there is no usable file this run.
sqlite3* openSqliteFile(const std::filesystem::path& file, const SqliteFileKind& kind);

} // namespace storage

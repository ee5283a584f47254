#include "storage/SqliteFile.h"

#include <sqlite3.h>

#include <cstdlib>
#include <optional>
#include <system_error>

#include "platform/system/AtomicFile.h"
#include "platform/system/Utf8Path.h"

namespace storage
{

namespace
{

// "FRND": tells our files from another program's database that happens to lie at the same path.
constexpr int kApplicationId = 0x46524e44;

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

Verdict examine(sqlite3* db, int schemaVersion, std::string& why)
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
    if (schema != schemaVersion) {
        why = "of schema version " + version;
        return Verdict::replace;
    }
    return Verdict::ours;
}

bool createSchema(sqlite3* db, const SqliteFileKind& kind)
{
    // WAL is kept in the file; a database that cannot take it (an odd filesystem) works as it is.
    sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    const std::string schema = kind.createSchema +
                               "PRAGMA application_id = " + std::to_string(kApplicationId) +
                               "; PRAGMA user_version = " + std::to_string(kind.schemaVersion) + ";";
    if (sqlite3_exec(db, schema.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    return true;
}

// Moves the file aside and drops its side files, whose pages belong to the old file and must not be
// replayed into the new one. The name it got, or empty when it could not be moved.
std::string setAside(const std::filesystem::path& file, const std::string& suffix)
{
    const std::string name = platform::Utf8FromPath(file);
    const std::optional<std::string> aside = platform::SetFileAside(name, true, suffix);
    if (!aside)
        return {};
    std::error_code error;
    std::filesystem::remove(platform::PathFromUtf8(name + "-wal"), error);
    std::filesystem::remove(platform::PathFromUtf8(name + "-shm"), error);
    return *aside;
}

} // namespace

sqlite3* openSqliteFile(const std::filesystem::path& file, const SqliteFileKind& kind)
{
    const std::string name = platform::Utf8FromPath(file);
    const std::string off = "The " + kind.what + " is off for this run: ";
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    if (error) {
        kind.tell(off + "cannot make the folder of " + name + " (" + error.message() + ").");
        return nullptr;
    }
    // A file found unusable is set aside once and a new one started; the new one failing too ends it.
    for (int attempt = 0; attempt < 2; ++attempt) {
        sqlite3* db = nullptr;
        const int code = sqlite3_open_v2(
            name.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        std::string why = sqlite3_errstr(code);
        Verdict verdict = Verdict::unusable;
        if (code == SQLITE_OK) {
            sqlite3_busy_timeout(db, kind.busyMilliseconds);
            verdict = examine(db, kind.schemaVersion, why);
            if (verdict == Verdict::fresh && !createSchema(db, kind)) {
                why = sqlite3_errmsg(db);
                verdict = Verdict::unusable;
            }
        }
        if (verdict == Verdict::ours || verdict == Verdict::fresh) {
            sqlite3_exec(db, "PRAGMA synchronous = NORMAL", nullptr, nullptr, nullptr);
            return db;
        }
        sqlite3_close(db);
        if (verdict == Verdict::unusable) {
            kind.tell(off + "cannot use " + name + " (" + why + ").");
            return nullptr;
        }
        const std::string aside = attempt == 0 ? setAside(file, kind.asideSuffix) : std::string();
        if (aside.empty()) {
            kind.tell(off + name + " could not be used (" + why + ") nor replaced.");
            return nullptr;
        }
        kind.tell("The " + kind.what + " " + name + " could not be used (" + why + "); it is kept as " +
                  aside + " and a new one started.");
    }
    return nullptr;
}

} // namespace storage

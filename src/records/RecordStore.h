#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "play/PlayMark.h"
#include "replay/Replay.h"
#include "storage/StoreFault.h"

struct sqlite3;

// What is kept for one song.
struct SongRecord {
    replay::SongIdentity song;
    // The best play's mark; the PERFECT and CONGRATULATIONS flags stay once any play reached them.
    PlayMark best;
    int plays = 0;
    // Unix time of the last play's end.
    std::int64_t lastPlayed = 0;
};

// The records of every song played, in an SQLite file (see storage/SqliteFile for how a bad file is set
// aside as NAME.bad). Keyed by the song's identity as in the replays; the best play's replay is kept in the
// row itself (its encoded bytes), so it stays whatever happens to the replay folder.
//
// The store never stops a play: a write that fails (a full or read-only disk, another game holding the
// file past the busy wait) loses that one play's record and is told once in a run.
class RecordStore
{
  public:
    // $XDG_DATA_HOME/ferionda/records.sqlite (~/.local/share/ferionda/records.sqlite).
    static std::filesystem::path defaultPath();

    // Never null; `tell` says one line (the caller keeps it to once a run).
    static std::unique_ptr<RecordStore> open(const std::filesystem::path& file,
                                             const std::function<void(const std::string&)>& tell);
    ~RecordStore();
    RecordStore(const RecordStore&) = delete;
    RecordStore& operator=(const RecordStore&) = delete;

    const std::filesystem::path& file() const { return file_; }
    bool working() const { return db_ != nullptr; }
    // Working, but on a file this game may only read: no play will be kept.
    bool readOnly() const;
    // Why the last add kept nothing; none when it kept the play.
    StoreFault lastFault() const { return lastFault_; }

    // Counts a play that ended at `when` (Unix time) and keeps its replay when it is the song's best (its
    // first play is, whatever it reached). True when it set a new record the panel tells of: a level above
    // 0 reached in the song's first play, or one that beats the best.
    bool add(const replay::SongIdentity& song, const PlayMark& mark, std::int64_t when,
             const std::vector<std::uint8_t>& replayBytes);

    // Every song's record, by name.
    std::vector<SongRecord> all() const;
    // The best record of a song shown under this name with a file of this size (what a plate knows before
    // the song is decoded); null when there is none.
    const SongRecord* forPlate(const std::string& name, std::uint64_t fileSize) const;
    // The encoded replay of the song's best play; empty when none is kept.
    std::vector<std::uint8_t> bestReplay(const replay::SongIdentity& song) const;

  private:
    RecordStore(sqlite3* db, std::filesystem::path file, std::function<void(const std::string&)> tell);
    void load();
    bool write(const SongRecord& record, const std::vector<std::uint8_t>* replayBytes);

    sqlite3* db_;
    std::filesystem::path file_;
    std::function<void(const std::string&)> tell_;
    StoreFault lastFault_ = StoreFault::none;
    // Every record, read once at open and kept in step with each write: plates look up every frame.
    std::vector<SongRecord> records_;
    std::map<std::pair<std::string, std::uint64_t>, std::size_t> byPlate_;
};

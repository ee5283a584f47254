#include "records/Records.h"

#include <atomic>
#include <cstdio>
#include <ctime>
#include <memory>

namespace records
{

namespace
{

// A whole run says at most one line about its records.
std::atomic<bool> told{false};

void tellOnce(const std::string& line)
{
    if (!told.exchange(true))
        std::fprintf(stderr, "%s\n", line.c_str());
}

std::unique_ptr<RecordStore>& store()
{
    static std::unique_ptr<RecordStore> opened;
    return opened;
}

std::string isoTime(std::int64_t unixTime)
{
    const auto time = static_cast<std::time_t>(unixTime);
    std::tm utc{};
#ifdef _WIN32
    gmtime_s(&utc, &time);
#else
    gmtime_r(&time, &utc);
#endif
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

} // namespace

RecordStore& current()
{
    const std::filesystem::path path = RecordStore::defaultPath();
    if (!store() || store()->file() != path)
        store() = RecordStore::open(path, tellOnce);
    return *store();
}

bool countPlay(const replay::Replay& played, const PlayMark& mark)
{
    return current().add(played.song, mark, static_cast<std::int64_t>(std::time(nullptr)),
                         replay::encode(played));
}

std::string plateText(const std::string& name, std::uint64_t fileSize)
{
    const SongRecord* record = current().forPlate(name, fileSize);
    if (!record)
        return {};
    const char* mark = record->best.perfect ? "★" : record->best.congratulations ? "☆" : "";
    return "Lv" + std::to_string(record->best.level) + mark;
}

int print()
{
    // A store of its own, so that what opening it says is this command's to tell: a store that cannot be
    // read is a failure with its reason, not an empty list.
    std::string said;
    const auto store =
        RecordStore::open(RecordStore::defaultPath(), [&said](const std::string& line) { said = line; });
    if (!said.empty())
        std::fprintf(stderr, "ferionda: %s\n", said.c_str());
    if (!store->working())
        return kCannotRead;
    for (const SongRecord& record : store->all()) {
        const char* reached = record.best.perfect           ? "PERFECT"
                              : record.best.congratulations ? "CONGRATULATIONS"
                                                            : "-";
        std::printf("%s\t%d\t%s\t%d\t%s\n", record.song.name.c_str(), record.best.level, reached,
                    record.plays, isoTime(record.lastPlayed).c_str());
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}

} // namespace records

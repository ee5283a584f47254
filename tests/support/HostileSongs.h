#pragma once

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A PlayList folder holding the strange things a player's music folder collects, each with what the
// game should make of it.
namespace testsupport
{

// Whether an entry decodes into samples. Garbage may hold byte runs that look like MP3 frames, so
// for some entries either answer is right as long as nothing breaks.
enum class Decodes { yes, no, either };

struct HostileSong {
    // The name's bytes on disk (not always valid UTF-8).
    std::string fileName;
    // What the entry is, for failure messages.
    std::string what;
    // The song scan lists it.
    bool listed = true;
    Decodes decodes = Decodes::no;
    // A decoded song's length lies in minFrames .. maxFrames at sampleRate.
    long long minFrames = 0;
    long long maxFrames = 0;
    int sampleRate = 0;
    // Auditioning it must start the music channel (an MP3 stream long enough not to be over at once).
    bool auditions = false;
    // It stops before the end its file announces, too soon to be played (see library/SongDamage.h): it
    // decodes, and the analysis lists it unreadable, saying why.
    bool damaged = false;
};

// Writes every entry into gameFolder/PlayList (created) and answers them; throws when one cannot be made.
std::vector<HostileSong> makeHostileSongs(const std::filesystem::path& gameFolder);

// Removes gameFolder with the songs made in it, the read-only folder and the device names included.
void removeHostileSongs(const std::filesystem::path& gameFolder);

// platform::SystemPath of path: the names Windows keeps for devices and paths past 260 characters are
// made and removed through it.
std::filesystem::path literalPath(const std::filesystem::path& path);

// The strange files of the other formats (FLAC, Ogg Vorbis, Opus, WAV), and MP3 files whose headers lie:
// cut short, lying about their sizes or claiming lengths beyond any song, without an audio stream, with
// broken headers, with 0 or 8 channels, at 192 kHz, at rates no mixer plays, one sample long. Written into
// folder (created); `listed` is unused.
std::vector<HostileSong> makeHostileFormatFiles(const std::filesystem::path& folder);

// count empty files named 0.flac, 1.flac, ... in folder (created).
void makeEmptyFlacFiles(const std::filesystem::path& folder, int count);

// Ends the test program when a step outlives its limit: a hang has to fail the suite, not stall it.
class Watchdog
{
  public:
    Watchdog(std::string what, std::chrono::seconds limit);
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

  private:
    std::mutex mutex_;
    std::condition_variable done_;
    bool finished_ = false;
    std::thread thread_;
};

} // namespace testsupport

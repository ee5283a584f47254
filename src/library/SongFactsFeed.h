#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

#include "library/AnalysisWorker.h"
#include "library/SongKey.h"

class SongCache;
class SongLibrary;

// Brings what is known of each song to the song library without making the game's thread wait: the song
// cache answers for every song at once, the songs it does not know are analysed on the worker, and each
// finished analysis reaches its song when polled. Destroying the feed stops the worker, which may take two
// frames and store a few results: destroy it on exit, not in a frame.
class SongFactsFeed
{
  public:
    // Opens the cache at `cacheFile` (usually SongCache::defaultPath()) and starts the worker on it, at
    // normal priority for a feed that finish() waits on.
    explicit SongFactsFeed(const std::filesystem::path& cacheFile,
                           AnalysisWorker::Priority priority = AnalysisWorker::Priority::idle);
    ~SongFactsFeed();
    SongFactsFeed(const SongFactsFeed&) = delete;
    SongFactsFeed& operator=(const SongFactsFeed&) = delete;

    // Gives every listed song without facts what the cache holds for it, in one lookup, and queues the
    // others for analysis, each version of a file once. Does nothing until the library reads its folders
    // again, so it can follow every refresh.
    void learn(SongLibrary& library);
    // Hands the analyses finished since the last poll to their songs. A result for a file that changed
    // or went away meanwhile is dropped: learn queues the new version.
    void poll(SongLibrary& library);
    // Waits for every song queued and hands them over: for a run that must show the same thing every
    // time (headless), whatever the worker's speed.
    void finish(SongLibrary& library);
    // Songs queued or being analysed, not yet handed over.
    std::size_t pending() { return worker_.pending(); }
    // How far the analysis of the songs queued since the queue was last empty has gone: songs handed over,
    // of all of them; total is 0 when nothing is waiting.
    struct Progress {
        std::size_t done = 0;
        std::size_t total = 0;
    };
    Progress progress() const;

  private:
    std::unique_ptr<SongCache> cache_;
    AnalysisWorker worker_;
    // The version of each file last queued, so that a song still being analysed is not queued again.
    std::unordered_map<std::string, SongKey> queued_;
    // Songs queued since queued_ was last empty.
    std::size_t queuedSinceIdle_ = 0;
    // SongLibrary::scans() when learn last looked; -1 before it did.
    int learntAtScan_ = -1;
};

#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "library/SongFacts.h"
#include "library/SongKey.h"

// One song analysed by the worker: the key it was submitted under and what the file told.
struct AnalysisResult {
    SongKey key;
    SongFacts facts;
};

// Analyses songs (SongAnalysis) one after another on one thread of the lowest priority the system grants
// (SCHED_IDLE, else nice 19), so the game's thread keeps its core, and stores each result in the song
// cache at the file given, through the worker's own connection, several results per transaction.
//
// The game's thread submits keys it found missing in the cache and polls once per frame. Neither call
// waits for an analysis: the lock they take guards only the queue and the finished results.
// Destroying the worker lets the song in hand finish (up to a second or so), drops the songs not yet
// started, stores what was finished and joins the thread: do it on exit, not in a frame.
//
// How the library uses it, in short:
//   auto cache = SongCache::open(SongCache::defaultPath());  // at start, on the game's thread
//   auto known = cache->lookup(keys);                        // keys from SongKey::of, one per file
//   AnalysisWorker worker(SongCache::defaultPath());
//   for each i with !known[i]: worker.submit(keys[i]);
//   every frame: for (AnalysisResult& r : worker.poll()) give r.facts to the song with key r.key;
// A file found changed later (another size or time) is submitted again under its new key.
class AnalysisWorker
{
  public:
    // Starts the thread; the cache at `cacheFile` (usually SongCache::defaultPath()) is opened on it.
    explicit AnalysisWorker(std::filesystem::path cacheFile);
    ~AnalysisWorker();
    AnalysisWorker(const AnalysisWorker&) = delete;
    AnalysisWorker& operator=(const AnalysisWorker&) = delete;

    // Queues a song for analysis, after those already queued.
    void submit(SongKey key);
    // The results finished since the last poll, in the order they finished (empty most frames).
    std::vector<AnalysisResult> poll();
    // Songs queued or in hand, not yet given out by poll.
    std::size_t pending();

  private:
    void run(const std::filesystem::path& cacheFile);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<SongKey> queue_;
    std::vector<AnalysisResult> finished_;
    // The song in hand, counted in pending().
    bool analysing_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

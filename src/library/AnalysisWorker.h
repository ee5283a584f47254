#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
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
// (SCHED_IDLE, else nice 19; see Priority), so the game's thread keeps its core, and stores each result in
// the song cache at the file given, through the worker's own connection, several results per transaction.
//
// The game's thread submits keys it found missing in the cache and polls once per frame. Neither call
// waits for an analysis: the lock they take guards only the queue and the finished results.
// Destroying the worker drops the songs not yet started, lets go of the song in hand within a few
// milliseconds of its work (nothing of it is kept), waits at most two frames for the thread and stores
// what was finished from the destroying thread. At the lowest priority on a busy machine the thread may
// not run for seconds; it is then left to end on its own, once a batch it was writing to the cache is
// written (waited for up to a second).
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
    // How the thread is scheduled: idle while the game only polls it; normal when the game's thread waits
    // for its results (headless), since a thread of idle priority may not run at all while every core is
    // busy.
    enum class Priority { idle, normal };

    // Starts the thread; the cache at `cacheFile` (usually SongCache::defaultPath()) is opened on it.
    explicit AnalysisWorker(std::filesystem::path cacheFile, Priority priority = Priority::idle);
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
    // What the thread and the worker share; the thread keeps it alive after the worker is gone.
    struct Shared;

    static void run(const std::shared_ptr<Shared>& shared, const std::filesystem::path& cacheFile,
                    Priority priority);

    std::filesystem::path cacheFile_;
    std::shared_ptr<Shared> shared_;
    std::thread thread_;
};

#include "library/AnalysisWorker.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <stop_token>
#include <utility>

#include "library/SongAnalysis.h"
#include "library/SongCache.h"

namespace
{

// Results per cache transaction while songs keep coming; a shorter batch is stored whenever the queue
// runs dry, so a pause loses nothing.
constexpr std::size_t kBatch = 8;
// The longest the worker's destruction waits for its thread: two frames.
constexpr std::chrono::milliseconds kLongestWait{33};
// The longest it then waits for a batch the thread is writing to the cache (a few milliseconds unless the
// thread does not get the processor).
constexpr std::chrono::milliseconds kLongestStoreWait{1000};

// The calling thread runs only when a core would otherwise idle; where that is refused, at the weakest
// nice level (on Linux nice applies to the one thread).
void lowerPriority()
{
#ifdef _WIN32
    ::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_IDLE);
#else
    sched_param parameters{};
    if (pthread_setschedparam(pthread_self(), SCHED_IDLE, &parameters) != 0)
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
#endif
}

} // namespace

struct AnalysisWorker::Shared {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<SongKey> queue;
    std::vector<AnalysisResult> finished;
    // Finished results not yet in the cache.
    std::vector<std::pair<SongKey, SongFacts>> unstored;
    // The song in hand, counted in pending().
    bool analysing = false;
    bool stopping = false;
    // Set by the thread while it writes a batch to the cache, and as it returns.
    bool storing = false;
    bool ended = false;
    std::condition_variable endedChanged;
    // Asked to stop, the song in hand is let go between two blocks of its analysis.
    std::stop_source stop;
};

AnalysisWorker::AnalysisWorker(std::filesystem::path cacheFile, Priority priority)
    : cacheFile_(std::move(cacheFile)), shared_(std::make_shared<Shared>()),
      thread_([shared = shared_, file = cacheFile_, priority] { run(shared, file, priority); })
{
}

AnalysisWorker::~AnalysisWorker()
{
    std::unique_lock lock(shared_->mutex);
    shared_->stopping = true;
    shared_->queue.clear();
    shared_->stop.request_stop();
    shared_->wake.notify_one();
    const bool ended = shared_->endedChanged.wait_for(lock, kLongestWait, [this] { return shared_->ended; });
    // A batch being written is let finish: cut short with the process, its results would be lost.
    if (!ended)
        shared_->endedChanged.wait_for(lock, kLongestStoreWait, [this] { return !shared_->storing; });
    std::vector<std::pair<SongKey, SongFacts>> left;
    left.swap(shared_->unstored);
    lock.unlock();
    if (ended)
        thread_.join();
    else
        thread_.detach();
    if (!left.empty())
        SongCache::open(cacheFile_)->store(left);
}

void AnalysisWorker::submit(SongKey key)
{
    {
        std::lock_guard lock(shared_->mutex);
        shared_->queue.push_back(std::move(key));
    }
    shared_->wake.notify_one();
}

std::vector<AnalysisResult> AnalysisWorker::poll()
{
    std::vector<AnalysisResult> results;
    std::lock_guard lock(shared_->mutex);
    results.swap(shared_->finished);
    return results;
}

std::size_t AnalysisWorker::pending()
{
    std::lock_guard lock(shared_->mutex);
    return shared_->queue.size() + (shared_->analysing ? 1 : 0) + shared_->finished.size();
}

void AnalysisWorker::run(const std::shared_ptr<Shared>& shared, const std::filesystem::path& cacheFile,
                         Priority priority)
{
    if (priority == Priority::idle)
        lowerPriority();
    const std::unique_ptr<SongCache> cache = SongCache::open(cacheFile);
    const auto storeFinished = [&] {
        std::vector<std::pair<SongKey, SongFacts>> batch;
        {
            std::lock_guard lock(shared->mutex);
            batch.swap(shared->unstored);
            shared->storing = !batch.empty();
        }
        if (batch.empty())
            return;
        cache->store(batch);
        {
            std::lock_guard lock(shared->mutex);
            shared->storing = false;
        }
        shared->endedChanged.notify_all();
    };
    for (;;) {
        SongKey key;
        {
            std::unique_lock lock(shared->mutex);
            shared->wake.wait(lock, [&] { return shared->stopping || !shared->queue.empty(); });
            if (shared->stopping)
                break;
            key = std::move(shared->queue.front());
            shared->queue.pop_front();
            shared->analysing = true;
        }
        std::optional<SongFacts> facts = SongAnalysis::analyse(key.path, shared->stop.get_token());
        bool store = false;
        {
            std::lock_guard lock(shared->mutex);
            shared->analysing = false;
            if (facts) {
                shared->unstored.emplace_back(key, *facts);
                shared->finished.push_back({std::move(key), std::move(*facts)});
            }
            store = !shared->stopping && (shared->queue.empty() || shared->unstored.size() >= kBatch);
        }
        if (store)
            storeFinished();
    }
    // What is left unstored is stored by the destroying thread, which knows whether this one ended.
    {
        std::lock_guard lock(shared->mutex);
        shared->ended = true;
    }
    shared->endedChanged.notify_all();
}

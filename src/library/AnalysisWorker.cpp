#include "library/AnalysisWorker.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <utility>

#include "library/SongAnalysis.h"
#include "library/SongCache.h"

namespace
{

// Results per cache transaction while songs keep coming; a shorter batch is stored whenever the queue
// runs dry, so a pause loses nothing.
constexpr std::size_t kBatch = 8;

// The calling thread runs only when a core would otherwise idle; where that is refused, at the weakest
// nice level (on Linux nice applies to the one thread).
void lowerPriority()
{
    sched_param parameters{};
    if (pthread_setschedparam(pthread_self(), SCHED_IDLE, &parameters) != 0)
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
}

} // namespace

AnalysisWorker::AnalysisWorker(std::filesystem::path cacheFile)
    : thread_([this, file = std::move(cacheFile)] { run(file); })
{
}

AnalysisWorker::~AnalysisWorker()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    wake_.notify_one();
    thread_.join();
}

void AnalysisWorker::submit(SongKey key)
{
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(key));
    }
    wake_.notify_one();
}

std::vector<AnalysisResult> AnalysisWorker::poll()
{
    std::vector<AnalysisResult> results;
    std::lock_guard lock(mutex_);
    results.swap(finished_);
    return results;
}

std::size_t AnalysisWorker::pending()
{
    std::lock_guard lock(mutex_);
    return queue_.size() + (analysing_ ? 1 : 0) + finished_.size();
}

void AnalysisWorker::run(const std::filesystem::path& cacheFile)
{
    lowerPriority();
    const std::unique_ptr<SongCache> cache = SongCache::open(cacheFile);
    std::vector<std::pair<SongKey, SongFacts>> batch;
    for (;;) {
        SongKey key;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (stopping_)
                break;
            key = std::move(queue_.front());
            queue_.pop_front();
            analysing_ = true;
        }
        SongFacts facts = SongAnalysis::analyse(key.path);
        batch.emplace_back(key, facts);
        bool idle = false;
        {
            std::lock_guard lock(mutex_);
            finished_.push_back({std::move(key), std::move(facts)});
            analysing_ = false;
            idle = queue_.empty();
        }
        if (idle || batch.size() >= kBatch) {
            cache->store(batch);
            batch.clear();
        }
    }
    cache->store(batch);
}

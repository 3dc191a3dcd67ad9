// ThreadPool: helpers that sleep until a job is posted, then take bands of its rows one at a time
// until none is left. One job at a time; the thread that posts it works bands too.
#include "generator/thread_pool.h"

#include <algorithm>

namespace orvane::gen {

ThreadPool::ThreadPool(int threads) {
    const int n = std::clamp(threads, 1, kMaxThreads);
    helpers_.reserve(std::size_t(n - 1));
    for (int i = 1; i < n; ++i) helpers_.emplace_back([this] { Work(); });
}

ThreadPool::~ThreadPool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : helpers_) t.join();
}

bool ThreadPool::TakeBand(std::int32_t& first, std::int32_t& end) {
    if (next_ >= count_) return false;
    first = next_;
    end = std::min(count_, first + bandRows_);
    next_ = end;
    return true;
}

void ThreadPool::Work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || next_ < count_; });
        if (stop_) return;
        std::int32_t first, end;
        while (TakeBand(first, end)) {
            const BandFunction function = function_;
            void* const context = context_;
            lock.unlock();
            function(context, first, end);
            lock.lock();
            if (++finished_ == bands_) done_.notify_one();
        }
    }
}

void ThreadPool::Run(std::int32_t count, BandFunction function, void* context) {
    if (count <= 0) return;
    // Four bands a thread: rows of unequal cost even out, and a thread that starts late takes fewer.
    const std::int32_t bands = std::min<std::int32_t>(count, 4 * Threads());
    const std::int32_t bandRows = (count + bands - 1) / bands;
    std::unique_lock<std::mutex> lock(mutex_);
    function_ = function;
    context_ = context;
    count_ = count;
    bandRows_ = bandRows;
    next_ = 0;
    bands_ = (count + bandRows - 1) / bandRows;
    finished_ = 0;
    lock.unlock();
    wake_.notify_all();
    lock.lock();
    std::int32_t first, end;
    while (TakeBand(first, end)) {
        lock.unlock();
        function(context, first, end);
        lock.lock();
        ++finished_;
    }
    // Bands that helpers took may still run; the job (its context on the caller's stack) ends
    // with the last of them. A helper that wakes later finds nothing left to take.
    done_.wait(lock, [&] { return finished_ == bands_; });
    count_ = 0;
    next_ = 0;
}

}  // namespace orvane::gen

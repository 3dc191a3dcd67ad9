// ThreadPool: helpers that sleep until a job is posted, then take bands of its rows from a shared
// counter until none is left. One job at a time; the thread that posts it works bands too.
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

void ThreadPool::TakeBands() {
    for (;;) {
        const std::int32_t first = next_.fetch_add(bandRows_, std::memory_order_relaxed);
        if (first >= count_) return;
        function_(context_, first, std::min(count_, first + bandRows_));
    }
}

void ThreadPool::Work() {
    std::uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
            if (stop_) return;
            seen = generation_;
        }
        TakeBands();
        std::lock_guard<std::mutex> lock(mutex_);
        if (--busy_ == 0) done_.notify_one();
    }
}

void ThreadPool::Run(std::int32_t count, BandFunction function, void* context) {
    if (count <= 0) return;
    // Four bands a thread: rows of unequal cost even out, and a thread that starts late takes fewer.
    const std::int32_t bands = std::min<std::int32_t>(count, 4 * Threads());
    {
        std::lock_guard<std::mutex> lock(mutex_);
        function_ = function;
        context_ = context;
        count_ = count;
        bandRows_ = (count + bands - 1) / bands;
        next_.store(0, std::memory_order_relaxed);
        busy_ = int(helpers_.size());
        ++generation_;
    }
    wake_.notify_all();
    TakeBands();
    // Every helper has left the job before its context (on the caller's stack) goes.
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [&] { return busy_ == 0; });
}

}  // namespace orvane::gen

// A small pool of threads that share out the rows of the per-pixel operators. The caller makes one
// (orvane-gen, the playground) and hands it to a Generator (g.Threads); the generator never makes
// threads of its own. Standard C++ threads only.
//
//   ThreadPool pool(n)                  n threads in all: the caller's and n - 1 started here
//   ForRows(g.Threads, rows, width, body)   body(first, end) over bands of rows 0 .. rows - 1,
//                                       split over the pool when the loop is large enough to gain
//
// A band's rows must come out the same whichever thread works them and whatever the other bands
// do: each band writes only its own rows and reads nothing another band writes. So the bytes are
// the same for every thread count.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

namespace orvane::gen {

class ThreadPool {
public:
    // The most threads a pool runs (a larger count is clamped to it, a smaller one to 1).
    static constexpr int kMaxThreads = 64;
    // Loops over fewer pixels than this run on the calling thread alone: waking the others
    // costs more than it gains below about a 256 x 256 canvas's worth.
    static constexpr std::int64_t kMinSplitPixels = 65536;

    explicit ThreadPool(int threads);
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    int Threads() const { return int(helpers_.size()) + 1; }
    // The least number of pixels a loop must cover to be split (tests lower it to split every loop).
    std::int64_t MinSplitPixels() const { return minSplitPixels_; }
    void SetMinSplitPixels(std::int64_t pixels) { minSplitPixels_ = pixels; }

    // Runs body(first, end) for bands that cover 0 .. count - 1 once, on this thread and the
    // helpers; returns when every band is done.
    template <typename Body>
    void ForBands(std::int32_t count, Body&& body) {
        using Function = std::remove_reference_t<Body>;
        auto call = [](void* context, std::int32_t first, std::int32_t end) { (*static_cast<Function*>(context))(first, end); };
        Run(count, call, const_cast<void*>(static_cast<const void*>(&body)));
    }

private:
    using BandFunction = void (*)(void* context, std::int32_t first, std::int32_t end);
    void Run(std::int32_t count, BandFunction function, void* context);
    void Work();  // a helper's loop
    // Takes the next band of the current job (under mutex_): false when none is left.
    bool TakeBand(std::int32_t& first, std::int32_t& end);

    std::vector<std::thread> helpers_;
    std::mutex mutex_;
    std::condition_variable wake_;  // a new job, or the end
    std::condition_variable done_;  // the job's last band is done
    // The current job, all under mutex_. Bands are taken and counted under it, so a helper that
    // wakes late finds the job it sees whole, or nothing left to take; the caller waits for the
    // bands, never for a helper that has not started.
    bool stop_ = false;
    BandFunction function_ = nullptr;
    void* context_ = nullptr;
    std::int32_t count_ = 0;
    std::int32_t bandRows_ = 0;
    std::int32_t next_ = 0;      // the first row of the next band to take
    std::int32_t bands_ = 0;     // bands in the job
    std::int32_t finished_ = 0;  // bands done
    std::int64_t minSplitPixels_ = kMinSplitPixels;
};

// body(first, end) over rows 0 .. rows - 1 of a loop that touches `width` pixels a row: in one
// call on this thread without a pool, with a pool of one thread or for a small loop; else in
// bands on the pool's threads.
template <typename Body>
void ForRows(ThreadPool* pool, std::int32_t rows, std::int32_t width, Body&& body) {
    if (rows <= 0) return;
    if (pool == nullptr || pool->Threads() == 1 || rows < 2 || std::int64_t(rows) * width < pool->MinSplitPixels()) {
        body(std::int32_t(0), rows);
        return;
    }
    pool->ForBands(rows, body);
}

}  // namespace orvane::gen

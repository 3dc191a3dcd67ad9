// The thread pool: every row of a loop is worked exactly once for any thread and row count, the
// helpers really take bands, small loops stay on the calling thread, and a pool serves job after
// job. The images' equality for every thread count is in threads_test.cpp.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "generator/thread_pool.h"

namespace orvane::gen::test {
namespace {

TEST(ThreadPool, EveryRowOnceForAnyThreadAndRowCount) {
    for (int threads : {1, 2, 3, 8}) {
        ThreadPool pool(threads);
        pool.SetMinSplitPixels(0);
        for (std::int32_t rows : {0, 1, 2, 7, 31, 1024}) {
            std::vector<std::atomic<int>> seen(std::size_t(rows) + 1);
            ForRows(&pool, rows, 1, [&](std::int32_t first, std::int32_t end) {
                EXPECT_LE(0, first);
                EXPECT_LT(first, end);
                EXPECT_LE(end, rows);
                for (std::int32_t r = first; r < end; ++r) ++seen[std::size_t(r)];
            });
            for (std::int32_t r = 0; r < rows; ++r)
                EXPECT_EQ(seen[std::size_t(r)], 1) << threads << " threads, row " << r << " of " << rows;
        }
    }
}

TEST(ThreadPool, HelpersTakeBandsWhileTheCallerWorks) {
    // Each band waits until another thread has entered one: the loop ends only if a helper
    // works beside the caller (a generous limit turns a pool without helpers into a failure).
    ThreadPool pool(2);
    pool.SetMinSplitPixels(0);
    std::atomic<int> inside{0};
    std::atomic<bool> together{false};
    ForRows(&pool, 8, 1, [&](std::int32_t, std::int32_t) {
        if (++inside >= 2) together = true;
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!together && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
        --inside;
    });
    EXPECT_TRUE(together);
}

TEST(ThreadPool, SmallLoopsAndNoPoolRunInOneCallOnTheCaller) {
    ThreadPool pool(4);
    struct Case {
        ThreadPool* pool;
        std::int32_t rows, width;
    } cases[] = {{nullptr, 1024, 1024}, {&pool, 1, 1 << 20}, {&pool, 255, 256}};
    ASSERT_GT(ThreadPool::kMinSplitPixels, 255 * 256);
    const std::thread::id caller = std::this_thread::get_id();
    for (const Case& k : cases) {
        int calls = 0;
        ForRows(k.pool, k.rows, k.width, [&](std::int32_t first, std::int32_t end) {
            ++calls;
            EXPECT_EQ(first, 0);
            EXPECT_EQ(end, k.rows);
            EXPECT_EQ(std::this_thread::get_id(), caller);
        });
        EXPECT_EQ(calls, 1);
    }
}

TEST(ThreadPool, ServesManyJobsAndClampsItsSize) {
    ThreadPool pool(3);
    pool.SetMinSplitPixels(0);
    std::int64_t sum = 0;
    for (int job = 0; job < 2000; ++job) {
        std::atomic<std::int64_t> part{0};
        ForRows(&pool, 5 + job % 7, 1, [&](std::int32_t first, std::int32_t end) {
            for (std::int32_t r = first; r < end; ++r) part += r;
        });
        sum += part;
    }
    std::int64_t want = 0;
    for (int job = 0; job < 2000; ++job) want += std::int64_t(5 + job % 7) * (4 + job % 7) / 2;
    EXPECT_EQ(sum, want);
    EXPECT_EQ(ThreadPool(0).Threads(), 1);
    EXPECT_EQ(ThreadPool(-5).Threads(), 1);
    EXPECT_EQ(ThreadPool(1000).Threads(), ThreadPool::kMaxThreads);
}

}  // namespace
}  // namespace orvane::gen::test

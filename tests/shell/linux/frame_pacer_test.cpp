// The frame cap: a fixed grid of frame starts, no burst after a slow frame, no cap at 0.
#include <gtest/gtest.h>

#include <vector>

#include "shell/linux/frame_pacer.h"

namespace orvane::linux_shell {
namespace {

// Runs frames of the given durations; returns the start time of each frame.
std::vector<std::int64_t> FrameStarts(FramePacer p, const std::vector<std::int64_t>& durations) {
    std::vector<std::int64_t> starts;
    std::int64_t now = 1000000;
    for (std::int64_t d : durations) {
        starts.push_back(now);
        now += d;
        now += FrameWaitUs(p, now);
    }
    return starts;
}

TEST(FramePacer, FastFramesStartOnAGridOfTheInterval) {
    // Jittery frames, all shorter than the interval: the average rate is exact, nothing drifts.
    std::vector<std::int64_t> durations;
    for (int i = 0; i < 600; ++i) durations.push_back(1000 + (i * 7919) % 15000);
    const auto starts = FrameStarts(FramePacer{16666, 0}, durations);
    for (std::size_t i = 2; i < starts.size(); ++i) ASSERT_EQ(starts[i] - starts[i - 1], 16666) << i;
}

TEST(FramePacer, SlowFramesAreNotFollowedByABurst) {
    const auto starts = FrameStarts(FramePacer{10000, 0}, {2000, 2000, 45000, 2000, 2000, 2000});
    // After the 45 ms frame the next one starts at once, and the grid restarts from there.
    EXPECT_EQ(starts[3] - starts[2], 45000);
    EXPECT_EQ(starts[4] - starts[3], 10000);
    EXPECT_EQ(starts[5] - starts[4], 10000);
}

TEST(FramePacer, ALittleLateKeepsTheGridAndZeroMeansNoCap) {
    // 12 ms frames under a 10 ms cap: each starts as soon as the one before ends.
    const auto late = FrameStarts(FramePacer{10000, 0}, std::vector<std::int64_t>(20, 12000));
    for (std::size_t i = 1; i < late.size(); ++i) EXPECT_EQ(late[i] - late[i - 1], 12000) << i;
    // One frame a little late among fast ones: the grid holds, the next frame waits the rest.
    const auto once = FrameStarts(FramePacer{10000, 0}, {2000, 2000, 13000, 2000, 2000});
    EXPECT_EQ(once[3] - once[2], 13000);
    EXPECT_EQ(once[4] - once[2], 20000);
    FramePacer none{0, 0};
    for (std::int64_t now : {0, 5, 1000000}) EXPECT_EQ(FrameWaitUs(none, now), 0);
}

}  // namespace
}  // namespace orvane::linux_shell

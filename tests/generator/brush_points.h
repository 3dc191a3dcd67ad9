// Fixtures of the brush tests: which pixels a brush painted, and where stamp centres land.
#pragma once

#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "tests/generator/test_util.h"

namespace orvane::gen::test {

using Point = std::pair<int, int>;
using PointSet = std::set<Point>;

// Pixels of the layer with any colour byte set.
inline PointSet Painted(Generator& g) {
    PointSet out;
    for (int y = 0; y < g.canvas.Height; ++y)
        for (int x = 0; x < g.canvas.Width; ++x) {
            const std::uint8_t* p = LayerPx(g, x, y);
            if (p[0] | p[1] | p[2]) out.insert({x, y});
        }
    return out;
}

// Points brought onto the canvas (wrapped) or dropped (clipped).
inline PointSet OnCanvas(const Generator& g, const std::vector<Point>& pts, bool wrap) {
    PointSet out;
    const int w = g.canvas.Width, h = g.canvas.Height;
    for (auto [x, y] : pts) {
        if (wrap) {
            out.insert({((x % w) + w) % w, ((y % h) + h) % h});
        } else if (x >= 0 && y >= 0 && x < w && y < h) {
            out.insert({x, y});
        }
    }
    return out;
}

// Random state after GenSeed(seed) and `draws` draws.
inline std::uint32_t StateAfter(std::int32_t seed, int draws) {
    auto t = std::make_unique<Generator>();
    GenSeed(*t, seed);
    for (int i = 0; i < draws; ++i) GenRandom(*t, 7);
    return t->RandomState;
}

}  // namespace orvane::gen::test

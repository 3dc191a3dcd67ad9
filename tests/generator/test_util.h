// Small fixtures shared by the generator tests.
#pragma once

#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "generator/generator.h"
#include "generator/program_builder.h"

namespace orvane::gen {
// Test messages name an operator by its name.
inline std::ostream& operator<<(std::ostream& os, Op op) { return os << InfoOf(op).name; }
}  // namespace orvane::gen

namespace orvane::gen::test {

// A fresh generator with an allocated, zeroed canvas.
inline std::unique_ptr<Generator> MakeGenerator(std::int32_t w = 256, std::int32_t h = 256, std::int32_t wrap = 1) {
    auto g = std::make_unique<Generator>();
    EXPECT_FALSE(AllocateCanvas(*g, w, h));
    g->canvas.WrapEdges = wrap;
    return g;
}

// Pointer to byte 0 of pixel (x, y) of a buffer.
inline std::uint8_t* Px(Generator& g, std::uint8_t* buf, int x, int y) {
    return buf + g.canvas.RowOffsets[y] + 4 * x;
}
inline std::uint8_t* ImagePx(Generator& g, int x, int y) { return Px(g, g.canvas.ImageBuffer.get(), x, y); }
inline std::uint8_t* LayerPx(Generator& g, int x, int y) { return Px(g, g.canvas.LayerBuffer.get(), x, y); }
inline std::uint8_t* StorePx(Generator& g, int x, int y) { return Px(g, g.canvas.StoreBuffer.get(), x, y); }

// Sets the three colour bytes of a pixel (blue, green, red order) and its alpha.
inline void SetPx(std::uint8_t* p, int b, int gr, int r, int a = 0) {
    p[0] = std::uint8_t(b); p[1] = std::uint8_t(gr); p[2] = std::uint8_t(r); p[3] = std::uint8_t(a);
}

// Fills a buffer's canvas bytes with a deterministic non-trivial pattern.
inline void FillPattern(Generator& g, std::uint8_t* buf, std::uint32_t seed = 1) {
    std::uint32_t s = seed;
    for (std::int32_t i = 0; i < g.canvas.ByteCount; ++i) {
        s = s * 1103515245u + 12345u;
        buf[i] = std::uint8_t(s >> 16);
    }
}

// FNV-1a over the canvas bytes of a buffer: compact golden values for whole images.
inline std::uint64_t Hash(const Generator& g, const std::uint8_t* buf) {
    std::uint64_t h = 1469598103934665603ull;
    for (std::int32_t i = 0; i < g.canvas.ByteCount; ++i) { h ^= buf[i]; h *= 1099511628211ull; }
    return h;
}

// Every canvas byte of the three buffers and every register a routine may leave behind.
inline void ExpectSameState(Generator& a, Generator& b) {
    const std::size_t n = std::size_t(a.canvas.ByteCount);
    auto same = [n](const PixelBuffer& x, const PixelBuffer& y) { return std::memcmp(x.get(), y.get(), n) == 0; };
    EXPECT_TRUE(same(a.canvas.ImageBuffer, b.canvas.ImageBuffer)) << "image";
    EXPECT_TRUE(same(a.canvas.LayerBuffer, b.canvas.LayerBuffer)) << "layer";
    EXPECT_TRUE(same(a.canvas.StoreBuffer, b.canvas.StoreBuffer)) << "store";
    EXPECT_EQ(a.RandomState, b.RandomState);
    EXPECT_EQ(a.SampleCursor, b.SampleCursor);
    EXPECT_EQ(a.SpacingCounter, b.SpacingCounter);
    EXPECT_EQ(a.BlendRamp, b.BlendRamp);
    EXPECT_EQ(a.HsvChannel0, b.HsvChannel0);
    EXPECT_EQ(a.HsvChannel1, b.HsvChannel1);
    EXPECT_EQ(a.HsvChannel2, b.HsvChannel2);
    EXPECT_EQ(0, std::memcmp(&a.HsvHue, &b.HsvHue, sizeof(float)));
    EXPECT_EQ(0, std::memcmp(&a.HsvSaturation, &b.HsvSaturation, sizeof(float)));
    EXPECT_EQ(0, std::memcmp(&a.HsvValue, &b.HsvValue, sizeof(float)));
    EXPECT_EQ(a.ToneTables, b.ToneTables);
    EXPECT_EQ(a.BlurOffsets, b.BlurOffsets);
}

#if defined(ORVANE_SOURCE_DIR)
// The example programs (examples/*.isf), by name.
struct ExampleProgram {
    std::string name;
    std::vector<std::uint8_t> bytes;
};
inline std::vector<ExampleProgram> ExamplePrograms() {
    std::vector<ExampleProgram> out;
    const std::string dir = std::string(ORVANE_SOURCE_DIR) + "/examples";
    if (DIR* d = opendir(dir.c_str())) {
        while (const dirent* e = readdir(d)) {
            const std::string name = e->d_name;
            if (name.size() < 5 || name.substr(name.size() - 4) != ".isf") continue;
            std::ifstream in(dir + "/" + name, std::ios::binary);
            out.push_back({name.substr(0, name.size() - 4),
                           std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())});
        }
        closedir(d);
    }
    std::sort(out.begin(), out.end(), [](const ExampleProgram& a, const ExampleProgram& b) { return a.name < b.name; });
    return out;
}
#endif

// Canvas buffers with guard bytes before and after each, and its slack (the bytes after the
// canvas's own) marked too: a write outside an operator's bytes changes a mark, with or without
// the sanitizers watching.
class GuardedBuffers {
public:
    static constexpr std::size_t kGuard = 1024;
    static constexpr std::uint8_t kMark = 0xA5;

    BufferSource Source() { return {this, &Allocate, &Release}; }

    // Marks the slack after the first `canvasBytes` of every buffer (AllocateCanvas zeroes it), to
    // be watched from now on too.
    void MarkSlack(std::size_t canvasBytes) {
        canvasBytes_ = canvasBytes;
        for (Block& b : blocks_) std::memset(b.bytes.get() + kGuard + canvasBytes, kMark, b.size - canvasBytes);
    }
    // True while the guards (and the slack, once marked) of every buffer hold their marks.
    bool Intact() const {
        return std::all_of(blocks_.begin(), blocks_.end(), [this](const Block& b) {
            const std::uint8_t* p = b.bytes.get();
            const std::size_t watched = canvasBytes_ != kUnmarked ? canvasBytes_ : b.size;
            return Marked(p, kGuard) && Marked(p + kGuard + watched, b.size - watched + kGuard);
        });
    }

private:
    struct Block {
        std::unique_ptr<std::uint8_t[]> bytes;
        std::size_t size;
    };
    static bool Marked(const std::uint8_t* p, std::size_t n) {
        return std::all_of(p, p + n, [](std::uint8_t b) { return b == kMark; });
    }
    static std::uint8_t* Allocate(void* context, std::size_t size) {
        auto& self = *static_cast<GuardedBuffers*>(context);
        Block b{std::make_unique<std::uint8_t[]>(size + 2 * kGuard), size};
        std::memset(b.bytes.get(), kMark, size + 2 * kGuard);
        self.blocks_.push_back(std::move(b));
        return self.blocks_.back().bytes.get() + kGuard;
    }
    static void Release(void* context, std::uint8_t* p) {
        auto& blocks = static_cast<GuardedBuffers*>(context)->blocks_;
        blocks.erase(std::remove_if(blocks.begin(), blocks.end(),
                                    [p](const Block& b) { return b.bytes.get() + kGuard == p; }),
                     blocks.end());
    }
    static constexpr std::size_t kUnmarked = SIZE_MAX;
    std::vector<Block> blocks_;
    std::size_t canvasBytes_ = kUnmarked;
};

// A generator whose canvas buffers come from `guarded`, which must outlive it.
inline std::unique_ptr<Generator> MakeGuardedGenerator(GuardedBuffers& guarded, std::int32_t w, std::int32_t h,
                                                       std::int32_t wrap) {
    auto g = std::make_unique<Generator>();
    EXPECT_FALSE(AllocateCanvas(*g, w, h, guarded.Source()));
    g->canvas.WrapEdges = wrap;
    guarded.MarkSlack(std::size_t(g->canvas.ByteCount));
    return g;
}

}  // namespace orvane::gen::test

#include "tools/canvas_arena.h"

#include <cstdint>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace orvane::tools {
namespace {

constexpr std::size_t kHugePage = std::size_t(2) << 20;
constexpr std::size_t kAlign = 64;  // each buffer on a cache line of its own

std::size_t RoundUp(std::size_t v, std::size_t to) { return (v + to - 1) / to * to; }

}  // namespace

CanvasArena::CanvasArena(std::int32_t width, std::int32_t height) {
#if defined(__linux__)
    if (width <= 0 || height <= 0 || width > 32767 || height > 32767) return;
    const std::size_t buffer = RoundUp(std::size_t(width + 4) * std::size_t(height + 4) * 4, kAlign);
    capacity_ = 3 * buffer;
    // Mapped one huge page larger, so that the block can start on a huge-page boundary.
    mappedBytes_ = RoundUp(capacity_, kHugePage) + kHugePage;
    void* m = mmap(nullptr, mappedBytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (m == MAP_FAILED) {
        capacity_ = mappedBytes_ = 0;
        return;
    }
    base_ = static_cast<std::uint8_t*>(m);
    const std::uintptr_t start = RoundUp(reinterpret_cast<std::uintptr_t>(base_), kHugePage);
    used_ = std::size_t(start - reinterpret_cast<std::uintptr_t>(base_));
    capacity_ += used_;
#if defined(MADV_HUGEPAGE)
    // Whole huge pages: a smaller advised range would be a mapping of its own, too small for one.
    // Advice only: failure changes nothing.
    madvise(base_ + used_, RoundUp(capacity_ - used_, kHugePage), MADV_HUGEPAGE);
#endif
#else
    (void)width;
    (void)height;
#endif
}

CanvasArena::~CanvasArena() {
#if defined(__linux__)
    if (base_ != nullptr) munmap(base_, mappedBytes_);
#endif
}

std::uint8_t* CanvasArena::Allocate(void* self, std::size_t bytes) {
    auto* a = static_cast<CanvasArena*>(self);
    const std::size_t size = RoundUp(bytes, kAlign);
    if (a->base_ != nullptr && size >= bytes && size <= a->capacity_ - a->used_) {
        std::uint8_t* p = a->base_ + a->used_;
        a->used_ += size;
        return p;
    }
    return new (std::nothrow) std::uint8_t[bytes];
}

void CanvasArena::Release(void* self, std::uint8_t* p) {
    auto* a = static_cast<CanvasArena*>(self);
    // Memory of the mapping goes back with it; only heap fallbacks are freed one by one.
    const auto at = reinterpret_cast<std::uintptr_t>(p), base = reinterpret_cast<std::uintptr_t>(a->base_);
    if (a->base_ != nullptr && at >= base && at - base < a->mappedBytes_) return;
    delete[] p;
}

}  // namespace orvane::tools

// A canvas's three buffers from one block of memory, for a tool that runs a program and exits:
// on Linux one mapping aligned and advised for huge pages, so that touching a 1024 x 1024 canvas
// costs a few page faults rather than thousands; elsewhere (and when the mapping fails) the heap.
//
//   CanvasArena arena(width, height);
//   AllocateCanvas(g, width, height, arena.Source());
//   ... FreeCanvas(g) before the arena goes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "generator/generator.h"

namespace orvane::tools {

class CanvasArena {
public:
    CanvasArena(std::int32_t width, std::int32_t height);
    ~CanvasArena();
    CanvasArena(const CanvasArena&) = delete;
    CanvasArena& operator=(const CanvasArena&) = delete;

    gen::BufferSource Source() { return {this, &Allocate, &Release}; }
    bool Mapped() const { return base_ != nullptr; }

private:
    static std::uint8_t* Allocate(void* self, std::size_t bytes);
    static void Release(void* self, std::uint8_t* p);

    std::uint8_t* base_ = nullptr;  // the mapping, null when the heap serves
    std::size_t capacity_ = 0;
    std::size_t used_ = 0;
    std::size_t mappedBytes_ = 0;
};

}  // namespace orvane::tools

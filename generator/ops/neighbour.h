// Pixel fetches that apply the canvas edge rule, shared by the neighbourhood filters and any
// operator that reads a neighbour at an integer offset.
//
//   FetchWrapped(g, x, y, buffer)   colour of pixel (x mod Width, y mod Height)
//   FetchClamped(g, x, y, buffer)   colour of pixel (x, y) clamped into the canvas
//
// Both accept any 32-bit coordinates and return the pixel's 24-bit colour: blue in bits 0-7,
// green in bits 8-15, red in bits 16-23 (the alpha byte is dropped). They read only the canvas
// part of the buffer, which must be a canvas buffer of g.
#pragma once

#include <cstdint>

#include "generator/generator.h"

namespace orvane::gen {

namespace detail {
// The 24-bit colour of the pixel at byte y * Stride + 4 * x.
inline std::uint32_t ColourAt(const Generator& g, std::int32_t x, std::int32_t y, const std::uint8_t* buffer) {
    const std::uint8_t* p = buffer + std::size_t(y) * std::size_t(g.canvas.Stride) + 4 * std::size_t(x);
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16;
}
// v reduced into 0..size-1 as repeated addition or subtraction of size would leave it.
inline std::int32_t WrapInto(std::int32_t v, std::int32_t size) {
    if (v >= 0 && v < size) return v;
    std::int32_t r = v % size;
    return r < 0 ? r + size : r;
}
}  // namespace detail

// Wraps each coordinate once around its canvas side (as many times as it takes).
inline std::uint32_t FetchWrapped(const Generator& g, std::int32_t x, std::int32_t y, const std::uint8_t* buffer) {
    return detail::ColourAt(g, detail::WrapInto(x, g.canvas.Width), detail::WrapInto(y, g.canvas.Height), buffer);
}

// Saturates each coordinate to the first or last column (row).
inline std::uint32_t FetchClamped(const Generator& g, std::int32_t x, std::int32_t y, const std::uint8_t* buffer) {
    x = x < 0 ? 0 : x >= g.canvas.Width ? g.canvas.Width - 1 : x;
    y = y < 0 ? 0 : y >= g.canvas.Height ? g.canvas.Height - 1 : y;
    return detail::ColourAt(g, x, y, buffer);
}

}  // namespace orvane::gen

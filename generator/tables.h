// The shared lookup tables whose entries never change, computed by the compiler: the luma
// weights, the overlay table of blend mode 9 and the scale table of the brush blend.
// AllocateCanvas copies them into the Generator; nothing is computed at start-up.
#pragma once

#include <array>
#include <cstdint>

namespace orvane::gen::tables {

// floor(i * k) for i = 0..255, the product in double precision.
constexpr std::array<std::uint8_t, 256> Luma(double k) {
    std::array<std::uint8_t, 256> t{};
    for (int i = 0; i < 256; ++i) t[std::size_t(i)] = std::uint8_t(int(i * k));
    return t;
}

// Entry a * 256 + b: a * (1/128) * b for a <= 128, else a + ((255 - a) * k) * (b - 128) with k
// = 1/127 rounded to single precision, each truncated toward zero.
constexpr std::array<std::uint8_t, 65536> Overlay() {
    std::array<std::uint8_t, 65536> t{};
    const double k = double(1.0f / 127.0f);  // the single-precision factor makes a*255 fall short
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b) {
            const double v = a <= 128 ? a * (1.0 / 128.0) * b : a + ((255 - a) * k) * (b - 128);
            t[std::size_t(a * 256 + b)] = std::uint8_t(int(v));
        }
    return t;
}

// Entry a * 256 + b: floor(b * (255 - a) / 255).
constexpr std::array<std::uint8_t, 65536> Scale() {
    std::array<std::uint8_t, 65536> t{};
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b) t[std::size_t(a * 256 + b)] = std::uint8_t(b * (255 - a) / 255);
    return t;
}

inline constexpr std::array<std::uint8_t, 256> kLumaBlue = Luma(0.122);
inline constexpr std::array<std::uint8_t, 256> kLumaGreen = Luma(0.632);
inline constexpr std::array<std::uint8_t, 256> kLumaRed = Luma(0.246);
inline constexpr std::array<std::uint8_t, 65536> kOverlayTable = Overlay();
inline constexpr std::array<std::uint8_t, 65536> kScaleTable = Scale();

}  // namespace orvane::gen::tables

// The brush machinery shared by every operator that paints with the soft round brush: stamps and
// lines (wrapped and clipped), the stroke colour rule and the common start and end of a brush
// operator. Everything paints into the LayerBuffer and touches only bytes 0..2 of a pixel.
//
// Entry points:
//   BrushStampWrapped(g, x, y)            stamp centred on (x, y), coordinates wrap
//   BrushStampClipped(g, x, y)            the same, pixels outside the canvas are skipped
//   BrushLineWrapped(g, x0, y0, x1, y1)   stamps along the integer line (BrushSpacing, SpacingCounter)
//   BrushLineClipped(g, x0, y0, x1, y1)   the same with clipped stamps
//   BrushStamp / BrushLine                pick wrapped or clipped from WrapEdges
//   StrokeColour(g, red, green, blue, fixedFlag)   three draws, the colour of one stroke
//   BeginBrushLayer(g, setup) / FinishBrushLayer(g)   common start and end of a brush operator
//   BrushSetupOf(words)                   the setup from a brush operator's named words
//
// Before stamping, a caller sets BrushSize and BrushHardness, calls BrushMask (BeginBrushLayer
// does both) and ColouredBrush with the stroke's colour. Lines also read BrushSpacing.
#pragma once

#include <cstdint>

#include "generator/generator.h"
#include "generator/ops/op_words.h"

namespace orvane::gen {

// Largest brush radius the brush tables hold (2 * 128 = 256 entries a side).
constexpr std::int32_t kMaxBrushSize = 128;

void BrushStampWrapped(Generator& g, std::int32_t x, std::int32_t y);
void BrushStampClipped(Generator& g, std::int32_t x, std::int32_t y);
void BrushLineWrapped(Generator& g, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1);
void BrushLineClipped(Generator& g, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1);

// Wrapped when WrapEdges is 1, clipped otherwise.
void BrushStamp(Generator& g, std::int32_t x, std::int32_t y);
void BrushLine(Generator& g, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1);

// 32-bit sums and differences that wrap instead of overflowing (any word is defined).
inline std::int32_t AddWrapping(std::int32_t a, std::int32_t b) { return std::int32_t(std::uint32_t(a) + std::uint32_t(b)); }
inline std::int32_t SubWrapping(std::int32_t a, std::int32_t b) { return std::int32_t(std::uint32_t(a) - std::uint32_t(b)); }

// A stroke colour in pixel byte order.
struct StrokeRgb {
    std::int32_t blue = 0;
    std::int32_t green = 0;
    std::int32_t red = 0;
};

// A channel bounded by its colour word: max(0, draw + word - 255), draw in 0..254; the sum is
// taken in 64 bits so a word far outside 0..255 cannot overflow (ColouredBrush clamps the result).
inline std::int32_t BoundedChannel(std::int32_t draw, std::int32_t word) {
    const std::int64_t v = std::int64_t(draw) + word - 255;
    return v < 0 ? 0 : v > 255 ? 255 : std::int32_t(v);
}

// Draws db, dg, dr (GenRandom(255) each, always, also with the flag set). With fixedFlag non-zero
// the colour is the words themselves, otherwise each word is the upper bound of a random channel:
// max(0, d + word - 255). Does not call ColouredBrush.
StrokeRgb StrokeColour(Generator& g, std::int32_t red, std::int32_t green, std::int32_t blue,
                       std::int32_t fixedFlag);
inline StrokeRgb StrokeColour(Generator& g, const RgbWords& c, std::int32_t fixedFlag) {
    return StrokeColour(g, c.red, c.green, c.blue, fixedFlag);
}

// Loads the stroke colour into the brush tables (and BrushColour).
inline void SetBrushColour(Generator& g, const StrokeRgb& c) { ColouredBrush(g, c.blue, c.green, c.red); }

// The words every brush operator starts from.
struct BrushLayerSetup {
    std::int32_t seed = 0;       // GenSeed word (low 16 bits count)
    std::int32_t brushSize = 0;  // BrushSize word
    std::uint32_t hardness = 0;  // percent, read unsigned
    CompositeWords composite{};  // composite registers
};
// The setup from a brush operator's words (every one names them alike).
template <class View>
BrushLayerSetup BrushSetupOf(const View& w) {
    return {w.seed, w.brushSize, std::uint32_t(w.hardness), CompositeOf(w)};
}

// Composite registers, ClearLayer, GenSeed, BrushSize (above kMaxBrushSize clamped to it),
// BrushHardness = hardness * 0.01 as a float, BrushMask. BrushSpacing is the caller's.
void BeginBrushLayer(Generator& g, const BrushLayerSetup& setup);
// Composites the LayerBuffer onto the ImageBuffer with the composite registers.
void FinishBrushLayer(Generator& g);

// ---- work estimates of the brush machinery, from the words as the operators read them ----
// One stamp of the brush that a BrushSize word makes: its table entries, or one pixel.
Work StampWork(std::int32_t brushSizeWord);
// A brush line of `points` points walked with a BrushSpacing word, and its stamps.
Work BrushLineWork(Work points, std::int32_t brushSizeWord, std::int32_t spacingWord);
// One stroke's colour: its draws and the coloured brush.
Work StrokeWork(std::int32_t brushSizeWord);
// BeginBrushLayer and FinishBrushLayer with a BrushSize word and a BlendMode word.
Work BrushLayerWork(const WorkCanvas& c, std::int32_t brushSizeWord, std::int32_t blendModeWord);

}  // namespace orvane::gen

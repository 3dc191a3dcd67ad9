// The one list of generator operators: each opcode once, with its name, its routine and the layout
// of its parameter words. Everything else is generated from it: the routine declarations and the
// dispatch table (ops.h, op_table.cpp), enum class Op, kOpCount and the layout tables (op_info.h),
// and the named views through which operators read their words (op_words.h).
// Pure preprocessor data; it includes nothing and touches nothing.
//
// ORVANE_OP_LIST(OP, ALIAS, W, D) expands, in opcode order 1, 2, 3, ..., to
//   OP(opcode, Name, items)   an operator: routine Name(Generator&, const OpArgs&) in generator/ops/
//   ALIAS(opcode, Name, Of)   a second opcode of operator Of: the same routine and the same layout
// where items are the operator's parameter words, payload word 2 first:
//   W(name, domain)           one 32-bit word; domain as in op_info.h: Any, Flag, Unsigned,
//                             Range(lo, hi), AtLeast(lo), Switch("meanings"), Note(lo, hi, "text")
//   D(name, offsetWord, check)  data that follows the words in the record: it starts (the value of
//                             offsetWord with its two low bits cleared) bytes after the end of that
//                             word; check(args, width, height) tells whether a record holds it all
//
// A new operator: one OP line here (next opcode), its routine in a family file of generator/ops/,
// a test, a benchmark and an example program.
#pragma once

// Colour words of the StrokeColour rule and the composite words, shared by many layouts.
#define ORVANE_RGB_WORDS(W) W(red, Range(0, 255)) W(green, Range(0, 255)) W(blue, Range(0, 255))
// Expands to the four blending words that every layout naming it places at that point: blendAmount
// 0..255, offsetX and offsetY of any value, then blendMode 0..11. W is passed through, so each
// consumer of ORVANE_OP_LIST turns these into its own entries (a ParamWord, a +1 in a count,
// nothing). A word's payload index is its position plus 2, so adding, removing or reordering a
// word here moves the payload index of this word and every later word in each operator that uses
// the macro.
#define ORVANE_COMPOSITE_WORDS(W)                                                                                     \
    W(blendAmount, Range(0, 255)) W(offsetX, Any) W(offsetY, Any) W(blendMode, Range(0, 11))

// Each entry is checked at compile time in op_info.h: opcodes must run 1, 2, 3 ... with no gap or
// repeat, operator names must be unique, word names must be unique within an operator, and a D
// entry's offsetWord must name one of that operator's own words. An empty item list, as in
// ClearImage, gives zero words. Only the first D of an operator is kept. ALIAS adds no words; its
// OpInfo is a copy of Of's with its own opcode and name. Entries are copied only after every OP
// entry is built, so Of may have any opcode.
#define ORVANE_OP_LIST(OP, ALIAS, W, D)                                                                               \
    OP(1, BrushLines,                                                                                                 \
       W(seed, Any) W(count, AtLeast(0)) W(length, AtLeast(0)) W(angle, Any) W(brushSize, Range(0, 128))              \
       ORVANE_RGB_WORDS(W) ORVANE_COMPOSITE_WORDS(W) W(fixedColour, Flag)                                             \
       W(fixedAngle, Switch("non-zero: every stroke at the base angle"))                                              \
       W(hardness, Range(0, 100)) W(spacing, AtLeast(1)))                                                             \
    OP(2, BrushCircles,                                                                                               \
       W(seed, Any) W(count, AtLeast(0)) W(radiusRange, AtLeast(1)) W(radius, Any)                                    \
       W(brushSize, Range(0, 128)) ORVANE_RGB_WORDS(W) ORVANE_COMPOSITE_WORDS(W) W(fixedColour, Flag)                 \
       W(fill, Switch("non-zero: filled, 0: outline")) W(hardness, Range(0, 100))                                     \
       W(spacing, AtLeast(1)))                                                                                        \
    OP(3, BrushRectangles,                                                                                            \
       W(seed, Any) W(count, AtLeast(0)) W(width, AtLeast(0)) W(height, AtLeast(0))                                   \
       W(brushSize, Range(0, 128)) ORVANE_RGB_WORDS(W) ORVANE_COMPOSITE_WORDS(W) W(fixedColour, Flag)                 \
       W(fill, Switch("1: filled, any other value: outline"))                                                         \
       W(hardness, Range(0, 100)) W(spacing, AtLeast(1)))                                                             \
    OP(4, BrushCurves,                                                                                                \
       W(seed, Any) W(count, AtLeast(0)) W(points, Range(1, 256)) W(samples, Range(2, 256))                           \
       W(stepRange, AtLeast(1)) W(brushSize, Range(0, 128)) ORVANE_RGB_WORDS(W) ORVANE_COMPOSITE_WORDS(W)             \
       W(fixedColour, Flag) W(hardness, Range(0, 100)) W(spacing, AtLeast(1)))                                        \
    OP(5, Plasma,                                                                                                     \
       W(seed, Any) W(roughness, AtLeast(0)) W(redScale, AtLeast(0)) W(greenScale, AtLeast(0))                        \
       W(blueScale, AtLeast(0)) ORVANE_COMPOSITE_WORDS(W)                                                             \
       W(grey, Switch("0: random palette, non-zero: keep the grey levels")))                                          \
    OP(6, TwirlTiles,                                                                                                 \
       W(strength, Any) W(columns, Note(1, 32767, "1..width")) W(rows, Note(1, 32767, "1..height"))                   \
       W(seed, Any) W(fixed, Switch("non-zero: the same strength in every tile")))                                    \
    OP(7, Soften, W(passes, AtLeast(0)) W(averagePasses, AtLeast(0)))                                                 \
    OP(8, ClearImage, )                                                                                               \
    OP(9, GammaCurve, W(power, Unsigned))                                                                             \
    OP(10, ChannelLevels, W(red, Any) W(green, Any) W(blue, Any))                                                     \
    OP(11, ColourGrid,                                                                                                \
       W(seed, Any) W(cellWidth, Note(1, INT32_MAX, ">= 1, width / cellWidth <= 65"))                                 \
       W(cellHeight, Note(1, INT32_MAX, ">= 1, height / cellHeight <= 65")) ORVANE_RGB_WORDS(W)                       \
       ORVANE_COMPOSITE_WORDS(W)                                                                                      \
       W(shade, Switch("0: three random channels, non-zero: a darkened fixed colour"))                                \
       W(ease, Switch("0: linear, non-zero: cosine interpolation")))                                                  \
    OP(12, StoreImage, W(unused, Switch("not read")))                                                                 \
    OP(13, SineWarp,                                                                                                  \
       W(amplitudeX, AtLeast(0)) W(amplitudeY, AtLeast(0)) W(periodsX, Any) W(periodsY, Any)                          \
       W(phaseX, Any) W(phaseY, Any) W(sampleMode, Switch("1: wrapped, else clamped")))                               \
    OP(14, LumaWarp,                                                                                                  \
       W(amplitudeX, AtLeast(0)) W(amplitudeY, AtLeast(0)) W(divisorX, Note(INT32_MIN, INT32_MAX, "any but 129"))     \
       W(divisorY, Note(INT32_MIN, INT32_MAX, "any but 129"))                                                         \
       W(sampleMode, Switch("1: wrapped, else clamped")))                                                             \
    OP(15, BlendStore, ORVANE_COMPOSITE_WORDS(W))                                                                     \
    OP(16, RippleWarp,                                                                                                \
       W(amplitude, AtLeast(0)) W(frequency, Any)                                                                     \
       W(sampleMode, Switch("1: wrapped, else clamped")) W(phase, Any))                                               \
    OP(17, ShrinkTile,                                                                                                \
       W(skipColumns, Note(0, 32766, "0..width - 1")) W(skipRows, Note(0, 32766, "0..height - 1")))                   \
    OP(18, QuadMirror,                                                                                                \
       W(blockColumn, Note(0, 16382, "0..width - (width + 1) / 2 - 1, the block's left column - 1"))                  \
       W(blockRow, Note(0, 16382, "0..height - (height + 1) / 2 - 1, the block's top row - 1")))                      \
    OP(19, EdgeBoost, W(gain, Any) W(dx, Any) W(dy, Any))                                                             \
    OP(20, SpotSpray,                                                                                                 \
       W(seed, Any) W(count, AtLeast(0)) W(sizeRange, AtLeast(1)) W(sizeBase, AtLeast(0))                             \
       ORVANE_RGB_WORDS(W) ORVANE_COMPOSITE_WORDS(W) W(fixedColour, Flag))                                            \
    OP(21, CellMosaic,                                                                                                \
       W(seed, Any) W(cellWidth, AtLeast(1)) W(cellHeight, AtLeast(1)) W(passes, AtLeast(0))                          \
       ORVANE_RGB_WORDS(W) ORVANE_COMPOSITE_WORDS(W) W(fixedColour, Flag))                                            \
    OP(22, ExtrudeBars,                                                                                               \
       W(divisor, AtLeast(1)) W(fromStore, Switch("0: the image, non-zero: the store")))                              \
    OP(23, BumpLight,                                                                                                 \
       W(flatness, Range(1, 1530)) W(azimuth, Any) W(elevation, Range(0, 180))                                        \
       W(fromStore, Switch("0: the image, non-zero: the store"))                                                      \
       W(tap, Note(0, 32765, "0..height - 2")))                                                                       \
    OP(24, WaveGrid,                                                                                                  \
       W(rowPeriods, Any) W(columnPeriods, Any) W(rowAmplitude, Any) W(columnAmplitude, Any)                          \
       ORVANE_RGB_WORDS(W) ORVANE_COMPOSITE_WORDS(W))                                                                 \
    OP(25, Dilate, W(passes, AtLeast(0)))                                                                             \
    OP(26, Erode, W(passes, AtLeast(0)))                                                                              \
    OP(27, EmbossOverlay, W(base, Range(0, 255)) W(gain, Any) W(distance, Any))                                       \
    OP(28, LumaTint, W(redFactor, AtLeast(0)) W(greenFactor, AtLeast(0)) W(blueFactor, AtLeast(0)))                   \
    OP(29, InvertImage, )                                                                                             \
    OP(30, LumaBand, W(low, Range(0, 255)) W(high, Range(0, 255)) W(passes, AtLeast(0)))                              \
    OP(31, Contrast, W(contrast, Any))                                                                                \
    OP(32, HsvScale, W(hue, Range(0, 180)) W(saturation, AtLeast(0)) W(value, AtLeast(0)))                            \
    OP(33, BlendIntoStore, ORVANE_COMPOSITE_WORDS(W))                                                                 \
    OP(34, SwapStore, )                                                                                               \
    OP(35, Sharpen, W(amount, Unsigned) W(passes, AtLeast(0)) W(threshold, AtLeast(0)))                               \
    OP(36, MedianCross, )                                                                                             \
    OP(37, BrushWalks,                                                                                                \
       W(seed, Any) W(count, AtLeast(0)) W(length, Range(1, 32767)) W(wobble, Range(1, 32767))                        \
       W(brushSize, Range(0, 128)) ORVANE_RGB_WORDS(W) ORVANE_COMPOSITE_WORDS(W) W(fixedColour, Flag)                 \
       W(hardness, Range(0, 100)))                                                                                    \
    OP(38, ShiftImage,                                                                                                \
       W(dx, Note(INT32_MIN, INT32_MAX, "-width..width when edges wrap, else any"))                                   \
       W(dy, Note(INT32_MIN, INT32_MAX, "-height..height when edges wrap, else any")))                                \
    OP(39, NoiseWarp, W(seed, Any) W(range, Range(1, 255)) W(passes, AtLeast(0)))                                     \
    OP(40, ImageLayer,                                                                                                \
       W(imageOffset, Note(0, INT32_MAX, ">= 0, bytes from the next word to the image; 16: right after the words"))   \
       ORVANE_COMPOSITE_WORDS(W) D(image, imageOffset, ImageLayerCheck))                                              \
    OP(41, FlipImage,                                                                                                 \
       W(mirror, Switch("1: mirror left-right, any other value: no"))                                                 \
       W(flip, Switch("1: flip top-bottom, any other value: no")))                                                    \
    OP(42, BrushPattern,                                                                                              \
       W(columns, AtLeast(1)) W(rows, AtLeast(1)) W(brushSize, Range(0, 128))                                         \
       W(pattern, Switch(                                                                                             \
                       "0 checkerboard, 1 bricks, 2 grid, 3 horizontal stripes, 4 vertical stripes, else none"))      \
       ORVANE_COMPOSITE_WORDS(W) W(hardness, Range(0, 100)) W(spacing, AtLeast(1)))                                   \
    OP(43, BrushSpray,                                                                                                \
       W(seed, Any) W(count, AtLeast(0)) W(brushSize, Range(0, 128)) ORVANE_RGB_WORDS(W)                              \
       ORVANE_COMPOSITE_WORDS(W) W(fixedColour, Flag) W(hardness, Range(0, 100)))                                     \
    OP(44, ShiftChannels,                                                                                             \
       W(redX, Any) W(redY, Any) W(greenX, Any) W(greenY, Any) W(blueX, Any) W(blueY, Any))                           \
    OP(45, BulgeTiles,                                                                                                \
       W(strength, Range(-300, 300)) W(columns, Note(1, 32767, "1..width"))                                           \
       W(rows, Note(1, 32767, "1..height")) W(seed, Any)                                                              \
       W(fixed, Switch("non-zero: the same strength in every tile")))                                                 \
    OP(46, MotionBlur,                                                                                                \
       W(halfLength, Note(1, 16384, "1..16384, and at most the width and the height when edges wrap"))                \
       W(angle, Any))                                                                                                 \
    ALIAS(47, ImageLayer47, ImageLayer)                                                                               \
    OP(48, GradientLayer,                                                                                             \
       W(size, AtLeast(1)) W(redFactor, Range(0, 256)) W(greenFactor, Range(0, 256))                                  \
       W(blueFactor, Range(0, 256)) ORVANE_COMPOSITE_WORDS(W)                                                         \
       W(shape, Switch("0 frame, 1 radial, else none")))                                                              \
    OP(49, Kaleidoscope,                                                                                              \
       W(sourceX, Note(0, 32766, "0..width - 1")) W(sourceY, Note(0, 32766, "0..height - 1"))                         \
       W(cells, AtLeast(1)) W(pattern, Switch("0 square, any other value triangle")))

// The texture generator's whole state: canvas, lookup tables and every register, in one struct
// that each routine receives as `Generator& g`. No globals: two generators can run side by side.
//
// Entry points (core):
//   AllocateCanvas(g, w, h[, src])   (re)create buffers and tables           canvas.cpp
//   CopyCanvasBytes(g, to, from)     one buffer's canvas bytes into another  canvas.cpp
//   RunGenerator(g, program, patch)  walk a program, then alpha 64 everywhere program.cpp
//   ExecuteOp(g, args)               run one record's operator              program.cpp
//   CompositeLayer(g, source)        blend a buffer onto the image or store  composite.cpp
//   GenSeed, GenRandom, RgbToHsv, HsvToRgb, ClearLayer, BrushMask, ColouredBrush   helpers.cpp
//
// Pixel layout, everywhere: 4 bytes per pixel, byte 0 blue, 1 green, 2 red, 3 alpha;
// pixel (x, y) starts at RowOffsets[y] + 4*x; row 0 is the top of the image.
//
// The struct is large (buffers of several hundred KiB): create it on the heap
// (std::make_unique<Generator>()), or as an object of static storage, which the compiler sets up
// without a constructor run (its zero pages cost nothing until used).
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "generator/op_args.h"
#include "generator/tables.h"
#include "generator/work.h"

namespace orvane::gen {

class ThreadPool;

// Where a canvas's buffers come from: the heap unless a caller hands out memory of its own (a
// tool that runs one program and exits may take all three from one mapping, fewer page faults).
// allocate returns null when it has no room; release takes back what allocate gave.
struct BufferSource {
    void* context = nullptr;
    std::uint8_t* (*allocate)(void* context, std::size_t bytes) = nullptr;
    void (*release)(void* context, std::uint8_t* p) = nullptr;
};

// Gives a buffer back to the source it came from.
struct BufferRelease {
    BufferSource source;
    void operator()(std::uint8_t* p) const {
        if (source.release != nullptr)
            source.release(source.context, p);
        else
            delete[] p;
    }
};

// A canvas pixel buffer; absent when ptr is null.
struct PixelBuffer {
    std::unique_ptr<std::uint8_t[], BufferRelease> ptr;
    std::size_t size = 0;  // allocated bytes: (Width + 4) * (Height + 4) * 4
    std::uint8_t* get() const { return ptr.get(); }
    explicit operator bool() const { return ptr != nullptr; }
};

struct Canvas {
    std::int32_t Width = 0;      // pixels; written by AllocateCanvas only
    std::int32_t Height = 0;     // pixels; written by AllocateCanvas only
    std::int32_t Stride = 0;     // bytes per row, Width * 4
    std::int32_t ByteCount = 0;  // Width * Height * 4, the bytes operators touch
    PixelBuffer ImageBuffer;     // the image being built; becomes the texture
    PixelBuffer LayerBuffer;     // scratch layer painted by drawing operators, then composited
    PixelBuffer StoreBuffer;     // saved copy of the image for later combination
    std::array<std::int32_t, 32768> RowOffsets{};  // RowOffsets[r] = r * Stride
    std::int32_t WrapEdges = 0;  // 1: coordinates wrap (image tiles); else clip/clamp. Set by caller.
};

// Limits of canvas sizes that every operator must handle without leaving its buffers.
constexpr std::int32_t kMinCanvasSize = 16;
constexpr std::int32_t kMaxCanvasSize = 1024;

struct Generator {
    // ---- [SECTION] canvas and shared tables (canvas.cpp) ----
    Canvas canvas;
    // The tables that never change are the compiler's (tables.h), shared by every generator.
    const std::array<std::uint8_t, 256>& LumaBlue = tables::kLumaBlue;           // floor(i * 0.122)
    const std::array<std::uint8_t, 256>& LumaGreen = tables::kLumaGreen;         // floor(i * 0.632)
    const std::array<std::uint8_t, 256>& LumaRed = tables::kLumaRed;             // floor(i * 0.246)
    const std::array<std::uint8_t, 65536>& OverlayTable = tables::kOverlayTable;  // index a * 256 + b
    const std::array<std::uint8_t, 65536>& ScaleTable = tables::kScaleTable;      // floor(b * (255 - a) / 255)
    std::array<std::uint8_t, 256 * 256 * 4> SpotImage{};  // grey radial light spot, 1024 bytes a row; EnsureSpotImage
    bool SpotImageBuilt = false;  // set by EnsureSpotImage, which builds SpotImage on first use

    // ---- [SECTION] driver registers (program.cpp) ----
    std::int32_t CurrentOpcode = 0;    // payload word 0 of the record being executed
    std::int32_t CurrentSkip = 0;      // payload word 1 of the record being executed
    std::uint8_t* DrawTarget = nullptr;  // buffer the brush stamps paint into: the LayerBuffer
    const std::atomic<bool>* CancelRun = nullptr;  // set by a caller on another thread: RunGenerator
                                                   // stops before the next record once it is true
    // The caller's threads (thread_pool.h), over which the per-pixel operators share their rows;
    // null: the calling thread alone. The same bytes either way. Set by the caller, never owned.
    ThreadPool* Threads = nullptr;

    // ---- [SECTION] composite registers (composite.cpp; set by the calling operator) ----
    std::int32_t BlendAmount = 0;   // strength 0..255
    std::int32_t OffsetX = 0;       // destination x takes source x + OffsetX
    std::int32_t OffsetY = 0;       // destination y takes source y + OffsetY
    std::uint32_t BlendMode = 0;    // BlendModes (0..11); others leave the destination unchanged
    std::array<std::int32_t, 256> BlendRamp{};  // i * BlendAmount / 255, rebuilt every call

    // ---- [SECTION] random and HSV registers (helpers.cpp) ----
    std::uint32_t RandomState = 0;  // state of GenRandom
    std::int32_t HsvChannel0 = 0;   // pixel byte 0 (blue) in and out
    std::int32_t HsvChannel1 = 0;   // pixel byte 1 (green)
    std::int32_t HsvChannel2 = 0;   // pixel byte 2 (red)
    float HsvHue = 0.0f;            // degrees after RgbToHsv (-1 for grey); sectors after HsvToRgb
    float HsvSaturation = 0.0f;     // 0..1
    float HsvValue = 0.0f;          // 0..255

    // ---- [SECTION] brush registers and tables (helpers.cpp; set by operators) ----
    std::int32_t BrushSize = 0;       // brush radius n, 0..128
    float BrushHardness = 0.0f;       // falloff 0..1
    std::array<std::uint8_t, 4096> BrushProfile{};          // weight by distance * 5
    std::array<std::uint8_t, 256 * 256> BrushMask{};        // (2n)^2 weights, row by row
    std::array<std::uint8_t, 256 * 256 * 4> ColouredBrush{};  // mask * colour, bytes 0..2 per entry
    std::array<std::uint8_t, 3> BrushColour{};              // colour last given to ColouredBrush

    // ---- [SECTION] operator families' own registers and tables ----
    // Each family keeps its fields below, under its own marker, with a one-line comment each.

    // [ops/brush.cpp] brush strokes, lines, circles, curves
    std::int32_t BrushSpacing = 0;    // brush lines stamp every BrushSpacing-th point; set by line operators
    std::int32_t SpacingCounter = 0;  // point counter of the current line walk or circle outline
    std::array<std::array<std::int32_t, 2>, 256> ControlPoints{};  // BrushCurves: (x, y) of the last curve
    std::array<std::array<std::int32_t, 256>, 2> CurveSamples{};   // BrushCurves: [0] x, [1] y of each sample
    std::array<float, 256> CurveScratch{};  // BrushCurves: de Casteljau working row
    std::int32_t PenX = 0;            // BrushWalks, BrushSpray: centre of the next stamp, x
    std::int32_t PenY = 0;            // BrushWalks, BrushSpray: centre of the next stamp, y

    // [ops/twirl.cpp] tile twirl and bulge

    // [ops/filter.cpp] in-place filters, ToneTables
    std::array<std::array<std::uint8_t, 256>, 3> ToneTables{};  // [0] blue, [1] green, [2] red curves

    // [ops/plasma.cpp] plasma
    std::int32_t PlasmaRoughness = 0;               // displacement scale; set by Plasma from its record
    std::array<std::uint8_t, 768> PlasmaPalette{};  // blue, green, red curves of 256 entries; built by Plasma

    // [ops/colour_grid.cpp] colour grid
    std::array<std::uint8_t, 66 * 66 * 3> GridColours{};  // node (i, j) at (j * 66 + i) * 3: blue, green, red

    // [ops/store.cpp] store buffer operators

    // [ops/warp.cpp] displacement warps, samplers, SampleCursor
    std::int32_t SampleCursor = 0;  // ImageBuffer byte the next bilinear sample goes to; set by each sampler's caller

    // [ops/neighbour.cpp] neighbourhood filters

    // [ops/tile.cpp] tiling and mirroring

    // [ops/relief.cpp] relief shading

    // [ops/generated_layers.cpp] spots, cells, wave grids
    std::array<std::int32_t, 32768> RowWave{};     // WaveGrid's wave down the rows, one entry a row
    std::array<std::int32_t, 32768> ColumnWave{};  // WaveGrid's wave along the columns, one entry a column

    // [ops/flip.cpp] flips and shifts

    // [ops/colour.cpp] colour adjustments

    // [ops/blur.cpp] sharpen, median, motion blur, noise warp
    std::array<std::array<std::int32_t, 32768>, 2> BlurOffsets{};  // MotionBlur: [0] x, [1] y offsets of its samples
    std::int32_t OffsetFieldFailed = 0;  // 1 when NoiseWarp's OffsetField could not be allocated (image untouched)

    // [ops/kaleidoscope.cpp] kaleidoscope and textured triangles

    // [ops/walk.cpp] brush walks and spray

    // [ops/layer.cpp] pattern, gradient and image layers
};

// ---- canvas.cpp ----
// (Re)creates the three zeroed buffers and the tables, the buffers from `source` when it has an
// allocator (the heap otherwise). Returns true on failure (out of memory); the caller reports it.
// Sizes outside 1..32767 fail. A source must outlive the buffers it gave (FreeCanvas before it goes).
bool AllocateCanvas(Generator& g, std::int32_t width, std::int32_t height, const BufferSource& source = {});
// Frees the three buffers (the saver's exit path).
void FreeCanvas(Generator& g);
// Builds SpotImage unless it is built already; every reader of SpotImage calls it first.
void EnsureSpotImage(Generator& g);
// Copies the ByteCount canvas bytes of one buffer into another, rows shared over g.Threads.
void CopyCanvasBytes(const Generator& g, std::uint8_t* to, const std::uint8_t* from);

// ---- helpers.cpp ----
void GenSeed(Generator& g, std::int32_t seed);
std::int16_t GenRandom(Generator& g, std::int32_t range);
// GenRandom's step: state * multiplier + increment (mod 2^32), reduced modulo 2^32 - 5.
constexpr std::uint32_t kRandomMultiplier = 3141592621u;
constexpr std::uint32_t kRandomIncrement = 2718282829u;
constexpr std::uint32_t kRandomModulus = 0xFFFFFFFBu;
// The random state after one more draw (GenRandom's step, for loops that keep it in a register).
inline std::uint32_t GenRandomStep(std::uint32_t state) {
    const std::uint32_t t = state * kRandomMultiplier + kRandomIncrement;
    // t % (2^32 - 5): t is below twice that, so at most one subtraction.
    return t >= kRandomModulus ? t - kRandomModulus : t;
}
void RgbToHsv(Generator& g);
void HsvToRgb(Generator& g);
// The HSV registers as HsvToRgb leaves them, from a conversion made on local values (hsv.h), for
// loops that convert many pixels and leave the registers as the last one would.
struct HsvColour;
void StoreHsvRegisters(Generator& g, const HsvColour& h, const std::int32_t c[3]);
void ClearLayer(Generator& g);
// Builds BrushProfile and BrushMask from BrushSize and BrushHardness.
void BrushMask(Generator& g);
// Fills ColouredBrush from BrushMask and remembers the colour in BrushColour.
void ColouredBrush(Generator& g, std::int32_t c0, std::int32_t c1, std::int32_t c2);

// ---- composite.cpp ----
// The values of the BlendMode register; any other value leaves the destination unchanged.
// s: the ramped source channel, d: the destination channel.
enum BlendModes : std::uint32_t {
    BlendAdd = 0,         // min(d + s, 255)
    BlendAverage = 1,     // (d + s) / 2
    BlendScreen = 2,      // 255 - (255 - d)(255 - s) / 256
    BlendSoftLight = 3,   // (M (255 - d) + S d) / 256 with M multiply, S screen
    BlendSubtract = 4,    // max(d - s, 0)
    BlendDifference = 5,  // |s - d|
    BlendMultiply = 6,    // d s / 256
    BlendLighten = 7,     // max(d, s)
    BlendDarken = 8,      // min(d, s)
    BlendOverlay = 9,     // OverlayTable[s * 256 + d]
    BlendValue = 10,      // whole pixel: the destination's hue and saturation, the source's value
    BlendColour = 11,     // whole pixel: the source's hue and saturation, the destination's value
    kBlendModeCount = 12
};
// Which buffer CompositeLayer reads; Image means "image onto the store".
enum class CompositeSource { Layer, Store, ImageToStore };
void CompositeLayer(Generator& g, CompositeSource source);
// Loads the four composite registers from an operator's words.
void SetComposite(Generator& g, std::int32_t amount, std::int32_t offsetX, std::int32_t offsetY, std::int32_t mode);
// Work of one CompositeLayer with the BlendMode word `mode` (the hue modes cost the most).
Work CompositeWork(const WorkCanvas& c, std::int32_t mode);

// ---- program.cpp ----
// What the saver's driver writes into the first operator record before a run.
struct ProgramPatch {
    std::uint32_t tick = 0;      // payload word 2 (the first operator's seed)
    std::int32_t fullness = 60;  // payload words 4 and 5 become fullness + 5
};
// Walks the program (header, then its counted records). With a patch, the first operator record
// is patched in place first (PatchProgram, program.h). Stops early at a record that does not fit the program, so a
// malformed program can never make the driver read outside it. Ends with alpha 64 everywhere.
// A run cancelled through CancelRun stops between records; its image is unfinished.
void RunGenerator(Generator& g, std::uint8_t* program, std::size_t size, const ProgramPatch* patch);
// Runs the operator of one record (nothing for an opcode outside 1..49 or a set skip flag).
void ExecuteOp(Generator& g, const OpArgs& args);

}  // namespace orvane::gen

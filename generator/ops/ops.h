// Every generator operator, one routine each, and the opcode table that dispatches to them.
// An operator reads its words from the record payload (OpArgs) into named locals first, clamps
// or skips out-of-domain words there, then works on g.canvas and the registers.
#pragma once

#include <cstdint>

#include "generator/generator.h"

namespace orvane::gen {

using OpFunction = void (*)(Generator& g, const OpArgs& args);
// The work estimate of a record of the operator (NameWork, next to the routine).
using OpWork = Work (*)(const OpArgs& args, const WorkCanvas& canvas);
// Extra check of a record in a program file that will run on a width x height canvas:
// nullptr when fine, else a short message.
using OpCheck = const char* (*)(const OpArgs& args, std::int32_t width, std::int32_t height);

// Operators by family (file under generator/ops/). X(Name).
#define ORVANE_OPERATORS(X)                                                   \
    /* brush.cpp */ X(BrushRectangles) X(BrushLines) X(BrushCircles) X(BrushCurves) \
    /* twirl.cpp */ X(TwirlTiles) X(BulgeTiles)                                     \
    /* filter.cpp */ X(Soften) X(ClearImage) X(GammaCurve) X(ChannelLevels)         \
    /* plasma.cpp */ X(Plasma)                                                      \
    /* colour_grid.cpp */ X(ColourGrid)                                             \
    /* store.cpp */ X(StoreImage) X(BlendStore) X(BlendIntoStore) X(SwapStore)      \
    /* warp.cpp */ X(SineWarp) X(LumaWarp) X(RippleWarp)                            \
    /* neighbour.cpp */ X(EdgeBoost) X(Dilate) X(Erode) X(EmbossOverlay)            \
    /* tile.cpp */ X(ShrinkTile) X(QuadMirror)                                      \
    /* relief.cpp */ X(ExtrudeBars) X(BumpLight)                                    \
    /* generated_layers.cpp */ X(SpotSpray) X(CellMosaic) X(WaveGrid)               \
    /* flip.cpp */ X(ShiftImage) X(FlipImage) X(ShiftChannels)                      \
    /* colour.cpp */ X(LumaTint) X(InvertImage) X(LumaBand) X(Contrast) X(HsvScale) \
    /* blur.cpp */ X(Sharpen) X(MedianCross) X(NoiseWarp) X(MotionBlur)             \
    /* kaleidoscope.cpp */ X(Kaleidoscope)                                          \
    /* walk.cpp */ X(BrushWalks) X(BrushSpray)                                      \
    /* layer.cpp */ X(ImageLayer) X(BrushPattern) X(GradientLayer)

// Each operator Name has its routine and, next to it, NameWork: the work its record's words ask
// for on a canvas, an upper bound made before the run (generator/work.h).
#define ORVANE_DECLARE_OPERATOR(Name)                  \
    void Name(Generator& g, const OpArgs& args); \
    Work Name##Work(const OpArgs& args, const WorkCanvas& canvas);
ORVANE_OPERATORS(ORVANE_DECLARE_OPERATOR)
#undef ORVANE_DECLARE_OPERATOR

// Record checks beyond the framing (only operators that carry data in their record have one).
const char* ImageLayerCheck(const OpArgs& args, std::int32_t width, std::int32_t height);

struct OpEntry {
    std::int32_t opcode;
    const char* name;
    OpFunction run;
    OpCheck check;  // nullptr: nothing to check
    OpWork work;
};

// Opcodes 1..49 in order; 40 and 47 share ImageLayer.
extern const OpEntry kOpTable[49];

// The entry of an opcode, or nullptr outside 1..49.
const OpEntry* FindOp(std::int32_t opcode);
// The entry whose name matches (case-sensitive), or nullptr; the first of 40/47 for ImageLayer.
const OpEntry* FindOpByName(const char* name);

}  // namespace orvane::gen

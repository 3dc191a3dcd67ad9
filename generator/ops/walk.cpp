// Operators: BrushWalks (random walks of brush stamps) and BrushSpray (single stamps at random
// places). Both paint the LayerBuffer with the soft brush and composite it onto the ImageBuffer;
// the pen position (PenX, PenY) is the centre of the next stamp.
#include <algorithm>
#include <cstdint>

#include "generator/ops/brush.h"
#include "generator/ops/ops.h"

namespace orvane::gen {
namespace {

// One step of a walk: +1 when the draw lies above half its range, else -1 (even ranges lean to -1).
std::int32_t WalkStep(Generator& g, std::int32_t range) {
    const std::int32_t c = GenRandom(g, range + 1);  // range is a 16-bit draw, so range + 1 cannot overflow
    return c > range / 2 ? 1 : -1;
}

}  // namespace

// BrushWalks (opcode 37): count random walks of brush stamps; each takes a draw of length steps,
// and each step moves the pen by one pixel along each axis, its direction drawn with the wobble
// range. Without the fixed-colour flag each walk draws its colour (the colour words bound it);
// with it, the colour words are the colour and no colour draws are made.
void BrushWalks(Generator& g, const OpArgs& args) {
    const auto w = Words<Op::BrushWalks>(args);
    // The length and the wobble range go to GenRandom as they are: only their low 16 bits count
    // there and a range of 0 draws 0. A negative step count makes an empty walk. The length is
    // also the start margin beyond the edges when clipping.

    BeginBrushLayer(g, BrushSetupOf(w));
    const std::int32_t width = g.canvas.Width, height = g.canvas.Height;
    const bool wrap = g.canvas.WrapEdges == 1;
    for (std::int32_t walk = 0; walk < w.count; ++walk) {
        if (wrap) {
            g.PenX = GenRandom(g, width);
            g.PenY = GenRandom(g, height);
        } else {
            // Walks may start up to length / 2 beyond every edge.
            g.PenX = SubWrapping(GenRandom(g, AddWrapping(w.length, width)), w.length / 2);
            g.PenY = SubWrapping(GenRandom(g, AddWrapping(w.length, height)), w.length / 2);
        }
        StrokeRgb colour{w.blue, w.green, w.red};
        if (w.fixedColour == 0) {
            // Unlike the stroke colour rule, the colour draws are made only without the flag.
            const std::int32_t db = GenRandom(g, 255);
            const std::int32_t dg = GenRandom(g, 255);
            const std::int32_t dr = GenRandom(g, 255);
            colour = {BoundedChannel(db, w.blue), BoundedChannel(dg, w.green), BoundedChannel(dr, w.red)};
        }
        const std::int32_t steps = GenRandom(g, w.length);
        SetBrushColour(g, colour);
        for (std::int32_t s = 0; s < steps; ++s) {
            BrushStamp(g, g.PenX, g.PenY);
            const std::int32_t a = GenRandom(g, w.wobble);
            const std::int32_t b = GenRandom(g, w.wobble);
            // At most 32767 steps of one pixel from a start within 32 bits / 2: no overflow.
            g.PenX = AddWrapping(g.PenX, WalkStep(g, a));
            g.PenY = AddWrapping(g.PenY, WalkStep(g, b));
        }
    }
    FinishBrushLayer(g);
}

Work BrushWalksWork(const OpArgs& args, const WorkCanvas& c) {
    const auto w = Words<Op::BrushWalks>(args);
    // Each step: a stamp and two draws; a walk takes at most the largest draw of its length.
    const Work walk = StrokeWork(w.brushSize) + 100 + WorkMul(Work(RandomBound(w.length)), StampWork(w.brushSize) + 60);
    return WorkAdd(BrushLayerWork(c, w.brushSize, w.blendMode), WorkMul(Times(w.count), walk));
}

// BrushSpray (opcode 43): count single stamps at random places, y drawn first; the colour draws
// are made also with the fixed-colour flag.
void BrushSpray(Generator& g, const OpArgs& args) {
    const auto w = Words<Op::BrushSpray>(args);
    // A brush size above 128 is clamped to 128 (the brush tables' limit); the start margin beyond
    // the edges when clipping follows the clamped size.
    const std::int32_t size = std::min(w.brushSize, kMaxBrushSize);

    BeginBrushLayer(g, BrushSetupOf(w));
    const std::int32_t width = g.canvas.Width, height = g.canvas.Height;
    const bool wrap = g.canvas.WrapEdges == 1;
    for (std::int32_t i = 0; i < w.count; ++i) {
        SetBrushColour(g, StrokeColour(g, RgbOf(w), w.fixedColour));
        // y is drawn first.
        if (wrap) {
            g.PenY = GenRandom(g, height);
            g.PenX = GenRandom(g, width);
        } else {
            g.PenY = SubWrapping(GenRandom(g, AddWrapping(size, height)), size);
            g.PenX = SubWrapping(GenRandom(g, AddWrapping(size, width)), size);
        }
        BrushStamp(g, g.PenX, g.PenY);
    }
    FinishBrushLayer(g);
}

Work BrushSprayWork(const OpArgs& args, const WorkCanvas& c) {
    const auto w = Words<Op::BrushSpray>(args);
    const std::int32_t size = std::min(w.brushSize, kMaxBrushSize);
    const Work stamp = StrokeWork(size) + 60 + StampWork(size);
    return WorkAdd(BrushLayerWork(c, size, w.blendMode), WorkMul(Times(w.count), stamp));
}

}  // namespace orvane::gen

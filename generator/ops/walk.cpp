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

// BrushWalks (opcode 37), payload words:
//   2 seed (low 16 bits)   3 walk count   4 L: steps drawn from GenRandom(L), start margin when clipping
//   5 wobble range   6 BrushSize   7 R   8 G   9 B   10 BlendAmount   11 OffsetX   12 OffsetY
//   13 BlendMode   14 fixed-colour flag (non-zero: R, G, B as they are, and no colour draws)
//   15 hardness percent (unsigned)
void BrushWalks(Generator& g, const OpArgs& args) {
    BrushLayerSetup setup;
    setup.seed = args.Word(2);
    const std::int32_t count = args.Word(3);
    // L and the wobble range go to GenRandom as they are: only their low 16 bits count there and
    // a range of 0 draws 0. A negative step count makes an empty walk.
    const std::int32_t lengthRange = args.Word(4);
    const std::int32_t wobble = args.Word(5);
    setup.brushSize = args.Word(6);
    const std::int32_t red = args.Word(7), green = args.Word(8), blue = args.Word(9);
    setup.blendAmount = args.Word(10);
    setup.offsetX = args.Word(11);
    setup.offsetY = args.Word(12);
    setup.blendMode = args.Word(13);
    const bool fixedColour = args.Word(14) != 0;
    setup.hardness = args.UWord(15);

    BeginBrushLayer(g, setup);
    const std::int32_t width = g.canvas.Width, height = g.canvas.Height;
    const bool wrap = g.canvas.WrapEdges == 1;
    for (std::int32_t walk = 0; walk < count; ++walk) {
        if (wrap) {
            g.PenX = GenRandom(g, width);
            g.PenY = GenRandom(g, height);
        } else {
            // Walks may start up to L / 2 beyond every edge.
            g.PenX = SubWrapping(GenRandom(g, AddWrapping(lengthRange, width)), lengthRange / 2);
            g.PenY = SubWrapping(GenRandom(g, AddWrapping(lengthRange, height)), lengthRange / 2);
        }
        StrokeRgb colour{blue, green, red};
        if (!fixedColour) {
            // Unlike the stroke colour rule, the colour draws are made only without the flag.
            const std::int32_t db = GenRandom(g, 255);
            const std::int32_t dg = GenRandom(g, 255);
            const std::int32_t dr = GenRandom(g, 255);
            colour = {BoundedChannel(db, blue), BoundedChannel(dg, green), BoundedChannel(dr, red)};
        }
        const std::int32_t steps = GenRandom(g, lengthRange);
        SetBrushColour(g, colour);
        for (std::int32_t s = 0; s < steps; ++s) {
            BrushStamp(g, g.PenX, g.PenY);
            const std::int32_t a = GenRandom(g, wobble);
            const std::int32_t b = GenRandom(g, wobble);
            // At most 32767 steps of one pixel from a start within 32 bits / 2: no overflow.
            g.PenX = AddWrapping(g.PenX, WalkStep(g, a));
            g.PenY = AddWrapping(g.PenY, WalkStep(g, b));
        }
    }
    FinishBrushLayer(g);
}

Work BrushWalksWork(const OpArgs& args, const WorkCanvas& c) {
    const std::int32_t size = args.Word(6);
    // Each step: a stamp and two draws; a walk takes at most the largest draw of L steps.
    const Work walk = StrokeWork(size) + 100 + WorkMul(Work(RandomBound(args.Word(4))), StampWork(size) + 60);
    return WorkAdd(BrushLayerWork(c, size, args.Word(13)), WorkMul(Times(args.Word(3)), walk));
}

// BrushSpray (opcode 43), payload words:
//   2 seed (low 16 bits)   3 stamp count   4 BrushSize, also the start margin when clipping
//   5 R   6 G   7 B   8 BlendAmount   9 OffsetX   10 OffsetY   11 BlendMode
//   12 fixed-colour flag (the colour draws are made all the same)   13 hardness percent (unsigned)
void BrushSpray(Generator& g, const OpArgs& args) {
    BrushLayerSetup setup;
    setup.seed = args.Word(2);
    const std::int32_t count = args.Word(3);
    // Word 4 above 128 is clamped to 128 (the brush tables' limit); the margin follows the clamped size.
    const std::int32_t size = std::min(args.Word(4), kMaxBrushSize);
    setup.brushSize = size;
    const std::int32_t red = args.Word(5), green = args.Word(6), blue = args.Word(7);
    setup.blendAmount = args.Word(8);
    setup.offsetX = args.Word(9);
    setup.offsetY = args.Word(10);
    setup.blendMode = args.Word(11);
    const std::int32_t fixedColour = args.Word(12);
    setup.hardness = args.UWord(13);

    BeginBrushLayer(g, setup);
    const std::int32_t width = g.canvas.Width, height = g.canvas.Height;
    const bool wrap = g.canvas.WrapEdges == 1;
    for (std::int32_t i = 0; i < count; ++i) {
        SetBrushColour(g, StrokeColour(g, red, green, blue, fixedColour));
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
    const std::int32_t size = std::min(args.Word(4), kMaxBrushSize);
    const Work stamp = StrokeWork(size) + 60 + StampWork(size);
    return WorkAdd(BrushLayerWork(c, size, args.Word(11)), WorkMul(Times(args.Word(3)), stamp));
}

}  // namespace orvane::gen

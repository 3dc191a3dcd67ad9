// The opcode table: the one place that ties an opcode to its operator's name and routine.
#include <cstring>

#include "generator/ops/ops.h"

namespace orvane::gen {

#define OP(code, Name) {code, #Name, &Name, nullptr, &Name##Work}
#define OP_CHECKED(code, Name, Check) {code, #Name, &Name, &Check, &Name##Work}

constexpr OpEntry kOpTable[49] = {
    OP(1, BrushLines),       OP(2, BrushCircles),   OP(3, BrushRectangles), OP(4, BrushCurves),
    OP(5, Plasma),           OP(6, TwirlTiles),     OP(7, Soften),          OP(8, ClearImage),
    OP(9, GammaCurve),       OP(10, ChannelLevels), OP(11, ColourGrid),     OP(12, StoreImage),
    OP(13, SineWarp),        OP(14, LumaWarp),      OP(15, BlendStore),     OP(16, RippleWarp),
    OP(17, ShrinkTile),      OP(18, QuadMirror),    OP(19, EdgeBoost),      OP(20, SpotSpray),
    OP(21, CellMosaic),      OP(22, ExtrudeBars),   OP(23, BumpLight),      OP(24, WaveGrid),
    OP(25, Dilate),          OP(26, Erode),         OP(27, EmbossOverlay),  OP(28, LumaTint),
    OP(29, InvertImage),     OP(30, LumaBand),      OP(31, Contrast),       OP(32, HsvScale),
    OP(33, BlendIntoStore),  OP(34, SwapStore),     OP(35, Sharpen),        OP(36, MedianCross),
    OP(37, BrushWalks),      OP(38, ShiftImage),    OP(39, NoiseWarp),
    OP_CHECKED(40, ImageLayer, ImageLayerCheck),
    OP(41, FlipImage),       OP(42, BrushPattern),  OP(43, BrushSpray),     OP(44, ShiftChannels),
    OP(45, BulgeTiles),      OP(46, MotionBlur),
    OP_CHECKED(47, ImageLayer, ImageLayerCheck),
    OP(48, GradientLayer),   OP(49, Kaleidoscope),
};

#undef OP
#undef OP_CHECKED

// The table must list 1..49 in order, so that FindOp can index it.
constexpr bool TableInOrder() {
    for (int i = 0; i < 49; ++i)
        if (kOpTable[i].opcode != i + 1) return false;
    return true;
}
static_assert(TableInOrder(), "the opcode table must list opcodes 1..49 in order");

const OpEntry* FindOp(std::int32_t opcode) {
    if (opcode < 1 || opcode > 49) return nullptr;
    return &kOpTable[opcode - 1];
}

const OpEntry* FindOpByName(const char* name) {
    for (const OpEntry& e : kOpTable)
        if (std::strcmp(e.name, name) == 0) return &e;
    return nullptr;
}

}  // namespace orvane::gen

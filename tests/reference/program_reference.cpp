// The reference driver: the program walked record by record, each record run by its operator's
// reference (the library's operator where there is none), then alpha 64 in every pixel.
#include "generator/ops/ops.h"
#include "generator/program.h"
#include "tests/reference/reference.h"

namespace orvane::gen::ref {
namespace {

struct RefEntry {
    Op op;
    OpFunction run;
};

constexpr RefEntry kReferences[] = {
    {Op::BrushRectangles, BrushRectangles}, {Op::TwirlTiles, TwirlTiles},   {Op::Soften, Soften},
    {Op::GammaCurve, GammaCurve},           {Op::StoreImage, StoreImage},   {Op::SineWarp, SineWarp},
    {Op::LumaWarp, LumaWarp},               {Op::BlendStore, BlendStore},   {Op::RippleWarp, RippleWarp},
    {Op::HsvScale, HsvScale},               {Op::BlendIntoStore, BlendIntoStore}, {Op::Sharpen, Sharpen},
    {Op::MedianCross, MedianCross},         {Op::NoiseWarp, NoiseWarp},     {Op::FlipImage, FlipImage},
    {Op::BulgeTiles, BulgeTiles},           {Op::MotionBlur, MotionBlur},
};

std::uint32_t ReadWord(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

}  // namespace

void ExecuteOp(Generator& g, const OpArgs& args) {
    g.CurrentOpcode = args.Word(0);
    g.CurrentSkip = args.Word(1);
    g.DrawTarget = g.canvas.LayerBuffer.get();
    if (g.CurrentSkip != 0) return;
    for (const RefEntry& e : kReferences)
        if (std::int32_t(e.op) == g.CurrentOpcode) return e.run(g, args);
    orvane::gen::ExecuteOp(g, args);
}

void RunRecord(Generator& g, const std::vector<std::uint8_t>& record) {
    OpArgs args;
    args.data = record.data() + 4;
    args.recordBytes = record.size() - 4;
    args.availableBytes = record.size() - 4;
    ref::ExecuteOp(g, args);
}

void RunGenerator(Generator& g, std::uint8_t* program, std::size_t size, const ProgramPatch* patch) {
    const std::uint32_t count = ReadWord(program + 12);
    std::size_t at = ReadWord(program) & ~3u;
    for (std::uint32_t i = 0; i < count && at + 4 <= size; ++i) {
        std::uint8_t* record = program + at;
        const std::size_t step = ReadWord(record) & ~3u;
        // The patch is the library's (it only writes into a first record that holds its words).
        if (i == 0 && patch != nullptr) PatchProgram(program, size, *patch);
        OpArgs args;
        args.data = record + 4;
        args.recordBytes = step - 4;
        args.availableBytes = size - at - 4;
        ref::ExecuteOp(g, args);
        at += step;
    }
    for (std::int32_t i = 3; i < g.canvas.ByteCount; i += 4) g.canvas.ImageBuffer.get()[i] = 64;
}

}  // namespace orvane::gen::ref

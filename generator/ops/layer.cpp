// Operators ImageLayer, BrushPattern and GradientLayer: a layer from an image carried in the
// record, from white brush lines in a regular pattern, or from a frame or radial gradient, then
// the composite onto the ImageBuffer. None draws random numbers.
// Touches: LayerBuffer, ImageBuffer (composite); BrushPattern also the brush registers.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "generator/gen_math.h"
#include "generator/ops/brush.h"
#include "generator/ops/ops.h"

namespace orvane::gen {
namespace {

// ---- ImageLayer ----

constexpr std::size_t kImageWordsEnd = 12;  // payload bytes before word 3, where o counts from
// The smallest image any canvas takes (16 x 16 pixels): a record must hold at least this much.

// Payload offset of the first image byte, or -1 when o is negative: o is a distance forward
// from word 3, its two low bits ignored.
std::int64_t ImageStart(const OpArgs& args) {
    const std::int32_t o = args.Word(2);
    if (o < 0) return -1;
    return std::int64_t(kImageWordsEnd) + (o & ~std::int32_t(3));
}

// Image bytes the record holds from its image start on (0 when the start is outside it).
std::int64_t ImageBytesInRecord(const OpArgs& args) {
    const std::int64_t start = ImageStart(args);
    const auto record = std::int64_t(std::min(args.recordBytes, args.availableBytes));
    if (start < 0 || start > record) return 0;
    return record - start;
}

// ---- GradientLayer ----

// A level as the three colour bytes of a pixel, scaled by the blue, green, red factors.
struct GradientColour {
    double blue, green, red;
    std::array<std::uint8_t, 3> Bytes(double level) const {
        return {std::uint8_t(blue * level / 256.0), std::uint8_t(green * level / 256.0),
                std::uint8_t(red * level / 256.0)};
    }
};

// The level rises by `step` per ring from 0 at the border, capped at 255. Painting the top and
// bottom rows of each ring d < min(W, H) / 2 and then its left and right columns, each with the
// d-th level, leaves every pixel with the level of its ring min(x, y, W - 1 - x, H - 1 - y); the
// rings are painted here in that final form, row by row, each ring's bytes worked out once.
void PaintFrameGradient(Generator& g, const GradientColour& colour, double step) {
    Canvas& c = g.canvas;
    const std::int32_t w = c.Width, h = c.Height;
    const double half = double(std::min(w, h)) * 0.5;
    std::vector<std::array<std::uint8_t, 3>> rings;
    double level = 0.0;
    for (std::int32_t d = 0; d < half; ++d) {
        rings.push_back(colour.Bytes(level));
        level = std::min(level + step, 255.0);
    }
    if (rings.empty()) return;
    const auto last = std::int32_t(rings.size()) - 1;  // the ring of the middle, never exceeded
    for (std::int32_t y = 0; y < h; ++y) {
        std::uint8_t* p = c.LayerBuffer.get() + c.RowOffsets[std::size_t(y)];
        const std::int32_t ringY = std::min(y, h - 1 - y);
        for (std::int32_t x = 0; x < w; ++x, p += 4) {
            const std::int32_t ring = std::min({ringY, x, w - 1 - x, last});
            const auto& bytes = rings[std::size_t(ring)];
            p[0] = bytes[0];
            p[1] = bytes[1];
            p[2] = bytes[2];
        }
    }
}

// Full level at the centre pixel (W/2, H/2), falling linearly to 0 at the distance `size`
// (everywhere full for a size of 0 or below).
void PaintRadialGradient(Generator& g, std::int32_t redFactor, std::int32_t greenFactor, std::int32_t blueFactor,
                         std::int32_t size) {
    Canvas& c = g.canvas;
    const std::int32_t cx = c.Width / 2, cy = c.Height / 2;
    std::uint8_t* layer = c.LayerBuffer.get();
    for (std::int32_t y = 0; y < c.Height; ++y) {
        std::uint8_t* p = layer + c.RowOffsets[std::size_t(y)];
        const std::int32_t dy = y - cy;
        for (std::int32_t x = 0; x < c.Width; ++x, p += 4) {
            const std::int32_t dx = x - cx;
            const std::int32_t k =
                size > 0 ? std::min(255, std::int32_t(math::Sqrt(double(dx * dx + dy * dy)) * 256.0 / size)) : 0;
            const std::int32_t level = 255 - k;
            p[2] = std::uint8_t(level * redFactor / 256);
            p[1] = std::uint8_t(level * greenFactor / 256);
            p[0] = std::uint8_t(level * blueFactor / 256);
        }
    }
}

}  // namespace

// Record layout (payload bytes):
//   0..3 opcode 40 or 47   4..7 skip flag
//   8..11  word 2: o, byte distance from word 3 to the image (two low bits ignored)
//   12..15 word 3 BlendAmount   16..19 word 4 OffsetX   20..23 word 5 OffsetY   24..27 word 6 BlendMode
//   from 12 + (o & ~3): the image, ByteCount bytes in the canvas layout (o = 16: right after word 6)
void ImageLayer(Generator& g, const OpArgs& args) {
    const std::int64_t start = ImageStart(args);
    const std::int32_t blendAmount = args.Word(3);
    const std::int32_t offsetX = args.Word(4);
    const std::int32_t offsetY = args.Word(5);
    const std::int32_t blendMode = args.Word(6);

    Canvas& c = g.canvas;
    // A negative o, or a record that ends before a whole image of this canvas, is skipped: the
    // image is read only from the record's own bytes.
    if (start < 0 || ImageBytesInRecord(args) < c.ByteCount || !c.LayerBuffer) return;
    SetComposite(g, blendAmount, offsetX, offsetY, blendMode);
    std::memcpy(c.LayerBuffer.get(), args.data + start, std::size_t(c.ByteCount));
    CompositeLayer(g, CompositeSource::Layer);
}

Work ImageLayerWork(const OpArgs& args, const WorkCanvas& c) {
    return WorkAdd(c.PerPixel(1), CompositeWork(c, args.Word(6)));
}

// A program file's record must carry a whole image of the canvas it will run on.
const char* ImageLayerCheck(const OpArgs& args, std::int32_t width, std::int32_t height) {
    if (args.recordBytes < kImageWordsEnd + 16) return "record too short for its parameter words";
    if (ImageStart(args) < 0) return "negative image offset";
    if (ImageBytesInRecord(args) < std::int64_t(width) * height * 4) return "record too short for its image";
    return nullptr;
}

// Record layout (payload words):
//   2 columns: periods across the width (>= 1)   3 rows: periods down the height (>= 1)
//   4 BrushSize (0..128)   5 pattern: 0 checkerboard, 1 bricks, 2 grid, 3 horizontal stripes,
//                            4 vertical stripes, other values draw nothing
//   6 BlendAmount  7 OffsetX  8 OffsetY  9 BlendMode
//   10 brush hardness in percent, unsigned   11 BrushSpacing (>= 1)
void BrushPattern(Generator& g, const OpArgs& args) {
    Canvas& c = g.canvas;
    const std::int32_t W = c.Width, H = c.Height;
    // Periods below 1 are raised to 1 (the sizes are divided by them); more periods than pixels
    // are lowered to one a pixel, so that every running position advances by at least half a pixel.
    const std::int32_t columns = std::clamp(args.Word(2), 1, std::max(W, 1));
    const std::int32_t rows = std::clamp(args.Word(3), 1, std::max(H, 1));
    // Brush sizes above the brush tables' 128 are clamped to it.
    const std::int32_t brushSize = std::min(args.Word(4), kMaxBrushSize);
    const std::int32_t pattern = args.Word(5);
    const std::int32_t blendAmount = args.Word(6);
    const std::int32_t offsetX = args.Word(7);
    const std::int32_t offsetY = args.Word(8);
    const std::int32_t blendMode = args.Word(9);
    const std::uint32_t hardness = args.UWord(10);
    const std::int32_t spacing = args.Word(11);

    if (!c.LayerBuffer) return;
    SetComposite(g, blendAmount, offsetX, offsetY, blendMode);
    g.BrushSize = brushSize;
    g.BrushHardness = float(double(hardness) * 0.01);
    g.BrushSpacing = spacing;
    BrushMask(g);
    ColouredBrush(g, 255, 255, 255);
    ClearLayer(g);

    // Half a period; running positions are single-precision like these.
    const float hx = float(double(W) / columns * 0.5);
    const float hy = float(double(H) / rows * 0.5);
    auto line = [&g](std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1) {
        BrushLineWrapped(g, x0, y0, x1, y1);
    };
    // End of a span of half a period from p, the last pixel `last` when it reaches the far edge.
    auto spanEnd = [](float p, float half, std::int32_t size) {
        const double e = double(p) + half - 1.0;
        return e < size - 2 ? std::int32_t(e) : size - 1;
    };

    switch (pattern) {
        case 0: {  // checkerboard: bands of hy rows, cells of hx, alternate bands shifted one cell
            if (!(H - 1 > 0)) break;
            float y0 = 0.0f;
            bool band = false;
            do {
                band = !band;
                const float yn = float(double(y0) + hy);
                const auto f = std::int32_t(math::Floor(yn));
                const std::int32_t end = f < H - 1 ? f : H;
                for (std::int32_t y = std::int32_t(y0); y < end; ++y) {
                    float x0 = band ? 0.0f : hx;
                    while (W - 1 > x0) {
                        line(std::int32_t(x0), y, spanEnd(x0, hx, W), y);
                        x0 = float(double(x0) + 2.0 * hx);
                    }
                }
                y0 = yn;
            } while (H - 1 > y0);
            break;
        }
        case 1: {  // bricks: courses of H / (2 rows) rows, joints W / columns apart, half a brick shifted
            const double course = double(H) / (2.0 * rows);
            const std::int32_t lastCourse = H - H / (2 * rows);
            const std::int32_t lastJoint = W - (W / columns) / 2;
            const double brick = double(W) / columns;
            if (lastCourse < 0) break;
            float y0 = 0.0f;
            bool shifted = true;
            do {
                shifted = !shifted;
                float x0 = shifted ? float(brick * 0.5) : 0.0f;
                while (x0 <= lastJoint) {
                    line(std::int32_t(x0), std::int32_t(y0), std::int32_t(x0), std::int32_t(course + y0));
                    x0 = float(double(x0) + brick);
                }
                line(0, std::int32_t(y0), W, std::int32_t(y0));
                y0 = float(double(y0) + course);
            } while (y0 <= lastCourse);
            break;
        }
        case 2: {  // grid: full-length lines W / columns and H / rows apart
            for (float x0 = 0.0f; x0 <= W - W / columns; x0 = float(double(x0) + double(W) / columns))
                line(std::int32_t(x0), 0, std::int32_t(x0), H);
            for (float y0 = 0.0f; y0 <= H - H / rows; y0 = float(double(y0) + double(H) / rows))
                line(0, std::int32_t(y0), W, std::int32_t(y0));
            break;
        }
        case 3: {  // horizontal stripes of hy rows with gaps of hy rows
            if (!(H - 1 > 0)) break;
            float y0 = 0.0f;
            do {
                const std::int32_t ye = spanEnd(y0, hy, H);
                for (std::int32_t y = std::int32_t(y0); y <= ye; ++y) line(0, y, W, y);
                y0 = float(double(y0) + 2.0 * hy);
            } while (H - 1 > y0);
            break;
        }
        case 4: {  // vertical stripes of hx columns with gaps of hx columns, one span a row
            if (!(W - 1 > 0)) break;
            float x0 = 0.0f;
            do {
                const std::int32_t xe = spanEnd(x0, hx, W);
                for (std::int32_t y = 0; y < H; ++y) line(std::int32_t(x0), y, xe, y);
                x0 = float(double(x0) + 2.0 * hx);
            } while (W - 1 > x0);
            break;
        }
        default:
            break;  // no pattern: the empty layer is composited
    }
    CompositeLayer(g, CompositeSource::Layer);
}

Work BrushPatternWork(const OpArgs& args, const WorkCanvas& c) {
    const Work W = Work(c.width), H = Work(c.height);
    const Work columns = Work(std::clamp(args.Word(2), 1, std::max(c.width, 1)));
    const Work rows = Work(std::clamp(args.Word(3), 1, std::max(c.height, 1)));
    const std::int32_t size = std::min(args.Word(4), kMaxBrushSize);
    // Points walked and lines drawn, bounded for each pattern with a few points to spare for
    // the single-precision running positions.
    Work points = 0, lines = 0;
    switch (args.Word(5)) {
        case 0:  // every row once, up to columns + 1 spans of half a period each
            lines = (H + 1) * (columns + 1);
            points = (H + 1) * (W + 2 * columns + 2);
            break;
        case 1: {  // up to 2 rows + 2 courses: a joint of a course's height per period, and a row
            const Work courses = 2 * rows + 2;
            lines = courses * (columns + 3);
            points = courses * ((columns + 2) * (H / (2 * rows) + 3) + W + 2);
            break;
        }
        case 2:  // up to columns + 1 columns and rows + 1 rows, end to end
            lines = columns + rows + 2;
            points = (columns + 1) * (H + 1) + (rows + 1) * (W + 1);
            break;
        case 3:  // whole rows, each at most once more at a stripe's edge
            lines = H + rows + 1;
            points = lines * (W + 1);
            break;
        case 4:  // up to columns + 1 stripes, a span of half a period on every row
            lines = (columns + 1) * H;
            points = lines * (W / (2 * columns) + 2);
            break;
        default:
            break;
    }
    const Work spacing = args.Word(11) == 0 ? Work(1) << 32 : Work(std::uint32_t(args.Word(11)));
    const Work stamps = points / spacing + 2 * lines;
    return WorkAdd(WorkAdd(BrushLayerWork(c, size, args.Word(9)), StrokeWork(size)),
                   WorkAdd(points + 20 * lines, WorkMul(stamps, StampWork(size))));
}

// Record layout (payload words):
//   2 size: frame, twice the ramp width; radial, the radius where the colour is gone (>= 1)
//   3 red factor  4 green factor  5 blue factor (in 1/256, 0..256)
//   6 BlendAmount  7 OffsetX  8 OffsetY  9 BlendMode
//   10 shape: 0 frame, 1 radial, other values paint nothing
void GradientLayer(Generator& g, const OpArgs& args) {
    // A size of 0 or below gives full level past the border ring (frame) or everywhere (radial),
    // as a size of 0 does, without dividing by it.
    const std::int32_t size = args.Word(2);
    // Factors are clamped to 0..256 so that every level stays a byte.
    const std::int32_t redFactor = std::clamp(args.Word(3), 0, 256);
    const std::int32_t greenFactor = std::clamp(args.Word(4), 0, 256);
    const std::int32_t blueFactor = std::clamp(args.Word(5), 0, 256);
    const std::int32_t blendAmount = args.Word(6);
    const std::int32_t offsetX = args.Word(7);
    const std::int32_t offsetY = args.Word(8);
    const std::int32_t blendMode = args.Word(9);
    const std::int32_t shape = args.Word(10);

    Canvas& c = g.canvas;
    if (!c.LayerBuffer) return;
    SetComposite(g, blendAmount, offsetX, offsetY, blendMode);
    ClearLayer(g);
    if (shape == 0) {
        const float step = size > 0 ? float(255.0 / (double(size) * 0.5)) : 255.0f;
        PaintFrameGradient(g, GradientColour{double(blueFactor), double(greenFactor), double(redFactor)}, step);
    } else if (shape == 1) {
        PaintRadialGradient(g, redFactor, greenFactor, blueFactor, size);
    }
    CompositeLayer(g, CompositeSource::Layer);
}

Work GradientLayerWork(const OpArgs& args, const WorkCanvas& c) {
    // A square root a pixel for the radial shape, a table a ring for the frame.
    return WorkAdd(c.PerPixel(10), CompositeWork(c, args.Word(9)));
}

}  // namespace orvane::gen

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

// Payload bytes up to the end of the imageOffset word, where the offset counts from, and up to
// the end of the parameter words.
constexpr std::size_t kImageOffsetEnd = 4 * (InfoOf(Op::ImageLayer).data.offsetWord + 1);
constexpr std::size_t kImageWordsEnd = 4 * (InfoOf(Op::ImageLayer).wordCount + 2);

// Payload offset of the first image byte, or -1 when imageOffset is negative: it is a distance
// forward from the end of its own word, its two low bits ignored.
std::int64_t ImageStart(const OpWords<Op::ImageLayer>& w) {
    if (w.imageOffset < 0) return -1;
    return std::int64_t(kImageOffsetEnd) + (w.imageOffset & ~std::int32_t(3));
}

// Image bytes the record holds from its image start on (0 when the start is outside it).
std::int64_t ImageBytesInRecord(const OpArgs& args, const OpWords<Op::ImageLayer>& w) {
    const std::int64_t start = ImageStart(w);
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

// ImageLayer (opcodes 40 and 47): the image the record carries, ByteCount bytes in the canvas
// layout, becomes the layer.
void ImageLayer(Generator& g, const OpArgs& args) {
    const auto w = Words<Op::ImageLayer>(args);
    const std::int64_t start = ImageStart(w);

    Canvas& c = g.canvas;
    // A negative offset, or a record that ends before a whole image of this canvas, is skipped:
    // the image is read only from the record's own bytes.
    if (start < 0 || ImageBytesInRecord(args, w) < c.ByteCount || !c.LayerBuffer) return;
    SetComposite(g, CompositeOf(w));
    std::memcpy(c.LayerBuffer.get(), args.data + start, std::size_t(c.ByteCount));
    CompositeLayer(g, CompositeSource::Layer);
}

Work ImageLayerWork(const OpArgs& args, const WorkCanvas& c) {
    return WorkAdd(c.PerPixel(1), CompositeWork(c, Words<Op::ImageLayer>(args).blendMode));
}

// A program file's record must carry a whole image of the canvas it will run on.
const char* ImageLayerCheck(const OpArgs& args, std::int32_t width, std::int32_t height) {
    const auto w = Words<Op::ImageLayer>(args);
    if (args.recordBytes < kImageWordsEnd) return "record too short for its parameter words";
    if (ImageStart(w) < 0) return "negative image offset";
    if (ImageBytesInRecord(args, w) < std::int64_t(width) * height * 4) return "record too short for its image";
    return nullptr;
}

// BrushPattern (opcode 42): white brush lines in a regular pattern of columns x rows periods,
// hardness in percent (read unsigned).
void BrushPattern(Generator& g, const OpArgs& args) {
    const auto w = Words<Op::BrushPattern>(args);
    Canvas& c = g.canvas;
    const std::int32_t W = c.Width, H = c.Height;
    // Periods below 1 are raised to 1 (the sizes are divided by them); more periods than pixels
    // are lowered to one a pixel, so that every running position advances by at least half a pixel.
    const std::int32_t columns = std::clamp(w.columns, 1, std::max(W, 1));
    const std::int32_t rows = std::clamp(w.rows, 1, std::max(H, 1));
    // Brush sizes above the brush tables' 128 are clamped to it.
    const std::int32_t brushSize = std::min(w.brushSize, kMaxBrushSize);

    if (!c.LayerBuffer) return;
    SetComposite(g, CompositeOf(w));
    g.BrushSize = brushSize;
    g.BrushHardness = float(double(std::uint32_t(w.hardness)) * 0.01);
    g.BrushSpacing = w.spacing;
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

    switch (w.pattern) {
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
    const auto w = Words<Op::BrushPattern>(args);
    const Work W = Work(c.width), H = Work(c.height);
    const Work columns = Work(std::clamp(w.columns, 1, std::max(c.width, 1)));
    const Work rows = Work(std::clamp(w.rows, 1, std::max(c.height, 1)));
    const std::int32_t size = std::min(w.brushSize, kMaxBrushSize);
    // Points walked and lines drawn, bounded for each pattern with a few points to spare for
    // the single-precision running positions.
    Work points = 0, lines = 0;
    switch (w.pattern) {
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
    const Work spacing = w.spacing == 0 ? Work(1) << 32 : Work(std::uint32_t(w.spacing));
    const Work stamps = points / spacing + 2 * lines;
    return WorkAdd(WorkAdd(BrushLayerWork(c, size, w.blendMode), StrokeWork(size)),
                   WorkAdd(points + 20 * lines, WorkMul(stamps, StampWork(size))));
}

// GradientLayer (opcode 48): a frame gradient whose ramp is half the size wide, or a radial one
// that is gone at the size's distance from the centre; the factors scale each channel in 1/256.
void GradientLayer(Generator& g, const OpArgs& args) {
    const auto w = Words<Op::GradientLayer>(args);
    // A size of 0 or below gives full level past the border ring (frame) or everywhere (radial),
    // as a size of 0 does, without dividing by it.
    const std::int32_t size = w.size;
    // Factors are clamped to 0..256 so that every level stays a byte.
    const std::int32_t redFactor = std::clamp(w.redFactor, 0, 256);
    const std::int32_t greenFactor = std::clamp(w.greenFactor, 0, 256);
    const std::int32_t blueFactor = std::clamp(w.blueFactor, 0, 256);

    Canvas& c = g.canvas;
    if (!c.LayerBuffer) return;
    SetComposite(g, CompositeOf(w));
    ClearLayer(g);
    if (w.shape == 0) {
        const float step = size > 0 ? float(255.0 / (double(size) * 0.5)) : 255.0f;
        PaintFrameGradient(g, GradientColour{double(blueFactor), double(greenFactor), double(redFactor)}, step);
    } else if (w.shape == 1) {
        PaintRadialGradient(g, redFactor, greenFactor, blueFactor, size);
    }
    CompositeLayer(g, CompositeSource::Layer);
}

Work GradientLayerWork(const OpArgs& args, const WorkCanvas& c) {
    // A square root a pixel for the radial shape, a table a ring for the frame.
    return WorkAdd(c.PerPixel(10), CompositeWork(c, Words<Op::GradientLayer>(args).blendMode));
}

}  // namespace orvane::gen

// Reference pixel filters: the neighbour passes and Soften, GammaCurve, FlipImage, HsvScale
// through the HSV registers, Sharpen, MedianCross, MotionBlur and NoiseWarp sample by sample.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "generator/gen_math.h"
#include "tests/reference/reference.h"

namespace orvane::gen::ref {
namespace {

// The layer becomes a snapshot of the image, so filters can read the unchanged pixels while
// writing the image.
void CopyImageToLayer(Generator& g) {
    std::memcpy(g.canvas.LayerBuffer.get(), g.canvas.ImageBuffer.get(), std::size_t(g.canvas.ByteCount));
}

}  // namespace

// The pass works in place in row-major order. The left and up neighbours have therefore already
// been updated in this pass, while right and down have not. Neighbours are 4 bytes apart, so each
// byte is averaged with the same channel of the adjacent pixels, the fourth byte included.
void NeighbourPass(Generator& g, std::uint8_t* buf, bool soften) {
    const Canvas& c = g.canvas;
    const bool wrap = c.WrapEdges == 1;
    for (int y = 0; y < c.Height; ++y)
        for (int i = 0; i < c.Stride; ++i) {
            auto at = [&](int yy, int ii) -> int { return buf[c.RowOffsets[std::size_t(yy)] + ii]; };
            // At an edge, wrapping takes the byte from the opposite side; otherwise the byte
            // itself stands in for the missing neighbour.
            const int left = i < 4 ? (wrap ? at(y, i + c.Stride - 4) : at(y, i)) : at(y, i - 4);
            const int right = i >= c.Stride - 4 ? (wrap ? at(y, i + 4 - c.Stride) : at(y, i)) : at(y, i + 4);
            const int up = y == 0 ? (wrap ? at(c.Height - 1, i) : at(y, i)) : at(y - 1, i);
            const int down = y == c.Height - 1 ? (wrap ? at(0, i) : at(y, i)) : at(y + 1, i);
            // For example, neighbours 10, 20, 30 and 41 give 25. A softened byte of 40 then
            // becomes (40 + 25) / 2 = 32.
            const int avg = (left + right + up + down) / 4;
            std::uint8_t& b = buf[c.RowOffsets[std::size_t(y)] + i];
            b = std::uint8_t(soften ? (b + avg) / 2 : avg);
        }
}

void SoftenBuffer(Generator& g, std::uint8_t* buffer, std::int32_t passes) {
    // A pass count of zero or below leaves the buffer untouched.
    for (std::int32_t p = 0; p < passes; ++p) NeighbourPass(g, buffer, true);
}

// Words: 2 softening passes, 3 neighbour-average passes.
void Soften(Generator& g, const OpArgs& args) {
    SoftenBuffer(g, g.canvas.ImageBuffer.get(), args.Word(2));
    // All softening passes run before the plain averaging passes.
    for (int p = 0; p < args.Word(3); ++p) NeighbourPass(g, g.canvas.ImageBuffer.get(), false);
}

// Word 2: power in hundredths, unsigned.
void GammaCurve(Generator& g, const OpArgs& args) {
    // The word 150 gives power 1.5. With power 2, entry 128 is 255 * (128/255)^2 = 64.25, which is
    // truncated to 64.
    const double power = double(args.UWord(2)) * 0.01;
    for (int i = 0; i < 256; ++i)
        g.ToneTables[0][std::size_t(i)] = std::uint8_t(int(255.0 * math::Pow(i / 255.0, power)));
    std::uint8_t* img = g.canvas.ImageBuffer.get();
    // The table is applied to every byte of the buffer, the fourth byte of each pixel included.
    for (std::int32_t i = 0; i < g.canvas.ByteCount; ++i) img[i] = g.ToneTables[0][img[i]];
}

// Word 2: mirror left-right (colour bytes) when exactly 1; word 3: flip top-bottom (whole rows).
void FlipImage(Generator& g, const OpArgs& args) {
    Canvas& c = g.canvas;
    std::uint8_t* img = c.ImageBuffer.get();
    // `copy` is the layer, which each CopyImageToLayer refreshes. The vertical flip therefore
    // reads the already-mirrored image, and both flags together turn the image half a turn.
    const std::uint8_t* copy = c.LayerBuffer.get();
    if (args.Word(2) == 1) {
        // The mirror moves only the three colour bytes of each pixel.
        CopyImageToLayer(g);
        for (int y = 0; y < c.Height; ++y)
            for (int x = 0; x < c.Width; ++x)
                for (int ch = 0; ch < 3; ++ch)
                    img[c.RowOffsets[std::size_t(y)] + 4 * x + ch] =
                        copy[c.RowOffsets[std::size_t(y)] + 4 * (c.Width - 1 - x) + ch];
    }
    if (args.Word(3) == 1) {
        // The vertical flip copies whole rows (Stride bytes), so it moves the fourth byte as well.
        CopyImageToLayer(g);
        for (int y = 0; y < c.Height; ++y)
            for (int i = 0; i < c.Stride; ++i)
                img[c.RowOffsets[std::size_t(y)] + i] = copy[c.RowOffsets[std::size_t(c.Height - 1 - y)] + i];
    }
}

// Words: 2 hue factor in 1/180, 3 saturation and 4 value factors in percent.
void HsvScale(Generator& g, const OpArgs& args) {
    std::uint8_t* p = g.canvas.ImageBuffer.get();
    for (std::int32_t i = 0; i < g.canvas.ByteCount; i += 4, p += 4) {
        g.HsvChannel0 = p[0];
        g.HsvChannel1 = p[1];
        g.HsvChannel2 = p[2];
        RgbToHsv(g);
        // The constant is about 1/180, so the word 180 leaves the hue as it is and 90 halves it.
        // In the same way, 100 leaves saturation and value unchanged. The products are formed in
        // double and stored as float.
        g.HsvHue = float(args.Word(2) * double(g.HsvHue) * double(0.0055555557f));
        g.HsvSaturation = float(args.Word(3) * double(g.HsvSaturation) * double(0.0099999998f));
        g.HsvValue = float(args.Word(4) * double(g.HsvValue) * double(0.0099999998f));
        HsvToRgb(g);
        // The registers are converted back to bytes by a plain cast.
        p[0] = std::uint8_t(g.HsvChannel0);
        p[1] = std::uint8_t(g.HsvChannel1);
        p[2] = std::uint8_t(g.HsvChannel2);
    }
}

// Words: 2 amount in percent (unsigned), 3 softening passes of the copy, 4 threshold.
void Sharpen(Generator& g, const OpArgs& args) {
    Canvas& c = g.canvas;
    // After the copy, softening the layer leaves a blurred version of the image to compare
    // against.
    CopyImageToLayer(g);
    const float f = float(double(args.UWord(2)) * double(0.01f));
    SoftenBuffer(g, c.LayerBuffer.get(), args.Word(3));
    for (std::int32_t i = 0; i < c.ByteCount; ++i) {
        const int p = c.ImageBuffer.get()[i];
        int d = p - c.LayerBuffer.get()[i];
        // The threshold is compared with twice the difference, so a threshold of 10 needs |d|
        // above 5. Negative differences become 0, so the result is unchanged there and only bytes
        // above their blurred value are raised.
        if (2 * std::abs(d) > args.Word(4)) {
            if (d < 0) d = 0;
            // For example, p = 100, blurred 80 and amount 50 (f = 0.5) give d = 20 and v = 110.
            const double v = d * double(f) + p;
            c.ImageBuffer.get()[i] = std::uint8_t(v > 255 ? 255 : int(v));
        }
    }
}

// No words. The canvas's first pixel has no left neighbour and its last no right one: the centre
// stands in for them.
void MedianCross(Generator& g, const OpArgs&) {
    Canvas& c = g.canvas;
    CopyImageToLayer(g);
    const std::uint8_t* L = c.LayerBuffer.get();
    for (int y = 0; y < c.Height; ++y)
        for (int x = 0; x < c.Width; ++x)
            for (int ch = 0; ch < 3; ++ch) {
                const int k = c.RowOffsets[std::size_t(y)] + 4 * x + ch;
                // The five values are the centre, below, above, right and left. The bottom row
                // uses the centre for below, and the top row takes above from the last row
                // whatever WrapEdges says. Right and left test only the ends of the whole buffer.
                int v[5] = {L[k], y == c.Height - 1 ? L[k] : L[k + c.Stride],
                            y == 0 ? L[k + (c.Height - 1) * c.Stride] : L[k - c.Stride],
                            k + 4 < c.ByteCount ? L[k + 4] : L[k], k - 4 >= 0 ? L[k - 4] : L[k]};
                // Five bubble passes over five values fully sort them, so v[2] is the median.
                for (int pass = 0; pass < 5; ++pass)
                    for (int j = 0; j < 4; ++j)
                        if (v[j] > v[j + 1]) std::swap(v[j], v[j + 1]);
                c.ImageBuffer.get()[k] = std::uint8_t(v[2]);
            }
}

// Words: 2 half length n (1..16384; wrapping, at most the canvas), 3 angle in degrees.
void MotionBlur(Generator& g, const OpArgs& args) {
    Canvas& c = g.canvas;
    const int n = args.Word(2);
    CopyImageToLayer(g);
    // The constant converts degrees to radians (pi/180).
    const double a = args.Word(3) * 0.017453292519943295;
    const float s = float(math::Sin(a)), co = float(math::Cos(a));
    for (int i = 0; i < 2 * n; ++i) {
        // Entry i holds offset i - n, which runs from -n to n-1. x uses the sine and y the cosine,
        // so angle 0 samples a vertical line. For n = 2 the y offsets are -2, -1, 0 and 1.
        g.BlurOffsets[0][std::size_t(i)] = int(s * double(i - n));
        g.BlurOffsets[1][std::size_t(i)] = int(co * double(i - n));
    }
    for (int y = 0; y < c.Height; ++y)
        for (int x = 0; x < c.Width; ++x) {
            int sum[3] = {0, 0, 0};
            for (int i = 0; i < 2 * n; ++i) {
                int sx = x + g.BlurOffsets[0][std::size_t(i)], sy = y + g.BlurOffsets[1][std::size_t(i)];
                // Wrapping corrects only once by a whole size, which is enough while n is at most
                // the canvas size. Without wrapping, coordinates are clamped to the edge pixel.
                if (c.WrapEdges == 1) {
                    if (sx < 0) sx += c.Width;
                    if (sy < 0) sy += c.Height;
                    if (sx >= c.Width) sx -= c.Width;
                    if (sy >= c.Height) sy -= c.Height;
                } else {
                    sx = std::clamp(sx, 0, c.Width - 1);
                    sy = std::clamp(sy, 0, c.Height - 1);
                }
                for (int ch = 0; ch < 3; ++ch) sum[ch] += c.LayerBuffer.get()[c.RowOffsets[std::size_t(sy)] + 4 * sx + ch];
            }
            for (int ch = 0; ch < 3; ++ch)
                c.ImageBuffer.get()[c.RowOffsets[std::size_t(y)] + 4 * x + ch] = std::uint8_t(sum[ch] / (2 * n));
        }
}

// Words: 2 seed, 3 displacement range r (1..255), 4 smoothing passes. Displacements are corrected
// once by the canvas size, which covers them on canvases of 129 pixels or more a side.
void NoiseWarp(Generator& g, const OpArgs& args) {
    Canvas& c = g.canvas;
    const int w = c.Width, h = c.Height, r = args.Word(3);
    GenSeed(g, args.Word(2));
    CopyImageToLayer(g);
    // One signed byte of displacement per pixel, for x and for y.
    std::vector<std::int8_t> DX(std::size_t(w * h)), DY(std::size_t(w * h));
    for (int i = 0; i < w * h; ++i) {
        // Each pixel draws DX before DY, so the two fields interleave in the random sequence.
        DX[std::size_t(i)] = std::int8_t(r / 2 - GenRandom(g, r));
        DY[std::size_t(i)] = std::int8_t(r / 2 - GenRandom(g, r));
    }
    const bool wrap = c.WrapEdges == 1;
    // Smoothing also works in place in row-major order. Each value becomes (mean of its four
    // neighbours + itself) / 2, and the integer division truncates toward zero.
    for (int p = 0; p < args.Word(4); ++p)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int i = y * w + x;
                int left = i - 1, right = i + 1, up = i - w, down = i + w;
                // At the canvas border, wrapping takes the opposite side; otherwise the pixel
                // stands in for its own missing neighbour.
                if (x == 0) left = wrap ? y * w + w - 1 : i;
                if (x == w - 1) right = wrap ? y * w : i;
                if (y == 0) up = wrap ? (h - 1) * w + x : i;
                if (y == h - 1) down = wrap ? x : i;
                auto at = [](const std::vector<std::int8_t>& f, int k) { return int(f[std::size_t(k)]); };
                int a = (at(DX, down) + at(DX, up) + at(DX, right) + at(DX, left)) / 4;
                DX[std::size_t(i)] = std::int8_t((a + at(DX, i)) / 2);
                a = (at(DY, down) + at(DY, up) + at(DY, right) + at(DY, left)) / 4;
                DY[std::size_t(i)] = std::int8_t((a + at(DY, i)) / 2);
            }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The source is the pixel minus its displacement. Without wrapping, a source off the
            // canvas leaves the destination pixel as it was.
            int sx = x - DX[std::size_t(y * w + x)], sy = y - DY[std::size_t(y * w + x)];
            if (wrap) {
                if (sx < 0) sx += w;
                if (sy < 0) sy += h;
                if (sx >= w) sx -= w;
                if (sy >= h) sy -= h;
            } else if (sx < 0 || sy < 0 || sx >= w || sy >= h) {
                continue;
            }
            // Only the three colour bytes are copied, so the fourth byte of the destination stays.
            std::memcpy(c.ImageBuffer.get() + c.RowOffsets[std::size_t(y)] + 4 * x,
                        c.LayerBuffer.get() + c.RowOffsets[std::size_t(sy)] + 4 * sx, 3);
        }
}

}  // namespace orvane::gen::ref

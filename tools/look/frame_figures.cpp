/*
 * Reduces a frame to a handful of figures in one pass over all pixels, followed by separate passes
 * over bands of it. The full pass gathers brightness, chroma and a histogram; meanLumaIn then
 * averages the centre and the top, and a last loop compares neighbours in the bottom rows. All of
 * them judge brightness through luma.
 */
#include "tools/look/frame_figures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace look {

double luma(const uint8_t* rgb)
{
    return (0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2]) / 255.0;
}

namespace {

// Mean brightness over the rows [y0, y1) and columns [x0, x1).
double meanLumaIn(const Frame& f, int x0, int y0, int x1, int y1)
{
    double sum = 0.0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            sum += luma(&f.pixels[(size_t(y) * size_t(f.width) + size_t(x)) * size_t(f.channels)]);
    const double count = double(x1 - x0) * double(y1 - y0);
    return count > 0.0 ? sum / count : 0.0;
}

} // namespace

FrameFigures measureFrame(const Frame& f)
{
    FrameFigures out;
    const size_t count = size_t(f.width) * size_t(f.height);
    // An empty, short or one- or two-channel frame returns all zeros, which keeps the divisions by
    // count and the pixel reads below valid.
    if (count == 0 || f.channels < 3 || f.pixels.size() < count * size_t(f.channels))
        return out;

    // A histogram of brightness in 256 steps gives the percentile exactly
    // enough for a figure compared against whole 8-bit values.
    std::array<size_t, 256> histogram{};
    double lumaSum = 0.0, chromaSum = 0.0;
    size_t dark = 0;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = &f.pixels[i * size_t(f.channels)];
        const double l = luma(p);
        lumaSum += l;
        // Grey 89 (0.349) counts as dark, grey 90 (0.353) does not.
        if (l < 0.35)
            ++dark;
        histogram[size_t(std::lround(l * 255.0))]++;
        const uint8_t hi = std::max({p[0], p[1], p[2]}), lo = std::min({p[0], p[1], p[2]});
        chromaSum += double(hi - lo) / 255.0;
    }
    // At 1920 x 1080 this is 103680, so p5Luma is the histogram step holding the 103681st darkest
    // pixel.
    const size_t fifthPercentile = count / 20;
    size_t seen = 0;
    for (size_t v = 0; v < histogram.size(); ++v) {
        seen += histogram[v];
        if (seen > fifthPercentile) {
            out.p5Luma = double(v);
            break;
        }
    }
    out.darkShare = double(dark) / double(count);
    out.meanChroma = chromaSum / double(count);
    out.meanLuma = lumaSum / double(count);
    // Integer bounds: 1920 x 1080 gives columns 768 to 1151 and rows 432 to 647. A one-pixel-wide
    // frame gives an empty range, hence 0.
    out.centreFifthLuma = meanLumaIn(f, f.width * 2 / 5, f.height * 2 / 5, f.width * 3 / 5, f.height * 3 / 5);
    out.topThirdLuma = meanLumaIn(f, 0, 0, f.width, f.height / 3);

    double detail = 0.0;
    size_t pairs = 0;
    for (int y = f.height - f.height / 3; y < f.height; ++y) {
        // Stops one short of the row's end, so a pixel is never paired with the next row's first.
        for (int x = 0; x + 1 < f.width; ++x) {
            const uint8_t* p = &f.pixels[(size_t(y) * size_t(f.width) + size_t(x)) * size_t(f.channels)];
            detail += std::abs(luma(p) - luma(p + f.channels)) * 255.0;
            ++pairs;
        }
    }
    out.bottomThirdDetail = pairs ? detail / double(pairs) : 0.0;
    return out;
}

} // namespace look

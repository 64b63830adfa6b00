#include "tests/tools/snapshot/golden_frames.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace lorvane::test {

namespace {

// What the limits allow, measured on the show's own frames: a frame moved by
// one pixel right and down (every edge moved) changes at most 1.8 % of the
// blocks by more than 16 levels and the mean by 1.5 levels, any band of a
// guarded region by 4 levels (3.9 at the lamp's glow) and a region's mean
// difference by 6 (5.8 at the lamp's glow) outside the credits; a uniform
// noise of +-3 levels changes every measure by less than 1. Against that, a
// tenth of the frame darkened by 32 levels changes 9 to 10 % of the blocks
// and the mean by about 3.

// A block differs when one of its channels is off by more than this.
constexpr int kBlockLevels = 16;
// Share of differing blocks and mean difference the whole frame allows.
constexpr double kChangedShareLimit = 0.03;
constexpr double kMeanDifferenceLimit = 2.5;

constexpr int kBandWidth = 8;

// Lights and shadows: losing the quad light darkens its panels by 9 levels,
// losing the sun's shadows brightens the shadowed floor by 22, the floor
// shadowing itself darkens the sunlit floor by 14.
constexpr float kLightBand = 6.0f;
constexpr float kLightMean = 8.0f;
// A reflection or texture: the mirror ball painted flat grey differs by 17
// levels on average with nearly the same mean brightness.
constexpr float kTextureBand = 6.0f;
constexpr float kTextureMean = 6.0f;
// Credits: letters are a quarter of a block's width apart from the
// background, so a one-pixel move changes the blocks along every letter's
// edges by up to a quarter of its contrast (a mean difference of 22 on the
// closing credit) but a band's mean brightness by 4 at most; 44 % of the
// letters lost darken a band by 27 (the title over the fog) to 97 levels.
constexpr float kTextBand = 10.0f;
constexpr float kTextMean = 40.0f;

// One line of the comparison's findings.
void note(std::vector<std::string>& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void note(std::vector<std::string>& out, const char* format, ...)
{
    char line[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    out.push_back(line);
}

float luminance(const uint8_t* rgb)
{
    return 0.2126f * float(rgb[0]) + 0.7152f * float(rgb[1]) + 0.0722f * float(rgb[2]);
}

void compareRegion(const Image& frame, const Image& golden, const Region& region, std::vector<std::string>& out)
{
    const int x0 = std::max(region.x0, 0), y0 = std::max(region.y0, 0);
    const int x1 = std::min(region.x1, frame.width), y1 = std::min(region.y1, frame.height);
    if (x1 <= x0 || y1 <= y0) {
        note(out, "%s: lies outside the %d x %d frame", region.name, frame.width, frame.height);
        return;
    }
    double absolute = 0;
    float worstShift = 0.0f;
    int worstBand = 0;
    for (int bx = x0; bx < x1; bx += kBandWidth) {
        const int bx1 = std::min(bx + kBandWidth, x1);
        double shift = 0;
        for (int y = y0; y < y1; y++)
            for (int x = bx; x < bx1; x++) {
                const size_t p = (size_t(y) * size_t(frame.width) + size_t(x)) * 3;
                shift += luminance(&frame.rgb[p]) - luminance(&golden.rgb[p]);
                for (size_t c = 0; c < 3; c++)
                    absolute += std::abs(int(frame.rgb[p + c]) - int(golden.rgb[p + c]));
            }
        const float mean = float(shift / double((bx1 - bx) * (y1 - y0)));
        if (std::fabs(mean) > std::fabs(worstShift)) {
            worstShift = mean;
            worstBand = bx;
        }
    }
    const float meanDifference = float(absolute / double((x1 - x0) * (y1 - y0) * 3));
    if (std::fabs(worstShift) > region.bandShiftLimit)
        note(out, "%s: the band of blocks from x %d is %+.1f levels %s (limit %.0f)", region.name, worstBand,
             double(worstShift), worstShift > 0 ? "brighter" : "darker", double(region.bandShiftLimit));
    if (meanDifference > region.meanDifferenceLimit)
        note(out, "%s: differs by %.1f levels on average (limit %.0f)", region.name, double(meanDifference),
             double(region.meanDifferenceLimit));
}

} // namespace

const std::vector<GoldenFrame>& goldenFrames()
{
    static const std::vector<GoldenFrame> frames = {
        {"5000",
         "the opening title (font atlas, text material, screen pipeline) over the fog",
         {{"opening title", 8, 29, 158, 55, kTextBand, kTextMean}}},
        {"17000",
         "the quad light alone on the pale pedestal and its knob, the subject of the shot",
         {{"pedestal lit by the quad light", 92, 68, 110, 84, kLightBand, kLightMean}}},
        {"30000",
         "the quad light on the pale pedestal and its knob, the glowing panel beside them",
         {{"panels lit by the quad light", 88, 62, 128, 96, kLightBand, kLightMean},
          {"knob lit by the quad light", 90, 62, 110, 80, kLightBand, kLightMean}}},
        {"39000",
         "the four coloured lamps in the green fog behind the spire's silhouette",
         {{"lamps' glows", 0, 15, 130, 40, kLightBand, kLightMean},
          {"spire's silhouette", 88, 0, 110, 60, kLightBand, kLightMean}}},
        {"50000",
         "the four point lights and the three tube lights with their scattering",
         {{"green tube light's glow", 82, 88, 113, 102, kLightBand, kLightMean},
          {"lamp's glow", 15, 105, 35, 125, kLightBand, kLightMean}}},
        {"56000",
         "the red sunset behind the corridor's silhouette",
         {{"sunset sky", 0, 0, 150, 50, kLightBand, kLightMean}}},
        {"70000",
         "daylight: the sky texture, the sunlit frame, the video on the screen",
         {{"sky texture", 0, 0, 130, 55, kTextureBand, kTextureMean},
          {"sunlit beam", 0, 62, 125, 74, kLightBand, kLightMean},
          {"video screen", 70, 118, 110, 150, kTextureBand, kTextureMean}}},
        {"84000",
         "the spire against the daylight sky, the west screen's video behind it",
         {{"spire", 95, 5, 130, 150, kLightBand, kLightMean},
          {"sky texture", 0, 0, 85, 110, kTextureBand, kTextureMean}}},
        {"99000",
         "the sun's shadow map: the beams' shadows on the floor, the sunlit floor, the mirror ball's reflection",
         {{"mirror ball", 70, 27, 100, 56, kTextureBand, kTextureMean},
          {"floor with the beams' shadows", 0, 75, 148, 105, kLightBand, kLightMean},
          {"sunlit floor", 0, 110, 140, 150, kLightBand, kLightMean}}},
        {"111500",
         "the monoliths standing dark against the sky, the fog of the section",
         {{"monoliths", 110, 20, 200, 140, kLightBand, kLightMean},
          {"sky band", 0, 0, 200, 40, kTextureBand, kTextureMean}}},
        {"133000",
         "the spire beside the west screen's video, the sunlit earth",
         {{"video screen", 82, 37, 100, 62, kTextureBand, kTextureMean},
          {"spire", 100, 0, 120, 77, kLightBand, kLightMean}}},
        {"144000",
         "the mirror ball, the east screen's video, the bollards' shadows",
         {{"mirror ball", 32, 48, 84, 98, kTextureBand, kTextureMean},
          {"video screen", 86, 45, 138, 82, kTextureBand, kTextureMean}}},
        {"160000",
         "the finale's lettered card on the south screen at the corridor's end",
         {{"video card", 68, 50, 132, 97, kTextureBand, kTextureMean}}},
        {"215000",
         "the closing credit alone, every other pipeline off",
         {{"closing credit", 24, 66, 172, 78, kTextBand, kTextMean}}},
    };
    return frames;
}

std::vector<std::string> compareWithGolden(const Image& frame, const Image& golden, const std::vector<Region>& regions)
{
    std::vector<std::string> out;
    const size_t bytes = size_t(frame.width) * size_t(frame.height) * 3;
    if (frame.width != golden.width || frame.height != golden.height || frame.rgb.size() != bytes ||
        golden.rgb.size() != bytes || bytes == 0) {
        note(out, "whole frame: %d x %d, the golden frame %d x %d", frame.width, frame.height, golden.width,
             golden.height);
        return out;
    }
    size_t changed = 0;
    double total = 0;
    for (size_t p = 0; p < bytes; p += 3) {
        int largest = 0;
        for (size_t c = 0; c < 3; c++) {
            const int d = std::abs(int(frame.rgb[p + c]) - int(golden.rgb[p + c]));
            largest = std::max(largest, d);
            total += d;
        }
        changed += largest > kBlockLevels ? 1 : 0;
    }
    const double blocks = double(bytes / 3);
    const double changedShare = double(changed) / blocks;
    const double meanDifference = total / double(bytes);
    if (changedShare >= kChangedShareLimit)
        note(out, "whole frame: %.1f %% of the blocks are off by more than %d levels (limit %.0f %%)",
             changedShare * 100.0, kBlockLevels, kChangedShareLimit * 100.0);
    if (meanDifference >= kMeanDifferenceLimit)
        note(out, "whole frame: differs by %.2f levels on average (limit %.1f)", meanDifference, kMeanDifferenceLimit);
    for (const Region& region : regions)
        compareRegion(frame, golden, region, out);
    return out;
}

} // namespace lorvane::test

// The golden-frame comparison on the committed golden frames, changed the
// way a driver update would change them (they must pass) and the way a lost
// feature would (the region that guards it must fail). The changes of the
// real losses were measured on frames rendered without the feature.
#include <algorithm>
#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <stb_image.h>

#include "tests/tools/snapshot/golden_frames.h"

namespace lorvane::test {
namespace {

const GoldenFrame& frameAt(const std::string& time)
{
    for (const GoldenFrame& frame : goldenFrames())
        if (time == frame.time)
            return frame;
    ADD_FAILURE() << "no golden frame at " << time;
    return goldenFrames().front();
}

const Region& regionNamed(const GoldenFrame& frame, const std::string& name)
{
    for (const Region& region : frame.regions)
        if (name == region.name)
            return region;
    ADD_FAILURE() << "no region " << name << " at " << frame.time;
    return frame.regions.front();
}

Image loadGolden(const GoldenFrame& frame)
{
    const std::string path = std::string(LORVANE_GOLDEN_DIR) + "/show-" + frame.time + ".png";
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = stbi_load(path.c_str(), &width, &height, &channels, 3);
    Image image;
    if (!pixels) {
        ADD_FAILURE() << "cannot read " << path;
        return image;
    }
    image.width = width;
    image.height = height;
    image.rgb.assign(pixels, pixels + size_t(width) * size_t(height) * 3);
    stbi_image_free(pixels);
    return image;
}

uint8_t* at(Image& image, int x, int y)
{
    return &image.rgb[(size_t(y) * size_t(image.width) + size_t(x)) * 3];
}

uint8_t clampLevel(int v)
{
    return uint8_t(std::clamp(v, 0, 255));
}

float luminance(const uint8_t* p)
{
    return 0.2126f * float(p[0]) + 0.7152f * float(p[1]) + 0.0722f * float(p[2]);
}

// Another driver's rounding: every level off by up to 3, either way.
void roundDifferently(Image& image)
{
    uint32_t seed = 12345;
    for (uint8_t& level : image.rgb) {
        seed = seed * 1664525u + 1013904223u;
        level = clampLevel(int(level) + int(seed >> 24) % 7 - 3);
    }
}

// The full frame moved one pixel right and down: each block takes a quarter
// of its left and upper neighbours.
void moveByOnePixel(Image& image)
{
    const Image before = image;
    auto source = [&](int x, int y, int c) {
        return int(before.rgb[(size_t(y) * size_t(before.width) + size_t(x)) * 3 + size_t(c)]);
    };
    for (int y = 0; y < image.height; y++)
        for (int x = 0; x < image.width; x++)
            for (int c = 0; c < 3; c++) {
                const int left = std::max(x - 1, 0), up = std::max(y - 1, 0);
                const int v = 9 * source(x, y, c) + 3 * source(left, y, c) + 3 * source(x, up, c) + source(left, up, c);
                at(image, x, y)[c] = clampLevel((v + 8) / 16);
            }
}

void darkenRows(Image& image, int y0, int y1, int levels)
{
    for (int y = y0; y < y1; y++)
        for (int x = 0; x < image.width; x++)
            for (int c = 0; c < 3; c++)
                at(image, x, y)[c] = clampLevel(int(at(image, x, y)[c]) - levels);
}

void shiftRegion(Image& image, const Region& r, int levels)
{
    for (int y = r.y0; y < r.y1; y++)
        for (int x = r.x0; x < r.x1; x++)
            for (int c = 0; c < 3; c++)
                at(image, x, y)[c] = clampLevel(int(at(image, x, y)[c]) + levels);
}

// Letters gone: the region's blocks in the chosen columns take the
// background from the row above the region.
void eraseColumns(Image& image, const Region& r, bool (*erased)(int column, int width))
{
    for (int y = r.y0; y < r.y1; y++)
        for (int x = r.x0; x < r.x1; x++)
            if (erased(x - r.x0, r.x1 - r.x0))
                std::copy_n(at(image, x, r.y0 - 3), 3, at(image, x, y));
}

// One flat colour: the region's mean, as a grey of the same brightness.
void paintFlatGrey(Image& image, const Region& r)
{
    float sum = 0.0f;
    for (int y = r.y0; y < r.y1; y++)
        for (int x = r.x0; x < r.x1; x++)
            sum += luminance(at(image, x, y));
    const uint8_t grey = clampLevel(int(sum / float((r.x1 - r.x0) * (r.y1 - r.y0)) + 0.5f));
    for (int y = r.y0; y < r.y1; y++)
        for (int x = r.x0; x < r.x1; x++)
            std::fill_n(at(image, x, y), 3, grey);
}

// Shadows gone: the region's blocks darker than its mean take the mean
// colour of the brighter ones.
void liftShadows(Image& image, const Region& r)
{
    float sum = 0.0f;
    for (int y = r.y0; y < r.y1; y++)
        for (int x = r.x0; x < r.x1; x++)
            sum += luminance(at(image, x, y));
    const float mean = sum / float((r.x1 - r.x0) * (r.y1 - r.y0));
    int lit[3] = {0, 0, 0}, count = 0;
    for (int y = r.y0; y < r.y1; y++)
        for (int x = r.x0; x < r.x1; x++)
            if (luminance(at(image, x, y)) >= mean) {
                for (int c = 0; c < 3; c++)
                    lit[c] += at(image, x, y)[c];
                count++;
            }
    for (int y = r.y0; y < r.y1; y++)
        for (int x = r.x0; x < r.x1; x++)
            if (luminance(at(image, x, y)) < mean)
                for (int c = 0; c < 3; c++)
                    at(image, x, y)[c] = clampLevel(lit[c] / count);
}

// A light's glow gone: the region takes its darkest block.
void paintDarkest(Image& image, const Region& r)
{
    const uint8_t* darkest = at(image, r.x0, r.y0);
    for (int y = r.y0; y < r.y1; y++)
        for (int x = r.x0; x < r.x1; x++)
            if (luminance(at(image, x, y)) < luminance(darkest))
                darkest = at(image, x, y);
    const uint8_t colour[3] = {darkest[0], darkest[1], darkest[2]};
    for (int y = r.y0; y < r.y1; y++)
        for (int x = r.x0; x < r.x1; x++)
            std::copy_n(colour, 3, at(image, x, y));
}

// What a driver update may do to every golden frame without failing it.
struct Harmless {
    const char* name;
    void (*apply)(Image&);
};

const Harmless kHarmless[] = {
    {"untouched", [](Image&) {}},
    {"rounded differently", roundDifferently},
    {"moved by one pixel", moveByOnePixel},
};

TEST(GoldenFrames, ADriverUpdateStaysWithinEveryLimit)
{
    for (const GoldenFrame& frame : goldenFrames()) {
        const Image golden = loadGolden(frame);
        ASSERT_FALSE(golden.rgb.empty());
        for (const Harmless& change : kHarmless) {
            Image changed = golden;
            change.apply(changed);
            std::string findings;
            for (const std::string& finding : compareWithGolden(changed, golden, frame.regions))
                findings += "\n  " + finding;
            EXPECT_EQ(findings, "") << frame.time << " ms, " << change.name;
        }
    }
}

// A fault on one golden frame and the check that must report it.
struct Fault {
    const char* name;
    const char* time;
    void (*apply)(Image&, const GoldenFrame&);
    const char* caughtBy; // a region's name, or "whole frame"
};

const Fault kFaults[] = {
    // Anywhere the frame is not black already.
    {"a tenth of the frame 32 levels darker", "70000",
     [](Image& image, const GoldenFrame&) { darkenRows(image, 67, 82, 32); }, "whole frame"},
    {"a tenth of the frame 32 levels darker", "99000",
     [](Image& image, const GoldenFrame&) { darkenRows(image, 135, 150, 32); }, "whole frame"},
    {"the last 44 % of the closing credit's letters gone", "215000",
     [](Image& image, const GoldenFrame& f) {
         eraseColumns(image, regionNamed(f, "closing credit"), [](int x, int w) { return x >= w * 56 / 100; });
     },
     "closing credit"},
    {"4 letters' width in 9 of the closing credit gone", "215000",
     [](Image& image, const GoldenFrame& f) {
         eraseColumns(image, regionNamed(f, "closing credit"), [](int x, int) { return (x / 4) % 9 < 4; });
     },
     "closing credit"},
    {"the last 44 % of the opening title gone", "5000",
     [](Image& image, const GoldenFrame& f) {
         eraseColumns(image, regionNamed(f, "opening title"), [](int x, int w) { return x >= w * 56 / 100; });
     },
     "opening title"},
    // Rendered without the reflective material the ball differs by 30
    // levels on average; flat grey keeps its brightness and loses its picture.
    {"the mirror ball flat grey", "99000",
     [](Image& image, const GoldenFrame& f) { paintFlatGrey(image, regionNamed(f, "mirror ball")); }, "mirror ball"},
    // Rendered without the sun's shadow map the band is 22 levels brighter.
    {"the beams' shadows gone", "99000",
     [](Image& image, const GoldenFrame& f) { liftShadows(image, regionNamed(f, "floor with the beams' shadows")); },
     "floor with the beams' shadows"},
    // The floor shadowing itself, as it did when the sun's map kept the
    // faces turned towards the sun.
    {"the sunlit floor 14 levels darker", "99000",
     [](Image& image, const GoldenFrame& f) { shiftRegion(image, regionNamed(f, "sunlit floor"), -14); },
     "sunlit floor"},
    // Rendered without the quad light: 9 levels darker.
    {"the quad light's panels 9 levels darker", "30000",
     [](Image& image, const GoldenFrame& f) { shiftRegion(image, regionNamed(f, "panels lit by the quad light"), -9); },
     "panels lit by the quad light"},
    // Rendered without the tube lights the glow's band is 123 levels darker.
    {"the tube light's glow gone", "50000",
     [](Image& image, const GoldenFrame& f) { paintDarkest(image, regionNamed(f, "green tube light's glow")); },
     "green tube light's glow"},
    {"the sky flat grey", "70000",
     [](Image& image, const GoldenFrame& f) { paintFlatGrey(image, regionNamed(f, "sky texture")); }, "sky texture"},
    {"the video screen flat grey", "70000",
     [](Image& image, const GoldenFrame& f) { paintFlatGrey(image, regionNamed(f, "video screen")); }, "video screen"},
};

void PrintTo(const Fault& fault, std::ostream* out)
{
    *out << fault.name << " at " << fault.time << " ms";
}

class GoldenFrameFault : public ::testing::TestWithParam<Fault> {};

TEST_P(GoldenFrameFault, IsReportedByTheRegionThatGuardsIt)
{
    const Fault& fault = GetParam();
    const GoldenFrame& frame = frameAt(fault.time);
    const Image golden = loadGolden(frame);
    ASSERT_FALSE(golden.rgb.empty());
    Image changed = golden;
    fault.apply(changed, frame);
    const std::vector<std::string> findings = compareWithGolden(changed, golden, frame.regions);
    const bool reported = std::any_of(findings.begin(), findings.end(), [&](const std::string& finding) {
        return finding.rfind(std::string(fault.caughtBy) + ":", 0) == 0;
    });
    std::string all;
    for (const std::string& finding : findings)
        all += "\n  " + finding;
    EXPECT_TRUE(reported) << "expected a finding for " << fault.caughtBy << ", got:" << (all.empty() ? " none" : all);
}

INSTANTIATE_TEST_SUITE_P(Doctored, GoldenFrameFault, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<Fault>& info) {
                             std::string name = std::string(info.param.time) + "_";
                             for (const char* c = info.param.name; *c; c++)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

// The comparison itself: a frame of another size is one finding, not a
// read past the end.
TEST(GoldenFrames, AFrameOfAnotherSizeIsReported)
{
    const Image golden{4, 3, std::vector<uint8_t>(4 * 3 * 3, 100)};
    const Image frame{3, 4, std::vector<uint8_t>(3 * 4 * 3, 100)};
    const std::vector<std::string> findings = compareWithGolden(frame, golden, {});
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].rfind("whole frame:", 0), 0u) << findings[0];
}

} // namespace
} // namespace lorvane::test

// The look figures on small made-up frames whose answers are known, and the
// targets' choice of frames.
#include <gtest/gtest.h>

#include "tools/look/frame_figures.h"
#include "tools/look/look_targets.h"

namespace {

using look::Frame;

// A frame of one grey level, with an optional square of another level in its
// middle fifth.
Frame greyFrame(int width, int height, uint8_t level)
{
    Frame f;
    f.width = width;
    f.height = height;
    f.pixels.assign(size_t(width) * size_t(height) * 4, level);
    return f;
}

void paint(Frame& f, int x, int y, uint8_t r, uint8_t g, uint8_t b)
{
    uint8_t* p = &f.pixels[(size_t(y) * size_t(f.width) + size_t(x)) * 4];
    p[0] = r;
    p[1] = g;
    p[2] = b;
}

TEST(LookFigures, DarksPercentileAndChroma)
{
    // 100 x 10: the first 10 columns black, the rest pure red at full value.
    Frame f = greyFrame(100, 10, 0);
    for (int y = 0; y < 10; ++y)
        for (int x = 10; x < 100; ++x)
            paint(f, x, y, 255, 0, 0);
    const look::FrameFigures figures = look::measureFrame(f);
    // Red's brightness is 0.2126: below 35 % grey, like the black.
    EXPECT_DOUBLE_EQ(figures.darkShare, 1.0);
    EXPECT_NEAR(figures.meanChroma, 0.9, 1e-9);
    // 10 % black: the 5th percentile is black; red is 54 of 255.
    EXPECT_EQ(figures.p5Luma, 0.0);
    Frame lighter = greyFrame(100, 10, 200);
    EXPECT_EQ(look::measureFrame(lighter).p5Luma, 200.0);
    EXPECT_EQ(look::measureFrame(lighter).darkShare, 0.0);
    EXPECT_EQ(look::measureFrame(lighter).meanChroma, 0.0);
}

TEST(LookFigures, CentreTopAndBottomRegions)
{
    // A bright middle fifth on a dark frame; the bottom third in one-pixel
    // stripes, so every horizontal neighbour pair differs by the full step.
    Frame f = greyFrame(50, 30, 20);
    for (int y = 12; y < 18; ++y)
        for (int x = 20; x < 30; ++x)
            paint(f, x, y, 250, 250, 250);
    for (int y = 20; y < 30; ++y)
        for (int x = 0; x < 50; x += 2)
            paint(f, x, y, 120, 120, 120);
    const look::FrameFigures figures = look::measureFrame(f);
    EXPECT_NEAR(figures.centreFifthLuma, 250.0 / 255.0, 1e-6);
    EXPECT_NEAR(figures.topThirdLuma, 20.0 / 255.0, 1e-6);
    EXPECT_NEAR(figures.bottomThirdDetail, 100.0, 1e-6);
    EXPECT_GT(look::figureValue(figures, look::Figure::CentreOverMean), 2.0);
}

TEST(LookFigures, EmptyOrShortFramesMeasureAsNothing)
{
    Frame f = greyFrame(4, 4, 100);
    f.pixels.resize(10); // fewer bytes than the size says
    EXPECT_EQ(look::measureFrame(f).meanLuma, 0.0);
    EXPECT_EQ(look::measureFrame(Frame{}).meanLuma, 0.0);
}

TEST(LookTargets, FramesAreFoundByTimeAndSize)
{
    struct Case {
        const char* name;
        std::optional<double> ms;
    } names[] = {{"show-91500.png", 91500},         {"show-0.png", 0},
                 {"show-.png", std::nullopt},       {"show-12a.png", std::nullopt},
                 {"frame-91500.png", std::nullopt}, {"show-91500.jpg", std::nullopt}};
    for (const Case& c : names) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(look::frameTimeFromName(c.name), c.ms);
    }

    const look::FrameFigures dull = look::measureFrame(greyFrame(8, 8, 180));
    // Three daylight targets at 91.5 s, all missed by a flat pale frame.
    const auto daylight = look::checkTargets(91500, 800, dull);
    ASSERT_EQ(daylight.size(), 3u);
    for (const auto& r : daylight)
        EXPECT_FALSE(r.met) << look::figureName(r.target->figure);
    // The detail target is for the 1080p frame only.
    EXPECT_TRUE(look::checkTargets(129000, 800, dull).empty());
    EXPECT_EQ(look::checkTargets(129000, 1920, dull).size(), 1u);
    EXPECT_TRUE(look::checkTargets(50000, 800, dull).empty());
}

} // namespace

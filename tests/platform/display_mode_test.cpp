// The display is switched to the show's size only when neither of the
// screen's dimensions already matches it, and only physical pixels (what a
// DPI-aware program is told) give the right answer on a scaled desktop.
#include <cstdint>
#include <ostream>

#include <gtest/gtest.h>

#include "platform/platform.h"

namespace {

struct ModeCase {
    const char* what;
    uint32_t screenWidth, screenHeight;
    uint32_t width, height;
    bool switches;
};

void PrintTo(const ModeCase& c, std::ostream* out) { *out << c.what; }

class DisplayModeSwitch : public testing::TestWithParam<ModeCase> {};

TEST_P(DisplayModeSwitch, OnlyWhenNeitherDimensionMatches)
{
    const ModeCase& c = GetParam();
    EXPECT_EQ(platform::needsDisplayModeSwitch(c.screenWidth, c.screenHeight, c.width, c.height), c.switches);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, DisplayModeSwitch,
    testing::Values(ModeCase{"the show's size already", 800, 600, 800, 600, false},
                    ModeCase{"wide enough, other height", 800, 768, 800, 600, false},
                    ModeCase{"high enough, other width", 1024, 600, 800, 600, false},
                    ModeCase{"larger in both", 1024, 768, 800, 600, true},
                    ModeCase{"smaller in both", 640, 480, 800, 600, true},
                    ModeCase{"full HD build on a 1920 x 1200 screen", 1920, 1200, 1920, 1080, false},
                    ModeCase{"full HD build on a 2560 x 1440 screen", 2560, 1440, 1920, 1080, true},
                    // Width and height are not interchangeable.
                    ModeCase{"a portrait 600 x 800 screen", 600, 800, 800, 600, true}));

// On a scaled desktop Windows tells a program that is not DPI aware the
// screen's size in logical pixels (physical * 96 / DPI), and the decision
// goes wrong both ways. The programs' manifest makes them aware; each row
// shows what both sizes of the same panel make of it.
struct ScaledDesktopCase {
    const char* what;
    uint32_t width, height;                 // the show's build
    uint32_t physicalWidth, physicalHeight; // the panel: what an aware program is told
    uint32_t logicalWidth, logicalHeight;   // what an unaware one is told at that scale
    bool switchesOnPhysical, switchesOnLogical;
};

void PrintTo(const ScaledDesktopCase& c, std::ostream* out) { *out << c.what; }

class ScaledDesktop : public testing::TestWithParam<ScaledDesktopCase> {};

TEST_P(ScaledDesktop, SamePanelInPhysicalAndLogicalPixels)
{
    const ScaledDesktopCase& c = GetParam();
    EXPECT_EQ(platform::needsDisplayModeSwitch(c.physicalWidth, c.physicalHeight, c.width, c.height),
              c.switchesOnPhysical)
        << "told the panel's physical " << c.physicalWidth << " x " << c.physicalHeight;
    EXPECT_EQ(platform::needsDisplayModeSwitch(c.logicalWidth, c.logicalHeight, c.width, c.height),
              c.switchesOnLogical)
        << "told the logical " << c.logicalWidth << " x " << c.logicalHeight;
}

INSTANTIATE_TEST_SUITE_P(
    Panels, ScaledDesktop,
    testing::Values(
        // The desktop already is the show's size; unaware, the show would
        // switch it for nothing, and the system would scale its window up
        // past the screen's edges.
        ScaledDesktopCase{"full HD build, 1920 x 1080 panel at 125 % (1536 x 864 unaware)",
                          1920, 1080, 1920, 1080, 1536, 864, false, true},
        ScaledDesktopCase{"full HD build, 1920 x 1080 panel at 150 % (1280 x 720 unaware)",
                          1920, 1080, 1920, 1080, 1280, 720, false, true},
        ScaledDesktopCase{"full HD build, 1920 x 1080 panel at 175 % (1097 x 617 unaware)",
                          1920, 1080, 1920, 1080, 1097, 617, false, true},
        ScaledDesktopCase{"800 x 600 build, 800 x 600 panel at 125 % (640 x 480 unaware)",
                          800, 600, 800, 600, 640, 480, false, true},
        ScaledDesktopCase{"800 x 600 build, 800 x 600 panel at 150 % (533 x 400 unaware)",
                          800, 600, 800, 600, 533, 400, false, true},
        ScaledDesktopCase{"800 x 600 build, 800 x 600 panel at 175 % (457 x 343 unaware)",
                          800, 600, 800, 600, 457, 343, false, true},
        // A larger panel whose logical size is the show's: unaware, the show
        // keeps the desktop's mode and the system stretches its picture,
        // blurred, over the panel.
        ScaledDesktopCase{"full HD build, 2400 x 1350 panel at 125 % (1920 x 1080 unaware)",
                          1920, 1080, 2400, 1350, 1920, 1080, true, false},
        ScaledDesktopCase{"full HD build, 2880 x 1620 panel at 150 % (1920 x 1080 unaware)",
                          1920, 1080, 2880, 1620, 1920, 1080, true, false},
        ScaledDesktopCase{"800 x 600 build, 1400 x 1050 panel at 175 % (800 x 600 unaware)",
                          800, 600, 1400, 1050, 800, 600, true, false},
        // Scaling changes nothing when the panel needs a switch either way.
        ScaledDesktopCase{"800 x 600 build, 1920 x 1080 panel at 150 % (1280 x 720 unaware)",
                          800, 600, 1920, 1080, 1280, 720, true, true}));

} // namespace

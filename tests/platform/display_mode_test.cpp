// How the show takes the screen: a display-mode switch whenever the screen
// has another size and offers the show's, else the whole screen covered with
// the picture centred on black; and only physical pixels (what a DPI-aware
// program is told) give the right answer on a scaled desktop.
#include <cstdint>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "platform/platform.h"
#include "platform/win32/screen_plan.h"

namespace {

struct ModeCase {
    const char* what;
    uint32_t screenWidth, screenHeight;
    uint32_t width, height;
    bool switches;
};

void PrintTo(const ModeCase& c, std::ostream* out)
{
    *out << c.what;
}

class DisplayModeSwitch : public testing::TestWithParam<ModeCase> {};

TEST_P(DisplayModeSwitch, WheneverEitherDimensionDiffers)
{
    const ModeCase& c = GetParam();
    EXPECT_EQ(platform::needsDisplayModeSwitch(c.screenWidth, c.screenHeight, c.width, c.height), c.switches);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, DisplayModeSwitch,
    testing::Values(ModeCase{"the show's size already", 800, 600, 800, 600, false},
                    // One matching side still leaves a strip of desktop.
                    ModeCase{"wide enough, other height", 800, 768, 800, 600, true},
                    ModeCase{"high enough, other width", 1024, 600, 800, 600, true},
                    ModeCase{"larger in both", 1024, 768, 800, 600, true},
                    ModeCase{"smaller in both", 640, 480, 800, 600, true},
                    ModeCase{"full HD build on a 1920 x 1200 screen", 1920, 1200, 1920, 1080, true},
                    ModeCase{"full HD build on a 2560 x 1080 screen", 2560, 1080, 1920, 1080, true},
                    // Width and height are not interchangeable.
                    ModeCase{"a portrait 600 x 800 screen", 600, 800, 800, 600, true}));

using platform::DisplayModeOffer;

// What a typical monitor offers: its own size and the common smaller ones,
// each at 60 Hz and at the monitor's higher rates.
std::vector<DisplayModeOffer> offers(std::initializer_list<DisplayModeOffer> modes)
{
    return modes;
}

struct PlanCase {
    const char* what;
    uint32_t desktopWidth, desktopHeight, desktopRefreshHz;
    std::vector<DisplayModeOffer> modes;
    uint32_t width, height;
    // expected
    bool switches;
    uint32_t refreshHz;
    uint32_t screenWidth, screenHeight;
    platform::PictureArea picture;
};

void PrintTo(const PlanCase& c, std::ostream* out)
{
    *out << c.what;
}

class ScreenPlan : public testing::TestWithParam<PlanCase> {};

TEST_P(ScreenPlan, CoversTheWholeScreen)
{
    const PlanCase& c = GetParam();
    const platform::ScreenPlan plan =
        platform::planScreen(c.desktopWidth, c.desktopHeight, c.desktopRefreshHz, c.modes, c.width, c.height);
    EXPECT_EQ(plan.switchMode, c.switches);
    EXPECT_EQ(plan.refreshHz, c.refreshHz);
    EXPECT_EQ(plan.screenWidth, c.screenWidth);
    EXPECT_EQ(plan.screenHeight, c.screenHeight);
    EXPECT_EQ(plan.picture.x, c.picture.x);
    EXPECT_EQ(plan.picture.y, c.picture.y);
    EXPECT_EQ(plan.picture.width, c.picture.width);
    EXPECT_EQ(plan.picture.height, c.picture.height);
    // Whatever the plan, the picture lies inside the screen.
    EXPECT_LE(uint64_t(plan.picture.x) + plan.picture.width, plan.screenWidth);
    EXPECT_LE(uint64_t(plan.picture.y) + plan.picture.height, plan.screenHeight);
}

const DisplayModeOffer k1080At60{1920, 1080, 32, 60};
const DisplayModeOffer k1080At144{1920, 1080, 32, 144};
const DisplayModeOffer k1200At60{1920, 1200, 32, 60};
const DisplayModeOffer k600At60{800, 600, 32, 60};
const DisplayModeOffer k600At75{800, 600, 32, 75};

INSTANTIATE_TEST_SUITE_P(
    Screens, ScreenPlan,
    testing::Values(
        PlanCase{"the show's size already: nothing switches",
                 1920,
                 1080,
                 144,
                 offers({k1080At60, k1080At144}),
                 1920,
                 1080,
                 false,
                 0,
                 1920,
                 1080,
                 {0, 0, 1920, 1080}},
        PlanCase{"1920 x 1200 laptop offering 1920 x 1080: switches, at the desktop's rate",
                 1920,
                 1200,
                 60,
                 offers({k1200At60, k1080At60}),
                 1920,
                 1080,
                 true,
                 60,
                 1920,
                 1080,
                 {0, 0, 1920, 1080}},
        PlanCase{"144 Hz desktop whose 1920 x 1080 offers 144 Hz: kept at 144",
                 2560,
                 1440,
                 144,
                 offers({{2560, 1440, 32, 144}, k1080At60, k1080At144}),
                 1920,
                 1080,
                 true,
                 144,
                 1920,
                 1080,
                 {0, 0, 1920, 1080}},
        PlanCase{"desktop's 165 Hz not offered at 800 x 600: the highest it has",
                 2560,
                 1440,
                 165,
                 offers({{2560, 1440, 32, 165}, k600At60, k600At75}),
                 800,
                 600,
                 true,
                 75,
                 800,
                 600,
                 {0, 0, 800, 600}},
        PlanCase{"only a default rate offered: left to the hardware",
                 1280,
                 1024,
                 60,
                 offers({{800, 600, 32, 1}}),
                 800,
                 600,
                 true,
                 0,
                 800,
                 600,
                 {0, 0, 800, 600}},
        // No mode of the show's size: the desktop stays, the picture is centred on black.
        PlanCase{"1920 x 1200 without a 1920 x 1080 mode: bars above and below",
                 1920,
                 1200,
                 60,
                 offers({k1200At60}),
                 1920,
                 1080,
                 false,
                 0,
                 1920,
                 1200,
                 {0, 60, 1920, 1080}},
        PlanCase{"2560 x 1080 ultrawide without the mode: bars left and right",
                 2560,
                 1080,
                 60,
                 offers({{2560, 1080, 32, 60}}),
                 1920,
                 1080,
                 false,
                 0,
                 2560,
                 1080,
                 {320, 0, 1920, 1080}},
        PlanCase{"800 x 600 only at 16 bits: not the show's depth",
                 1024,
                 768,
                 60,
                 offers({{1024, 768, 32, 60}, {800, 600, 16, 60}}),
                 800,
                 600,
                 false,
                 0,
                 1024,
                 768,
                 {112, 84, 800, 600}},
        PlanCase{
            "the mode list could not be read", 1024, 768, 60, {}, 800, 600, false, 0, 1024, 768, {112, 84, 800, 600}},
        // A smaller screen: the full HD program plays letterboxed, scaled down.
        PlanCase{"full HD program on a 1366 x 768 laptop",
                 1366,
                 768,
                 60,
                 offers({{1366, 768, 32, 60}, k600At60}),
                 1920,
                 1080,
                 false,
                 0,
                 1366,
                 768,
                 {0, 0, 1365, 768}},
        PlanCase{"full HD program on a 1600 x 900 screen",
                 1600,
                 900,
                 60,
                 offers({{1600, 900, 32, 60}}),
                 1920,
                 1080,
                 false,
                 0,
                 1600,
                 900,
                 {0, 0, 1600, 900}},
        PlanCase{"full HD program on a 1280 x 1024 screen: bars above and below",
                 1280,
                 1024,
                 60,
                 offers({{1280, 1024, 32, 60}}),
                 1920,
                 1080,
                 false,
                 0,
                 1280,
                 1024,
                 {0, 152, 1280, 720}},
        PlanCase{"800 x 600 program on a 1024 x 600 netbook",
                 1024,
                 600,
                 60,
                 offers({{1024, 600, 32, 60}}),
                 800,
                 600,
                 false,
                 0,
                 1024,
                 600,
                 {112, 0, 800, 600}}));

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

void PrintTo(const ScaledDesktopCase& c, std::ostream* out)
{
    *out << c.what;
}

class ScaledDesktop : public testing::TestWithParam<ScaledDesktopCase> {};

TEST_P(ScaledDesktop, SamePanelInPhysicalAndLogicalPixels)
{
    const ScaledDesktopCase& c = GetParam();
    EXPECT_EQ(platform::needsDisplayModeSwitch(c.physicalWidth, c.physicalHeight, c.width, c.height),
              c.switchesOnPhysical)
        << "told the panel's physical " << c.physicalWidth << " x " << c.physicalHeight;
    EXPECT_EQ(platform::needsDisplayModeSwitch(c.logicalWidth, c.logicalHeight, c.width, c.height), c.switchesOnLogical)
        << "told the logical " << c.logicalWidth << " x " << c.logicalHeight;
}

INSTANTIATE_TEST_SUITE_P(Panels, ScaledDesktop,
                         testing::Values(
                             // The desktop already is the show's size; unaware, the show would
                             // switch it for nothing, and the system would scale its window up
                             // past the screen's edges.
                             ScaledDesktopCase{"full HD build, 1920 x 1080 panel at 125 % (1536 x 864 unaware)", 1920,
                                               1080, 1920, 1080, 1536, 864, false, true},
                             ScaledDesktopCase{"full HD build, 1920 x 1080 panel at 150 % (1280 x 720 unaware)", 1920,
                                               1080, 1920, 1080, 1280, 720, false, true},
                             ScaledDesktopCase{"full HD build, 1920 x 1080 panel at 175 % (1097 x 617 unaware)", 1920,
                                               1080, 1920, 1080, 1097, 617, false, true},
                             ScaledDesktopCase{"800 x 600 build, 800 x 600 panel at 125 % (640 x 480 unaware)", 800,
                                               600, 800, 600, 640, 480, false, true},
                             ScaledDesktopCase{"800 x 600 build, 800 x 600 panel at 150 % (533 x 400 unaware)", 800,
                                               600, 800, 600, 533, 400, false, true},
                             ScaledDesktopCase{"800 x 600 build, 800 x 600 panel at 175 % (457 x 343 unaware)", 800,
                                               600, 800, 600, 457, 343, false, true},
                             // A larger panel whose logical size is the show's: unaware, the show
                             // keeps the desktop's mode and the system stretches its picture,
                             // blurred, over the panel.
                             ScaledDesktopCase{"full HD build, 2400 x 1350 panel at 125 % (1920 x 1080 unaware)", 1920,
                                               1080, 2400, 1350, 1920, 1080, true, false},
                             ScaledDesktopCase{"full HD build, 2880 x 1620 panel at 150 % (1920 x 1080 unaware)", 1920,
                                               1080, 2880, 1620, 1920, 1080, true, false},
                             ScaledDesktopCase{"800 x 600 build, 1400 x 1050 panel at 175 % (800 x 600 unaware)", 800,
                                               600, 1400, 1050, 800, 600, true, false},
                             // Scaling changes nothing when the panel needs a switch either way.
                             ScaledDesktopCase{"800 x 600 build, 1920 x 1080 panel at 150 % (1280 x 720 unaware)", 800,
                                               600, 1920, 1080, 1280, 720, true, true}));

} // namespace

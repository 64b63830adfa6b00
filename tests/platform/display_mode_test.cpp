// The display is switched to the show's size only when neither of the
// screen's dimensions already matches it.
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

} // namespace

#include <cstdlib>

#include <gtest/gtest.h>

#include "tavroengine/engine.h"
#include "tavroengine/fatal.h"
#include "tavroengine/texture.h"

namespace {

struct FatalCase {
    const char* file;
    int line;
    const char* format;
    const char* name;
    const char* expected;
};

TEST(FatalMessage, FirstLineFromFormatThenFileAndLine)
{
    const FatalCase cases[] = {
        {"tavroengine/engine", 749, "%s failed to create instance!\n", "tavro::Engine::createInstance",
         "tavro::Engine::createInstance failed to create instance!\n\ntavroengine/engine:749"},
        {"tavroengine/vkutil", 21, "%s failed to find suitable memory type!\n", "tavro::findMemoryType",
         "tavro::findMemoryType failed to find suitable memory type!\n\ntavroengine/vkutil:21"},
        {"tavroengine/renderpass/post_renderpass2", 38, "%s failed to create framebuffer!\n",
         "tavro::PostRenderpass2::createFramebuffers",
         "tavro::PostRenderpass2::createFramebuffers failed to create framebuffer!\n\n"
         "tavroengine/renderpass/post_renderpass2:38"},
    };
    for (const FatalCase& c : cases)
        EXPECT_EQ(tavro::formatFatalMessage(c.file, c.line, c.format, c.name), c.expected) << c.name;
}

TEST(FatalMessage, WindowMessagesCarryNoQualifiedName)
{
    EXPECT_EQ(tavro::formatFatalMessage("tavroengine/engine", 239, "Could not register window class: %i\n", -1),
              "Could not register window class: -1\n\ntavroengine/engine:239");
    EXPECT_EQ(tavro::formatFatalMessage("tavroengine/engine", 258, "Fullscreen Mode not supported\n"),
              "Fullscreen Mode not supported\n\ntavroengine/engine:258");
}

TEST(FatalMessage, OverlongMessageIsCutAtItsBufferNotOverrun)
{
    std::string longName(3000, 'x');
    std::string text = tavro::formatFatalMessage("tavroengine/engine", 1, "%s failed\n", longName.c_str());
    // 1023 characters of the first line survive, then the site.
    EXPECT_EQ(text, std::string(1023, 'x') + "\ntavroengine/engine:1");
}

using FatalDeathTest = ::testing::Test;

TEST_F(FatalDeathTest, ReportsOnStandardErrorAndAborts)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Without a display the box cannot open, so the child does not wait for a click.
    EXPECT_DEATH(
        {
            unsetenv("DISPLAY");
            tavro::fatalError("tavroengine/engine", 1084, "%s failed to create graphics command pool!\n",
                              "tavro::Engine::createCommandPool");
        },
                 "tavro::Engine::createCommandPool failed to create graphics command pool!\n\n"
                 "tavroengine/engine:1084");
}

} // namespace

namespace {

// The engine's preconditions end the program with a message instead of
// reading past its lists.
TEST_F(FatalDeathTest, SwapchainViewsWithoutAFinalPassAreReported)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            unsetenv("DISPLAY");
            tavro::Engine engine; // no frame graph yet
            engine.createImageViews();
        },
        "tavro::Engine::createImageViews needs the final pass at position 4 of the frame graph!");
}

TEST_F(FatalDeathTest, AViewOfATextureThatWasNeverMadeIsReported)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            unsetenv("DISPLAY");
            tavro::DeviceContext context;
            tavro::Texture texture; // no image
            texture.createView(context);
        },
        "tavro::Texture::createView failed to create texture image view!");
}

} // namespace

#include <cstdlib>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "demo/demo_fatal_sites.h"
#include "tavroengine/engine.h"
#include "tavroengine/engine_fatal_sites.h"
#include "tavroengine/fatal.h"
#include "tavroengine/pipeline/pipeline_fatal_sites.h"
#include "tavroengine/renderpass/renderpass_fatal_sites.h"
#include "tavroengine/resource_fatal_sites.h"
#include "tavroengine/texture.h"
#include "tools/snapshot/snapshot_fatal_sites.h"

namespace {

using tavro::FatalSite;
namespace sites = tavro::fatal_sites;

struct FatalCase {
    const FatalSite& site;
    const char* expected;
};

TEST(FatalMessage, FirstLineFromFormatThenFileAndLine)
{
    const FatalCase cases[] = {
        {sites::kCreateLogicalDevice,
         "tavro::Engine::createLogicalDevice failed to create logical device!\n\ntavroengine/engine:950"},
        {sites::kFindMemoryType, "tavro::findMemoryType failed to find suitable memory type!\n\ntavroengine/vkutil:21"},
        {sites::kPost2Framebuffer, "tavro::PostRenderpass2::createFramebuffers failed to create framebuffer!\n\n"
                                   "tavroengine/renderpass/post_renderpass2:38"},
    };
    for (const FatalCase& c : cases)
        EXPECT_EQ(tavro::formatFatalMessage(c.site), c.expected) << c.site.name;
}

TEST(FatalMessage, WindowMessagesCarryNoQualifiedName)
{
    EXPECT_EQ(tavro::formatFatalMessage(sites::kRegisterWindowClass, -1),
              "Could not register window class: -1\n\ntavroengine/engine:239");
    EXPECT_EQ(tavro::formatFatalMessage(sites::kCreateWindow), "Could not create window!\n\ntavroengine/engine:308");
}

TEST(FatalMessage, OverlongMessageIsCutAtItsBufferNotOverrun)
{
    std::string longName(3000, 'x');
    const FatalSite site{"tavroengine/engine", 1, longName.c_str(), "%s failed\n"};
    // 1023 characters of the first line survive, then the site.
    EXPECT_EQ(tavro::formatFatalMessage(site), std::string(1023, 'x') + "\ntavroengine/engine:1");
}

// Every table, in the order the golden list has them.
std::vector<const FatalSite*> allSites()
{
    std::vector<const FatalSite*> all;
    for (std::span<const FatalSite* const> table :
         {std::span<const FatalSite* const>(sites::kEngineSites),
          std::span<const FatalSite* const>(sites::kResourceSites),
          std::span<const FatalSite* const>(sites::kPipelineSites),
          std::span<const FatalSite* const>(sites::kRenderPassSites),
          std::span<const FatalSite* const>(sites::kDemoSites),
          std::span<const FatalSite* const>(lorvane::fatal_sites::kSnapshotSites)})
        all.insert(all.end(), table.begin(), table.end());
    return all;
}

// The sites whose callers pass values after the name, with values of the
// types those callers pass.
struct CallerValues {
    const FatalSite* site;
    int count;
    std::string (*format)(const FatalSite&);
};
const CallerValues kCallerValues[] = {
    {&sites::kRegisterWindowClass, 1, [](const FatalSite& s) { return tavro::formatFatalMessage(s, -1); }},
    {&sites::kFinalPassMissing, 1,
     [](const FatalSite& s) { return tavro::formatFatalMessage(s, tavro::kFinalPassPosition); }},
    {&sites::kStartMusic, 1, [](const FatalSite& s) { return tavro::formatFatalMessage(s, "no sound device"); }},
};

const CallerValues* callerValuesOf(const FatalSite* site)
{
    for (const CallerValues& values : kCallerValues)
        if (values.site == site)
            return &values;
    return nullptr;
}

int conversionCount(const char* format)
{
    int count = 0;
    for (const char* c = format; *c; c++) {
        if (*c != '%')
            continue;
        if (c[1] == '%')
            c++;
        else
            count++;
    }
    return count;
}

// The formats are data the compiler cannot check against the arguments: a
// conversion the caller does not fill would read garbage off the stack.
TEST(FatalSites, EveryFormatTakesTheNameAndWhatItsCallersPass)
{
    for (const FatalSite* site : allSites()) {
        const CallerValues* values = callerValuesOf(site);
        const int expected = (site->name ? 1 : 0) + (values ? values->count : 0);
        EXPECT_EQ(conversionCount(site->format), expected) << site->format;
        if (site->name) {
            EXPECT_EQ(std::string(site->format).rfind("%s ", 0), 0u) << site->format;
        }
        EXPECT_GT(site->line, 0) << site->format;
    }
}

// Every message the program can end with, byte for byte: the list is what
// users and the documentation see, so a table edit that changes one shows
// here.
TEST(FatalSites, EveryMessageIsTheOneTheProgramHasAlwaysPrinted)
{
    std::ifstream file(LORVANE_FATAL_MESSAGES);
    ASSERT_TRUE(file) << LORVANE_FATAL_MESSAGES;
    std::vector<std::string> expected;
    for (std::string line; std::getline(file, line);) {
        std::string text;
        for (size_t i = 0; i < line.size(); i++) {
            if (line[i] == '\\' && i + 1 < line.size()) {
                text += line[i + 1] == 'n' ? '\n' : line[i + 1];
                i++;
            } else {
                text += line[i];
            }
        }
        expected.push_back(text);
    }

    const std::vector<const FatalSite*> all = allSites();
    ASSERT_EQ(all.size(), expected.size());
    for (size_t i = 0; i < all.size(); i++) {
        const CallerValues* values = callerValuesOf(all[i]);
        const std::string text = values ? values->format(*all[i]) : tavro::formatFatalMessage(*all[i]);
        EXPECT_EQ(text, expected[i]) << "site " << i;
    }
}

using FatalDeathTest = ::testing::Test;

TEST_F(FatalDeathTest, ReportsOnStandardErrorAndAborts)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Without a display the box cannot open, so the child does not wait for a click.
    EXPECT_DEATH(
        {
            unsetenv("DISPLAY");
            tavro::fatalError(sites::kCreateCommandPool);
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

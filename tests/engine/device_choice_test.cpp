/*
 * Checks the decisions the engine takes from plain data before it has a logical device: which
 * device to use and why others are passed over, which queue families, which swapchain settings and
 * which features. No test here creates a Vulkan object; the inputs are filled in by hand or copied
 * from real drivers. The device and requirement tests start from a value that passes, copy it and
 * spoil the copy, so a failing case points at the rule it breaks. The helpers return fresh values
 * and the tests share no mutable state, so they can run in any order.
 */
#include <cstring>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tavroengine/device_choice.h"
#include "tavroengine/device_requirements.h"

namespace {

using namespace tavro;

// Baseline that passes each suitability rule, with lacks left empty. Type and vendor are
// parameters because the score depends on them alone. If isSuitable gains a rule, this must
// satisfy it, or the tests that expect a device to be chosen fail.
DeviceCandidate suitableDevice(VkPhysicalDeviceType type, uint32_t vendor)
{
    DeviceCandidate device;
    device.type = type;
    device.vendorID = vendor;
    // Zero is a real family index. A missing family is an empty optional, which is why the tests
    // below use reset() and not 0.
    device.queues.graphicsFamily = 0;
    device.queues.presentFamily = 0;
    device.extensionsSupported = true;
    device.surfaceFormatCount = 1;
    device.presentModeCount = 1;
    return device;
}

constexpr uint32_t kNvidia = 0x10DE;
constexpr uint32_t kIntel = 0x8086;

// The result is an index into the list, or -1 when no device is suitable. Among equal scores the
// earlier device stays: two integrated GPUs score 2 each and index 0 wins. A lone CPU driver
// scores 0 and is still chosen, so a score of 0 must not be taken to mean unsuitable.
TEST(DeviceChoice, HighestScoringSuitableDeviceWinsFirstOnTie)
{
    const auto integrated = suitableDevice(VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU, kIntel);
    const auto nvidia = suitableDevice(VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU, kNvidia);
    const auto cpu = suitableDevice(VK_PHYSICAL_DEVICE_TYPE_CPU, 0x10005);
    // Would win on score, 5 against 2, if suitability were not checked first.
    auto noAnisotropy = nvidia;
    noAnisotropy.lacks = {"feature samplerAnisotropy"};

    struct Case {
        const char* what;
        std::vector<DeviceCandidate> devices;
        int expected;
    } cases[] = {
        {"integrated first, NVIDIA discrete second", {integrated, nvidia}, 1},
        {"integrated before a CPU driver", {integrated, cpu}, 0},
        {"a CPU driver listed first loses to the integrated GPU", {cpu, integrated}, 1},
        {"two equal devices", {integrated, integrated}, 0},
        {"the better device is unsuitable", {integrated, noAnisotropy}, 0},
        {"only device unsuitable", {noAnisotropy}, -1},
        {"no devices", {}, -1},
        {"a CPU driver is accepted", {cpu}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chooseDevice(c.devices), c.expected) << c.what;
}

// The expected values fit a base of 4, 2 or 0 for the kind plus 1 for NVIDIA. The gap of 2 keeps
// the vendor from outweighing the kind: an integrated NVIDIA GPU gets 2 + 1 = 3, still below
// another vendor's discrete card at 4.
TEST(DeviceChoice, ScoreRanksKindsFirstAndNvidiaWithinAKind)
{
    EXPECT_EQ(deviceScore(VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU, kNvidia), 5);
    EXPECT_EQ(deviceScore(VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU, 0x1002), 4);
    EXPECT_EQ(deviceScore(VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU, kNvidia), 3);
    EXPECT_EQ(deviceScore(VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU, kIntel), 2);
    // Same score as an integrated GPU, so between those two the order of the list decides.
    EXPECT_EQ(deviceScore(VK_PHYSICAL_DEVICE_TYPE_VIRTUAL_GPU, 0x15AD), 2);
    EXPECT_EQ(deviceScore(VK_PHYSICAL_DEVICE_TYPE_CPU, 0x10005), 0);
    // Even an NVIDIA CPU implementation stays below every GPU.
    EXPECT_LT(deviceScore(VK_PHYSICAL_DEVICE_TYPE_CPU, kNvidia),
              deviceScore(VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU, kIntel));
}

TEST(DeviceChoice, SuitabilityNeedsQueuesExtensionsSurfaceAndFeatures)
{
    const auto good = suitableDevice(VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU, kNvidia);
    EXPECT_TRUE(isSuitable(good));

    // Each copy differs from good in a single respect, so each check has to reject a device by
    // itself.
    auto noPresent = good;
    noPresent.queues.presentFamily.reset();
    auto noExtensions = good;
    noExtensions.extensionsSupported = false;
    auto noFormats = good;
    noFormats.surfaceFormatCount = 0;
    auto noModes = good;
    noModes.presentModeCount = 0;
    auto lacksARequirement = good;
    lacksARequirement.lacks = {"feature imageCubeArray"};
    for (const DeviceCandidate& bad : {noPresent, noExtensions, noFormats, noModes, lacksARequirement})
        EXPECT_FALSE(isSuitable(bad));
    EXPECT_THAT(reasonsPassedOver(lacksARequirement), testing::ElementsAre("feature imageCubeArray"));
    // This reason is not in lacks, which is empty here; reasonsPassedOver derives it from the
    // queue families. The entries of lacks are passed on word for word.
    EXPECT_THAT(reasonsPassedOver(noPresent), testing::ElementsAre("no queue that presents to the window"));
    EXPECT_TRUE(reasonsPassedOver(good).empty());
}

// Membership is what counts: the swapchain extension is found in last place behind two others, and
// an empty list fails.
TEST(DeviceChoice, OnlyTheSwapchainExtensionIsRequired)
{
    EXPECT_TRUE(hasRequiredExtensions({"VK_KHR_maintenance1", "VK_EXT_robustness2", "VK_KHR_swapchain"}));
    // An older driver without robustness2 presents all the same.
    EXPECT_TRUE(hasRequiredExtensions({"VK_KHR_swapchain"}));
    EXPECT_FALSE(hasRequiredExtensions({"VK_EXT_robustness2"}));
    EXPECT_FALSE(hasRequiredExtensions({}));
}

// Until one family does both, later families replace earlier finds. With {G, false}, {G, true}
// graphics moves from 0 to 1, so both uses share a family; with two families that can only
// present, the answer is 1, not 0. The search ends once both are set, so {G, true} twice gives 0
// and 0.
TEST(QueueFamilies, SearchStopsAtFirstFamilyCompletingBoth)
{
    constexpr VkQueueFlags G = VK_QUEUE_GRAPHICS_BIT;
    constexpr VkQueueFlags C = VK_QUEUE_COMPUTE_BIT;
    struct Case {
        const char* what;
        std::vector<QueueFamilyCaps> families;
        std::optional<uint32_t> graphics, present;
    } cases[] = {
        {"one family does both", {{G, true}, {G, true}}, 0, 0},
        {"graphics cannot present, second does both", {{G, false}, {G, true}}, 1, 1},
        {"present first, graphics second", {{C, true}, {G, false}}, 1, 0},
        {"no graphics anywhere", {{C, true}, {C, true}}, std::nullopt, 1},
        {"no present anywhere", {{G, false}, {C, false}}, 0, std::nullopt},
        {"no families", {}, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        QueueFamilyIndices indices = chooseQueueFamilies(c.families);
        EXPECT_EQ(indices.graphicsFamily, c.graphics) << c.what;
        EXPECT_EQ(indices.presentFamily, c.present) << c.what;
        EXPECT_EQ(indices.isComplete(), c.graphics.has_value() && c.present.has_value()) << c.what;
    }
}

TEST(SwapchainChoice, SurfaceFormatPrefersSrgbBgraElseFirst)
{
    const VkSurfaceFormatKHR unorm{VK_FORMAT_B8G8R8A8_UNORM, VK_COLOR_SPACE_SRGB_NONLINEAR_KHR};
    const VkSurfaceFormatKHR srgb{VK_FORMAT_B8G8R8A8_SRGB, VK_COLOR_SPACE_SRGB_NONLINEAR_KHR};
    const VkSurfaceFormatKHR srgbOtherSpace{VK_FORMAT_B8G8R8A8_SRGB, VK_COLOR_SPACE_DISPLAY_P3_NONLINEAR_EXT};

    EXPECT_EQ(chooseSwapSurfaceFormat({unorm}).format, VK_FORMAT_B8G8R8A8_UNORM);
    EXPECT_EQ(chooseSwapSurfaceFormat({unorm, srgb}).format, VK_FORMAT_B8G8R8A8_SRGB);
    // The first entry comes back whole, with its own colour space. Callers have to use the
    // returned pair and not assume sRGB.
    VkSurfaceFormatKHR chosen = chooseSwapSurfaceFormat({srgbOtherSpace, unorm});
    EXPECT_EQ(chosen.colorSpace, VK_COLOR_SPACE_DISPLAY_P3_NONLINEAR_EXT);
}

// FIFO is the mode Vulkan requires of every surface, which makes it a sound fallback. IMMEDIATE is
// passed over even when it is listed first.
TEST(SwapchainChoice, PresentModeMailboxElseFifo)
{
    EXPECT_EQ(chooseSwapPresentMode({VK_PRESENT_MODE_FIFO_KHR, VK_PRESENT_MODE_MAILBOX_KHR}),
              VK_PRESENT_MODE_MAILBOX_KHR);
    EXPECT_EQ(chooseSwapPresentMode({VK_PRESENT_MODE_IMMEDIATE_KHR, VK_PRESENT_MODE_FIFO_KHR}),
              VK_PRESENT_MODE_FIFO_KHR);
}

TEST(SwapchainChoice, ExtentIsCurrentUnlessUndefinedThenClampedClientSize)
{
    VkSurfaceCapabilitiesKHR caps{};
    caps.currentExtent = {800, 600};
    caps.minImageExtent = {1, 1};
    caps.maxImageExtent = {4096, 4096};
    VkExtent2D extent = chooseSwapExtent(caps, 1920, 1080);
    EXPECT_EQ(extent.width, 800u);
    EXPECT_EQ(extent.height, 600u);

    // Vulkan's mark for a surface whose size the swapchain decides. Only now does the client size
    // count; above, 1920 x 1080 was ignored in favour of 800 x 600.
    caps.currentExtent = {0xFFFFFFFFu, 0xFFFFFFFFu};
    caps.maxImageExtent = {1024, 768};
    // Each axis is clamped separately: 1920 is cut to 1024, while 600 lies within 1 to 768 and
    // stays.
    extent = chooseSwapExtent(caps, 1920, 600);
    EXPECT_EQ(extent.width, 1024u);
    EXPECT_EQ(extent.height, 600u);
    caps.minImageExtent = {640, 480};
    extent = chooseSwapExtent(caps, 320, 200);
    EXPECT_EQ(extent.width, 640u);
    EXPECT_EQ(extent.height, 480u);
}

// A maximum of 0 means no limit in Vulkan, so {2, 0} gives 3 and must not be clamped to 0. With
// {3, 3} the wanted 4 is cut back to 3.
TEST(SwapchainChoice, ImageCountIsOneAboveMinimumWithinMaximum)
{
    struct Case {
        uint32_t minCount, maxCount, expected;
    } cases[] = {{2, 0, 3}, {3, 3, 3}, {2, 8, 3}, {1, 1, 1}};
    for (const Case& c : cases) {
        VkSurfaceCapabilitiesKHR caps{};
        caps.minImageCount = c.minCount;
        caps.maxImageCount = c.maxCount;
        EXPECT_EQ(chooseSwapImageCount(caps), c.expected) << c.minCount << "/" << c.maxCount;
    }
}

// What two drivers answered to the engine's requirement table
// (queryRequirementAnswers), copied from Mesa 22.3.6: the AMD driver's null
// device (the same answers as polaris10, navi21 and gfx1100) and the CPU
// driver. Per need, one answer per candidate format: its format features,
// whether such an image can be made, and its sample counts.
RequirementAnswers answersWithFeatures(VkBool32 dynamicIndexing)
{
    RequirementAnswers answers;
    answers.features.samplerAnisotropy = VK_TRUE;
    answers.features.independentBlend = VK_TRUE;
    answers.features.imageCubeArray = VK_TRUE;
    answers.features.fillModeNonSolid = VK_TRUE;
    // The one feature on which the two recorded drivers differ. It is optional, so lavapipe passes
    // without it.
    answers.features.shaderSampledImageArrayDynamicIndexing = dynamicIndexing;
    return answers;
}

RequirementAnswers amdNullDevice()
{
    RequirementAnswers answers = answersWithFeatures(VK_TRUE);
    // Rows follow the order of the engine's requirement table and the cases below address them by
    // number: 0 is the multisampled HDR targets, 1 the resolved ones, 2 scene depth with its three
    // candidates. Reordering the table means reordering these rows and those indices.
    answers.formats = {{
        {{{0xdd83, true, 0xf}}},
        {{{0xdd83, true, 0xf}}},
        {{{0x1de03, true, 0xf}, {0x1d601, true, 0xf}, {0x0, false, 0x0}}}, // no D24S8 on AMD
        {{{0x1de03, true, 0x1}}},                                          // D16 filters linearly
        {{{0xdd81, true, 0x1}}},
        {{{0xdd81, true, 0xf}}},
        {{{0xdd81, true, 0xf}}},
    }};
    return answers;
}

RequirementAnswers lavapipe()
{
    RequirementAnswers answers = answersWithFeatures(VK_FALSE);
    // Sample counts are a bit mask: 0x5 is 1 and 4 samples, 0xf is 1, 2, 4 and 8. Reducing a mask
    // to 0x1 therefore takes away the 4 samples the multisampled needs ask for.
    answers.formats = {{
        {{{0xdd83, true, 0x5}}},
        {{{0xdd83, true, 0x5}}},
        {{{0x1ce01, true, 0x5}, {0x1ce01, true, 0x5}, {0x1ce01, true, 0x5}}},
        {{{0x1ce01, true, 0x1}}}, // D16 without linear filtering
        {{{0xdd81, true, 0x1}}},
        {{{0xdd81, true, 0x5}}},
        {{{0xdd81, true, 0x5}}},
    }};
    return answers;
}

TEST(DeviceRequirements, DevicesArePassedOverNamingWhatTheyLack)
{
    // Takes the answers by value, so the change touches a copy and each case starts from the full
    // recording.
    auto without = [](RequirementAnswers answers, auto change) {
        change(answers);
        return answers;
    };
    struct Case {
        const char* what;
        RequirementAnswers answers;
        std::vector<std::string> lacks;
        VkFormat depth;
    } cases[] = {
        {"AMD's null device", amdNullDevice(), {}, VK_FORMAT_D32_SFLOAT},
        {"lavapipe", lavapipe(), {}, VK_FORMAT_D32_SFLOAT},
        {"no blending of RGBA16F targets",
         without(amdNullDevice(),
                 [](auto& a) { a.formats[0][0].features &= ~VK_FORMAT_FEATURE_COLOR_ATTACHMENT_BLEND_BIT; }),
         {"format R16G16B16A16_SFLOAT for HDR colour and bright targets (multisampled, blended): COLOR_ATTACHMENT_BLEND"},
         VK_FORMAT_D32_SFLOAT},
        {"no linear filtering of RGBA16F",
         without(lavapipe(),
                 [](auto& a) { a.formats[1][0].features &= ~VK_FORMAT_FEATURE_SAMPLED_IMAGE_FILTER_LINEAR_BIT; }),
         {"format R16G16B16A16_SFLOAT for HDR resolved targets (sampled with filtering by post-processing): "
          "SAMPLED_IMAGE_FILTER_LINEAR"},
         VK_FORMAT_D32_SFLOAT},
        {"RGBA16F without 4 samples",
         without(lavapipe(), [](auto& a) { a.formats[0][0].sampleCounts = 0x1; }),
         {"format R16G16B16A16_SFLOAT for HDR colour and bright targets (multisampled, blended): 4 samples"},
         VK_FORMAT_D32_SFLOAT},
        {"no cube arrays",
         without(amdNullDevice(), [](auto& a) { a.features.imageCubeArray = VK_FALSE; }),
         {"feature imageCubeArray"},
         VK_FORMAT_D32_SFLOAT},
        {"two features missing",
         without(lavapipe(),
                 [](auto& a) {
                     // Two at once, to show that the search goes on after the first lack. The
                     // lists are compared as vectors, so their order counts too.
                     a.features.samplerAnisotropy = VK_FALSE;
                     a.features.independentBlend = VK_FALSE;
                 }),
         {"feature samplerAnisotropy", "feature independentBlend"},
         VK_FORMAT_D32_SFLOAT},
        {"no non-solid fill: optional",
         without(lavapipe(), [](auto& a) { a.features.fillModeNonSolid = VK_FALSE; }),
         {},
         VK_FORMAT_D32_SFLOAT},
        {"D32 not multisampled: the next depth candidate",
         without(amdNullDevice(), [](auto& a) { a.formats[2][0].sampleCounts = 0x1; }),
         {},
         VK_FORMAT_D32_SFLOAT_S8_UINT},
        {"no depth candidate at all",
         without(amdNullDevice(), [](auto& a) { a.formats[2] = {}; }),
         {"format D32_SFLOAT for scene depth (multisampled): DEPTH_STENCIL_ATTACHMENT, no such image"},
         VK_FORMAT_UNDEFINED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A need with several candidates is lacking only if all of them fail, and the message then
        // names the first. D32 without 4 samples reports nothing and the depth format moves on to
        // D32_SFLOAT_S8_UINT; with the whole row cleared, D32 is named and the format is
        // VK_FORMAT_UNDEFINED.
        EXPECT_EQ(missingRequirements(c.answers), c.lacks);
        EXPECT_EQ(chosenFormat(c.answers, kSceneDepthNeed), c.depth);
    }
}

TEST(DeviceRequirements, RequiredFeaturesAreEnabledOptionalOnesWhereOffered)
{
    const VkPhysicalDeviceFeatures onLavapipe = featuresToEnable(lavapipe().features);
    EXPECT_TRUE(onLavapipe.samplerAnisotropy && onLavapipe.independentBlend && onLavapipe.imageCubeArray);
    EXPECT_TRUE(onLavapipe.fillModeNonSolid);
    EXPECT_FALSE(onLavapipe.shaderSampledImageArrayDynamicIndexing); // lavapipe does not offer it
    EXPECT_TRUE(featuresToEnable(amdNullDevice().features).shaderSampledImageArrayDynamicIndexing);
    // Nothing beyond the table is switched on.
    VkPhysicalDeviceFeatures everything;
    // Sets every VkBool32 to a nonzero value, as if the device offered everything. Passing the
    // offered features straight through would then switch on the two checked below.
    std::memset(&everything, 0xff, sizeof everything);
    const VkPhysicalDeviceFeatures enabled = featuresToEnable(everything);
    EXPECT_FALSE(enabled.geometryShader);
    EXPECT_FALSE(enabled.robustBufferAccess);
}

} // namespace

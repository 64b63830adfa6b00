#include <gtest/gtest.h>

#include "tavroengine/device_choice.h"

namespace {

using namespace tavro;

DeviceCandidate suitableDevice(VkPhysicalDeviceType type, uint32_t vendor)
{
    DeviceCandidate device;
    device.type = type;
    device.vendorID = vendor;
    device.queues.graphicsFamily = 0;
    device.queues.presentFamily = 0;
    device.extensionsSupported = true;
    device.surfaceFormatCount = 1;
    device.presentModeCount = 1;
    device.samplerAnisotropy = true;
    device.independentBlend = true;
    return device;
}

constexpr uint32_t kNvidia = 0x10DE;
constexpr uint32_t kIntel = 0x8086;

TEST(DeviceChoice, HighestScoringSuitableDeviceWinsFirstOnTie)
{
    const auto integrated = suitableDevice(VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU, kIntel);
    const auto nvidia = suitableDevice(VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU, kNvidia);
    const auto cpu = suitableDevice(VK_PHYSICAL_DEVICE_TYPE_CPU, 0x10005);
    auto noAnisotropy = nvidia;
    noAnisotropy.samplerAnisotropy = false;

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

TEST(DeviceChoice, ScoreRanksKindsFirstAndNvidiaWithinAKind)
{
    EXPECT_EQ(deviceScore(VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU, kNvidia), 5);
    EXPECT_EQ(deviceScore(VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU, 0x1002), 4);
    EXPECT_EQ(deviceScore(VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU, kNvidia), 3);
    EXPECT_EQ(deviceScore(VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU, kIntel), 2);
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

    auto noPresent = good;
    noPresent.queues.presentFamily.reset();
    auto noExtensions = good;
    noExtensions.extensionsSupported = false;
    auto noFormats = good;
    noFormats.surfaceFormatCount = 0;
    auto noModes = good;
    noModes.presentModeCount = 0;
    auto noAnisotropy = good;
    noAnisotropy.samplerAnisotropy = false;
    auto noIndependentBlend = good;
    noIndependentBlend.independentBlend = false;
    for (const DeviceCandidate& bad :
         {noPresent, noExtensions, noFormats, noModes, noAnisotropy, noIndependentBlend})
        EXPECT_FALSE(isSuitable(bad));
}

TEST(DeviceChoice, OnlyTheSwapchainExtensionIsRequired)
{
    EXPECT_TRUE(hasRequiredExtensions({"VK_KHR_maintenance1", "VK_EXT_robustness2", "VK_KHR_swapchain"}));
    // An older driver without robustness2 presents all the same.
    EXPECT_TRUE(hasRequiredExtensions({"VK_KHR_swapchain"}));
    EXPECT_FALSE(hasRequiredExtensions({"VK_EXT_robustness2"}));
    EXPECT_FALSE(hasRequiredExtensions({}));
}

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
    VkSurfaceFormatKHR chosen = chooseSwapSurfaceFormat({srgbOtherSpace, unorm});
    EXPECT_EQ(chosen.colorSpace, VK_COLOR_SPACE_DISPLAY_P3_NONLINEAR_EXT);
}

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

    caps.currentExtent = {0xFFFFFFFFu, 0xFFFFFFFFu};
    caps.maxImageExtent = {1024, 768};
    extent = chooseSwapExtent(caps, 1920, 600);
    EXPECT_EQ(extent.width, 1024u);
    EXPECT_EQ(extent.height, 600u);
    caps.minImageExtent = {640, 480};
    extent = chooseSwapExtent(caps, 320, 200);
    EXPECT_EQ(extent.width, 640u);
    EXPECT_EQ(extent.height, 480u);
}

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

} // namespace

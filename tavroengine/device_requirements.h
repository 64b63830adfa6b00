#pragma once
// What the engine asks of a device beyond core Vulkan, in one table: the
// optional features it enables and every format it renders into or samples,
// with the tiling, usage, sample count and format features it relies on.
// The device choice passes over a device that lacks any of it (naming what),
// so such a device is never met first by a failure deep in set-up.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <vulkan/vulkan.h>

namespace tavro {

struct FeatureNeed {
    const char* name;
    VkBool32 VkPhysicalDeviceFeatures::*member;
    bool required; // false: enabled where the device offers it, never a reason to pass it over
};

inline constexpr std::array<FeatureNeed, 6> kFeatureNeeds{{
    // The material sampler filters anisotropically.
    {"samplerAnisotropy", &VkPhysicalDeviceFeatures::samplerAnisotropy, true},
    // The text pipeline writes the colour target and leaves the bright one alone.
    {"independentBlend", &VkPhysicalDeviceFeatures::independentBlend, true},
    // The point-light shadows are one cube array, sampled as such.
    {"imageCubeArray", &VkPhysicalDeviceFeatures::imageCubeArray, true},
    // No pipeline of the show draws lines or points as polygons; a pipeline
    // switched to that mode for debugging gets it where offered.
    {"fillModeNonSolid", &VkPhysicalDeviceFeatures::fillModeNonSolid, false},
    // Materials pick textures from whole arrays; without it the driver unrolls.
    {"shaderSampledImageArrayDynamicIndexing", &VkPhysicalDeviceFeatures::shaderSampledImageArrayDynamicIndexing,
     false},
    // lorvane-gpu-report counts what each pipeline draws with statistics
    // queries; the show asks none.
    {"pipelineStatisticsQuery", &VkPhysicalDeviceFeatures::pipelineStatisticsQuery, false},
}};

// One kind of image: the first candidate format that has everything is the
// one used (the depth target picks its format so; the others have one).
struct FormatNeed {
    const char* use;
    std::array<VkFormat, 3> candidates; // VK_FORMAT_UNDEFINED ends the list
    VkImageTiling tiling;
    VkImageUsageFlags usage;
    VkImageCreateFlags flags;
    VkSampleCountFlagBits samples;
    VkFormatFeatureFlags features;
};

// Multisampled targets have this many samples on every device.
constexpr VkSampleCountFlagBits kTargetSamples = VK_SAMPLE_COUNT_4_BIT;

inline constexpr VkFormatFeatureFlags kBlendedTarget =
    VK_FORMAT_FEATURE_COLOR_ATTACHMENT_BIT | VK_FORMAT_FEATURE_COLOR_ATTACHMENT_BLEND_BIT;
inline constexpr VkFormatFeatureFlags kFilteredSample =
    VK_FORMAT_FEATURE_SAMPLED_IMAGE_BIT | VK_FORMAT_FEATURE_SAMPLED_IMAGE_FILTER_LINEAR_BIT;

// The row of the scene's depth target, whose format is chosen at run time.
constexpr size_t kSceneDepthNeed = 2;

inline constexpr std::array<FormatNeed, 7> kFormatNeeds{{
    {"HDR colour and bright targets (multisampled, blended)",
     {VK_FORMAT_R16G16B16A16_SFLOAT},
     VK_IMAGE_TILING_OPTIMAL,
     VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_TRANSIENT_ATTACHMENT_BIT,
     0,
     kTargetSamples,
     kBlendedTarget},
    {"HDR resolved targets (sampled with filtering by post-processing)",
     {VK_FORMAT_R16G16B16A16_SFLOAT},
     VK_IMAGE_TILING_OPTIMAL,
     VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_SAMPLED_BIT,
     0,
     VK_SAMPLE_COUNT_1_BIT,
     VK_FORMAT_FEATURE_COLOR_ATTACHMENT_BIT | kFilteredSample},
    {"scene depth (multisampled)",
     {VK_FORMAT_D32_SFLOAT, VK_FORMAT_D32_SFLOAT_S8_UINT, VK_FORMAT_D24_UNORM_S8_UINT},
     VK_IMAGE_TILING_OPTIMAL,
     VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT | VK_IMAGE_USAGE_TRANSIENT_ATTACHMENT_BIT,
     0,
     kTargetSamples,
     VK_FORMAT_FEATURE_DEPTH_STENCIL_ATTACHMENT_BIT},
    {"shadow maps and cubes (depth, sampled)",
     {VK_FORMAT_D16_UNORM},
     VK_IMAGE_TILING_OPTIMAL,
     VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT | VK_IMAGE_USAGE_SAMPLED_BIT,
     VK_IMAGE_CREATE_CUBE_COMPATIBLE_BIT,
     VK_SAMPLE_COUNT_1_BIT,
     VK_FORMAT_FEATURE_DEPTH_STENCIL_ATTACHMENT_BIT | VK_FORMAT_FEATURE_SAMPLED_IMAGE_BIT},
    {"textures (filtered, mipmaps made by blits)",
     {VK_FORMAT_R8G8B8A8_SRGB},
     VK_IMAGE_TILING_OPTIMAL,
     VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_SAMPLED_BIT,
     VK_IMAGE_CREATE_CUBE_COMPATIBLE_BIT,
     VK_SAMPLE_COUNT_1_BIT,
     kFilteredSample | VK_FORMAT_FEATURE_BLIT_SRC_BIT | VK_FORMAT_FEATURE_BLIT_DST_BIT},
    {"post-processing targets (multisampled, the preferred swapchain format)",
     {VK_FORMAT_B8G8R8A8_SRGB},
     VK_IMAGE_TILING_OPTIMAL,
     VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_TRANSIENT_ATTACHMENT_BIT,
     0,
     kTargetSamples,
     VK_FORMAT_FEATURE_COLOR_ATTACHMENT_BIT},
    {"first post-processing result (sampled with filtering)",
     {VK_FORMAT_B8G8R8A8_SRGB},
     VK_IMAGE_TILING_OPTIMAL,
     VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_SAMPLED_BIT,
     0,
     VK_SAMPLE_COUNT_1_BIT,
     VK_FORMAT_FEATURE_COLOR_ATTACHMENT_BIT | kFilteredSample},
}};

// What a device answered for one candidate format of one need.
struct FormatAnswer {
    VkFormatFeatureFlags features = 0;   // of the need's tiling
    bool creatable = false;              // vkGetPhysicalDeviceImageFormatProperties said VK_SUCCESS
    VkSampleCountFlags sampleCounts = 0; // ... and these sample counts
};

// A device's answers to the whole table, in its order: per need, one
// answer per candidate.
struct RequirementAnswers {
    VkPhysicalDeviceFeatures features{};
    std::array<std::array<FormatAnswer, 3>, kFormatNeeds.size()> formats{};
};

RequirementAnswers queryRequirementAnswers(VkPhysicalDevice device);

// What the device lacks, one text per missing feature or need (empty: it
// has everything), such as "feature imageCubeArray" or "format
// R16G16B16A16_SFLOAT for HDR colour ...: COLOR_ATTACHMENT_BLEND".
std::vector<std::string> missingRequirements(const RequirementAnswers& answers);

// The candidate format a need uses on this device, or VK_FORMAT_UNDEFINED.
VkFormat chosenFormat(const RequirementAnswers& answers, size_t need);

// The features to enable: every required one, and each optional one the
// device offers.
VkPhysicalDeviceFeatures featuresToEnable(const VkPhysicalDeviceFeatures& supported);

} // namespace tavro

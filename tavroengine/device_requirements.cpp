/*
 * Asks a device about each row of the feature and format tables, then judges the answers without
 * touching the device again. queryRequirementAnswers stores them by the same row and candidate
 * indices as kFormatNeeds, and candidateLacks compares one answer with its need. Both chosenFormat
 * and missingRequirements rest on that comparison, so a format is missing exactly when no
 * candidate can be chosen.
 */
#include "tavroengine/device_requirements.h"

#include <utility>

namespace tavro {

namespace {

// Only for messages. A first candidate added to kFormatNeeds without a case here would be reported
// as "format format for ...".
const char* formatName(VkFormat format)
{
    switch (format) {
    case VK_FORMAT_R16G16B16A16_SFLOAT:
        return "R16G16B16A16_SFLOAT";
    case VK_FORMAT_D32_SFLOAT:
        return "D32_SFLOAT";
    case VK_FORMAT_D32_SFLOAT_S8_UINT:
        return "D32_SFLOAT_S8_UINT";
    case VK_FORMAT_D24_UNORM_S8_UINT:
        return "D24_UNORM_S8_UINT";
    case VK_FORMAT_D16_UNORM:
        return "D16_UNORM";
    case VK_FORMAT_R8G8B8A8_SRGB:
        return "R8G8B8A8_SRGB";
    case VK_FORMAT_B8G8R8A8_SRGB:
        return "B8G8R8A8_SRGB";
    default:
        return "format";
    }
}

// candidateLacks tests only the bits listed here, so a feature bit newly used in kFormatNeeds
// needs an entry too; without one, its absence would go unnoticed.
constexpr std::pair<VkFormatFeatureFlagBits, const char*> kFeatureNames[] = {
    {VK_FORMAT_FEATURE_SAMPLED_IMAGE_BIT, "SAMPLED_IMAGE"},
    {VK_FORMAT_FEATURE_SAMPLED_IMAGE_FILTER_LINEAR_BIT, "SAMPLED_IMAGE_FILTER_LINEAR"},
    {VK_FORMAT_FEATURE_COLOR_ATTACHMENT_BIT, "COLOR_ATTACHMENT"},
    {VK_FORMAT_FEATURE_COLOR_ATTACHMENT_BLEND_BIT, "COLOR_ATTACHMENT_BLEND"},
    {VK_FORMAT_FEATURE_DEPTH_STENCIL_ATTACHMENT_BIT, "DEPTH_STENCIL_ATTACHMENT"},
    {VK_FORMAT_FEATURE_BLIT_SRC_BIT, "BLIT_SRC"},
    {VK_FORMAT_FEATURE_BLIT_DST_BIT, "BLIT_DST"},
};

// What one candidate lacks for the need; empty when it has everything.
std::string candidateLacks(const FormatNeed& need, const FormatAnswer& answer)
{
    std::string lacks;
    auto add = [&](const std::string& what) { lacks += (lacks.empty() ? "" : ", ") + what; };
    for (const auto& [bit, name] : kFeatureNames)
        if ((need.features & bit) && !(answer.features & bit))
            add(name);
    // An image that cannot be created has sample counts of 0, so the samples are checked only
    // otherwise, to avoid naming one failure twice. A target lacking blending and 4 samples yields
    // "COLOR_ATTACHMENT_BLEND, 4 samples".
    if (!answer.creatable)
        add("no such image");
    else if (!(answer.sampleCounts & need.samples))
        add(std::to_string(int(need.samples)) + " samples");
    return lacks;
}

} // namespace

RequirementAnswers queryRequirementAnswers(VkPhysicalDevice device)
{
    RequirementAnswers answers;
    vkGetPhysicalDeviceFeatures(device, &answers.features);
    for (size_t n = 0; n < kFormatNeeds.size(); n++) {
        const FormatNeed& need = kFormatNeeds[n];
        // The size test comes first because a row may use all three slots, as scene depth does,
        // and then has no VK_FORMAT_UNDEFINED to stop at.
        for (size_t c = 0; c < need.candidates.size() && need.candidates[c] != VK_FORMAT_UNDEFINED; c++) {
            FormatAnswer& answer = answers.formats[n][c];
            VkFormatProperties properties;
            vkGetPhysicalDeviceFormatProperties(device, need.candidates[c], &properties);
            answer.features = need.tiling == VK_IMAGE_TILING_LINEAR ? properties.linearTilingFeatures
                                                                    : properties.optimalTilingFeatures;
            VkImageFormatProperties image;
            answer.creatable =
                vkGetPhysicalDeviceImageFormatProperties(device, need.candidates[c], VK_IMAGE_TYPE_2D, need.tiling,
                                                         need.usage, need.flags, &image) == VK_SUCCESS;
            // image is read only after success; its contents are not relied on when the query
            // fails.
            answer.sampleCounts = answer.creatable ? image.sampleCounts : 0;
        }
    }
    return answers;
}

// need is a row of kFormatNeeds, such as kSceneDepthNeed, and is not range-checked. If D32_SFLOAT
// lacks 4 samples but D32_SFLOAT_S8_UINT has everything, the second is returned, so the order of
// candidates is the order of preference.
VkFormat chosenFormat(const RequirementAnswers& answers, size_t need)
{
    const FormatNeed& row = kFormatNeeds[need];
    for (size_t c = 0; c < row.candidates.size() && row.candidates[c] != VK_FORMAT_UNDEFINED; c++)
        if (candidateLacks(row, answers.formats[need][c]).empty())
            return row.candidates[c];
    return VK_FORMAT_UNDEFINED;
}

std::vector<std::string> missingRequirements(const RequirementAnswers& answers)
{
    std::vector<std::string> missing;
    // Each row carries a pointer to its member of VkPhysicalDeviceFeatures, so a new feature needs
    // only a table row. Optional ones are skipped here.
    for (const FeatureNeed& feature : kFeatureNeeds)
        if (feature.required && answers.features.*feature.member != VK_TRUE)
            missing.push_back(std::string("feature ") + feature.name);
    for (size_t n = 0; n < kFormatNeeds.size(); n++) {
        if (chosenFormat(answers, n) != VK_FORMAT_UNDEFINED)
            continue;
        // Named by the first candidate: the one a device normally has.
        const FormatNeed& need = kFormatNeeds[n];
        missing.push_back(std::string("format ") + formatName(need.candidates[0]) + " for " + need.use + ": " +
                          candidateLacks(need, answers.formats[n][0]));
    }
    return missing;
}

// Required features are switched on without consulting supported, so use this only for a device
// whose missingRequirements is empty; vkCreateDevice fails when asked for an unsupported feature.
// Features outside the table stay off, even if offered.
VkPhysicalDeviceFeatures featuresToEnable(const VkPhysicalDeviceFeatures& supported)
{
    VkPhysicalDeviceFeatures enabled{};
    for (const FeatureNeed& feature : kFeatureNeeds)
        enabled.*feature.member = feature.required ? VK_TRUE : supported.*feature.member;
    return enabled;
}

} // namespace tavro

/*
 * Ranks what a driver reports and picks the device, queue families, memory type and swapchain
 * settings. For devices, reasonsPassedOver is the single test of fitness: isSuitable asks whether
 * its list is empty, and chooseDevice scores only count for devices that pass. The functions keep
 * no state, and failure is reported through empty optionals, -1 or a list of reasons.
 */
#include "tavroengine/device_choice.h"

#include <algorithm>
#include <set>

namespace tavro {

// Only what the engine uses: the swapchain. Requiring an extension that
// nothing enables a feature of would reject older drivers for nothing.
const std::vector<const char*> kDeviceExtensions = {"VK_KHR_swapchain"};

// With family 0 graphics only and family 1 both graphics and present, the result is 1 and 1, a
// single shared family. With family 1 present only, it is 0 and 1. An index nobody supplied stays
// empty.
QueueFamilyIndices chooseQueueFamilies(const std::vector<QueueFamilyCaps>& families)
{
    QueueFamilyIndices indices;
    for (uint32_t i = 0; i < families.size(); i++) {
        if (families[i].flags & VK_QUEUE_GRAPHICS_BIT)
            indices.graphicsFamily = i;
        if (families[i].canPresent)
            indices.presentFamily = i;
        if (indices.isComplete())
            break;
    }
    return indices;
}

bool hasRequiredExtensions(const std::vector<std::string>& available)
{
    // Strikes each available name off the required set; unknown or repeated names have no effect.
    std::set<std::string> required(kDeviceExtensions.begin(), kDeviceExtensions.end());
    for (const std::string& name : available)
        required.erase(name);
    return required.empty();
}

bool isSuitable(const DeviceCandidate& device)
{
    return reasonsPassedOver(device).empty();
}

std::vector<std::string> reasonsPassedOver(const DeviceCandidate& device)
{
    std::vector<std::string> reasons;
    if (!device.queues.graphicsFamily)
        reasons.push_back("no graphics queue");
    if (!device.queues.presentFamily)
        reasons.push_back("no queue that presents to the window");
    // The surface counts are judged only when the extension is there, so a device without it gets
    // one reason here, not two.
    if (!device.extensionsSupported)
        reasons.push_back("extension VK_KHR_swapchain");
    else if (device.surfaceFormatCount == 0 || device.presentModeCount == 0)
        reasons.push_back("no surface format or present mode for the window");
    reasons.insert(reasons.end(), device.lacks.begin(), device.lacks.end());
    return reasons;
}

int deviceScore(VkPhysicalDeviceType type, uint32_t vendorID)
{
    int score = 0;
    switch (type) {
    case VK_PHYSICAL_DEVICE_TYPE_CPU:
        score = 0;
        break;
    case VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU:
        score = 4;
        break;
    default:
        score = 2;
        break;
    }
    if (vendorID == 0x10DE)
        score += 1;
    return score;
}

int chooseDevice(const std::vector<DeviceCandidate>& devices)
{
    // Starting below the lowest score, 0, lets a CPU implementation be chosen when it is the only
    // suitable device. Scores 2, 5, 5 choose index 1, as a tie does not replace the earlier one.
    int chosen = -1;
    int bestScore = -1;
    for (size_t i = 0; i < devices.size(); i++) {
        int score = deviceScore(devices[i].type, devices[i].vendorID);
        if (isSuitable(devices[i]) && score > bestScore) {
            chosen = static_cast<int>(i);
            bestScore = score;
        }
    }
    return chosen;
}

int chooseMemoryType(const VkPhysicalDeviceMemoryProperties& memory, uint32_t typeFilter,
                     VkMemoryPropertyFlags properties)
{
    int fallback = -1;
    // The limit of 32 keeps the shift below within the width of typeFilter.
    for (uint32_t i = 0; i < memory.memoryTypeCount && i < 32; i++) {
        const VkMemoryPropertyFlags flags = memory.memoryTypes[i].propertyFlags;
        if (!(typeFilter & (1u << i)) || (flags & properties) != properties)
            continue;
        // Asked for host-visible and coherent, with type 1 also device-local and type 2 an exact
        // match, the loop notes 1 as fallback but returns 2. If typeFilter excludes type 2, it
        // returns 1.
        if (flags == properties)
            return int(i);
        if (fallback < 0)
            fallback = int(i);
    }
    return fallback;
}

// formats must not be empty, or front() is undefined; reasonsPassedOver turns away devices that
// report none.
VkSurfaceFormatKHR chooseSwapSurfaceFormat(const std::vector<VkSurfaceFormatKHR>& formats)
{
    for (const VkSurfaceFormatKHR& format : formats) {
        if (format.format == VK_FORMAT_B8G8R8A8_SRGB && format.colorSpace == VK_COLOR_SPACE_SRGB_NONLINEAR_KHR)
            return format;
    }
    return formats.front();
}

VkPresentModeKHR chooseSwapPresentMode(const std::vector<VkPresentModeKHR>& modes)
{
    for (VkPresentModeKHR mode : modes) {
        if (mode == VK_PRESENT_MODE_MAILBOX_KHR)
            return mode;
    }
    // FIFO is the one mode Vulkan requires every surface to support, so it needs no search.
    return VK_PRESENT_MODE_FIFO_KHR;
}

VkExtent2D chooseSwapExtent(const VkSurfaceCapabilitiesKHR& capabilities, uint32_t clientWidth, uint32_t clientHeight)
{
    // This special width means that the surface takes its size from the swapchain; any other value
    // must be used as it is.
    if (capabilities.currentExtent.width != 0xFFFFFFFFu)
        return capabilities.currentExtent;
    VkExtent2D extent;
    extent.width = std::clamp(clientWidth, capabilities.minImageExtent.width, capabilities.maxImageExtent.width);
    extent.height = std::clamp(clientHeight, capabilities.minImageExtent.height, capabilities.maxImageExtent.height);
    return extent;
}

uint32_t chooseSwapImageCount(const VkSurfaceCapabilitiesKHR& capabilities)
{
    uint32_t count = capabilities.minImageCount + 1;
    // A maximum of 0 means no limit. Minimum 2 gives 3 with maximum 0 or 3, but 2 with maximum 2.
    if (capabilities.maxImageCount > 0 && count > capabilities.maxImageCount)
        count = capabilities.maxImageCount;
    return count;
}

} // namespace tavro

#pragma once
// The decisions of device and swapchain set-up, as plain functions over the
// properties a driver reports, so they can be checked without a GPU.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <vulkan/vulkan.h>

namespace tavro {

struct QueueFamilyIndices {
    std::optional<uint32_t> graphicsFamily;
    std::optional<uint32_t> presentFamily;

    bool isComplete() const { return graphicsFamily.has_value() && presentFamily.has_value(); }
};

struct QueueFamilyCaps {
    VkQueueFlags flags = 0;
    bool canPresent = false;
};

// Walks the families in order; a later family overwrites an earlier graphics
// or present index until both are known, then the walk stops.
QueueFamilyIndices chooseQueueFamilies(const std::vector<QueueFamilyCaps>& families);

extern const std::vector<const char*> kDeviceExtensions;

bool hasRequiredExtensions(const std::vector<std::string>& available);

struct DeviceCandidate {
    VkPhysicalDeviceType type = VK_PHYSICAL_DEVICE_TYPE_OTHER;
    uint32_t vendorID = 0;
    QueueFamilyIndices queues;
    bool extensionsSupported = false;
    uint32_t surfaceFormatCount = 0;
    uint32_t presentModeCount = 0;
    // What it lacks of the engine's feature and format table
    // (missingRequirements); empty on a device that has it all.
    std::vector<std::string> lacks;
};

bool isSuitable(const DeviceCandidate& device);

// Why an unsuitable device is passed over, in a few words each ("no
// graphics queue", "feature imageCubeArray", ...); empty for a suitable one.
std::vector<std::string> reasonsPassedOver(const DeviceCandidate& device);

// By kind, two points apart: a CPU implementation 0, an integrated, virtual
// or other GPU 2, a discrete GPU 4; plus 1 for NVIDIA. A CPU implementation
// therefore never wins over any real GPU, and the NVIDIA point only decides
// between GPUs of one kind.
int deviceScore(VkPhysicalDeviceType type, uint32_t vendorID);

// Index of the suitable device with the highest score (the first one on a
// tie), or -1 when none is suitable.
int chooseDevice(const std::vector<DeviceCandidate>& devices);

// The memory type for an allocation that may use the types in typeFilter
// (bit i: type i) and needs the given properties: a type with exactly those
// properties first, else the first one that has them among others (drivers
// list their types best first). -1 when none has them.
int chooseMemoryType(const VkPhysicalDeviceMemoryProperties& memory, uint32_t typeFilter,
                     VkMemoryPropertyFlags properties);

VkSurfaceFormatKHR chooseSwapSurfaceFormat(const std::vector<VkSurfaceFormatKHR>& formats);
VkPresentModeKHR chooseSwapPresentMode(const std::vector<VkPresentModeKHR>& modes);
VkExtent2D chooseSwapExtent(const VkSurfaceCapabilitiesKHR& capabilities, uint32_t clientWidth, uint32_t clientHeight);
uint32_t chooseSwapImageCount(const VkSurfaceCapabilitiesKHR& capabilities);

} // namespace tavro

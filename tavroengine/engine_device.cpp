// Engine::init: the Vulkan instance, surface, physical and logical device and
// the command pool.
#include <cstdio>
#include <set>

#include "platform/platform.h"
#include "tavroengine/engine.h"
#include "tavroengine/device_requirements.h"
#include "tavroengine/engine_fatal_sites.h"
#include "tavroengine/fatal.h"

namespace tavro {

namespace {

// The scene depth's candidates, best first, from the requirements table.
const std::vector<VkFormat> kDepthFormats(kFormatNeeds[kSceneDepthNeed].candidates.begin(),
                                          kFormatNeeds[kSceneDepthNeed].candidates.end());

} // namespace

void Engine::init()
{
    // Whatever can find this PC unfit for the show (no Vulkan driver, a
    // driver that does not start, no graphics card that can show the
    // picture) comes before the display changes: the user is told so on
    // their own desktop. The window exists, hidden, for the surface.
    if (!platform::vulkanLoaderAvailable())
        fatalError(fatal_sites::kNoVulkanDriver);
    createWindow();
    createInstance();
    createSurface();
    pickPhysicalDevice();
    createLogicalDevice();
    createCommandPool();
    // Everything uploaded from here to the end of prepare (the scene's
    // textures as they are imported, the sky, the buffers, the registry's
    // placeholders) goes to the GPU in one submission.
    openUploadBatch(deviceContext, startupUploads);
    platform::showWindow(window);
}

void Engine::createInstance()
{
    VkApplicationInfo appInfo{VK_STRUCTURE_TYPE_APPLICATION_INFO};
    appInfo.pApplicationName = applicationName.c_str();
    appInfo.applicationVersion = VK_MAKE_VERSION(LORVANE_VERSION_MAJOR, LORVANE_VERSION_MINOR, LORVANE_VERSION_PATCH);
    appInfo.pEngineName = applicationName.c_str();
    appInfo.engineVersion = VK_MAKE_VERSION(1, 7, 2);
    appInfo.apiVersion = VK_API_VERSION_1_2;

    // "VK_KHR_surface" plus the window system's own surface extension.
    std::vector<const char*> extensions = platform::vulkanInstanceExtensions();

    VkInstanceCreateInfo createInfo{VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO};
    createInfo.pApplicationInfo = &appInfo;
    createInfo.enabledLayerCount = 0;
    createInfo.enabledExtensionCount = uint32_t(extensions.size());
    createInfo.ppEnabledExtensionNames = extensions.data();
    checkVk(vkCreateInstance(&createInfo, nullptr, &instance), fatal_sites::kCreateInstance);
}

void Engine::createSurface()
{
    // Every later query and the swapchain take the surface for granted.
    checkVk(platform::createVulkanSurface(window, instance, &surface), fatal_sites::kCreateSurface);
}

QueueFamilyIndices Engine::findQueueFamilies(VkPhysicalDevice physicalDevice)
{
    uint32_t count = 0;
    vkGetPhysicalDeviceQueueFamilyProperties(physicalDevice, &count, nullptr);
    std::vector<VkQueueFamilyProperties> properties(count);
    vkGetPhysicalDeviceQueueFamilyProperties(physicalDevice, &count, properties.data());

    std::vector<QueueFamilyCaps> families(count);
    for (uint32_t i = 0; i < count; i++) {
        VkBool32 presentSupport = VK_FALSE;
        vkGetPhysicalDeviceSurfaceSupportKHR(physicalDevice, i, surface, &presentSupport);
        families[i] = {properties[i].queueFlags, presentSupport == VK_TRUE};
    }
    return chooseQueueFamilies(families);
}

bool Engine::checkDeviceExtensionSupport(VkPhysicalDevice physicalDevice)
{
    uint32_t count = 0;
    vkEnumerateDeviceExtensionProperties(physicalDevice, nullptr, &count, nullptr);
    std::vector<VkExtensionProperties> extensions(count);
    vkEnumerateDeviceExtensionProperties(physicalDevice, nullptr, &count, extensions.data());
    std::vector<std::string> names;
    for (const VkExtensionProperties& extension : extensions)
        names.emplace_back(extension.extensionName);
    return hasRequiredExtensions(names);
}

SwapChainSupportDetails Engine::querySwapChainSupport(VkPhysicalDevice physicalDevice)
{
    SwapChainSupportDetails details;
    vkGetPhysicalDeviceSurfaceCapabilitiesKHR(physicalDevice, surface, &details.capabilities);
    uint32_t formatCount = 0;
    vkGetPhysicalDeviceSurfaceFormatsKHR(physicalDevice, surface, &formatCount, nullptr);
    details.formats.resize(formatCount);
    vkGetPhysicalDeviceSurfaceFormatsKHR(physicalDevice, surface, &formatCount, details.formats.data());
    details.formats.resize(formatCount);
    uint32_t modeCount = 0;
    vkGetPhysicalDeviceSurfacePresentModesKHR(physicalDevice, surface, &modeCount, nullptr);
    details.presentModes.resize(modeCount);
    vkGetPhysicalDeviceSurfacePresentModesKHR(physicalDevice, surface, &modeCount, details.presentModes.data());
    details.presentModes.resize(modeCount);
    return details;
}

DeviceCandidate Engine::describeDevice(VkPhysicalDevice physicalDevice)
{
    DeviceCandidate candidate;
    VkPhysicalDeviceProperties properties;
    vkGetPhysicalDeviceProperties(physicalDevice, &properties);
    candidate.type = properties.deviceType;
    candidate.vendorID = properties.vendorID;
    candidate.queues = findQueueFamilies(physicalDevice);
    candidate.extensionsSupported = checkDeviceExtensionSupport(physicalDevice);
    if (candidate.extensionsSupported) {
        SwapChainSupportDetails support = querySwapChainSupport(physicalDevice);
        candidate.surfaceFormatCount = uint32_t(support.formats.size());
        candidate.presentModeCount = uint32_t(support.presentModes.size());
    }
    candidate.lacks = missingRequirements(queryRequirementAnswers(physicalDevice));
    return candidate;
}

bool Engine::isDeviceSuitable(VkPhysicalDevice physicalDevice)
{
    return isSuitable(describeDevice(physicalDevice));
}

void Engine::pickPhysicalDevice()
{
    uint32_t count = 0;
    vkEnumeratePhysicalDevices(instance, &count, nullptr);
    if (count == 0)
        fatalError(fatal_sites::kNoVulkanGpu);
    std::vector<VkPhysicalDevice> devices(count);
    vkEnumeratePhysicalDevices(instance, &count, devices.data());

    std::vector<DeviceCandidate> candidates;
    for (VkPhysicalDevice device : devices)
        candidates.push_back(describeDevice(device));
    // One line per device passed over, naming what it lacks: on a machine
    // with two GPUs the reason the show took the other one is on record.
    for (size_t i = 0; i < devices.size(); i++) {
        const std::vector<std::string> reasons = reasonsPassedOver(candidates[i]);
        if (reasons.empty())
            continue;
        VkPhysicalDeviceProperties properties;
        vkGetPhysicalDeviceProperties(devices[i], &properties);
        std::string line = std::string(properties.deviceName) + ": passed over, it lacks ";
        for (size_t r = 0; r < reasons.size(); r++)
            line += (r ? "; " : "") + reasons[r];
        std::fprintf(stderr, "%s\n", line.c_str());
    }
    int chosen = chooseDevice(candidates);
    if (chosen < 0)
        fatalError(fatal_sites::kNoSuitableGpu);
    deviceContext.physicalDevice = devices[size_t(chosen)];
    // Four samples, without asking the device: every device the show targets has them.
    msaaSamples = 4;
}

void Engine::createLogicalDevice()
{
    QueueFamilyIndices indices = findQueueFamilies(deviceContext.physicalDevice);
    std::set<uint32_t> families = {indices.graphicsFamily.value(), indices.presentFamily.value()};
    const float priority = 1.0f;
    std::vector<VkDeviceQueueCreateInfo> queueInfos;
    for (uint32_t family : families) {
        VkDeviceQueueCreateInfo queueInfo{VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO};
        queueInfo.queueFamilyIndex = family;
        queueInfo.queueCount = 1;
        queueInfo.pQueuePriorities = &priority;
        queueInfos.push_back(queueInfo);
    }

    // The table's features: a chosen device has every required one; each
    // optional one is switched on where the device offers it.
    VkPhysicalDeviceFeatures supported{};
    vkGetPhysicalDeviceFeatures(deviceContext.physicalDevice, &supported);
    const VkPhysicalDeviceFeatures features = featuresToEnable(supported);

    // Run-time descriptor arrays are asked for only where the device has them
    // (the shaders size their arrays by specialization constants and need
    // none); the 1.2 feature structure exists only on 1.2 devices.
    VkPhysicalDeviceProperties properties;
    vkGetPhysicalDeviceProperties(deviceContext.physicalDevice, &properties);
    VkPhysicalDeviceVulkan12Features features12{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_2_FEATURES};
    const bool hasVulkan12 = properties.apiVersion >= VK_API_VERSION_1_2;
    if (hasVulkan12) {
        VkPhysicalDeviceVulkan12Features supported12{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_2_FEATURES};
        VkPhysicalDeviceFeatures2 supported2{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2};
        supported2.pNext = &supported12;
        vkGetPhysicalDeviceFeatures2(deviceContext.physicalDevice, &supported2);
        features12.runtimeDescriptorArray = supported12.runtimeDescriptorArray;
    }

    VkDeviceCreateInfo createInfo{VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO};
    createInfo.pNext = hasVulkan12 ? &features12 : nullptr;
    createInfo.queueCreateInfoCount = uint32_t(queueInfos.size());
    createInfo.pQueueCreateInfos = queueInfos.data();
    createInfo.pEnabledFeatures = &features;
    createInfo.enabledExtensionCount = uint32_t(kDeviceExtensions.size());
    createInfo.ppEnabledExtensionNames = kDeviceExtensions.data();
    createInfo.enabledLayerCount = 0;
    checkVk(vkCreateDevice(deviceContext.physicalDevice, &createInfo, nullptr, &deviceContext.device),
            fatal_sites::kCreateLogicalDevice);

    vkGetDeviceQueue(deviceContext.device, indices.graphicsFamily.value(), 0, &deviceContext.graphicsQueue);
    vkGetDeviceQueue(deviceContext.device, indices.presentFamily.value(), 0, &presentQueue);
}

void Engine::createCommandPool()
{
    QueueFamilyIndices indices = findQueueFamilies(deviceContext.physicalDevice);
    VkCommandPoolCreateInfo poolInfo{VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO};
    poolInfo.flags = VK_COMMAND_POOL_CREATE_RESET_COMMAND_BUFFER_BIT;
    poolInfo.queueFamilyIndex = indices.graphicsFamily.value();
    checkVk(vkCreateCommandPool(deviceContext.device, &poolInfo, nullptr, &deviceContext.commandPool),
            fatal_sites::kCreateCommandPool);
}

VkFormat Engine::findSupportedFormat(const std::vector<VkFormat>& candidates, VkImageTiling tiling,
                                     VkFormatFeatureFlags features)
{
    for (VkFormat format : candidates) {
        VkFormatProperties properties;
        vkGetPhysicalDeviceFormatProperties(deviceContext.physicalDevice, format, &properties);
        if (tiling == VK_IMAGE_TILING_LINEAR && (properties.linearTilingFeatures & features) == features)
            return format;
        if (tiling == VK_IMAGE_TILING_OPTIMAL && (properties.optimalTilingFeatures & features) == features)
            return format;
    }
    fatalError(fatal_sites::kFindSupportedFormat);
}

VkFormat Engine::findDepthFormat()
{
    return findSupportedFormat(kDepthFormats, VK_IMAGE_TILING_OPTIMAL, VK_FORMAT_FEATURE_DEPTH_STENCIL_ATTACHMENT_BIT);
}

} // namespace tavro

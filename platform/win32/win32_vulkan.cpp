#include "platform/win32/win32_window.h"

#define VK_USE_PLATFORM_WIN32_KHR
#include <vulkan/vulkan.h>

#include "platform/platform.h"

namespace platform {

std::vector<const char*> vulkanInstanceExtensions() { return {"VK_KHR_surface", "VK_KHR_win32_surface"}; }

VkResult createVulkanSurface(Window* window, VkInstance instance, VkSurfaceKHR* surface)
{
    if (!window)
        return VK_ERROR_INITIALIZATION_FAILED;
    VkWin32SurfaceCreateInfoKHR createInfo{};
    createInfo.sType = VK_STRUCTURE_TYPE_WIN32_SURFACE_CREATE_INFO_KHR;
    // The null module handle the window class was registered with.
    createInfo.hinstance = nullptr;
    createInfo.hwnd = window->hwnd;
    return vkCreateWin32SurfaceKHR(instance, &createInfo, nullptr, surface);
}

} // namespace platform

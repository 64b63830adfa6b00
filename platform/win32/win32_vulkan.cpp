#include "platform/win32/win32_window.h"

#define VK_USE_PLATFORM_WIN32_KHR
#include <vulkan/vulkan.h>

#include "platform/platform.h"

namespace platform {

bool vulkanLoaderAvailable()
{
    // The programs import the loader with delayed loading: nothing of it is
    // needed before the first Vulkan call, which loads it by this name. Loaded
    // here first, it stays loaded, and the first call finds it; missing, it is
    // reported instead of the system's own "not found" box before the program
    // starts. Only the application's folder and the system folders count, not
    // the current folder.
    HMODULE loader = LoadLibraryExA("vulkan-1.dll", nullptr, LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
    return loader && GetProcAddress(loader, "vkGetInstanceProcAddr") != nullptr;
}

std::vector<const char*> vulkanInstanceExtensions()
{
    return {"VK_KHR_surface", "VK_KHR_win32_surface"};
}

VkResult createVulkanSurface(Window* window, VkInstance instance, VkSurfaceKHR* surface)
{
    if (!window)
        return VK_ERROR_INITIALIZATION_FAILED;
    VkWin32SurfaceCreateInfoKHR createInfo{};
    createInfo.sType = VK_STRUCTURE_TYPE_WIN32_SURFACE_CREATE_INFO_KHR;
    // The module the window class was registered for (a valid instance
    // handle is required here).
    createInfo.hinstance = moduleHandle();
    createInfo.hwnd = window->hwnd;
    return vkCreateWin32SurfaceKHR(instance, &createInfo, nullptr, surface);
}

} // namespace platform

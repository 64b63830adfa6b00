/*
 * Connects Vulkan to the SDL window: the instance extensions a surface needs, then the surface
 * itself.
 */
#include <cstring>

#include <SDL2/SDL.h>
#include <SDL2/SDL_vulkan.h>

#include "platform/platform.h"
#include "platform/sdl/sdl_window.h"

namespace platform {

std::vector<const char*> vulkanInstanceExtensions()
{
    std::vector<const char*> extensions{"VK_KHR_surface"};
    unsigned int count = 0;
    // The first call only asks for the count, the second fills the names; if either fails,
    // VK_KHR_surface alone is returned.
    if (!SDL_Vulkan_GetInstanceExtensions(nullptr, &count, nullptr))
        return extensions;
    std::vector<const char*> sdlNames(count);
    if (!SDL_Vulkan_GetInstanceExtensions(nullptr, &count, sdlNames.data()))
        return extensions;
    for (const char* name : sdlNames) {
        // Already first in the list, so SDL's own entry is skipped to avoid naming it twice.
        if (std::strcmp(name, "VK_KHR_surface") != 0)
            extensions.push_back(name);
    }
    return extensions;
}

// The program is linked to the loader: it runs only where the loader is.
bool vulkanLoaderAvailable()
{
    return true;
}

VkResult createVulkanSurface(Window* window, VkInstance instance, VkSurfaceKHR* surface)
{
    // SDL reports only success or failure, so every failure becomes one generic Vulkan error.
    if (!window || !SDL_Vulkan_CreateSurface(window->sdl, instance, surface))
        return VK_ERROR_INITIALIZATION_FAILED;
    return VK_SUCCESS;
}

} // namespace platform

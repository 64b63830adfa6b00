/*
 * Constant records for the points where the engine core gives up, each joining a file label, a
 * number, an optional qualified method name and a printf-style message. Engine methods pass a
 * record to checkVk together with a VkResult, or straight to fatalError where their own test found
 * the problem. A record with a method name has a message that starts with %s for it; a record with
 * nullptr there has no such %s, so the two must change together.
 */
#pragma once
// Where the engine core (window, instance, device, swapchain, frame) can fail.
// Lines are the ones the operations are known by; see FatalSite.

#include "tavroengine/fatal.h"

namespace tavro::fatal_sites {

// Has no extension because the sites below are used from both engine_device.cpp and
// engine_swapchain.cpp.
inline constexpr const char* kEngineFile = "tavroengine/engine";

// Window; these first lines carry no qualified name.
inline constexpr FatalSite kRegisterWindowClass{kEngineFile, 239, nullptr, "Could not register window class: %i\n"};
inline constexpr FatalSite kCreateWindow{kEngineFile, 308, nullptr, "Could not create window!\n"};
// Engine::init raises this before createWindow, so neither a window nor an instance exists yet.
inline constexpr FatalSite kNoVulkanDriver{kEngineFile, 25, nullptr,
                                           "This show needs a graphics driver with Vulkan 1.2\n"};

// Instance and device. What a viewer's PC lacks is said in plain words, as
// the missing driver is: these come before the display changes.
inline constexpr FatalSite kCreateInstance{
    kEngineFile, 749, nullptr,
    "This show needs a graphics driver with Vulkan 1.2; the one on this PC does not start "
    "(an older graphics card, or a Remote Desktop session?)\n"};
inline constexpr FatalSite kCreateSurface{kEngineFile, 58, "tavro::Engine::createSurface",
                                          "%s failed to create window surface!\n"};
// Raised when the driver enumerates zero devices; devices that exist but are all rejected end at
// kNoSuitableGpu instead.
inline constexpr FatalSite kNoVulkanGpu{
    kEngineFile, 857, nullptr, "This show needs a graphics card with Vulkan 1.2; the driver finds none on this PC\n"};
// Raised when chooseDevice returns a negative index. By then pickPhysicalDevice has written to
// stderr what each device passed over lacks.
inline constexpr FatalSite kNoSuitableGpu{
    kEngineFile, 888, nullptr,
    "This show needs a graphics card with Vulkan 1.2 that can show its picture on this screen; "
    "none on this PC can\n"};
inline constexpr FatalSite kCreateLogicalDevice{kEngineFile, 950, "tavro::Engine::createLogicalDevice",
                                                "%s failed to create logical device!\n"};
inline constexpr FatalSite kCreateCommandPool{kEngineFile, 1084, "tavro::Engine::createCommandPool",
                                              "%s failed to create graphics command pool!\n"};
// Reached when no candidate format has all the requested feature bits for the tiling.
// findSupportedFormat has no return after it, so it relies on fatalError not coming back.
inline constexpr FatalSite kFindSupportedFormat{kEngineFile, 697, "tavro::Engine::findSupportedFormat",
                                                "%s failed to find supported format!\n"};

// Swapchain and what is made once per frame in flight. The final-pass site
// takes the position (size_t) after the name.
inline constexpr FatalSite kCreateSwapChain{kEngineFile, 1058, "tavro::Engine::createSwapChain",
                                            "%s failed to create swap chain!\n"};
// With four render passes, for example, size 4 <= position 4 and this is raised, so the passes
// must be registered before prepare runs.
inline constexpr FatalSite kFinalPassMissing{kEngineFile, 1012, "tavro::Engine::createImageViews",
                                             "%s needs the final pass at position %zu of the frame graph!\n"};
inline constexpr FatalSite kAllocateCommandBuffers{kEngineFile, 1101, "tavro::Engine::createCommandBuffers",
                                                   "%s failed to allocate command buffers!\n"};
// Also covers the render-finished semaphores, so it can come from recreateSwapChain as well as
// from first set-up.
inline constexpr FatalSite kCreateSyncObjects{kEngineFile, 1124, "tavro::Engine::createSyncObjects",
                                              "%s failed to create synchronization objects for a frame!\n"};
inline constexpr FatalSite kWaitForDevice{kEngineFile, 536, "tavro::Engine::recreateSwapChain",
                                          "%s failed to wait for the device!\n"};

// One frame.
inline constexpr FatalSite kWaitForFrameFence{kEngineFile, 402, "tavro::Engine::run",
                                              "%s failed to wait for the frame's fence!\n"};
// Out-of-date, suboptimal and a surface lost at the end are dealt with earlier in drawFrame. A
// surface lost while the show runs and its window exists does end here.
inline constexpr FatalSite kAcquireImage{kEngineFile, 468, "tavro::Engine::drawFrame",
                                         "%s failed to acquire swap chain image!\n"};
// The reset follows a successful acquire: the early returns before it leave the fence signalled,
// so a later wait on it cannot block for ever.
inline constexpr FatalSite kResetFence{kEngineFile, 472, "tavro::Engine::drawFrame",
                                       "%s failed to reset the frame's fence!\n"};
inline constexpr FatalSite kResetCommandBuffer{kEngineFile, 473, "tavro::Engine::drawFrame",
                                               "%s failed to reset the command buffer!\n"};
inline constexpr FatalSite kSubmitDraw{kEngineFile, 494, "tavro::Engine::drawFrame",
                                       "%s failed to submit draw command buffer!\n"};
inline constexpr FatalSite kPresent{kEngineFile, 519, "tavro::Engine::drawFrame",
                                    "%s failed to present swap chain image!\n"};
inline constexpr FatalSite kBeginCommandBuffer{kEngineFile, 437, "tavro::Engine::recordCommandBuffer",
                                               "%s failed to begin recording command buffer!\n"};
// Commands recorded with vkCmd calls return no result, so an error while recording them first
// shows here.
inline constexpr FatalSite kEndCommandBuffer{kEngineFile, 450, "tavro::Engine::recordCommandBuffer",
                                             "%s failed to record command buffer!\n"};

// Kept by hand in declaration order: a site added above is not listed until its address is added
// here.
inline constexpr const FatalSite* kEngineSites[] = {
    &kRegisterWindowClass,    &kCreateWindow,        &kNoVulkanDriver,
    &kCreateInstance,         &kCreateSurface,       &kNoVulkanGpu,
    &kNoSuitableGpu,          &kCreateLogicalDevice, &kCreateCommandPool,
    &kFindSupportedFormat,    &kCreateSwapChain,     &kFinalPassMissing,
    &kAllocateCommandBuffers, &kCreateSyncObjects,   &kWaitForDevice,
    &kWaitForFrameFence,      &kAcquireImage,        &kResetFence,
    &kResetCommandBuffer,     &kSubmitDraw,          &kPresent,
    &kBeginCommandBuffer,     &kEndCommandBuffer,
};

} // namespace tavro::fatal_sites

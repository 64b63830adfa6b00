// The swapchain, the two frames in flight, the one-time preparation of every
// GPU resource and the per-frame acquire, record, submit and present.
#include "platform/platform.h"
#include "scene/scene.h"
#include "tavroengine/engine.h"
#include "tavroengine/engine_fatal_sites.h"
#include "tavroengine/fatal.h"
#include "tavroengine/pipeline/pipeline.h"
#include "tavroengine/renderpass/record_probe.h"
#include "tavroengine/renderpass/renderpass.h"
#include "tavroengine/vkutil.h"

namespace tavro {

void Engine::prepare()
{
    createSwapChain();
    createCommandBuffers();
    createSyncObjects();
    if (scene)
        scene->uploadToGpu(deviceContext);
    keepResponsive();
    texturizer.init(deviceContext);
    submitUploadBatch(deviceContext);
    // Each pass compiles its pipelines, which can take seconds on a cold
    // driver cache.
    for (IRenderPass* pass : renderPasses) {
        pass->init(*this);
        keepResponsive();
    }
}

void Engine::keepResponsive()
{
    platform::keepResponsive(window);
}

void Engine::createSwapChain()
{
    // Another window may have taken the focus during set-up and minimised
    // the show: a minimised window's surface is 0 x 0, which no swapchain
    // can have. Its size is asked for after it is back.
    platform::waitUntilShown(window);
    SwapChainSupportDetails support = querySwapChainSupport(deviceContext.physicalDevice);
    VkSurfaceFormatKHR surfaceFormat = chooseSwapSurfaceFormat(support.formats);
    VkPresentModeKHR presentMode = chooseSwapPresentMode(support.presentModes);
    uint32_t clientWidth = 0, clientHeight = 0;
    platform::clientSize(window, clientWidth, clientHeight);
    VkExtent2D extent = chooseSwapExtent(support.capabilities, clientWidth, clientHeight);
    uint32_t imageCount = chooseSwapImageCount(support.capabilities);

    VkSwapchainCreateInfoKHR createInfo{VK_STRUCTURE_TYPE_SWAPCHAIN_CREATE_INFO_KHR};
    createInfo.surface = surface;
    createInfo.minImageCount = imageCount;
    createInfo.imageFormat = surfaceFormat.format;
    createInfo.imageColorSpace = surfaceFormat.colorSpace;
    createInfo.imageExtent = extent;
    createInfo.imageArrayLayers = 1;
    createInfo.imageUsage = VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT;
    if (capture.enabled)
        createInfo.imageUsage |= VK_IMAGE_USAGE_TRANSFER_SRC_BIT;

    QueueFamilyIndices indices = findQueueFamilies(deviceContext.physicalDevice);
    uint32_t families[] = {indices.graphicsFamily.value(), indices.presentFamily.value()};
    if (families[0] != families[1]) {
        createInfo.imageSharingMode = VK_SHARING_MODE_CONCURRENT;
        createInfo.queueFamilyIndexCount = 2;
        createInfo.pQueueFamilyIndices = families;
    } else {
        createInfo.imageSharingMode = VK_SHARING_MODE_EXCLUSIVE;
    }
    createInfo.preTransform = support.capabilities.currentTransform;
    createInfo.compositeAlpha = VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR;
    createInfo.presentMode = presentMode;
    createInfo.clipped = VK_TRUE;
    createInfo.oldSwapchain = VK_NULL_HANDLE;
    checkVk(vkCreateSwapchainKHR(deviceContext.device, &createInfo, nullptr, &swapChain),
            fatal_sites::kCreateSwapChain);

    swapChainImageFormat = surfaceFormat.format;
    swapChainExtent = extent;
    const platform::PictureArea area = platform::pictureArea(window, extent.width, extent.height);
    const bool inside = area.width > 0 && area.height > 0 && area.x >= 0 && area.y >= 0 &&
                        uint64_t(area.x) + area.width <= extent.width &&
                        uint64_t(area.y) + area.height <= extent.height;
    pictureRect = inside ? VkRect2D{{area.x, area.y}, {area.width, area.height}} : VkRect2D{{0, 0}, extent};
    this->presentMode = presentMode;
    // Read again with every swapchain: the show may have moved to another
    // mode of the screen (given back and taken again around Alt-Tab).
    refreshRateHz = platform::refreshRate(window);
    vkGetSwapchainImagesKHR(deviceContext.device, swapChain, &imageCount, nullptr);
    swapChainImages.resize(imageCount);
    vkGetSwapchainImagesKHR(deviceContext.device, swapChain, &imageCount, swapChainImages.data());
    createImageViews();
}

void Engine::createImageViews()
{
    // The swapchain views live with the final pass, which builds a
    // framebuffer on each.
    if (renderPasses.size() <= kFinalPassPosition)
        fatalError(fatal_sites::kFinalPassMissing, kFinalPassPosition);
    std::vector<VkImageView>& views = renderPasses[kFinalPassPosition]->attachments;
    views.resize(swapChainImages.size());
    for (size_t i = 0; i < swapChainImages.size(); i++) {
        views[i] = createImageView(deviceContext, swapChainImages[i], swapChainImageFormat, VK_IMAGE_VIEW_TYPE_2D,
                                   VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 1);
    }
}

void Engine::createCommandBuffers()
{
    commandBuffers.resize(MAX_FRAMES_IN_FLIGHT);
    VkCommandBufferAllocateInfo allocInfo{VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO};
    allocInfo.commandPool = deviceContext.commandPool;
    allocInfo.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
    allocInfo.commandBufferCount = uint32_t(commandBuffers.size());
    checkVk(vkAllocateCommandBuffers(deviceContext.device, &allocInfo, commandBuffers.data()),
            fatal_sites::kAllocateCommandBuffers);
}

void Engine::createSyncObjects()
{
    imageAvailableSemaphores.resize(MAX_FRAMES_IN_FLIGHT);
    inFlightFences.resize(MAX_FRAMES_IN_FLIGHT);
    VkSemaphoreCreateInfo semaphoreInfo{VK_STRUCTURE_TYPE_SEMAPHORE_CREATE_INFO};
    VkFenceCreateInfo fenceInfo{VK_STRUCTURE_TYPE_FENCE_CREATE_INFO};
    fenceInfo.flags = VK_FENCE_CREATE_SIGNALED_BIT;
    VkDevice device = deviceContext.device;
    for (int i = 0; i < MAX_FRAMES_IN_FLIGHT; i++) {
        checkVk(vkCreateSemaphore(device, &semaphoreInfo, nullptr, &imageAvailableSemaphores[i]),
                fatal_sites::kCreateSyncObjects);
        checkVk(vkCreateFence(device, &fenceInfo, nullptr, &inFlightFences[i]), fatal_sites::kCreateSyncObjects);
    }
    createRenderFinishedSemaphores();
}

void Engine::createRenderFinishedSemaphores()
{
    renderFinishedSemaphores.resize(swapChainImages.size());
    VkSemaphoreCreateInfo semaphoreInfo{VK_STRUCTURE_TYPE_SEMAPHORE_CREATE_INFO};
    for (VkSemaphore& semaphore : renderFinishedSemaphores)
        checkVk(vkCreateSemaphore(deviceContext.device, &semaphoreInfo, nullptr, &semaphore),
                fatal_sites::kCreateSyncObjects);
}

void Engine::destroyRenderFinishedSemaphores()
{
    for (VkSemaphore semaphore : renderFinishedSemaphores)
        vkDestroySemaphore(deviceContext.device, semaphore, nullptr);
    renderFinishedSemaphores.clear();
}

void Engine::drawFrame()
{
    const uint32_t f = currentFrame;
    uint32_t imageIndex = 0;
    VkResult result = vkAcquireNextImageKHR(deviceContext.device, swapChain, UINT64_MAX, imageAvailableSemaphores[f],
                                            VK_NULL_HANDLE, &imageIndex);
    if (result == VK_ERROR_OUT_OF_DATE_KHR) {
        recreateSwapChain();
        return;
    }
    if (surfaceLostAtTheEnd(result)) {
        running = false;
        return;
    }
    if (result != VK_SUCCESS && result != VK_SUBOPTIMAL_KHR)
        fatalError(fatal_sites::kAcquireImage);
    // Some drivers (lavapipe on X11) tell of a window's new size only here
    // and present without complaint: the image is still drawn and presented,
    // then the swapchain follows the window as after a suboptimal present.
    const bool acquiredSuboptimal = result == VK_SUBOPTIMAL_KHR;

    checkVk(vkResetFences(deviceContext.device, 1, &inFlightFences[f]), fatal_sites::kResetFence);
    checkVk(vkResetCommandBuffer(commandBuffers[f], 0), fatal_sites::kResetCommandBuffer);
    // This frame's fence has signalled: its copies of the per-frame data are free.
    if (scene)
        scene->publishFrame(f);
    recordCommandBuffer(commandBuffers[f], imageIndex);

    VkSemaphore waitSemaphores[] = {imageAvailableSemaphores[f]};
    VkPipelineStageFlags waitStages[] = {VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT};
    VkSemaphore signalSemaphores[] = {renderFinishedSemaphores[imageIndex]};
    VkSubmitInfo submitInfo{VK_STRUCTURE_TYPE_SUBMIT_INFO};
    submitInfo.waitSemaphoreCount = 1;
    submitInfo.pWaitSemaphores = waitSemaphores;
    submitInfo.pWaitDstStageMask = waitStages;
    submitInfo.commandBufferCount = 1;
    submitInfo.pCommandBuffers = &commandBuffers[f];
    submitInfo.signalSemaphoreCount = 1;
    submitInfo.pSignalSemaphores = signalSemaphores;
    checkVk(vkQueueSubmit(deviceContext.graphicsQueue, 1, &submitInfo, inFlightFences[f]), fatal_sites::kSubmitDraw);

    VkPresentInfoKHR presentInfo{VK_STRUCTURE_TYPE_PRESENT_INFO_KHR};
    presentInfo.waitSemaphoreCount = 1;
    presentInfo.pWaitSemaphores = signalSemaphores;
    presentInfo.swapchainCount = 1;
    presentInfo.pSwapchains = &swapChain;
    presentInfo.pImageIndices = &imageIndex;
    result = vkQueuePresentKHR(presentQueue, &presentInfo);
    if (result == VK_ERROR_OUT_OF_DATE_KHR || result == VK_SUBOPTIMAL_KHR ||
        (result == VK_SUCCESS && acquiredSuboptimal))
        recreateSwapChain();
    else if (surfaceLostAtTheEnd(result))
        running = false;
    else if (result != VK_SUCCESS)
        fatalError(fatal_sites::kPresent);
}

bool Engine::surfaceLostAtTheEnd(VkResult result) const
{
    // The show is ending (quit was seen) or the system took the window away:
    // a driver that reports the surface lost then is answered by ending the
    // show, as Esc would, not by the fatal box.
    return result == VK_ERROR_SURFACE_LOST_KHR && (!running || !platform::windowExists(window));
}

void Engine::recordCommandBuffer(VkCommandBuffer commandBuffer, uint32_t imageIndex)
{
    // Recorded anew every frame: the driver need not keep it replayable.
    VkCommandBufferBeginInfo beginInfo{VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO};
    beginInfo.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    checkVk(vkBeginCommandBuffer(commandBuffer, &beginInfo), fatal_sites::kBeginCommandBuffer);
    if (recordProbe)
        recordProbe->frameBegins(commandBuffer);
    // A video frame staged for this frame in flight reaches its image before
    // any pass samples it.
    if (scene && scene->texturizer)
        scene->texturizer->recordMappedFrameCopies(commandBuffer, currentFrame);
    for (size_t i = 0; i < renderPasses.size(); i++)
        renderPasses[i]->record(commandBuffer, i == kFinalPassPosition ? imageIndex : currentFrame);
    if (capture.requested && imageIndex < swapChainImages.size())
        recordCaptureCopy(deviceContext, capture, commandBuffer, swapChainImages[imageIndex], swapChainExtent,
                          swapChainImageFormat);
    checkVk(vkEndCommandBuffer(commandBuffer), fatal_sites::kEndCommandBuffer);
}

void Engine::recreateSwapChain()
{
    if (!platform::windowExists(window))
        return;
    uint32_t width = 0, height = 0;
    platform::clientSize(window, width, height);
    // Minimised: the message pump sleeps until the window comes back, and a
    // close or Esc meanwhile ends the show instead of waiting for ever.
    while (width == 0 || height == 0) {
        if (platform::pumpMessages(window, &lastKey) || !platform::windowExists(window)) {
            running = false;
            return;
        }
        platform::clientSize(window, width, height);
    }
    checkVk(vkDeviceWaitIdle(deviceContext.device), fatal_sites::kWaitForDevice);

    IRenderPass* finalPass = renderPasses[kFinalPassPosition];
    finalPass->destroyResources();
    vkDestroySwapchainKHR(deviceContext.device, swapChain, nullptr);
    cleanupSwapChain();
    createSwapChain();
    destroyRenderFinishedSemaphores();
    createRenderFinishedSemaphores();

    for (IRenderPass* pass : renderPasses)
        pass->recreate(width, height);
    // The post pipelines' descriptor sets point at the images just rebuilt.
    const size_t firstPostPass = renderPasses.size() >= 2 ? renderPasses.size() - 2 : 0;
    for (size_t i = firstPostPass; i < renderPasses.size(); i++) {
        for (IPipeline* pipeline : renderPasses[i]->pipelines) {
            pipeline->destroy();
            pipeline->init(renderPasses[i]);
        }
    }
}

void Engine::cleanupSwapChain()
{
    if (renderPasses.size() <= kFinalPassPosition)
        return;
    std::vector<VkImageView>& views = renderPasses[kFinalPassPosition]->attachments;
    for (VkImageView view : views)
        vkDestroyImageView(deviceContext.device, view, nullptr);
    views.clear();
}

} // namespace tavro

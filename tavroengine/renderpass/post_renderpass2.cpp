#include "tavroengine/renderpass/post_renderpass2.h"

#include "tavroengine/engine.h"
#include "tavroengine/fatal.h"
#include "tavroengine/vkutil.h"

namespace tavro {

namespace {
const char* const kFile = "tavroengine/renderpass/post_renderpass2";
}

void PostRenderpass2::init(Engine& owner)
{
    PlainRenderPass::init(owner);
    createColorResources();
    createFramebuffers();
}

void PostRenderpass2::record(VkCommandBuffer commandBuffer, uint32_t index)
{
    VkClearValue clearValues[2]{};
    clearValues[0].color = {{0.0f, 0.0f, 0.0f, 1.0f}};
    clearValues[1].color = {{0.0f, 0.0f, 0.0f, 1.0f}};
    begin(commandBuffer, clearValues, 2, index, index);
}

void PostRenderpass2::recreate(uint32_t, uint32_t)
{
    // The engine has already called destroyResources before the new swapchain.
    createColorResources();
    createFramebuffers();
}

void PostRenderpass2::destroy()
{
    destroyResources();
    destroyPipelines();
    vkDestroyRenderPass(engine->deviceContext.device, renderPass, nullptr);
    renderPass = VK_NULL_HANDLE;
}

void PostRenderpass2::destroyResources()
{
    VkDevice device = engine->deviceContext.device;
    // The multisampled view is the last entry; it leaves the list with its
    // image so that only the swapchain views remain for the engine to release.
    if (!attachments.empty() && colorImage != VK_NULL_HANDLE) {
        vkDestroyImageView(device, attachments.back(), nullptr);
        attachments.pop_back();
    }
    vkDestroyImage(device, colorImage, nullptr);
    vkFreeMemory(device, colorImageMemory, nullptr);
    colorImage = VK_NULL_HANDLE;
    colorImageMemory = VK_NULL_HANDLE;
    for (VkFramebuffer framebuffer : framebuffers)
        vkDestroyFramebuffer(device, framebuffer, nullptr);
    framebuffers.clear();
}

bool PostRenderpass2::createRenderPass()
{
    const VkSampleCountFlagBits samples = VkSampleCountFlagBits(engine->msaaSamples);

    VkAttachmentDescription attachmentsDesc[2]{};
    attachmentsDesc[0].format = engine->swapChainImageFormat;
    attachmentsDesc[0].samples = samples;
    attachmentsDesc[0].loadOp = VK_ATTACHMENT_LOAD_OP_CLEAR;
    attachmentsDesc[0].storeOp = VK_ATTACHMENT_STORE_OP_STORE;
    attachmentsDesc[0].stencilLoadOp = VK_ATTACHMENT_LOAD_OP_DONT_CARE;
    attachmentsDesc[0].stencilStoreOp = VK_ATTACHMENT_STORE_OP_DONT_CARE;
    attachmentsDesc[0].initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
    attachmentsDesc[0].finalLayout = VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL;

    attachmentsDesc[1].format = engine->swapChainImageFormat;
    attachmentsDesc[1].samples = VK_SAMPLE_COUNT_1_BIT;
    attachmentsDesc[1].loadOp = VK_ATTACHMENT_LOAD_OP_DONT_CARE;
    attachmentsDesc[1].storeOp = VK_ATTACHMENT_STORE_OP_STORE;
    attachmentsDesc[1].stencilLoadOp = VK_ATTACHMENT_LOAD_OP_DONT_CARE;
    attachmentsDesc[1].stencilStoreOp = VK_ATTACHMENT_STORE_OP_DONT_CARE;
    attachmentsDesc[1].initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
    attachmentsDesc[1].finalLayout = VK_IMAGE_LAYOUT_PRESENT_SRC_KHR;

    VkAttachmentReference colorRef{0, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL};
    VkAttachmentReference resolveRef{1, VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL};
    VkSubpassDescription subpass{};
    subpass.pipelineBindPoint = VK_PIPELINE_BIND_POINT_GRAPHICS;
    subpass.colorAttachmentCount = 1;
    subpass.pColorAttachments = &colorRef;
    subpass.pResolveAttachments = &resolveRef;

    VkSubpassDependency dependency{};
    dependency.srcSubpass = VK_SUBPASS_EXTERNAL;
    dependency.dstSubpass = 0;
    dependency.srcStageMask =
        VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT | VK_PIPELINE_STAGE_EARLY_FRAGMENT_TESTS_BIT;
    dependency.dstStageMask =
        VK_PIPELINE_STAGE_COLOR_ATTACHMENT_OUTPUT_BIT | VK_PIPELINE_STAGE_EARLY_FRAGMENT_TESTS_BIT;
    dependency.srcAccessMask = 0;
    dependency.dstAccessMask = VK_ACCESS_COLOR_ATTACHMENT_WRITE_BIT;

    VkRenderPassCreateInfo info{VK_STRUCTURE_TYPE_RENDER_PASS_CREATE_INFO};
    info.attachmentCount = 2;
    info.pAttachments = attachmentsDesc;
    info.subpassCount = 1;
    info.pSubpasses = &subpass;
    info.dependencyCount = 1;
    info.pDependencies = &dependency;
    checkVk(vkCreateRenderPass(engine->deviceContext.device, &info, nullptr, &renderPass), kFile, 101,
            "%s failed to create render pass!\n", "tavro::PostRenderpass2::createRenderPass");
    return true;
}

void PostRenderpass2::createColorResources()
{
    DeviceContext& context = engine->deviceContext;
    createImage(context, engine->swapChainExtent.width, engine->swapChainExtent.height, 1, 1,
                VkSampleCountFlagBits(engine->msaaSamples), engine->swapChainImageFormat,
                VK_IMAGE_TILING_OPTIMAL,
                VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT | VK_IMAGE_USAGE_TRANSIENT_ATTACHMENT_BIT,
                VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT, colorImage, colorImageMemory, nullptr, 0);
    attachments.push_back(createImageView(context, colorImage, engine->swapChainImageFormat,
                                          VK_IMAGE_VIEW_TYPE_2D, VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 1));
}

void PostRenderpass2::createFramebuffers()
{
    const size_t imageCount = engine->swapChainImages.size();
    framebuffers.resize(imageCount);
    for (size_t i = 0; i < imageCount; i++) {
        VkImageView views[2] = {attachments.back(), attachments[i]};
        VkFramebufferCreateInfo info{VK_STRUCTURE_TYPE_FRAMEBUFFER_CREATE_INFO};
        info.renderPass = renderPass;
        info.attachmentCount = 2;
        info.pAttachments = views;
        info.width = engine->swapChainExtent.width;
        info.height = engine->swapChainExtent.height;
        info.layers = 1;
        checkVk(vkCreateFramebuffer(engine->deviceContext.device, &info, nullptr, &framebuffers[i]),
                kFile, 38, "%s failed to create framebuffer!\n",
                "tavro::PostRenderpass2::createFramebuffers");
    }
}

} // namespace tavro

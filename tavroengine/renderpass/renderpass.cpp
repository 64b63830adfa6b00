#include "tavroengine/renderpass/renderpass.h"

#include "tavroengine/engine.h"
#include "tavroengine/fatal.h"
#include "tavroengine/pipeline/pipeline.h"

namespace tavro {

void PlainRenderPass::init(Engine& owner)
{
    engine = &owner;
    createRenderPass();
    for (IPipeline* pipeline : pipelines) {
        if (pipeline->enabled)
            pipeline->init(this);
    }
}

bool PlainRenderPass::createFrameBuffers(const VkImageView* views, uint32_t count)
{
    framebuffers.resize(1);
    VkFramebufferCreateInfo info{VK_STRUCTURE_TYPE_FRAMEBUFFER_CREATE_INFO};
    info.renderPass = renderPass;
    info.attachmentCount = count;
    info.pAttachments = views;
    info.width = engine->swapChainExtent.width;
    info.height = engine->swapChainExtent.height;
    info.layers = 1;
    checkVk(vkCreateFramebuffer(engine->deviceContext.device, &info, nullptr, &framebuffers[0]),
            "tavroengine/renderpass/renderpass", 19, "%s failed to create framebuffer!\n",
            "tavro::PlainRenderPass::createFrameBuffers");
    return true;
}

bool PlainRenderPass::begin(VkCommandBuffer commandBuffer, const VkClearValue* clearValues,
                            uint32_t clearValueCount, uint32_t framebufferIndex, uint32_t pipelineIndex)
{
    const VkExtent2D extent = engine->swapChainExtent;
    VkRenderPassBeginInfo beginInfo{VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO};
    beginInfo.renderPass = renderPass;
    beginInfo.framebuffer = framebuffers[framebufferIndex];
    beginInfo.renderArea.offset = {0, 0};
    beginInfo.renderArea.extent = extent;
    beginInfo.clearValueCount = clearValueCount;
    beginInfo.pClearValues = clearValues;
    vkCmdBeginRenderPass(commandBuffer, &beginInfo, VK_SUBPASS_CONTENTS_INLINE);

    VkViewport viewport{0.0f, 0.0f, float(extent.width), float(extent.height), 0.0f, 1.0f};
    vkCmdSetViewport(commandBuffer, 0, 1, &viewport);
    VkRect2D scissor{{0, 0}, extent};
    vkCmdSetScissor(commandBuffer, 0, 1, &scissor);

    for (IPipeline* pipeline : pipelines) {
        if (pipeline->enabled)
            pipeline->record(commandBuffer, pipelineIndex);
    }
    vkCmdEndRenderPass(commandBuffer);
    return true;
}

void PlainRenderPass::destroyPipelines()
{
    for (IPipeline* pipeline : pipelines)
        pipeline->destroy();
}

} // namespace tavro

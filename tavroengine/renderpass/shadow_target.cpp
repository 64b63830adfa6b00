/*
 * Decides which shadow targets may wait and builds and begins the depth-only render pass that
 * draws them. The pass clears its one attachment and hands it over for sampling through its second
 * dependency. clearShadowLayers brings whole layers to depth 1.0 and the sampled layout without
 * any draw. beginShadowTarget leaves the pass open, so binding a pipeline, drawing and ending the
 * pass stay with the caller.
 */
#include "tavroengine/renderpass/shadow_target.h"

#include <cmath>

#include "tavroengine/fatal.h"
#include "tavroengine/vkinit.h"
#include "tavroengine/vkutil.h"

namespace tavro {

// Both sides carry the same degree factor, so the test is angle > 4 * yfov in radians. With yfov
// 0.6 the limit is 2.4, about 137.5 degrees. Above pi/4 the limit passes 180 degrees, which acos
// cannot return, and nothing is postponed.
bool isPostponed(const SceneCamera& camera, glm::vec3 direction)
{
    const glm::vec3 view = glm::normalize(camera.target - camera.position);
    const float angle = std::acos(glm::dot(glm::normalize(view), glm::normalize(direction)));
    return angle * 57.29578f > camera.yfov * 57.29578f * 4.0f;
}

VkRenderPass createShadowRenderPass(VkDevice device, const char* file, int line, const char* qualifiedName)
{
    // Storing keeps the depths after the pass ends, so a target drawn once can be sampled by later
    // frames.
    const VkAttachmentDescription depth =
        vkinit::attachment(kShadowFormat, VK_SAMPLE_COUNT_1_BIT, VK_ATTACHMENT_LOAD_OP_CLEAR,
                           VK_ATTACHMENT_STORE_OP_STORE, kShadowSampledLayout);
    const VkAttachmentReference depthRef{0, VK_IMAGE_LAYOUT_DEPTH_STENCIL_ATTACHMENT_OPTIMAL};
    const VkSubpassDescription subpass = vkinit::graphicsSubpass(0, nullptr, nullptr, &depthRef);

    const VkPipelineStageFlags depthStages =
        VK_PIPELINE_STAGE_EARLY_FRAGMENT_TESTS_BIT | VK_PIPELINE_STAGE_LATE_FRAGMENT_TESTS_BIT;
    const VkSubpassDependency dependencies[2] = {
        // The colour pass of an earlier frame may still sample the layer we
        // clear, and a layer may be drawn again after an invalidation.
        vkinit::dependency(VK_SUBPASS_EXTERNAL, 0, VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT | depthStages, depthStages,
                           VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT,
                           VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_READ_BIT |
                               VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT),
        // The colour pass samples the result.
        vkinit::dependency(0, VK_SUBPASS_EXTERNAL, depthStages, VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT,
                           VK_ACCESS_DEPTH_STENCIL_ATTACHMENT_WRITE_BIT, VK_ACCESS_SHADER_READ_BIT),
    };
    const VkRenderPassCreateInfo info = vkinit::renderPassInfo(1, &depth, &subpass, 2, dependencies);
    VkRenderPass renderPass = VK_NULL_HANDLE;
    checkVk(vkCreateRenderPass(device, &info, nullptr, &renderPass), file, line,
            "%s failed to create shadowmap render pass!\n", qualifiedName);
    return renderPass;
}

// The old contents of all the given layers are lost, so this has to come before any drawing that
// should be kept.
void clearShadowLayers(DeviceContext& context, VkImage image, uint32_t layerCount)
{
    const VkImageSubresourceRange layers{VK_IMAGE_ASPECT_DEPTH_BIT, 0, 1, 0, layerCount};
    const VkClearDepthStencilValue far{1.0f, 0};
    VkCommandBuffer commandBuffer = beginSingleTimeCommands(context);
    // UNDEFINED as the old layout is accepted whatever layout the image is in, and lets the driver
    // drop the contents, which the clear overwrites anyway.
    imageBarrier(commandBuffer, image, layers, VK_IMAGE_LAYOUT_UNDEFINED, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                 VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, 0, VK_PIPELINE_STAGE_TRANSFER_BIT,
                 VK_ACCESS_TRANSFER_WRITE_BIT);
    vkCmdClearDepthStencilImage(commandBuffer, image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &far, 1, &layers);
    // Without this barrier the colour pass could sample before the clear has landed, and in the
    // wrong layout.
    imageBarrier(commandBuffer, image, layers, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, kShadowSampledLayout,
                 VK_PIPELINE_STAGE_TRANSFER_BIT, VK_ACCESS_TRANSFER_WRITE_BIT, VK_PIPELINE_STAGE_FRAGMENT_SHADER_BIT,
                 VK_ACCESS_SHADER_READ_BIT);
    endSingleTimeCommands(context, commandBuffer);
}

void beginShadowTarget(VkCommandBuffer commandBuffer, VkRenderPass renderPass, VkFramebuffer framebuffer)
{
    // 1.0 is the far end of the depth range, so a texel nothing is drawn to occludes nothing.
    VkClearValue clear{};
    clear.depthStencil = {1.0f, 0};
    VkRenderPassBeginInfo beginInfo{VK_STRUCTURE_TYPE_RENDER_PASS_BEGIN_INFO};
    beginInfo.renderPass = renderPass;
    beginInfo.framebuffer = framebuffer;
    beginInfo.renderArea = {{0, 0}, {kShadowSize, kShadowSize}};
    beginInfo.clearValueCount = 1;
    beginInfo.pClearValues = &clear;
    vkCmdBeginRenderPass(commandBuffer, &beginInfo, VK_SUBPASS_CONTENTS_INLINE);

    const VkViewport viewport{0.0f, 0.0f, float(kShadowSize), float(kShadowSize), 0.0f, 1.0f};
    vkCmdSetViewport(commandBuffer, 0, 1, &viewport);
    const VkRect2D scissor{{0, 0}, {kShadowSize, kShadowSize}};
    vkCmdSetScissor(commandBuffer, 0, 1, &scissor);
}

} // namespace tavro

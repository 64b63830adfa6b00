#pragma once
#include <cstdint>
#include <vector>

#include <vulkan/vulkan.h>

#include "tavroengine/fatal.h"

namespace tavro {

class Engine;
class IPipeline;

// One render pass of the frame graph: owns its VkRenderPass, the images it
// renders into, their views and framebuffers, and records its pipelines.
class IRenderPass {
public:
    virtual ~IRenderPass() = default;

    virtual void init(Engine& engine) = 0;
    // index: the acquired swapchain image for the final pass, the frame in
    // flight for every other pass.
    virtual void record(VkCommandBuffer commandBuffer, uint32_t index) = 0;
    virtual void invalidate() = 0;
    // Rebuilds size-dependent resources; the new size is read from the engine.
    virtual void recreate(uint32_t width, uint32_t height) = 0;
    virtual void destroy() = 0;
    virtual void destroyResources() = 0;
    // The VkRenderPass alone (and colorAttachmentCount): what the pipelines
    // are built against. It needs no memory, so a device that only compiles
    // can make it too.
    virtual void createPassObject() = 0;

    Engine* engine = nullptr;
    VkRenderPass renderPass = VK_NULL_HANDLE;
    std::vector<VkImageView> attachments;
    std::vector<VkFramebuffer> framebuffers;
    std::vector<IPipeline*> pipelines;
    // Colour attachments of subpass 0: a pipeline has one blend state each.
    uint32_t colorAttachmentCount = 0;
    // The VkRenderPass's attachments as it was made (formats, samples, load
    // and store), for a tool that reckons what each frame writes and reads.
    std::vector<VkAttachmentDescription> attachmentDescriptions;
};

// Ordering between the passes of consecutive frames and of one frame. The
// multisampled, transient and depth images are shared by both frames in
// flight, so their writes are ordered write-after-write; the resolved images
// may still be sampled by the previous frame's next pass.
VkSubpassDependency incomingDependency(VkPipelineStageFlags stages, VkAccessFlags access);
// Resolve writes made visible to the next pass's fragment shader reads.
VkSubpassDependency outgoingToSampling();

// The single-subpass passes: one framebuffer per target, the enabled
// pipelines recorded between begin and end.
class PlainRenderPass : public IRenderPass {
public:
    void init(Engine& engine) override;
    void invalidate() override {}
    // The pass's images and framebuffers, its pipelines, then the VkRenderPass.
    void destroy() override;
    virtual bool createRenderPass() = 0;
    void createPassObject() override { createRenderPass(); }

    bool createFrameBuffers(const VkImageView* views, uint32_t count);
    // Clears the whole target and draws into the picture's part of it.
    bool begin(VkCommandBuffer commandBuffer, const VkClearValue* clearValues, uint32_t clearValueCount,
               uint32_t framebufferIndex, uint32_t pipelineIndex);

    // Set by a pass whose first pipeline draws every sample of colour
    // attachment 0 (a full-screen pass): the attachment is then neither
    // cleared nor loaded, and only when that pipeline is switched off (the
    // credits after the show) does begin clear it to black instead.
    bool firstPipelineCoversTarget = false;

protected:
    // The last pass draws on the swapchain images, the picture where the
    // engine's pictureRect says; every other pass renders at the picture's
    // size only.
    bool drawsOnSwapchain = false;
    VkExtent2D targetExtent() const;

    // The VkRenderPass of a post-processing pass: one full-screen draw,
    // multisampled in the swapchain's format and resolved into the image the
    // next step reads, which the pass leaves in resolvedLayout; `outgoing`
    // orders the resolve before that read.
    void createPostRenderPass(VkImageLayout resolvedLayout, const VkSubpassDependency& outgoing, const FatalSite& site);

    // One image the pass renders into, at targetExtent, with its
    // dedicated memory and a view of the given aspect.
    struct PassImage {
        VkImage image = VK_NULL_HANDLE;
        VkDeviceMemory memory = VK_NULL_HANDLE;
    };
    VkImageView createPassImage(PassImage& target, VkFormat format, VkSampleCountFlagBits samples,
                                VkImageUsageFlags usage, VkImageAspectFlags aspect);
    // Destroys view, image and memory, and forgets them.
    void destroyPassImage(PassImage& target, VkImageView& view);
    void destroyFramebuffers();
    VkRenderPass createVkRenderPass(const VkRenderPassCreateInfo& info, const FatalSite& site);
};

} // namespace tavro

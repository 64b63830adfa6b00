#pragma once
#include "tavroengine/renderpass/renderpass.h"

namespace tavro {

// The final pass: draws multisampled and resolves into the swapchain image.
// attachments holds the swapchain views (one per image, in swapchain order)
// followed by the view of the pass's own multisampled image.
class PostRenderpass2 : public PlainRenderPass {
public:
    void init(Engine& engine) override;
    void record(VkCommandBuffer commandBuffer, uint32_t index) override;
    void recreate(uint32_t width, uint32_t height) override;
    void destroyResources() override;
    bool createRenderPass() override;

    void createColorResources();
    void createFramebuffers();

    PassImage multisampled;
};

} // namespace tavro

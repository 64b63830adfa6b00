#pragma once
#include "tavroengine/renderpass/renderpass.h"

namespace tavro {

// First post-processing pass: draws full-screen into one target in the
// swapchain's format, multisampled and resolved. attachments: 0 the resolved
// target (what the final pass samples), 1 the multisampled one.
class PostRenderpass1 : public PlainRenderPass {
public:
    void init(Engine& engine) override;
    void record(VkCommandBuffer commandBuffer, uint32_t index) override;
    void recreate(uint32_t width, uint32_t height) override;
    void destroyResources() override;
    bool createRenderPass() override;

    void createColorResources();
    void createFramebuffer();

    PassImage multisampled;
    PassImage resolved;
};

} // namespace tavro

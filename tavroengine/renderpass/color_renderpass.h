#pragma once
#include "tavroengine/renderpass/renderpass.h"

namespace tavro {

// Renders the lit scene into two high-dynamic-range targets at once: the
// scene colour and the bright (glow) target, multisampled and resolved.
// attachments: 0 resolved colour, 1 resolved bright, 2 multisampled colour,
// 3 multisampled bright.
class ColorRenderpass : public PlainRenderPass {
public:
    void init(Engine& engine) override;
    void record(VkCommandBuffer commandBuffer, uint32_t index) override;
    void recreate(uint32_t width, uint32_t height) override;
    void destroyResources() override;
    bool createRenderPass() override;

    void createColorResources();
    void createDepthResources();
    void createFramebuffer();

    PassImage colorMultisampled;
    PassImage brightMultisampled;
    PassImage colorResolved;
    PassImage brightResolved;
    PassImage depthImage;
    VkImageView depthView = VK_NULL_HANDLE;
};

} // namespace tavro

#pragma once
// A watcher of each frame's recording, for a tool that measures what every
// pipeline draws (pipeline-statistics queries). The engine calls it only when
// one is set; the show runs without one.
#include <vulkan/vulkan.h>

namespace tavro {

class IRenderPass;
class IPipeline;

class RecordProbe {
public:
    virtual ~RecordProbe() = default;
    // After the command buffer begins, before the first pass: outside every
    // render pass instance (where queries are reset).
    virtual void frameBegins(VkCommandBuffer commandBuffer) = 0;
    // Around one pipeline's record, inside its render pass instance; a shadow
    // pass brackets the draw of each target it renders.
    virtual void drawBegins(VkCommandBuffer commandBuffer, const IRenderPass& pass, const IPipeline& pipeline) = 0;
    virtual void drawEnds(VkCommandBuffer commandBuffer) = 0;
};

} // namespace tavro

#pragma once
// Pipeline-statistics queries around every draw of one frame: the engine's
// record probe, set on the engine for the frame to be counted. Each pipeline
// record (each shadow target a shadow pass draws) gets its own query.
#include <cstdint>
#include <vector>

#include <vulkan/vulkan.h>

#include "tavroengine/renderpass/record_probe.h"

namespace tools {

struct DrawStatistics {
    const tavro::IRenderPass* pass = nullptr;
    const tavro::IPipeline* pipeline = nullptr;
    uint64_t vertexInvocations = 0;
    uint64_t clippedPrimitives = 0; // primitives that reached the rasterizer
    uint64_t fragmentInvocations = 0;
};

class FrameQueries : public tavro::RecordProbe {
public:
    // capacity: the most draws one frame may have; more are not counted
    // (overflowed() says so).
    FrameQueries(VkDevice device, uint32_t capacity);
    ~FrameQueries() override;
    FrameQueries(const FrameQueries&) = delete;
    FrameQueries& operator=(const FrameQueries&) = delete;

    void frameBegins(VkCommandBuffer commandBuffer) override;
    void drawBegins(VkCommandBuffer commandBuffer, const tavro::IRenderPass& pass,
                    const tavro::IPipeline& pipeline) override;
    void drawEnds(VkCommandBuffer commandBuffer) override;

    // The counts of the frame last recorded, in recording order; call once
    // the device has finished it.
    std::vector<DrawStatistics> read() const;
    bool overflowed() const { return overflowed_; }

private:
    VkDevice device_;
    VkQueryPool pool_ = VK_NULL_HANDLE;
    uint32_t capacity_;
    std::vector<DrawStatistics> draws_;
    bool open_ = false; // a query was begun and not yet ended
    bool overflowed_ = false;
};

} // namespace tools

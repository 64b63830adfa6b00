#pragma once
#include <cstdint>

#include "tavroengine/buffer.h"
#include "tavroengine/pipeline/pipeline.h"

namespace tavro {

// One corner of an overlay quad, given in clip space.
struct TextVertex {
    float x; // -1 left, 1 right
    float y; // -1 top, 1 bottom
    float z; // bound, not read
    uint8_t color[4];
};
static_assert(sizeof(TextVertex) == 16);

// Room for 2048 quads of four vertices, and 2048 32-bit indices.
constexpr uint32_t kTextVertexCount = 2048 * 4;
constexpr uint32_t kTextIndexCount = 2048;
constexpr uint32_t kTextVertexBytes = kTextVertexCount * sizeof(TextVertex);
constexpr uint32_t kTextIndexBytes = kTextIndexCount * sizeof(uint32_t);
static_assert(kTextVertexBytes == 131072 && kTextIndexBytes == 8192);
// The index memory is the limit: six 32-bit indices a quad.
constexpr int32_t kMaxTextQuads = kTextIndexBytes / (6 * sizeof(uint32_t));

// Flat, unlit, coloured quads over the scene (the debug overlay). The producer
// writes the quads of frame f through textVertices[f] / textIndices[f] and
// sets quadCount before that frame is recorded.
class TextPipeline : public GraphicsPipeline {
public:
    TextPipeline();
    bool record(VkCommandBuffer commandBuffer, uint32_t index) override;

    int32_t quadCount = 0;
    MappedBuffer vertexBuffer[MAX_FRAMES_IN_FLIGHT];
    TextVertex* textVertices[MAX_FRAMES_IN_FLIGHT]{};
    MappedBuffer indexBuffer[MAX_FRAMES_IN_FLIGHT];
    uint32_t* textIndices[MAX_FRAMES_IN_FLIGHT]{};

private:
    PipelineState describe() override;
    void createResources() override;
    void destroyResources() override;
};

} // namespace tavro

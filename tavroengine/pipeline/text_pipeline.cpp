/*
 * Draws the overlay's quads from memory that the CPU writes directly. Each frame in flight has its
 * own vertex and index buffer, so one frame can be filled while the GPU still reads another.
 * createResources() maps them and sets the typed pointers, which stay usable until
 * destroyResources(). record() reads quadCount at the time of the call and binds the buffers of
 * engine->currentFrame, so the quads must have been written for that same frame.
 */
#include "tavroengine/pipeline/text_pipeline.h"

#include <algorithm>

#include "shaders/embedded_shaders.h"
#include "tavroengine/engine.h"
#include "tavroengine/pipeline/pipeline_fatal_sites.h"
#include "tavroengine/renderpass/renderpass.h"
#include "tavroengine/vkinit.h"

namespace tavro {

namespace {

constexpr PipelinePlan kTextPlan{{}, {}, fatal_sites::kTextSites};

} // namespace

TextPipeline::TextPipeline() : GraphicsPipeline(kTextPlan) {}

void TextPipeline::createResources()
{
    DeviceContext& context = engine->deviceContext;
    for (int f = 0; f < MAX_FRAMES_IN_FLIGHT; f++) {
        vertexBuffer[f].createMapped(context, kTextVertexBytes, VK_BUFFER_USAGE_VERTEX_BUFFER_BIT);
        textVertices[f] = static_cast<TextVertex*>(vertexBuffer[f].mapped);
        indexBuffer[f].createMapped(context, kTextIndexBytes, VK_BUFFER_USAGE_INDEX_BUFFER_BIT);
        textIndices[f] = static_cast<uint32_t*>(indexBuffer[f].mapped);
    }
}

PipelineState TextPipeline::describe()
{
    PipelineState state;
    state.vertexShader = {shaders::text_vert_spv, shaders::text_vert_spv_size};
    state.fragmentShader = {shaders::text_frag_spv, shaders::text_frag_spv_size};
    state.vertexBindings = {{0, sizeof(TextVertex), VK_VERTEX_INPUT_RATE_VERTEX}};
    // The UINT format hands the shader the colour bytes as whole numbers from 0 to 255, not as 0
    // to 1.
    state.vertexAttributes = {
        {0, 0, VK_FORMAT_R32_SFLOAT, offsetof(TextVertex, x)},
        {1, 0, VK_FORMAT_R32_SFLOAT, offsetof(TextVertex, y)},
        {2, 0, VK_FORMAT_R32_SFLOAT, offsetof(TextVertex, z)},
        {3, 0, VK_FORMAT_R8G8B8A8_UINT, offsetof(TextVertex, color)},
    };
    state.samples = VkSampleCountFlagBits(engine->msaaSamples);
    // The text is written into the colour target; the bright target under it
    // stays as it was (an empty write mask: the shader has no output for it).
    state.colorBlends.assign(owner->colorAttachmentCount, colorBlend(false, 0));
    // Attachment 0 then differs from the others, which Vulkan allows only with the
    // independentBlend feature enabled. The test keeps an empty list from being indexed.
    if (!state.colorBlends.empty())
        state.colorBlends[0] = colorBlend(false, kWriteRGBA);
    return state;
}

bool TextPipeline::record(VkCommandBuffer commandBuffer, uint32_t)
{
    const uint32_t frame = engine->currentFrame;
    vkCmdBindPipeline(commandBuffer, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline);
    const VkDeviceSize offset = 0;
    vkCmdBindVertexBuffers(commandBuffer, 0, 1, &vertexBuffer[frame].buffer, &offset);
    vkCmdBindIndexBuffer(commandBuffer, indexBuffer[frame].buffer, 0, VK_INDEX_TYPE_UINT32);
    // Never more quads than the index memory holds.
    const int32_t quads = std::clamp(quadCount, 0, kMaxTextQuads);
    // A count of 400 is cut to 341, whose 2046 indices fit in the 2048, and a negative one draws
    // nothing.
    vkCmdDrawIndexed(commandBuffer, uint32_t(6 * quads), 1, 0, 0, 0);
    return true;
}

void TextPipeline::destroyResources()
{
    DeviceContext& context = engine->deviceContext;
    for (int f = 0; f < MAX_FRAMES_IN_FLIGHT; f++) {
        vertexBuffer[f].destroy(context);
        indexBuffer[f].destroy(context);
        // These pointed into the mapped memory of the buffers just destroyed.
        textVertices[f] = nullptr;
        textIndices[f] = nullptr;
    }
}

} // namespace tavro

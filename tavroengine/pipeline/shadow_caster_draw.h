#pragma once
// The draw both shadow pipelines share: every visible primitive of their
// draw list, once per instance, each instance with its own push constants.
#include <cstdint>
#include <vector>

#include <vulkan/vulkan.h>

#include "scene/scene.h"

namespace tavro {

// Binds the scene's vertex and index buffers, then draws each instance of
// each primitive of drawList that is not Hidden, after pushing
// pushFor(instance) to the vertex stage at offset 0. The instance's index is
// the draw's first instance, so the shader finds its matrix by it too.
template <typename PushFor>
void drawShadowCasters(VkCommandBuffer commandBuffer, VkPipelineLayout layout, const Scene& scene,
                       const std::vector<uint64_t>& drawList, PushFor pushFor)
{
    const VkDeviceSize offset = 0;
    vkCmdBindVertexBuffers(commandBuffer, 0, 1, &scene.vertexBuffer.buffer, &offset);
    vkCmdBindIndexBuffer(commandBuffer, scene.indexBuffer.buffer, 0, VK_INDEX_TYPE_UINT32);
    for (uint64_t p : drawList) {
        const Primitive& primitive = scene.primitives[p];
        if (primitive.flags.has(PrimitiveFlag::Hidden))
            continue;
        for (uint32_t j = 0; j < primitive.instanceCount; j++) {
            const uint32_t instance = primitive.firstInstance + j;
            const auto push = pushFor(scene.instances[instance]);
            vkCmdPushConstants(commandBuffer, layout, VK_SHADER_STAGE_VERTEX_BIT, 0, sizeof push, &push);
            vkCmdDrawIndexed(commandBuffer, primitive.indexCount, 1, primitive.firstIndex,
                             int32_t(primitive.vertexOffset), instance);
        }
    }
}

} // namespace tavro

#include "tavroengine/pipeline/shadowcube_pipeline.h"

#include <glm/gtc/matrix_transform.hpp>

#include "scene/scene.h"
#include "shaders/embedded_shaders.h"
#include "tavroengine/engine.h"
#include "tavroengine/pipeline/pipeline_fatal_sites.h"
#include "tavroengine/vkinit.h"

namespace tavro {

namespace {
struct CubePush {
    glm::mat4 faceMvp;
    glm::vec3 lightCenter;
    float pad;
};
static_assert(sizeof(CubePush) == 80);

struct CubeFace {
    glm::vec3 direction;
    glm::vec3 up;
};
const CubeFace kFaces[6] = {
    {{1.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}}, {{-1.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}},
    {{0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}},  {{0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, -1.0f}},
    {{0.0f, 0.0f, 1.0f}, {0.0f, -1.0f, 0.0f}}, {{0.0f, 0.0f, -1.0f}, {0.0f, -1.0f, 0.0f}},
};

// The light's shadow centre for the face code; false when the code names no
// light of the scene.
bool shadowCentre(const Scene& scene, uint32_t faceCode, glm::vec3& centre)
{
    const size_t light = (faceCode >> 8) & 0x3fffffu;
    if (faceCode & 0x80000000u) {
        if (light >= scene.tubeLights.size())
            return false;
        const TubeLight& tube = scene.tubeLights[light];
        centre = tube.start + 0.5f * tube.axis;
    } else if (faceCode & 0x40000000u) {
        if (light >= scene.quadLights.size())
            return false;
        const glm::vec4* corners = scene.quadLights[light].corners;
        centre = (glm::vec3(corners[0]) + glm::vec3(corners[1]) + glm::vec3(corners[2]) + glm::vec3(corners[3])) /
                 4.0f;
    } else {
        if (light >= scene.pointLights.size())
            return false;
        centre = scene.pointLights[light].position;
    }
    return true;
}
} // namespace

void ShadowCubePipeline::init(IRenderPass* pass)
{
    attach(pass);
    createDescriptorSetLayout();
    const uint32_t* codes[2] = {shaders::shadowcube_vert_spv, shaders::shadowcube_frag_spv};
    const uint32_t sizes[2] = {shaders::shadowcube_vert_spv_size, shaders::shadowcube_frag_spv_size};
    createGraphicsPipeline(codes, sizes);
    createDescriptorPool();
    createDescriptorSets();
}

void ShadowCubePipeline::createDescriptorSetLayout()
{
    const VkDescriptorSetLayoutBinding bindings[2] = {
        vkinit::binding(0, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, 1, VK_SHADER_STAGE_VERTEX_BIT),
        vkinit::binding(1, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, 1,
                        VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_FRAGMENT_BIT),
    };
    descriptorSetLayout =
        createSetLayout(2, bindings, fatal_sites::kShadowCubeSetLayout);
}

void ShadowCubePipeline::createGraphicsPipeline(const uint32_t* const* codes, const uint32_t* byteSizes)
{
    PipelineState state;
    state.vertexShader = {codes[0], byteSizes[0]};
    state.fragmentShader = {codes[1], byteSizes[1]};
    sceneVertexInput(state, true);
    state.cullMode = VK_CULL_MODE_FRONT_BIT;
    state.depthTest = true;
    state.depthWrite = true;
    state.depthCompare = VK_COMPARE_OP_LESS_OR_EQUAL;
    const VkPushConstantRange range = vkinit::pushRange(VK_SHADER_STAGE_VERTEX_BIT, sizeof(CubePush));
    buildPipeline(state, vkinit::pipelineLayoutInfo(&descriptorSetLayout, &range), fatal_sites::kShadowCubeLayout,
                  fatal_sites::kShadowCubePipeline);
}

void ShadowCubePipeline::createDescriptorPool()
{
    const VkDescriptorPoolSize sizes[2] = {{VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, 2},
                                           {VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, 2}};
    descriptorPool = createPool(2, 2, sizes, fatal_sites::kShadowCubePool);
}

void ShadowCubePipeline::createDescriptorSets()
{
    allocateSets(descriptorPool, descriptorSetLayout, descriptorSets,
                 fatal_sites::kShadowCubeSets);
    const Scene& scene = *engine->scene;
    for (int f = 0; f < MAX_FRAMES_IN_FLIGHT; f++) {
        const VkDescriptorBufferInfo matrices{scene.nodeMatrixBuffer[f].buffer, 0, kNodeMatrixBytes};
        const VkDescriptorBufferInfo uniforms{scene.sceneUniformBuffer[f].buffer, 0, kSceneUniformsBytes};
        const VkWriteDescriptorSet writes[2] = {
            vkinit::bufferWrite(descriptorSets[f], 0, &matrices),
            vkinit::bufferWrite(descriptorSets[f], 1, &uniforms),
        };
        vkUpdateDescriptorSets(engine->deviceContext.device, 2, writes, 0, nullptr);
    }
}

bool ShadowCubePipeline::record(VkCommandBuffer commandBuffer, uint32_t index)
{
    const Scene& scene = *engine->scene;
    const uint32_t face = index & 0xffu;
    glm::vec3 centre;
    if (face >= 6 || !shadowCentre(scene, index, centre))
        return false;

    // 90° square perspective, depth 0..1, no y flip: 1 / tan(π/4) = 1.
    const float zNear = scene.camera.znear;
    const float zFar = scene.camera.zfar;
    glm::mat4 projection(0.0f);
    projection[0][0] = 1.0f;
    projection[1][1] = 1.0f;
    projection[2][2] = zFar / (zNear - zFar);
    projection[2][3] = -1.0f;
    projection[3][2] = -(zFar * zNear) / (zFar - zNear);
    const glm::mat4 faceView = glm::lookAtRH(centre, centre + kFaces[face].direction, kFaces[face].up);
    const glm::mat4 faceViewProjection = projection * faceView;

    vkCmdBindPipeline(commandBuffer, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline);
    const VkDeviceSize offset = 0;
    vkCmdBindVertexBuffers(commandBuffer, 0, 1, &scene.vertexBuffer.buffer, &offset);
    vkCmdBindIndexBuffer(commandBuffer, scene.indexBuffer.buffer, 0, VK_INDEX_TYPE_UINT32);
    vkCmdBindDescriptorSets(commandBuffer, VK_PIPELINE_BIND_POINT_GRAPHICS, pipelineLayout, 0, 1,
                            &descriptorSets[engine->currentFrame], 0, nullptr);
    for (uint64_t p : drawList) {
        const Primitive& primitive = scene.primitives[p];
        if (primitive.flags & Hidden)
            continue;
        for (uint32_t j = 0; j < primitive.instanceCount; j++) {
            const uint32_t instance = primitive.firstInstance + j;
            const CubePush push{faceViewProjection * scene.instances[instance].model, centre, 0.0f};
            vkCmdPushConstants(commandBuffer, pipelineLayout, VK_SHADER_STAGE_VERTEX_BIT, 0, sizeof push, &push);
            vkCmdDrawIndexed(commandBuffer, primitive.indexCount, 1, primitive.firstIndex,
                             int32_t(primitive.vertexOffset), instance);
        }
    }
    return true;
}

void ShadowCubePipeline::destroy()
{
    if (pipeline == VK_NULL_HANDLE)
        return;
    destroyPipelineAndLayout();
    destroyDescriptors(descriptorPool, descriptorSetLayout);
}

} // namespace tavro

#include "tavroengine/pipeline/instanced_pipeline.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

#include "scene/scene.h"
#include "shaders/embedded_shaders.h"
#include "tavroengine/engine.h"
#include "tavroengine/pipeline/pipeline_fatal_sites.h"
#include "tavroengine/renderpass/renderpass.h"
#include "tavroengine/renderpass/shadow_pass_base.h"
#include "tavroengine/vkinit.h"

namespace tavro {

namespace {

// What both shader stages are specialised with: the object's three switches,
// then the lengths of the texture and sampler arrays (the shaders size those
// arrays by these constants instead of needing run-time arrays).
struct Specialization {
    int32_t switches[3];
    int32_t textureCount2D;
    int32_t textureCountCube;
    int32_t samplerCount;
};

// The shaders' constant_id of each value.
enum SpecializationId : uint32_t {
    kScreenSpaceId = 0,
    kReflectiveId = 1,
    kRefractiveId = 2,
    kTextureCount2DId = 3,
    kTextureCountCubeId = 4,
    kSamplerCountId = 5,
};
constexpr uint32_t kInt = sizeof(int32_t);
constexpr VkSpecializationMapEntry kSpecializationEntries[] = {
    {kScreenSpaceId, offsetof(Specialization, switches), kInt},
    {kReflectiveId, offsetof(Specialization, switches) + kInt, kInt},
    {kRefractiveId, offsetof(Specialization, switches) + 2 * kInt, kInt},
    {kTextureCount2DId, offsetof(Specialization, textureCount2D), kInt},
    {kTextureCountCubeId, offsetof(Specialization, textureCountCube), kInt},
    {kSamplerCountId, offsetof(Specialization, samplerCount), kInt},
};

// Set 0, one per frame in flight, with the shaders' binding numbers.
constexpr uint32_t kNodeMatricesBinding = 2;
constexpr uint32_t kUniformsBinding = 3;
constexpr uint32_t kShadowMapsBinding = 4;
constexpr uint32_t kShadowCubesBinding = 6;
constexpr uint32_t kMaterialsBinding = 7;
constexpr VkShaderStageFlags kBothStages = VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_FRAGMENT_BIT;
constexpr DescriptorTable<5> kFrameSet{{
    {kNodeMatricesBinding, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, 1, VK_SHADER_STAGE_VERTEX_BIT},
    {kUniformsBinding, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, 1, kBothStages},
    {kShadowMapsBinding, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, 1, VK_SHADER_STAGE_FRAGMENT_BIT},
    {kShadowCubesBinding, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, 1, VK_SHADER_STAGE_FRAGMENT_BIT},
    {kMaterialsBinding, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, 1, VK_SHADER_STAGE_FRAGMENT_BIT},
}};

// Set 1, one per material: the material's maps, as the fragment shader
// names them; binding b holds map b.
constexpr uint32_t kColorMap = 0;
constexpr uint32_t kDiffuseMap = 1;
constexpr uint32_t kSpecularMap = 2;
constexpr uint32_t kCubeMap = 3; // the colour texture in the cube index space (reflective, refractive)
constexpr uint32_t kMaterialMaps = 4;
constexpr DescriptorTable<kMaterialMaps> kMaterialSet{{
    {kColorMap, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, 1, VK_SHADER_STAGE_FRAGMENT_BIT},
    {kDiffuseMap, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, 1, VK_SHADER_STAGE_FRAGMENT_BIT},
    {kSpecularMap, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, 1, VK_SHADER_STAGE_FRAGMENT_BIT},
    {kCubeMap, VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, 1, VK_SHADER_STAGE_FRAGMENT_BIT},
}};

constexpr bool oneImagePerMap(const DescriptorTable<kMaterialMaps>& table)
{
    for (uint32_t b = 0; b < kMaterialMaps; b++)
        if (table[b].binding != b || !takesImages(table[b].type) || table[b].count != 1)
            return false;
    return true;
}
// The material writes walk the maps by binding number.
static_assert(oneImagePerMap(kMaterialSet));

constexpr size_t kMaterialSetNumber = 1;
// The glow threshold, read by the fragment stage alone.
constexpr PipelinePlan kInstancedPlan{
    {kFrameSet, kMaterialSet},
    vkinit::pushRange(VK_SHADER_STAGE_FRAGMENT_BIT, sizeof(float)),
    fatal_sites::kInstancedSites,
};

// One set per material the shader can read, and one for no material.
uint32_t materialSetCountFor(const Scene& scene)
{
    return uint32_t(std::min<size_t>(scene.materials.size(), kMaxMaterials)) + 1;
}

struct MaterialMaps {
    VkDescriptorImageInfo images[kMaterialMaps];
};

// The material's textures with its sampler. Where an index names no texture
// (no map, or one past the registry) a placeholder stands in: the shader
// reads nothing from it, as it checks the indices itself.
MaterialMaps materialMaps(const Texturizer& registry, const Material& material)
{
    const bool samplerKnown = material.samplerIndex >= 0 && size_t(material.samplerIndex) < registry.samplers.size();
    const VkSampler sampler = registry.samplers[samplerKnown ? size_t(material.samplerIndex) : size_t(kColorSampler)];
    auto image = [&](const std::vector<VkDescriptorImageInfo>& infos, int32_t index) {
        const VkDescriptorImageInfo& chosen =
            index >= 0 && size_t(index) < infos.size() ? infos[size_t(index)] : infos[0];
        return VkDescriptorImageInfo{sampler, chosen.imageView, chosen.imageLayout};
    };
    MaterialMaps maps;
    maps.images[kColorMap] = image(registry.imageInfos2D, material.colorTexture);
    maps.images[kDiffuseMap] = image(registry.imageInfos2D, material.diffuseTexture);
    maps.images[kSpecularMap] = image(registry.imageInfos2D, material.specularTexture);
    maps.images[kCubeMap] = image(registry.imageInfosCube, material.colorTexture);
    return maps;
}

} // namespace

InstancedPipeline::InstancedPipeline() : GraphicsPipeline(kInstancedPlan) {}

PipelineState InstancedPipeline::describe()
{
    // Every texture must be registered by now: the arrays are this long for good.
    const Texturizer& registry = engine->texturizer;
    textureCount2D = uint32_t(registry.imageInfos2D.size());
    textureCountCube = uint32_t(registry.imageInfosCube.size());
    samplerCount = uint32_t(registry.samplerInfos.size());
    const Specialization values{{specialization[0], specialization[1], specialization[2]},
                                int32_t(textureCount2D),
                                int32_t(textureCountCube),
                                int32_t(samplerCount)};

    PipelineState state;
    // A pass with one colour target gets the fragment stage without the glow output.
    const bool singleTarget = owner->colorAttachmentCount == 1;
    state.vertexShader = {shaders::scene_vert_spv, shaders::scene_vert_spv_size};
    state.fragmentShader =
        singleTarget ? ShaderCode{shaders::scene_frag_single_target_spv, shaders::scene_frag_single_target_spv_size}
                     : ShaderCode{shaders::scene_frag_spv, shaders::scene_frag_spv_size};
    specialize(state, VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_FRAGMENT_BIT, kSpecializationEntries, &values,
               sizeof values);
    sceneVertexInput(state, false);
    state.topology = VkPrimitiveTopology(topology);
    state.polygonMode = VkPolygonMode(polygonMode);
    state.cullMode = VK_CULL_MODE_BACK_BIT;
    state.samples = VkSampleCountFlagBits(engine->msaaSamples);
    state.depthTest = true;
    state.depthWrite = true;
    state.depthCompare = VK_COMPARE_OP_LESS;
    state.colorBlends.assign(owner->colorAttachmentCount, colorBlend(blendEnable != 0, kWriteRGBA));
    return state;
}

uint32_t InstancedPipeline::setCount(size_t set) const
{
    return set == kMaterialSetNumber ? materialSetCountFor(*engine->scene) : MAX_FRAMES_IN_FLIGHT;
}

void InstancedPipeline::writeSets()
{
    const Texturizer& registry = engine->texturizer;
    const Scene& scene = *engine->scene;
    // The shadow passes leave their images in the depth read-only layout.
    const VkImageLayout shadowLayout = kShadowSampledLayout;
    const VkDescriptorImageInfo shadowMap{registry.samplers[kShadowMapSampler],
                                          engine->renderPasses[kShadowMapPassPosition]->attachments[0], shadowLayout};
    const VkDescriptorImageInfo shadowCube{registry.samplers[kShadowCubeSampler],
                                           engine->renderPasses[kShadowCubePassPosition]->attachments[0], shadowLayout};
    // The whole fixed array of materials the shader declares.
    const VkDescriptorBufferInfo materials{scene.materialBuffer.buffer, 0, scene.materialBuffer.size};

    for (int f = 0; f < MAX_FRAMES_IN_FLIGHT; f++) {
        const VkDescriptorBufferInfo nodes{scene.nodeMatrixBuffer[f].buffer, 0, kNodeMatrixBytes};
        const VkDescriptorBufferInfo uniforms{scene.sceneUniformBuffer[f].buffer, 0, kSceneUniformsBytes};
        const VkDescriptorSet set = descriptorSets[f];
        const auto writes = wholeSetWrites<kFrameSet>(bufferWrite<kFrameSet, kNodeMatricesBinding>(set, &nodes),
                                                      bufferWrite<kFrameSet, kUniformsBinding>(set, &uniforms),
                                                      imageWrite<kFrameSet, kShadowMapsBinding>(set, &shadowMap),
                                                      imageWrite<kFrameSet, kShadowCubesBinding>(set, &shadowCube),
                                                      bufferWrite<kFrameSet, kMaterialsBinding>(set, &materials));
        updateSets(writes);
    }

    // The material sets never change: materials and textures are fixed
    // before the pipelines are made (the video changes its texture's pixels,
    // not the texture).
    materialSets.assign(setCount(kMaterialSetNumber), VK_NULL_HANDLE);
    allocateSets(setLayouts[kMaterialSetNumber], uint32_t(materialSets.size()), materialSets.data());
    // The last set belongs to no material: every map a placeholder.
    Material none;
    none.colorTexture = none.diffuseTexture = none.specularTexture = int32_t(NoTexture);
    none.samplerIndex = kColorSampler;
    for (size_t k = 0; k < materialSets.size(); k++) {
        const Material& material = k + 1 < materialSets.size() ? scene.materials[k] : none;
        const MaterialMaps maps = materialMaps(registry, material);
        VkWriteDescriptorSet writes[kMaterialMaps];
        for (const DescriptorBinding& entry : kMaterialSet)
            writes[entry.binding] = vkinit::imageWrite(materialSets[k], entry.binding, entry.type, entry.count,
                                                       &maps.images[entry.binding]);
        updateSets(writes);
    }
}

bool InstancedPipeline::record(VkCommandBuffer commandBuffer, uint32_t)
{
    const Scene& scene = *engine->scene;
    const uint32_t frame = engine->currentFrame;
    vkCmdBindPipeline(commandBuffer, VK_PIPELINE_BIND_POINT_GRAPHICS, pipeline);
    const VkDeviceSize offset = 0;
    if (useDynamicGeometry) {
        vkCmdBindVertexBuffers(commandBuffer, 0, 1, &scene.dynamicVertexBuffer[frame].buffer, &offset);
        vkCmdBindIndexBuffer(commandBuffer, scene.dynamicIndexBuffer[frame].buffer, 0, VK_INDEX_TYPE_UINT32);
    } else {
        vkCmdBindVertexBuffers(commandBuffer, 0, 1, &scene.vertexBuffer.buffer, &offset);
        vkCmdBindIndexBuffer(commandBuffer, scene.indexBuffer.buffer, 0, VK_INDEX_TYPE_UINT32);
    }
    vkCmdBindDescriptorSets(commandBuffer, VK_PIPELINE_BIND_POINT_GRAPHICS, pipelineLayout, 0, 1,
                            &descriptorSets[frame], 0, nullptr);

    const uint32_t noMaterial = uint32_t(materialSets.size()) - 1;
    uint32_t boundMaterial = UINT32_MAX;
    for (uint64_t entry : drawList) {
        if (entry >= scene.primitives.size())
            continue;
        const Primitive& primitive = scene.primitives[entry];
        if (primitive.indexCount == 0 || primitive.vertexCount == 0 || primitive.flags.has(PrimitiveFlag::Hidden))
            continue;
        const uint32_t material = primitive.material >= 0 && uint32_t(primitive.material) < noMaterial
                                      ? uint32_t(primitive.material)
                                      : noMaterial;
        if (material != boundMaterial) {
            vkCmdBindDescriptorSets(commandBuffer, VK_PIPELINE_BIND_POINT_GRAPHICS, pipelineLayout, 1, 1,
                                    &materialSets[material], 0, nullptr);
            boundMaterial = material;
        }
        const float threshold =
            primitive.flags.has(PrimitiveFlag::PushedValue) ? scene.glowThreshold : kNoGlowThreshold;
        vkCmdPushConstants(commandBuffer, pipelineLayout, VK_SHADER_STAGE_FRAGMENT_BIT, 0, sizeof threshold,
                           &threshold);
        vkCmdDrawIndexed(commandBuffer, primitive.indexCount, primitive.instanceCount, primitive.firstIndex,
                         int32_t(primitive.vertexOffset), primitive.firstInstance);
    }
    return true;
}

void InstancedPipeline::destroyResources()
{
    // The pool took the sets with it.
    materialSets.clear();
}

} // namespace tavro

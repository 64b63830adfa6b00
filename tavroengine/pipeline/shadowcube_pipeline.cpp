/*
 * Renders the shadow casters as seen from a light's centre through one face of a cube. record()
 * unpacks the face and the light from index, finds the centre with shadowCentre(), builds the view
 * and projection of the face and leaves the draws to drawShadowCasters(), which calls back for the
 * push constants of each instance. Both tests that can return false come before the first command.
 */
#include "tavroengine/pipeline/shadowcube_pipeline.h"

#include <glm/gtc/matrix_transform.hpp>

#include "scene/scene.h"
#include "shaders/embedded_shaders.h"
#include "tavroengine/engine.h"
#include "tavroengine/pipeline/pipeline_fatal_sites.h"
#include "tavroengine/pipeline/shadow_caster_draw.h"
#include "tavroengine/renderpass/shadow_cube_faces.h"
#include "tavroengine/vkinit.h"

namespace tavro {

namespace {

constexpr uint32_t kNodeMatricesBinding = 0;
constexpr uint32_t kUniformsBinding = 1;
constexpr DescriptorTable<2> kShadowCubeSet{{
    {kNodeMatricesBinding, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, 1, VK_SHADER_STAGE_VERTEX_BIT},
    {kUniformsBinding, VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, 1, VK_SHADER_STAGE_VERTEX_BIT | VK_SHADER_STAGE_FRAGMENT_BIT},
}};

// 76 bytes, a 64-byte matrix and a 12-byte centre, which fits the 128 bytes of push constants that
// Vulkan guarantees.
constexpr PipelinePlan kShadowCubePlan{
    {kShadowCubeSet},
    vkinit::pushRange(VK_SHADER_STAGE_VERTEX_BIT, sizeof(CubePush)),
    fatal_sites::kShadowCubeSites,
};

// The light's shadow centre; false when the code names no light of the scene.
bool shadowCentre(const Scene& scene, const CubeFaceCode& code, glm::vec3& centre)
{
    // The position counts within the list of the light's own kind, so quad 0 and point 0 are
    // different lights. centre is written only on success.
    const size_t light = code.light;
    if (code.kind == CubeLightKind::Tube) {
        if (light >= scene.tubeLights.size())
            return false;
        const TubeLight& tube = scene.tubeLights[light];
        // axis is taken as the whole length of the tube: start (0, 2, 0) and axis (4, 0, 0) give
        // the midpoint (2, 2, 0).
        centre = tube.start + 0.5f * tube.axis;
    } else if (code.kind == CubeLightKind::Quad) {
        if (light >= scene.quadLights.size())
            return false;
        const glm::vec4* corners = scene.quadLights[light].corners;
        centre = (glm::vec3(corners[0]) + glm::vec3(corners[1]) + glm::vec3(corners[2]) + glm::vec3(corners[3])) / 4.0f;
    } else {
        if (light >= scene.pointLights.size())
            return false;
        centre = scene.pointLights[light].position;
    }
    return true;
}
} // namespace

ShadowCubePipeline::ShadowCubePipeline() : GraphicsPipeline(kShadowCubePlan) {}

PipelineState ShadowCubePipeline::describe()
{
    return shadowCasterState({shaders::shadowcube_vert_spv, shaders::shadowcube_vert_spv_size},
                             {shaders::shadowcube_frag_spv, shaders::shadowcube_frag_spv_size});
}

void ShadowCubePipeline::writeSets()
{
    const Scene& scene = *engine->scene;
    for (int f = 0; f < MAX_FRAMES_IN_FLIGHT; f++) {
        // The writes take the addresses of these two locals, so updateSets() has to run within the
        // same iteration.
        const VkDescriptorBufferInfo matrices{scene.nodeMatrixBuffer[f].buffer, 0, kNodeMatrixBytes};
        const VkDescriptorBufferInfo uniforms{scene.sceneUniformBuffer[f].buffer, 0, kSceneUniformsBytes};
        const auto writes =
            wholeSetWrites<kShadowCubeSet>(bufferWrite<kShadowCubeSet, kNodeMatricesBinding>(descriptorSets[f],
                                                                                             &matrices),
                                           bufferWrite<kShadowCubeSet, kUniformsBinding>(descriptorSets[f], &uniforms));
        updateSets(writes);
    }
}

bool ShadowCubePipeline::record(VkCommandBuffer commandBuffer, uint32_t index)
{
    const Scene& scene = *engine->scene;
    const CubeFaceCode code = unpackCubeFaceCode(index);
    glm::vec3 centre;
    // The face field has eight bits and indexes kCubeFaces below, so values from 6 up must stop
    // here.
    if (code.face >= 6 || !shadowCentre(scene, code, centre))
        return false;

    // 90° square perspective, depth 0..1, no y flip: 1 / tan(π/4) = 1.
    const float zNear = scene.camera.znear;
    const float zFar = scene.camera.zfar;
    glm::mat4 projection(0.0f);
    projection[0][0] = 1.0f;
    projection[1][1] = 1.0f;
    // With near 1 and far 5, this and [3][2] are both -1.25. A point 1 in front of the light gets
    // z = 1.25 - 1.25 = 0; one 5 in front gets 6.25 - 1.25 = 5, which divided by w = 5 is 1. The
    // view looks down -z, so [2][3] = -1 makes w the distance in front.
    projection[2][2] = zFar / (zNear - zFar);
    projection[2][3] = -1.0f;
    projection[3][2] = -(zFar * zNear) / (zFar - zNear);
    const CubeFace& face = kCubeFaces[code.face];
    const glm::mat4 faceView = glm::lookAtRH(centre, centre + face.direction, face.up);
    const glm::mat4 faceViewProjection = projection * faceView;

    // The shadow pass has bound the pipeline.
    vkCmdBindDescriptorSets(commandBuffer, VK_PIPELINE_BIND_POINT_GRAPHICS, pipelineLayout, 0, 1,
                            &descriptorSets[engine->currentFrame], 0, nullptr);
    drawShadowCasters(commandBuffer, pipelineLayout, scene, drawList, [&](const MeshInstance& instance) {
        return CubePush{faceViewProjection * instance.model, centre};
    });
    return true;
}

} // namespace tavro

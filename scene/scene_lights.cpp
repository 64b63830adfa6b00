// The per-frame refresh of what the shaders read about lights and instances:
// light-space matrices, light blocks and counts, model and normal matrices.
#include <algorithm>
#include <cmath>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>

#include "scene/scene.h"

namespace tavro {

namespace {

// The instance a light moves with, when it has one that changed this frame.
const MeshInstance* changedInstance(const Scene& scene, int32_t index)
{
    const MeshInstance* instance = scene.instanceAt(index);
    return instance && (instance->flags & kInstanceChanged) ? instance : nullptr;
}

glm::mat4 directionalLightSpace(const DirectionalLight& light, const SceneCamera& camera)
{
    const float reach = camera.zfar * 0.02f;
    const glm::vec3 eye = glm::normalize(-light.direction) * reach * 0.6f;
    const glm::mat4 view = glm::lookAtRH(eye, glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 1.0f));
    // y flipped as in the camera's projection: the shadow pipeline culls
    // front faces under the camera's winding, so it draws the faces turned
    // away from the sun. Unflipped, the winding reverses, the faces turned
    // towards the sun land in the map and every lit surface in the map's
    // square shadows itself. Lookups go through the same matrix, so the map
    // stays where it was.
    glm::mat4 projection(0.0f);
    projection[0][0] = 0.5f;
    projection[1][1] = -0.5f;
    projection[2][2] = -1.0f / (reach - camera.znear);
    projection[3][2] = -camera.znear / (reach - camera.znear);
    projection[3][3] = 1.0f;
    return projection * view;
}

glm::mat4 spotLightSpace(const SpotLight& light, const SceneCamera& camera)
{
    const float far = light.farFactor * camera.zfar;
    const glm::mat4 view =
        glm::lookAtRH(light.position, light.position + far * light.direction, glm::vec3(0.0f, 0.0f, 1.0f));
    // innerCone holds the cosine of the inner half-angle, as the shaders read it.
    const float angle = std::acos(light.innerCone) * light.angleFactor;
    const float f = 1.0f / std::tan(angle / 2.0f);
    const float near = camera.znear;
    glm::mat4 projection(0.0f);
    projection[0][0] = f;
    projection[1][1] = f;
    projection[2][2] = far / (near - far);
    projection[2][3] = -1.0f;
    projection[3][2] = -(near * far) / (far - near);
    return projection * view;
}

template <typename Light>
void copyBlock(uint8_t* block, size_t bytes, const Light& light)
{
    static_assert(sizeof(Light) >= 80);
    std::memcpy(block, &light, bytes);
}

} // namespace

bool Scene::updateLights()
{
    bool refreshed = false;
    for (DirectionalLight& light : directionalLights)
        light.lightSpace = directionalLightSpace(light, camera);
    // Only the first directional light reaches the shaders, and only when there is one.
    if (!directionalLights.empty())
        copyBlock(uniforms.directionalLights[0], kDirectionalBlockBytes, directionalLights[0]);

    const size_t spots = std::min<size_t>(spotLights.size(), kMaxSpotLights);
    for (size_t i = 0; i < spots; i++) {
        SpotLight& light = spotLights[i];
        const MeshInstance* instance = changedInstance(*this, light.instance);
        if (!instance)
            continue;
        light.position = instance->translation;
        light.lightSpace = spotLightSpace(light, camera);
        copyBlock(uniforms.spotLights[i], kSpotBlockBytes, light);
        refreshed = true;
    }
    const size_t points = std::min<size_t>(pointLights.size(), kMaxPointLights);
    for (size_t i = 0; i < points; i++) {
        PointLight& light = pointLights[i];
        const MeshInstance* instance = changedInstance(*this, light.instance);
        if (!instance)
            continue;
        light.position = instance->translation;
        copyBlock(uniforms.pointLights[i], kPointBlockBytes, light);
        refreshed = true;
    }
    const size_t tubes = std::min<size_t>(tubeLights.size(), kMaxTubeLights);
    for (size_t i = 0; i < tubes; i++) {
        TubeLight& light = tubeLights[i];
        const MeshInstance* instance = changedInstance(*this, light.instance);
        if (!instance)
            continue;
        light.start = instance->translation;
        copyBlock(uniforms.tubeLights[i], kTubeBlockBytes, light);
        refreshed = true;
    }
    const size_t quads = std::min<size_t>(quadLights.size(), kMaxQuadLights);
    for (size_t i = 0; i < quads; i++) {
        const QuadLight& light = quadLights[i];
        const MeshInstance* instance = changedInstance(*this, light.instance);
        if (!instance)
            continue;
        // The block gets world-space corners; the record keeps its own.
        QuadLight world = light;
        for (glm::vec4& corner : world.corners)
            corner = glm::vec4(glm::vec3(instance->model * glm::vec4(glm::vec3(corner), 1.0f)), corner.w);
        copyBlock(uniforms.quadLights[i], kQuadBlockBytes, world);
        refreshed = true;
    }

    // The counts never exceed what the block holds.
    uniforms.directionalLightCount = int32_t(std::min<size_t>(directionalLights.size(), kMaxDirectionalLights));
    uniforms.pointLightCount = int32_t(points);
    uniforms.spotLightCount = int32_t(spots);
    uniforms.tubeLightCount = int32_t(tubes);
    uniforms.quadLightCount = int32_t(quads);
    return refreshed;
}

void Scene::uploadInstances()
{
    const size_t count = std::min<size_t>(instances.size(), kMaxInstances);
    for (size_t i = 0; i < count; i++) {
        const MeshInstance& instance = instances[i];
        if (!(instance.flags & kInstanceChanged))
            continue;
        nodeMatrices.model[i] = instance.model;
        uniforms.normalMatrices[i] = normalMatrixOf(instance.model);
    }
}

} // namespace tavro

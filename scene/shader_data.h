#pragma once
// The CPU side of the blocks the shaders read: the scene uniform block and
// the model matrices. Their layouts are what the shaders declare (std140);
// tests/shaders/shader_layout_test.cpp checks every offset, length and
// stride against the compiled shaders.
#include <cstddef>
#include <cstdint>

#include <glm/glm.hpp>

#include "scene/scene_records.h"

namespace tavro {

// A std140 mat3: three columns, each on a 16-byte boundary.
struct NormalMatrix {
    glm::vec4 columns[3]{};
};

// Light blocks: the leading bytes of the scene's light records.
constexpr size_t kDirectionalBlockBytes = 112;
constexpr size_t kPointBlockBytes = 128;
constexpr size_t kSpotBlockBytes = 160;
constexpr size_t kTubeBlockBytes = 80;
constexpr size_t kQuadBlockBytes = 128;

struct SceneUniforms {
    int32_t directionalLightCount = 0;
    int32_t pointLightCount = 0;
    int32_t spotLightCount = 0;
    int32_t tubeLightCount = 0;
    int32_t quadLightCount = 0;
    float shadowFar = 0.0f;
    float glowThresholdCopy = 0.0f; // never written (stays 0) and not read by any shader
    float fogDensity = 0.0f;
    glm::vec3 fogColor{0.0f};
    float pad0 = 0.0f;
    glm::mat4 skyView{1.0f};
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::vec3 cameraPosition{0.0f};
    float pad1 = 0.0f;
    uint8_t directionalLights[kMaxDirectionalLights][kDirectionalBlockBytes]{};
    uint8_t pointLights[kMaxPointLights][kPointBlockBytes]{};
    uint8_t spotLights[kMaxSpotLights][kSpotBlockBytes]{};
    uint8_t tubeLights[kMaxTubeLights][kTubeBlockBytes]{};
    uint8_t quadLights[kMaxQuadLights][kQuadBlockBytes]{};
    NormalMatrix normalMatrices[kMaxInstances];
};

struct NodeMatrices {
    glm::mat4 model[kMaxInstances];
};

// The normal matrix of a model matrix: transpose of the inverse of its 3×3 part.
NormalMatrix normalMatrixOf(const glm::mat4& model);

} // namespace tavro

#pragma once
// The numbers the shaders are compiled with. The build writes each into
// shader_limits.glsl as a GLSL constant of the same name in capitals
// (kMaxPointLights: MAX_POINT_LIGHTS; see cmake/Shaders.cmake), so the C++
// records and the shaders' blocks cannot disagree. Each stays a plain
// number on a line of its own: the build reads no other form.
#include <cstdint>

namespace tavro {

// Fixed capacities of the GPU side: the shader's material array, the model
// matrix buffer and the light arrays of the uniform block.
constexpr uint32_t kMaxMaterials = 20;
constexpr uint32_t kMaxInstances = 768;
constexpr uint32_t kMaxDirectionalLights = 1;
constexpr uint32_t kMaxPointLights = 4;
constexpr uint32_t kMaxSpotLights = 1;
constexpr uint32_t kMaxTubeLights = 4;
constexpr uint32_t kMaxQuadLights = 1;

// "No texture" for 2D textures (material maps, the credits' font, the
// video): a registration that made nothing answers with it, and a material
// map without a texture holds it (as int32_t). The scene shader compares
// material maps against the same value (NO_TEXTURE).
constexpr uint32_t NoTexture = 20;

} // namespace tavro

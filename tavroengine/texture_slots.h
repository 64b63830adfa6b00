#pragma once
// The numbers the texture registry hands out and the scene's records store:
// texture indices (with the one for no texture) and sampler indices.
#include <cstdint>

// NoTexture, the index that marks an empty texture slot, is one of the
// numbers the shaders are compiled with.
#include "tavroengine/shader_limits.h"

namespace tavro {

// "No texture" for the registry's second index space. NoTexture (in
// shader_limits.h) serves 2D textures: material maps, the credits' font,
// the video. Cube textures (six layers, the sky) use NoCubeTexture; the two
// are equal, so a registration that fails before it knows its space answers
// rightly for either.
constexpr uint32_t NoCubeTexture = NoTexture;

// The registry's samplers, by index. Materials name theirs by this index too.
constexpr uint32_t kShadowMapSampler = 0;  // compares depths; must never read a colour texture
constexpr uint32_t kShadowCubeSampler = 1; // plain lookups of the shadow cubes
constexpr uint32_t kColorSampler = 2;      // filtered and repeating: material textures, the sky, the scene colour
constexpr uint32_t kBrightSampler = 3;     // plain lookups of the bright target in post-processing
constexpr uint32_t kSamplerCount = 4;

} // namespace tavro

#pragma once
// The numbers the texture registry hands out and the scene's records store:
// texture indices (with the one for no texture) and sampler indices.
#include <cstdint>

namespace tavro {

// "No texture", one value for each of the registry's two index spaces. A
// registration that made nothing answers with it, and the records that name
// a texture hold it (as int32_t) where they have none. The two are equal, so
// a registration that fails before it knows its space answers rightly for
// either; the scene shader compares material maps against the same 20
// (NO_TEXTURE).
// 2D textures (any layer count but 6): material maps, the credits' font, the
// video.
constexpr uint32_t NoTexture = 20;
// Cube textures (six layers): the sky.
constexpr uint32_t NoCubeTexture = NoTexture;

// The registry's samplers, by index. Materials name theirs by this index too.
constexpr uint32_t kShadowMapSampler = 0;  // compares depths; must never read a colour texture
constexpr uint32_t kShadowCubeSampler = 1; // plain lookups of the shadow cubes
constexpr uint32_t kColorSampler = 2;      // filtered and repeating: material textures, the sky, the scene colour
constexpr uint32_t kBrightSampler = 3;     // plain lookups of the bright target in post-processing
constexpr uint32_t kSamplerCount = 4;

} // namespace tavro

#pragma once
// The six faces of a shadow cube, and the code by which the shadow cube pass
// tells its pipeline which face of which light to draw.
#include <cstdint>

#include <glm/glm.hpp>

namespace tavro {

// One face: where it looks, and its up vector (Vulkan's cube conventions).
struct CubeFace {
    glm::vec3 direction;
    glm::vec3 up;
};

// In Vulkan cube layer order: +X -X +Y -Y +Z -Z.
inline const CubeFace kCubeFaces[6] = {
    {{1.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}}, {{-1.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}},
    {{0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}},  {{0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, -1.0f}},
    {{0.0f, 0.0f, 1.0f}, {0.0f, -1.0f, 0.0f}}, {{0.0f, 0.0f, -1.0f}, {0.0f, -1.0f, 0.0f}},
};

// The lights that cast into cubes, by their list in the scene.
enum class CubeLightKind { Point, Tube, Quad };

// The face code: the face in bits 0-7, the light's position in its list in
// bits 8-29, a tube light bit 31 and a quad light bit 30 (neither: a point
// light).
constexpr uint32_t kCubeFaceMask = 0xffu;
constexpr uint32_t kCubeLightShift = 8;
constexpr uint32_t kCubeLightMask = 0x3fffffu;
constexpr uint32_t kTubeLightBit = 0x80000000u;
constexpr uint32_t kQuadLightBit = 0x40000000u;

struct CubeFaceCode {
    CubeLightKind kind;
    uint32_t light;
    uint32_t face;
};

constexpr uint32_t packCubeFaceCode(CubeFaceCode code)
{
    const uint32_t kindBit = code.kind == CubeLightKind::Tube   ? kTubeLightBit
                             : code.kind == CubeLightKind::Quad ? kQuadLightBit
                                                                : 0u;
    return kindBit | ((code.light & kCubeLightMask) << kCubeLightShift) | (code.face & kCubeFaceMask);
}

constexpr CubeFaceCode unpackCubeFaceCode(uint32_t code)
{
    const CubeLightKind kind = (code & kTubeLightBit)   ? CubeLightKind::Tube
                               : (code & kQuadLightBit) ? CubeLightKind::Quad
                                                        : CubeLightKind::Point;
    return {kind, (code >> kCubeLightShift) & kCubeLightMask, code & kCubeFaceMask};
}

} // namespace tavro

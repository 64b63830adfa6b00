#pragma once
#include <array>
#include <glm/vec3.hpp>

namespace assetgen {

// The show builds its sky cube from the six files loaded in the order right,
// left, top, bottom, front, back, which become the cube layers +X, -X, +Y, -Y,
// +Z, -Z. This table lists the files in that layer order.
inline constexpr std::array<const char*, 6> kSkyFilesByLayer = {"right.png",  "left.png",  "top.png",
                                                                "bottom.png", "front.png", "back.png"};

// Direction (not normalised) in cube-texture space through the point (s, t)
// of a layer, s and t in [0, 1] with (0, 0) the first pixel of the file's
// first row. This inverts the cube lookup of the graphics API: the largest
// component of a direction picks the layer, the other two give s and t.
glm::vec3 cubeTextureDirection(int layer, float s, float t);

// The cube is authored Y-up and turned into the Z-up world by +90 degrees
// about x: (x, y, z) -> (x, -z, y). The sky shader samples along the same
// direction d it then places at Rx * d, so the texel along d shows the world
// direction Rx * d.
glm::vec3 cubeToWorld(glm::vec3 cubeDirection);

} // namespace assetgen

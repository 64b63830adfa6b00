#include "tools/assetgen/cube_faces.h"

namespace assetgen {

// With a = 2s - 1 and b = 2t - 1, the lookup maps a direction r with major
// axis m to (s, t) by s = (sc / |m| + 1) / 2, t = (tc / |m| + 1) / 2, where
//   +X: sc = -r.z, tc = -r.y     -X: sc = +r.z, tc = -r.y
//   +Y: sc = +r.x, tc = +r.z     -Y: sc = +r.x, tc = -r.z
//   +Z: sc = +r.x, tc = -r.y     -Z: sc = -r.x, tc = -r.y
// Solving each line for r with |m| = 1 gives the directions below.
//
// Combined with cubeToWorld, the files show the Z-up world as follows:
//   right.png  (+X) looks along world +x, left.png (-X) along -x,
//   top.png    (+Y) looks straight up,   bottom.png (-Y) straight down,
//   front.png  (+Z) looks along world -y, back.png   (-Z) along +y;
// on the four side faces the first row is the upper edge, so the horizon is
// the middle row and runs level across each of them.
glm::vec3 cubeTextureDirection(int layer, float s, float t)
{
    float a = 2.0f * s - 1.0f;
    float b = 2.0f * t - 1.0f;
    switch (layer) {
    case 0:
        return {1.0f, -b, -a};
    case 1:
        return {-1.0f, -b, a};
    case 2:
        return {a, 1.0f, b};
    case 3:
        return {a, -1.0f, -b};
    case 4:
        return {a, -b, 1.0f};
    default:
        return {-a, -b, -1.0f};
    }
}

glm::vec3 cubeToWorld(glm::vec3 d)
{
    return {d.x, -d.z, d.y};
}

} // namespace assetgen

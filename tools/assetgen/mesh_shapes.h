#pragma once
#include <cstdint>
#include <vector>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

// Triangle meshes built in scene coordinates (Z up, the units of the show).
// Every face winds counter-clockwise seen from its front, as the show culls
// back faces.
namespace assetgen {

struct MeshData {
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    std::vector<uint32_t> indices;
};

// Appends one vertex and returns its index.
uint32_t addVertex(MeshData& mesh, glm::vec3 position, glm::vec3 normal, glm::vec2 uv);

// Quad a-b-c-d, counter-clockwise seen from the front, with the given uv per
// corner and the flat normal of the quad.
void addQuad(MeshData& mesh, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec2 uvA, glm::vec2 uvB,
             glm::vec2 uvC, glm::vec2 uvD);

// The same quad seen from both sides (leaves, grating): culling would
// otherwise hide it from behind.
void addTwoSidedQuad(MeshData& mesh, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec2 uvA, glm::vec2 uvB,
                     glm::vec2 uvC, glm::vec2 uvD);

// Axis-aligned box; each face's uv is its two in-plane coordinates divided by
// `textureSize` (world units one texture repeat covers), so textures keep
// their scale on boxes of any size.
void addBox(MeshData& mesh, glm::vec3 min, glm::vec3 max, float textureSize);

// Upright cylinder from `base` up by `height`, with caps; u runs around, v up
// (v in world units / textureSize).
void addCylinder(MeshData& mesh, glm::vec3 base, float radius, float height, int segments, float textureSize);

// Upright cone with its base disc at `base`; v runs from 0 at the tip to 1 at
// the rim, u around.
void addCone(MeshData& mesh, glm::vec3 base, float radius, float height, int segments);

// Upright tapered block (a standing stone): `bottom` and `top` are the
// half-sizes in x and y at z = 0 and z = height.
void addTaperedBlock(MeshData& mesh, glm::vec2 bottom, glm::vec2 top, float height, float textureSize);

void addSphere(MeshData& mesh, glm::vec3 centre, float radius, int segments, int rings);

} // namespace assetgen

/*
 * Each shape builder appends vertices and triangle indices to a mesh handed in by the caller, so
 * several shapes can pile up in one MeshData and share a material. addVertex returns the absolute
 * index that the triangles refer to, and builders that compute indices themselves first note how
 * many vertices the mesh already holds. Flat faces go through addQuad, which derives their normal,
 * while the round shapes supply their own normals. Vertices are repeated wherever a normal or uv
 * has to differ at one point.
 */
#include "tools/assetgen/mesh_shapes.h"

#include <cmath>
#include <glm/geometric.hpp>

namespace assetgen {

namespace {

constexpr float kPi = 3.14159265358979f;

void addTriangle(MeshData& mesh, uint32_t a, uint32_t b, uint32_t c)
{
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

} // namespace

// Positions, normals and uvs are parallel arrays, one entry each per vertex, so pushing to just
// one of them would shift every later vertex's attributes.
uint32_t addVertex(MeshData& mesh, glm::vec3 p, glm::vec3 n, glm::vec2 uv)
{
    mesh.positions.push_back(p);
    mesh.normals.push_back(n);
    mesh.uvs.push_back(uv);
    return uint32_t(mesh.positions.size() - 1);
}

void addQuad(MeshData& mesh, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec2 uvA, glm::vec2 uvB,
             glm::vec2 uvC, glm::vec2 uvD)
{
    // The order of a, b and c decides the front: (0,0,0), (1,0,0), (1,1,0) gives +z. The corner d
    // has no say in the normal, so it must lie in the same plane. If a, b and c are on one line
    // the cross product is zero and cannot be normalised.
    glm::vec3 n = glm::normalize(glm::cross(b - a, c - a));
    uint32_t ia = addVertex(mesh, a, n, uvA);
    uint32_t ib = addVertex(mesh, b, n, uvB);
    uint32_t ic = addVertex(mesh, c, n, uvC);
    uint32_t id = addVertex(mesh, d, n, uvD);
    addTriangle(mesh, ia, ib, ic);
    addTriangle(mesh, ia, ic, id);
}

void addTwoSidedQuad(MeshData& mesh, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec2 uvA, glm::vec2 uvB,
                     glm::vec2 uvC, glm::vec2 uvD)
{
    addQuad(mesh, a, b, c, d, uvA, uvB, uvC, uvD);
    // Walking the corners backwards turns the normal round, and the uvs are reordered with them so
    // each corner keeps its own. The back needs its own four vertices because of that opposite
    // normal.
    addQuad(mesh, a, d, c, b, uvA, uvD, uvC, uvB);
}

void addBox(MeshData& mesh, glm::vec3 lo, glm::vec3 hi, float textureSize)
{
    // Coordinates are taken from the box's position, not from its corner, so neighbouring boxes
    // continue one pattern: x from 0.29 to 0.33 at size 0.25 gives u from 1.16 to 1.32. Signs
    // differ per face so that u runs to the viewer's right and v downwards. lo must be below hi on
    // every axis, or faces turn inside out.
    auto uv = [textureSize](float u, float v) { return glm::vec2(u / textureSize, v / textureSize); };
    // The bottom face is kept: beams and housings are seen from below. Boxes
    // standing on the ground turn it away from every camera, so it is culled.
    // +z
    addQuad(mesh, {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}, uv(lo.x, -lo.y),
            uv(hi.x, -lo.y), uv(hi.x, -hi.y), uv(lo.x, -hi.y));
    // -z
    addQuad(mesh, {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, lo.y, lo.z}, {lo.x, lo.y, lo.z}, uv(lo.x, hi.y),
            uv(hi.x, hi.y), uv(hi.x, lo.y), uv(lo.x, lo.y));
    // +x (v runs down the face, so textures are upright)
    addQuad(mesh, {hi.x, lo.y, hi.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z}, uv(lo.y, -hi.z),
            uv(lo.y, -lo.z), uv(hi.y, -lo.z), uv(hi.y, -hi.z));
    // -x
    addQuad(mesh, {lo.x, hi.y, hi.z}, {lo.x, hi.y, lo.z}, {lo.x, lo.y, lo.z}, {lo.x, lo.y, hi.z}, uv(-hi.y, -hi.z),
            uv(-hi.y, -lo.z), uv(-lo.y, -lo.z), uv(-lo.y, -hi.z));
    // +y
    addQuad(mesh, {hi.x, hi.y, hi.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z}, {lo.x, hi.y, hi.z}, uv(-hi.x, -hi.z),
            uv(-hi.x, -lo.z), uv(-lo.x, -lo.z), uv(-lo.x, -hi.z));
    // -y
    addQuad(mesh, {lo.x, lo.y, hi.z}, {lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, lo.y, hi.z}, uv(lo.x, -hi.z),
            uv(lo.x, -lo.z), uv(hi.x, -lo.z), uv(hi.x, -hi.z));
}

void addCylinder(MeshData& mesh, glm::vec3 base, float radius, float height, int segments, float textureSize)
{
    float circumference = 2.0f * kPi * radius;
    uint32_t first = uint32_t(mesh.positions.size());
    // One column more than there are segments: the last stands on the first but carries the full
    // u, where sharing would squeeze the whole texture backwards into the last segment. Radius
    // 0.016 at size 0.05 ends at u of about 2.01.
    for (int i = 0; i <= segments; ++i) {
        float a = 2.0f * kPi * float(i) / float(segments);
        glm::vec3 n{std::cos(a), std::sin(a), 0.0f};
        float u = circumference * float(i) / float(segments) / textureSize;
        addVertex(mesh, base + n * radius + glm::vec3(0, 0, height), n, {u, 0.0f});
        addVertex(mesh, base + n * radius, n, {u, height / textureSize});
    }
    for (int i = 0; i < segments; ++i) {
        // Columns are stored as top, bottom pairs, so the next column starts two indices on.
        uint32_t t0 = first + uint32_t(2 * i), b0 = t0 + 1, t1 = t0 + 2, b1 = t0 + 3;
        addTriangle(mesh, t0, b0, b1);
        addTriangle(mesh, t0, b1, t1);
    }
    // The caps get their own rim vertices, since their normals point along z and the side's point
    // outwards. The lower cap swaps two indices per triangle to face down.
    for (int cap = 0; cap < 2; ++cap) {
        float z = cap == 0 ? height : 0.0f;
        glm::vec3 n{0.0f, 0.0f, cap == 0 ? 1.0f : -1.0f};
        uint32_t centre = addVertex(mesh, base + glm::vec3(0, 0, z), n, {0.5f, 0.5f});
        uint32_t ring = uint32_t(mesh.positions.size());
        for (int i = 0; i <= segments; ++i) {
            float a = 2.0f * kPi * float(i) / float(segments);
            glm::vec3 dir{std::cos(a), std::sin(a), 0.0f};
            addVertex(mesh, base + dir * radius + glm::vec3(0, 0, z), n, {0.5f + 0.5f * dir.x, 0.5f - 0.5f * dir.y});
        }
        for (int i = 0; i < segments; ++i) {
            if (cap == 0)
                addTriangle(mesh, centre, ring + uint32_t(i), ring + uint32_t(i) + 1);
            else
                addTriangle(mesh, centre, ring + uint32_t(i) + 1, ring + uint32_t(i));
        }
    }
}

void addCone(MeshData& mesh, glm::vec3 base, float radius, float height, int segments)
{
    glm::vec3 tip = base + glm::vec3(0, 0, height);
    // Tilts the side normal up so it is perpendicular to the slant: radius 1 and height 2 give (1,
    // 0, 0.5), whose dot product with the edge (-1, 0, 2) is zero. The height must not be zero.
    float slope = radius / height;
    for (int i = 0; i < segments; ++i) {
        float a0 = 2.0f * kPi * float(i) / float(segments);
        float a1 = 2.0f * kPi * float(i + 1) / float(segments);
        float am = 0.5f * (a0 + a1);
        auto rim = [&](float a) { return base + glm::vec3(std::cos(a), std::sin(a), 0) * radius; };
        auto normal = [&](float a) { return glm::normalize(glm::vec3(std::cos(a), std::sin(a), slope)); };
        float u0 = float(i) / float(segments), u1 = float(i + 1) / float(segments);
        // The tip has no single normal, so each segment gets its own tip vertex, with the normal
        // and u of the segment's middle. With 4 segments the first tip sits at 45 degrees and u
        // 0.125.
        uint32_t t = addVertex(mesh, tip, normal(am), {0.5f * (u0 + u1), 0.0f});
        uint32_t r0 = addVertex(mesh, rim(a0), normal(a0), {u0, 1.0f});
        uint32_t r1 = addVertex(mesh, rim(a1), normal(a1), {u1, 1.0f});
        addTriangle(mesh, t, r0, r1);
    }
    uint32_t centre = addVertex(mesh, base, {0, 0, -1}, {0.5f, 0.5f});
    uint32_t ring = uint32_t(mesh.positions.size());
    for (int i = 0; i <= segments; ++i) {
        float a = 2.0f * kPi * float(i) / float(segments);
        // A disc mapping like the cylinder caps: distinct uvs keep the tangent
        // frame the show derives from them finite.
        addVertex(mesh, base + glm::vec3(std::cos(a), std::sin(a), 0) * radius, {0, 0, -1},
                  {0.5f + 0.5f * std::cos(a), 0.5f - 0.5f * std::sin(a)});
    }
    for (int i = 0; i < segments; ++i) {
        addTriangle(mesh, centre, ring + uint32_t(i) + 1, ring + uint32_t(i));
    }
}

void addTaperedBlock(MeshData& mesh, glm::vec2 bottom, glm::vec2 top, float height, float textureSize)
{
    glm::vec3 b[4] = {{-bottom.x, -bottom.y, 0},
                      {bottom.x, -bottom.y, 0},
                      {bottom.x, bottom.y, 0},
                      {-bottom.x, bottom.y, 0}};
    glm::vec3 t[4] = {{-top.x, -top.y, height},
                      {top.x, -top.y, height},
                      {top.x, top.y, height},
                      {-top.x, top.y, height}};
    // Carries the texture on round the corners: half-sizes 0.5 and 0.25 at texture size 1 start
    // the sides at u 0, 1, 1.5 and 2.5. Widths come from the bottom edge and the top corners reuse
    // them, so the pattern narrows with the block. There is no bottom face.
    float u = 0.0f;
    for (int i = 0; i < 4; ++i) {
        int j = (i + 1) % 4;
        float width = glm::length(b[j] - b[i]) / textureSize;
        float v = height / textureSize;
        addQuad(mesh, t[i], b[i], b[j], t[j], {u, 0}, {u, v}, {u + width, v}, {u + width, 0});
        u += width;
    }
    addQuad(mesh, t[0], t[1], t[2], t[3], {0, 0}, {2 * top.x / textureSize, 0},
            {2 * top.x / textureSize, 2 * top.y / textureSize}, {0, 2 * top.y / textureSize});
}

void addSphere(MeshData& mesh, glm::vec3 centre, float radius, int segments, int rings)
{
    uint32_t first = uint32_t(mesh.positions.size());
    for (int r = 0; r <= rings; ++r) {
        float polar = kPi * float(r) / float(rings);
        for (int s = 0; s <= segments; ++s) {
            float a = 2.0f * kPi * float(s) / float(segments);
            glm::vec3 n{std::sin(polar) * std::cos(a), std::sin(polar) * std::sin(a), std::cos(polar)};
            addVertex(mesh, centre + n * radius, n, {float(s) / float(segments), float(r) / float(rings)});
        }
    }
    uint32_t row = uint32_t(segments + 1);
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < segments; ++s) {
            uint32_t a = first + uint32_t(r) * row + uint32_t(s);
            uint32_t b = a + row;
            // In the first row a and a + 1 both lie on the pole, and in the last row b and b + 1
            // do, so the triangle using both would have no area and is left out. With 4 segments
            // and 2 rings, 8 triangles remain.
            if (r > 0)
                addTriangle(mesh, a, b, a + 1);
            if (r < rings - 1)
                addTriangle(mesh, a + 1, b, b + 1);
        }
    }
}

} // namespace assetgen

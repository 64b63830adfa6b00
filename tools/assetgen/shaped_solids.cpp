#include "tools/assetgen/shaped_solids.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "tools/assetgen/noise.h"

namespace assetgen {

namespace {

constexpr float kPi = 3.14159265358979f;

// A triangle with its own flat normal; uvs from the two in-plane axes that
// best face it, in world units / textureSize.
void addFacet(MeshData& mesh, glm::vec3 a, glm::vec3 b, glm::vec3 c, float textureSize)
{
    glm::vec3 n = glm::cross(b - a, c - a);
    const float length = glm::length(n);
    if (length < 1e-12f)
        return;
    n /= length;
    auto uv = [&](glm::vec3 p) {
        glm::vec3 q = p / textureSize;
        if (std::abs(n.z) > 0.7f)
            return glm::vec2(q.x, -q.y);
        return std::abs(n.x) > std::abs(n.y) ? glm::vec2(q.y, -q.z) : glm::vec2(q.x, -q.z);
    };
    uint32_t ia = addVertex(mesh, a, n, uv(a));
    uint32_t ib = addVertex(mesh, b, n, uv(b));
    uint32_t ic = addVertex(mesh, c, n, uv(c));
    mesh.indices.insert(mesh.indices.end(), {ia, ib, ic});
}

} // namespace

void addLathe(MeshData& mesh, glm::vec3 base, std::span<const glm::vec2> profile, int segments, float textureSize)
{
    // Each profile span is its own band of vertices, so a corner (a point
    // repeated or a sharp turn) keeps a crisp edge; inside a span the normal
    // is the span's slope turned about the axis.
    float along = 0.0f;
    for (size_t k = 0; k + 1 < profile.size(); ++k) {
        const glm::vec2 p0 = profile[k], p1 = profile[k + 1];
        const glm::vec2 d = p1 - p0;
        const float spanLength = glm::length(d);
        if (spanLength < 1e-7f)
            continue;
        // Outward normal in the profile plane: (dz, -dr) normalised.
        const glm::vec2 n2 = glm::normalize(glm::vec2(d.y, -d.x));
        const uint32_t first = uint32_t(mesh.positions.size());
        for (int i = 0; i <= segments; ++i) {
            const float a = 2.0f * kPi * float(i) / float(segments);
            const glm::vec3 radial{std::cos(a), std::sin(a), 0.0f};
            const glm::vec3 n = glm::normalize(radial * n2.x + glm::vec3(0, 0, n2.y));
            const float u = float(i) / float(segments) * std::max(1.0f, std::round(2.0f * kPi * 0.05f / textureSize));
            addVertex(mesh, base + radial * p0.x + glm::vec3(0, 0, p0.y), n, {u, -along / textureSize});
            addVertex(mesh, base + radial * p1.x + glm::vec3(0, 0, p1.y), n, {u, -(along + spanLength) / textureSize});
        }
        for (int i = 0; i < segments; ++i) {
            const uint32_t b0 = first + uint32_t(2 * i), t0 = b0 + 1, b1 = b0 + 2, t1 = b0 + 3;
            // Counter-clockwise seen from outside: bottom-left, bottom-right,
            // top-right; on the axis a quad is one triangle.
            if (p0.x > 1e-7f)
                mesh.indices.insert(mesh.indices.end(), {b0, b1, t1});
            if (p1.x > 1e-7f)
                mesh.indices.insert(mesh.indices.end(), {b0, t1, t0});
        }
        along += spanLength;
    }
}

void addBevelledBox(MeshData& mesh, glm::vec3 lo, glm::vec3 hi, float bevel, float textureSize)
{
    const float b = std::min({bevel, 0.49f * (hi.x - lo.x), 0.49f * (hi.y - lo.y), 0.49f * (hi.z - lo.z)});
    // The box's 24 corner points: each corner of the box split into three,
    // one moved in along each of its two other axes per face. Built as the
    // convex hull of the eight corners each cut by a chamfer: the faces are
    // the six inset faces, twelve edge strips and eight corner triangles.
    auto corner = [&](int sx, int sy, int sz) {
        return glm::vec3(sx ? hi.x : lo.x, sy ? hi.y : lo.y, sz ? hi.z : lo.z);
    };
    auto inward = [&](int s) { return s ? -b : b; };
    // Point of corner (sx,sy,sz) on the face normal to `axis`.
    auto facePoint = [&](int sx, int sy, int sz, int axis) {
        glm::vec3 p = corner(sx, sy, sz);
        if (axis != 0)
            p.x += inward(sx);
        if (axis != 1)
            p.y += inward(sy);
        if (axis != 2)
            p.z += inward(sz);
        return p;
    };
    auto quad = [&](glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, glm::vec3 p3) {
        addFacet(mesh, p0, p1, p2, textureSize);
        addFacet(mesh, p0, p2, p3, textureSize);
    };
    // Faces: for each axis and side, the four corner points in a winding that
    // faces outward.
    for (int axis = 0; axis < 3; ++axis) {
        for (int side = 0; side < 2; ++side) {
            glm::vec3 q[4];
            for (int k = 0; k < 4; ++k) {
                const int u = (k == 1 || k == 2) ? 1 : 0, v = (k >= 2) ? 1 : 0;
                int s[3];
                s[axis] = side;
                s[(axis + 1) % 3] = u;
                s[(axis + 2) % 3] = v;
                q[k] = facePoint(s[0], s[1], s[2], axis);
            }
            if (side == 1)
                quad(q[0], q[1], q[2], q[3]);
            else
                quad(q[0], q[3], q[2], q[1]);
        }
    }
    // Edge strips: along `axis`, between the faces of the two other axes.
    for (int axis = 0; axis < 3; ++axis) {
        const int a1 = (axis + 1) % 3, a2 = (axis + 2) % 3;
        for (int s1 = 0; s1 < 2; ++s1) {
            for (int s2 = 0; s2 < 2; ++s2) {
                int lo3[3], hi3[3];
                lo3[axis] = 0;
                hi3[axis] = 1;
                lo3[a1] = hi3[a1] = s1;
                lo3[a2] = hi3[a2] = s2;
                const glm::vec3 p0 = facePoint(lo3[0], lo3[1], lo3[2], a1), p1 = facePoint(hi3[0], hi3[1], hi3[2], a1);
                const glm::vec3 p2 = facePoint(hi3[0], hi3[1], hi3[2], a2), p3 = facePoint(lo3[0], lo3[1], lo3[2], a2);
                // Wind outward: the strip's normal points along (s1, s2) signs.
                glm::vec3 out(0.0f);
                out[a1] = s1 ? 1.0f : -1.0f;
                out[a2] = s2 ? 1.0f : -1.0f;
                if (glm::dot(glm::cross(p1 - p0, p2 - p0), out) > 0.0f)
                    quad(p0, p1, p2, p3);
                else
                    quad(p0, p3, p2, p1);
            }
        }
    }
    // Corner triangles.
    for (int sx = 0; sx < 2; ++sx) {
        for (int sy = 0; sy < 2; ++sy) {
            for (int sz = 0; sz < 2; ++sz) {
                const glm::vec3 p0 = facePoint(sx, sy, sz, 0), p1 = facePoint(sx, sy, sz, 1),
                                p2 = facePoint(sx, sy, sz, 2);
                const glm::vec3 out(sx ? 1.0f : -1.0f, sy ? 1.0f : -1.0f, sz ? 1.0f : -1.0f);
                if (glm::dot(glm::cross(p1 - p0, p2 - p0), out) > 0.0f)
                    addFacet(mesh, p0, p1, p2, textureSize);
                else
                    addFacet(mesh, p0, p2, p1, textureSize);
            }
        }
    }
}

void addTube(MeshData& mesh, std::span<const glm::vec3> path, float radius, int segments, float textureSize)
{
    if (path.size() < 2)
        return;
    float along = 0.0f;
    const uint32_t first = uint32_t(mesh.positions.size());
    glm::vec3 previousSide{0.0f};
    for (size_t k = 0; k < path.size(); ++k) {
        const glm::vec3 forward = glm::normalize(k + 1 < path.size() ? path[k + 1] - path[k] : path[k] - path[k - 1]);
        // A side vector carried along the path, so the rings do not twist.
        glm::vec3 side = k == 0
                             ? glm::cross(forward, std::abs(forward.z) < 0.9f ? glm::vec3(0, 0, 1) : glm::vec3(1, 0, 0))
                             : previousSide - forward * glm::dot(previousSide, forward);
        side = glm::normalize(side);
        previousSide = side;
        const glm::vec3 up = glm::cross(side, forward);
        if (k > 0)
            along += glm::length(path[k] - path[k - 1]);
        for (int i = 0; i <= segments; ++i) {
            const float a = 2.0f * kPi * float(i) / float(segments);
            const glm::vec3 n = side * std::cos(a) + up * std::sin(a);
            addVertex(mesh, path[k] + n * radius, n, {float(i) / float(segments), along / textureSize});
        }
    }
    const uint32_t ring = uint32_t(segments + 1);
    for (size_t k = 0; k + 1 < path.size(); ++k) {
        for (int i = 0; i < segments; ++i) {
            const uint32_t a = first + uint32_t(k) * ring + uint32_t(i), b = a + ring;
            mesh.indices.insert(mesh.indices.end(), {a, a + 1, b + 1, a, b + 1, b});
        }
    }
}

std::vector<glm::vec3> hangingCable(glm::vec3 a, glm::vec3 b, float sag, int points)
{
    std::vector<glm::vec3> out;
    for (int i = 0; i < points; ++i) {
        const float t = float(i) / float(points - 1);
        out.push_back(a + (b - a) * t - glm::vec3(0, 0, sag * 4.0f * t * (1.0f - t)));
    }
    return out;
}

void addRaggedMonolith(MeshData& mesh, glm::vec2 bottom, glm::vec2 top, float height, float roughness, unsigned seed,
                       float textureSize)
{
    // A ring of points around the block at each level, pushed in and out by
    // noise; the top ring is lifted and lowered into a broken crest.
    constexpr int kAround = 16, kLevels = 9;
    std::vector<glm::vec3> rings[kLevels + 1];
    for (int l = 0; l <= kLevels; ++l) {
        const float t = float(l) / float(kLevels);
        const glm::vec2 half = bottom + (top - bottom) * t;
        for (int i = 0; i < kAround; ++i) {
            const float a = 2.0f * kPi * (float(i) + 0.5f) / float(kAround);
            // A rounded rectangle: the point on the box outline in this direction.
            const glm::vec2 dir{std::cos(a), std::sin(a)};
            const float scale = 1.0f / std::max(std::abs(dir.x) / half.x, std::abs(dir.y) / half.y);
            glm::vec2 p = dir * scale * 0.92f + dir * std::min(half.x, half.y) * 0.08f;
            const float n = fractalNoise(float(i) * 0.9f, float(l) * 0.8f, 3, 0, seed) - 0.5f;
            p *= 1.0f + roughness * 2.0f * n;
            float z = height * t;
            if (l == kLevels) {
                const float crest = fractalNoise(float(i) * 0.7f, 3.0f, 2, 0, seed + 7U);
                z = height * (0.82f + 0.30f * crest);
                p *= 0.7f;
            }
            rings[l].push_back(glm::vec3(p, z));
        }
    }
    for (int l = 0; l < kLevels; ++l) {
        for (int i = 0; i < kAround; ++i) {
            const int j = (i + 1) % kAround;
            const glm::vec3 b0 = rings[l][size_t(i)], b1 = rings[l][size_t(j)];
            const glm::vec3 t0 = rings[l + 1][size_t(i)], t1 = rings[l + 1][size_t(j)];
            addFacet(mesh, b0, b1, t1, textureSize);
            addFacet(mesh, b0, t1, t0, textureSize);
        }
    }
    // Close the crest with a fan to its highest point's neighbourhood centre.
    glm::vec3 centre{0.0f};
    for (const glm::vec3& p : rings[kLevels])
        centre += p;
    centre /= float(kAround);
    centre.z += height * 0.05f;
    for (int i = 0; i < kAround; ++i) {
        const int j = (i + 1) % kAround;
        addFacet(mesh, rings[kLevels][size_t(i)], rings[kLevels][size_t(j)], centre, textureSize);
    }
}

} // namespace assetgen

/*
 * Fills in normals, tangents and bitangents in one pass over a primitive's index list. Each
 * accepted triangle or line writes straight into the shared vertices, so the last one to use a
 * vertex decides its tangent frame. For smooth normals the pass also gathers a normal per face and
 * corner, and a second loop replaces the vertex normals with their mean. Vertices and indices must
 * already be in the scene, with indices relative to the primitive's vertexOffset.
 */
#include "scene/normal_generation.h"

#include <cmath>
#include <vector>

namespace tavro {

namespace {

// A zero vector has no direction; normalising it would write NaN into the
// vertex data, so it stays zero.
glm::vec3 safeNormalize(glm::vec3 v)
{
    const float length = glm::length(v);
    if (!(length > 0.0f) || !std::isfinite(length))
        return glm::vec3(0.0f);
    return v / length;
}

} // namespace

void generateNormals(Scene& scene, Primitive& primitive)
{
    uint32_t step = 0;
    if (primitive.topology == 3)
        step = 3;
    else if (primitive.topology == 1)
        step = 2;
    else
        return;

    const bool smooth = primitive.flags.has(PrimitiveFlag::SmoothNormals);
    const bool keep = primitive.flags.has(PrimitiveFlag::KeepNormals);
    const bool flip = primitive.flags.has(PrimitiveFlag::FlipNormals);
    std::vector<std::vector<glm::vec3>> faceNormals(smooth ? primitive.vertexCount : 0);
    const uint64_t end = uint64_t(primitive.firstIndex) + primitive.indexCount;
    const size_t vertexEnd = size_t(primitive.vertexOffset) + primitive.vertexCount;

    // The 64-bit sum cannot wrap, and requiring i + step <= end drops an incomplete last group: 7
    // indices with step 3 give two triangles.
    for (uint64_t i = primitive.firstIndex; i + step <= end && i + step <= scene.indices.size(); i += step) {
        uint32_t raw[3] = {scene.indices[i], scene.indices[i + 1], step == 3 ? scene.indices[i + 2] : 0};
        // Indices that leave the primitive are left alone instead of
        // writing into another primitive's vertices.
        bool inside = true;
        for (uint32_t k = 0; k < step; k++)
            inside = inside && raw[k] < primitive.vertexCount && primitive.vertexOffset + raw[k] < vertexEnd &&
                     primitive.vertexOffset + raw[k] < scene.vertices.size();
        if (!inside)
            continue;
        SceneVertex* v[3] = {&scene.vertices[primitive.vertexOffset + raw[0]],
                             &scene.vertices[primitive.vertexOffset + raw[1]],
                             step == 3 ? &scene.vertices[primitive.vertexOffset + raw[2]] : nullptr};
        SceneVertex& a = *v[0];
        SceneVertex& b = *v[1];
        const glm::vec3 e1 = b.position - a.position;
        // A line has no second edge, so the x axis stands in; a line parallel to x therefore gets
        // a zero normal.
        const glm::vec3 e2 = step == 3 ? v[2]->position - a.position : glm::vec3(1.0f, 0.0f, 0.0f);

        if (!keep) {
            glm::vec3 n = safeNormalize(glm::cross(e1, e2));
            if (flip)
                n = -n;
            for (uint32_t k = 0; k < step; k++)
                v[k]->normal = n;
        }
        // Gathered now because a later face that shares the vertex may overwrite a.normal.
        if (smooth)
            for (uint32_t k = 0; k < step; k++)
                faceNormals[raw[k]].push_back(a.normal);

        const glm::vec2 d1 = b.uv - a.uv;
        const glm::vec2 d2 = step == 3 ? v[2]->uv - a.uv : -d1;
        const float f = 1.0f / (d1.x * d2.y - d1.y * d2.x);
        glm::vec3 tangent(0.0f);
        glm::vec3 bitangent(0.0f);
        // Without usable texture coordinates (equal or collinear uvs, and
        // always for lines) there is no tangent frame: it stays zero.
        if (std::isfinite(f)) {
            // With uvs (0,0), (1,0) and (0,1), f is 1 and the frame is e1 and e2, normalised.
            tangent = safeNormalize(f * (d2.y * e1 - d1.y * e2));
            bitangent = safeNormalize(f * (d1.x * e2 - d2.x * e1));
        }
        for (uint32_t k = 0; k < step; k++) {
            v[k]->tangent = tangent;
            v[k]->bitangent = bitangent;
        }
    }

    if (smooth)
        for (uint32_t i = 0; i < primitive.vertexCount && primitive.vertexOffset + i < scene.vertices.size(); i++) {
            const std::vector<glm::vec3>& list = faceNormals[i];
            // A vertex that no accepted face uses keeps the normal it had.
            if (list.empty())
                continue;
            glm::vec3 sum(0.0f);
            for (const glm::vec3& n : list)
                sum += n;
            scene.vertices[primitive.vertexOffset + i].normal = sum / float(list.size());
        }
    // A later call then recomputes only the tangent frame, plus the averaging if SmoothNormals is
    // set.
    primitive.flags |= PrimitiveFlag::KeepNormals;
}

} // namespace tavro

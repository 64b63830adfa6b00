// The normal matrix the scene shader turns normals with. Under a non-uniform
// scale the model matrix alone would tilt a sloped face's normal away from
// the face: the lighting of every stretched or flattened node would be wrong.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "scene/shader_data.h"

namespace {

using namespace tavro;

glm::mat3 asMat3(const NormalMatrix& normal)
{
    return glm::mat3(glm::vec3(normal.columns[0]), glm::vec3(normal.columns[1]), glm::vec3(normal.columns[2]));
}

// A sloped face, given by two of its edges, stays a face under the model
// matrix: its turned normal must be perpendicular to both turned edges and
// on the same side as their cross product (the face's outside).
TEST(NormalMatrix, ASlopedFacesNormalStaysPerpendicularToTheTransformedFace)
{
    struct Case {
        const char* what;
        glm::mat4 model;
    };
    const glm::mat4 turned = glm::rotate(glm::mat4(1.0f), glm::radians(30.0f), glm::vec3(0.3f, 1.0f, 0.2f));
    const Case cases[] = {
        {"flattened", glm::scale(glm::mat4(1.0f), {1.0f, 1.0f, 0.25f})},
        {"stretched along one axis", glm::scale(glm::mat4(1.0f), {4.0f, 1.0f, 1.0f})},
        {"scaled on every axis, then turned and moved", glm::translate(glm::mat4(1.0f), {5.0f, -2.0f, 1.0f}) * turned *
                                                            glm::scale(glm::mat4(1.0f), {3.0f, 0.5f, 1.5f})},
        {"uniformly scaled", glm::scale(glm::mat4(1.0f), glm::vec3(2.0f))},
    };
    // Edges of sloped faces (none along an axis, where any scale keeps the
    // normal's direction).
    const glm::vec3 edges[][2] = {
        {{1.0f, 0.0f, -1.0f}, {0.0f, 1.0f, 0.0f}},
        {{1.0f, 1.0f, 0.0f}, {0.0f, 1.0f, 2.0f}},
        {{-2.0f, 1.0f, 1.0f}, {1.0f, 3.0f, -1.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const glm::mat3 normalMatrix = asMat3(normalMatrixOf(c.model));
        const glm::mat3 linear(c.model);
        for (const auto& edge : edges) {
            const glm::vec3 normal = glm::normalize(glm::cross(edge[0], edge[1]));
            const glm::vec3 turnedNormal = glm::normalize(normalMatrix * normal);
            const glm::vec3 a = glm::normalize(linear * edge[0]);
            const glm::vec3 b = glm::normalize(linear * edge[1]);
            EXPECT_NEAR(glm::dot(turnedNormal, a), 0.0f, 1e-5f);
            EXPECT_NEAR(glm::dot(turnedNormal, b), 0.0f, 1e-5f);
            EXPECT_GT(glm::dot(turnedNormal, glm::normalize(glm::cross(a, b))), 0.999f);
        }
    }
}

} // namespace

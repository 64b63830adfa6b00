/*
 * Runs generateNormals on tiny hand-built scenes and compares what it writes with exact values. A
 * helper builds one triangle whose normals start as a marker, so a written normal can be told from
 * an untouched one. Each test then varies flags, geometry or topology, and checks the scene's
 * vertices and, in places, the primitive's own flags.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "scene/normal_generation.h"

using namespace tavro;
using enum PrimitiveFlag;

namespace {

// One triangle (0,0,0), (1,0,0), (0,1,0) with the given flags and uvs.
Scene triangleScene(PrimitiveFlags flags, bool withUvs = true)
{
    Scene scene;
    const glm::vec3 corners[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const glm::vec2 uvs[3] = {{0, 0}, {1, 0}, {0, 1}};
    for (int i = 0; i < 3; i++) {
        SceneVertex v;
        v.position = corners[i];
        v.uv = withUvs ? uvs[i] : glm::vec2(0.0f);
        // No unit normal equals (9, 9, 9), so finding it after the call proves that the normals
        // were left alone.
        v.normal = {9, 9, 9};
        scene.vertices.push_back(v);
    }
    scene.indices = {0, 1, 2};
    Primitive p;
    p.vertexCount = 3;
    p.indexCount = 3;
    p.flags = flags;
    scene.primitives.push_back(p);
    return scene;
}

TEST(NormalGeneration, FaceNormalFollowsTheFlags)
{
    struct Case {
        const char* what;
        PrimitiveFlags flags;
        glm::vec3 normal;
    };
    const Case cases[] = {
        {"face normal", {}, {0, 0, 1}},
        {"flipped", FlipNormals, {0, 0, -1}},
        {"smooth", SmoothNormals, {0, 0, 1}},
        {"kept", KeepNormals, {9, 9, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene scene = triangleScene(c.flags);
        generateNormals(scene, scene.primitives[0]);
        for (const SceneVertex& v : scene.vertices)
            EXPECT_EQ(v.normal, c.normal);
        // Set in every case, also where the input lacked it: finished normals are marked so that a
        // later pass keeps them.
        EXPECT_TRUE(scene.primitives[0].flags.has(KeepNormals));
        // u runs along x and v along y, so the tangent frame is those two axes. Neither flipping
        // nor keeping the normals changes it.
        EXPECT_EQ(scene.vertices[0].tangent, glm::vec3(1, 0, 0));
        EXPECT_EQ(scene.vertices[0].bitangent, glm::vec3(0, 1, 0));
    }
}

TEST(NormalGeneration, SmoothNormalsAverageTheFacesOfAVertex)
{
    Scene scene = triangleScene(SmoothNormals);
    // A second triangle sharing vertices 0 and 1, standing in the plane y = 0.
    SceneVertex up;
    up.position = {0, 0, 1};
    scene.vertices.push_back(up);
    // Triangle 0, 3, 1 has the edges (0,0,1) and (1,0,0) with cross product (0,1,0); the order 0,
    // 1, 3 would give (0,-1,0).
    scene.indices = {0, 1, 2, 0, 3, 1};
    scene.primitives[0].vertexCount = 4;
    scene.primitives[0].indexCount = 6;
    generateNormals(scene, scene.primitives[0]);
    // Faces (0,0,1) and (0,1,0): shared vertices get their plain, not
    // renormalised, mean.
    EXPECT_EQ(scene.vertices[0].normal, glm::vec3(0, 0.5f, 0.5f));
    EXPECT_EQ(scene.vertices[1].normal, glm::vec3(0, 0.5f, 0.5f));
    EXPECT_EQ(scene.vertices[2].normal, glm::vec3(0, 0, 1));
    EXPECT_EQ(scene.vertices[3].normal, glm::vec3(0, 1, 0));
}

TEST(NormalGeneration, DegenerateInputLeavesFiniteZeroVectors)
{
    // No texture coordinates: no tangent frame. A collapsed triangle: no normal.
    Scene scene = triangleScene({}, false);
    // All corners now lie on the x axis, so the cross product is zero and plain normalising would
    // give NaN, which fails every comparison below.
    scene.vertices[2].position = {2, 0, 0};
    generateNormals(scene, scene.primitives[0]);
    for (const SceneVertex& v : scene.vertices) {
        EXPECT_EQ(v.normal, glm::vec3(0.0f));
        EXPECT_EQ(v.tangent, glm::vec3(0.0f));
        EXPECT_EQ(v.bitangent, glm::vec3(0.0f));
    }
}

TEST(NormalGeneration, OtherTopologiesAreLeftAlone)
{
    Scene scene = triangleScene({});
    scene.primitives[0].topology = 4;
    generateNormals(scene, scene.primitives[0]);
    EXPECT_EQ(scene.vertices[0].normal, glm::vec3(9, 9, 9));
    EXPECT_FALSE(scene.primitives[0].flags.has(KeepNormals));
}

} // namespace

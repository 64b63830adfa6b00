/*
 * Checks how a Scene grows on the CPU side, without a device. Materials go through addMaterial,
 * which returns the index of an equal stored entry or appends a new one up to a fixed limit. Quads
 * append vertices, indices, a primitive and an instance together, so their offsets must agree. The
 * limit tests capture stderr around the refused call, since a full list is reported there and not
 * by a failure.
 */
#include <gtest/gtest.h>

#include "scene/scene.h"

using namespace tavro;

namespace {

Material sampleMaterial()
{
    Material m;
    m.baseColorFactor = {0.5f, 0.25f, 1.0f, 1.0f};
    m.ambient = glm::vec3(0.1f);
    m.diffuse = glm::vec3(0.4f);
    m.specular = glm::vec3(1.0f);
    m.shininess = 89.0f;
    m.samplerIndex = 2;
    return m;
}

TEST(SceneMaterials, EqualContentIsStoredOnce)
{
    Scene scene;
    Material a = sampleMaterial();
    EXPECT_EQ(scene.addMaterial(a), 0u);
    Material other = a;
    other.shininess = 10.0f;
    EXPECT_EQ(scene.addMaterial(other), 1u);
    // -0.0 equals +0.0; the unused trailing bytes do not count.
    Material same = a;
    // The two zeros differ in their sign bit, so comparing raw bytes would store this material a
    // second time.
    same.reflectivity = -0.0f;
    same.unused[3] = 7;
    EXPECT_EQ(scene.addMaterial(same), 0u);
    EXPECT_EQ(scene.materials.size(), 2u);
}

TEST(SceneMaterials, EqualValuesInDifferentFieldsAreDifferentMaterials)
{
    Scene scene;
    Material a = sampleMaterial();
    a.colorTexture = 3;
    Material b = sampleMaterial();
    b.specularTexture = 3;
    // Both hold the value 3 once, in different fields. A lookup that ignored which field a value
    // sits in would merge them.
    EXPECT_NE(scene.addMaterial(a), scene.addMaterial(b));
}

TEST(SceneMaterials, OnlyDiffuseMapBecomesTheColourMap)
{
    struct Case {
        int32_t color, diffuse, storedColor, storedDiffuse;
    };
    // With colour 20 and diffuse 5 the two indices trade places. A colour index of 3 blocks the
    // swap, and two 20s look the same either way.
    for (const Case& c : {Case{20, 5, 5, 20}, Case{3, 5, 3, 5}, Case{20, 20, 20, 20}}) {
        Scene scene;
        Material m = sampleMaterial();
        m.colorTexture = c.color;
        m.diffuseTexture = c.diffuse;
        const uint32_t index = scene.addMaterial(m);
        EXPECT_EQ(scene.materials[index].colorTexture, c.storedColor);
        EXPECT_EQ(scene.materials[index].diffuseTexture, c.storedDiffuse);
    }
}

TEST(SceneMaterials, TheTwentyFirstNewMaterialIsRefused)
{
    Scene scene;
    for (int i = 0; i < 20; i++) {
        Material m = sampleMaterial();
        m.shininess = float(i + 1);
        EXPECT_EQ(scene.addMaterial(m), uint32_t(i));
    }
    Material extra = sampleMaterial();
    extra.shininess = 500.0f;
    testing::internal::CaptureStderr();
    // The fallback is index 0, a valid entry, so callers can use the result without checking it.
    // Nothing is appended.
    EXPECT_EQ(scene.addMaterial(extra), 0u);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Material limit of 20 reached, using material 0 instead\n");
    EXPECT_EQ(scene.materials.size(), 20u);
    Material known = sampleMaterial();
    known.shininess = 7.0f;
    // Shininess 7 was stored when i was 6. The search for an equal entry must therefore come
    // before the limit check.
    EXPECT_EQ(scene.addMaterial(known), 6u); // known ones are still found
}

TEST(SceneQuads, QuadOnAnEmptySceneAndAfterIt)
{
    Scene scene;
    const glm::vec4 red(1, 0, 0, 1);
    EXPECT_EQ(scene.addQuad({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, red), 0u);
    EXPECT_EQ(scene.indices, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3}));
    ASSERT_EQ(scene.vertices.size(), 4u);
    EXPECT_EQ(scene.vertices[1].uv, glm::vec2(1, 0));
    EXPECT_EQ(scene.vertices[2].position, glm::vec3(0, 1, 0));
    EXPECT_EQ(scene.vertices[3].color, red);
    ASSERT_EQ(scene.instances.size(), 1u);
    EXPECT_EQ(scene.instances[0].flags, kInstanceChanged);

    EXPECT_EQ(scene.addQuad({}, {}, {}, {}, red), 1u);
    const Primitive& second = scene.primitives[1];
    // The first quad left 6 indices, 4 vertices and 1 instance, which is where the second one's
    // ranges begin.
    EXPECT_EQ(second.firstIndex, 6u);
    EXPECT_EQ(second.vertexOffset, 4u);
    EXPECT_EQ(second.firstInstance, 1u);
    EXPECT_EQ(second.instanceCount, 1u);
    EXPECT_EQ(second.topology, 3u);
    EXPECT_EQ(second.name, "quad");
    EXPECT_EQ(scene.indices.back(), 3u); // relative to its own first vertex

    // The material is written into the primitive's own vertices, here 4 to 7; vertex 3 belongs to
    // the first quad and must not change.
    scene.setPrimitiveMaterial(1, 4);
    EXPECT_EQ(scene.vertices[3].materialIndex, 0);
    EXPECT_EQ(scene.vertices[4].materialIndex, 4);
    EXPECT_EQ(scene.vertices[7].materialIndex, 4);
}

TEST(SceneQuads, QuadWithoutAFreeMatrixSlotIsNeverDrawn)
{
    Scene scene;
    // Takes every instance slot, so the quad below finds none free. Its primitive is still added,
    // but with an instance count of 0.
    for (uint32_t i = 0; i < kMaxInstances; i++)
        scene.addInstance(MeshInstance{});
    testing::internal::CaptureStderr();
    const uint32_t quad = scene.addQuad({}, {}, {}, {}, glm::vec4(1.0f));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Instance limit of 768 reached, instance left out\n");
    EXPECT_EQ(scene.instances.size(), kMaxInstances);
    EXPECT_EQ(scene.primitives[quad].instanceCount, 0u);
}

TEST(SceneInstances, ModelMatrixIsTranslateRotateScale)
{
    MeshInstance instance;
    instance.translation = {1, 2, 3};
    instance.rotation = glm::mat4(glm::vec4(0, 1, 0, 0), glm::vec4(-1, 0, 0, 0), glm::vec4(0, 0, 1, 0),
                                  glm::vec4(0, 0, 0, 1)); // 90 degrees about z
    instance.scale = {2, 1, 1};
    // Scaling gives (2,0,0), the rotation (0,2,0), the translation (1,4,3). Rotating before
    // scaling would end at (1,3,3), as the factor 2 acts on x only.
    const glm::vec4 moved = instanceModelMatrix(instance) * glm::vec4(1, 0, 0, 1);
    EXPECT_NEAR(moved.x, 1.0f, 1e-6f);
    EXPECT_NEAR(moved.y, 4.0f, 1e-6f);
    EXPECT_NEAR(moved.z, 3.0f, 1e-6f);
}

} // namespace

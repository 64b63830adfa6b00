/*
 * Takes a scene through its whole device life: import from a glTF file, a quad and an empty
 * primitive added by hand, upload, read-back and release. The expected bytes come from a copy of
 * the scene made before the upload, because uploadToGpu empties the vertex and index lists. The
 * other checks cover buffer sizes, the per-frame mapped memory and the bounds and matrices worked
 * out on the way. A second test uploads a scene with no content.
 */
#include <cmath>
#include <cstring>
#include <filesystem>

#include <gtest/gtest.h>

#include "scene/gltf_import.h"
#include "scene/normal_generation.h"
#include "tavroengine/texturizer.h"
#include "tests/support/headless_vulkan.h"
#include "tests/support/gltf_fixture.h"

using namespace tavro;
using enum PrimitiveFlag;

namespace {

// The base fixture supplies the device context that the tests pass on.
class SceneUpload : public lorvane::test::GpuTest {};

TEST_F(SceneUpload, ImportedSceneGoesToTheDevice)
{
    lorvane::test::GltfFixture fixture;
    fixture.addMaterial({{"name", "m"}});
    // Positions on the negative side: x in [-3, -1], y in [-2, -2], z in [-5, -1].
    fixture.addTriangleMesh("negative", {-3, -2, -1, -1, -2, -1, -3, -2, -5}, {0, 1, 2}, 0);
    fixture.addNode({{"mesh", 0}, {"translation", {1, 2, 3}}});
    Texturizer registry;
    Scene scene;
    // The scene only points to the registry, which must outlive its use here and is destroyed
    // separately at the end.
    scene.texturizer = &registry;
    scene.deviceContext = &context;
    const std::string path = fixture.write("upload");
    ASSERT_TRUE(loadGltf(scene, path.c_str(), glm::vec3(0.0f), glm::vec3(1.0f)));
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
    const uint32_t quad = scene.addQuad({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, glm::vec4(1.0f));
    Primitive empty;
    empty.index = uint32_t(scene.primitives.size());
    empty.extent = {7, 7, 7};
    empty.radius = 3.5f;
    scene.primitives.push_back(empty);

    // What the device must hold: the lists as the upload prepares them
    // (normals and tangents generated), done here on a copy.
    Scene prepared = scene;
    // generateNormals changes the vertices and flags of this copy only, so the upload still has to
    // do the same work on the original.
    for (Primitive& primitive : prepared.primitives)
        generateNormals(prepared, primitive);

    scene.uploadToGpu(context);

    // 3 imported vertices plus 4 of the quad, and 3 indices plus 6.
    EXPECT_EQ(scene.vertexBuffer.size, 7u * 76u);
    EXPECT_EQ(scene.indexBuffer.size, 9u * 4u);
    const std::vector<uint8_t> vertexBytes = readBackMemory(scene.vertexBuffer.memory, scene.vertexBuffer.size);
    ASSERT_EQ(vertexBytes.size(), prepared.vertices.size() * sizeof(SceneVertex));
    for (size_t i = 0; i < prepared.vertices.size(); i++)
        EXPECT_EQ(std::memcmp(&vertexBytes[i * sizeof(SceneVertex)], &prepared.vertices[i], sizeof(SceneVertex)), 0)
            << "vertex " << i;
    const std::vector<uint8_t> indexBytes = readBackMemory(scene.indexBuffer.memory, scene.indexBuffer.size);
    ASSERT_EQ(indexBytes.size(), prepared.indices.size() * sizeof(uint32_t));
    EXPECT_EQ(std::memcmp(indexBytes.data(), prepared.indices.data(), indexBytes.size()), 0);
    // Generated normals and tangents are in the bytes, not zeros: the
    // triangle lies in y = -2, the quad in z = 0.
    EXPECT_EQ(std::abs(prepared.vertices[0].normal.y), 1.0f);
    // Vertex 3 is the quad's first, after the three imported ones. The absolute value leaves open
    // which side the normal points to.
    EXPECT_EQ(std::abs(prepared.vertices[3].normal.z), 1.0f);
    // Sized for the full limit of 20 materials, though this scene holds one.
    EXPECT_EQ(scene.materialBuffer.size, 20u * 112u);
    for (int f = 0; f < MAX_FRAMES_IN_FLIGHT; f++) {
        // These sizes are literal, so a change of buffer layout or capacity has to be repeated
        // here.
        EXPECT_EQ(scene.nodeMatrixBuffer[f].size, 49152u);
        EXPECT_EQ(scene.sceneUniformBuffer[f].size, 38352u);
        EXPECT_EQ(scene.dynamicVertexBuffer[f].size, 0x130000u);
        EXPECT_EQ(scene.dynamicIndexBuffer[f].size, 0x10000u);
        for (const MappedBuffer* mapped : {&scene.nodeMatrixBuffer[f], &scene.sceneUniformBuffer[f],
                                           &scene.dynamicVertexBuffer[f], &scene.dynamicIndexBuffer[f]})
            EXPECT_NE(mapped->mapped, nullptr);
    }
    // Each frame's copy is its own memory.
    EXPECT_NE(scene.sceneUniformBuffer[0].mapped, scene.sceneUniformBuffer[1].mapped);
    EXPECT_TRUE(scene.vertices.empty());
    EXPECT_TRUE(scene.indices.empty());
    // The lists are emptied but keep a large reserve.
    EXPECT_GE(scene.vertices.capacity(), 0x200000u);
    EXPECT_EQ(scene.materials.size(), 1u);

    const Primitive& negative = scene.primitives[0];
    // The box is x from -3 to -1 and z from -5 to -1. Bounds that started at the origin would give
    // 3 and 5 instead of 2 and 4.
    EXPECT_EQ(negative.extent, glm::vec3(2, 0, 4));
    // Half the longest side, 4 / 2; half the diagonal would be about 2.24.
    EXPECT_EQ(negative.radius, 2.0f);
    EXPECT_TRUE(negative.flags.has(KeepNormals));
    EXPECT_EQ(scene.primitives[quad].extent, glm::vec3(1, 1, 0));
    EXPECT_EQ(scene.primitives.back().extent, glm::vec3(7, 7, 7)); // no vertices: unchanged
    EXPECT_EQ(scene.primitives.back().radius, 3.5f);

    // Model matrices are built and marked for the first frame's upload.
    EXPECT_EQ(scene.instances[0].model[3], glm::vec4(1, -3, 2, 1));
    // The node's translation (1, 2, 3) arrives in the matrix as (x, -z, y).
    EXPECT_TRUE(scene.instances[0].flags & kInstanceChanged);

    // The mapped buffers take writes over their whole size.
    for (int f = 0; f < MAX_FRAMES_IN_FLIGHT; f++) {
        std::memset(scene.nodeMatrixBuffer[f].mapped, 0, scene.nodeMatrixBuffer[f].size);
        std::memset(scene.dynamicVertexBuffer[f].mapped, 0, scene.dynamicVertexBuffer[f].size);
    }

    // The buffers must go while the context is still alive.
    scene.destroyGpuBuffers(context);
    registry.destroy(context);
}

TEST_F(SceneUpload, EmptySceneStillGetsBackedBuffers)
{
    Scene scene;
    scene.uploadToGpu(context);
    // Room for one vertex and one index: Vulkan does not allow a buffer of size zero.
    EXPECT_EQ(scene.vertexBuffer.size, 76u);
    EXPECT_EQ(scene.indexBuffer.size, 4u);
    EXPECT_EQ(scene.materialBuffer.size, 20u * 112u);
    scene.destroyGpuBuffers(context);
}

} // namespace

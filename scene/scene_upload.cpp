#include <algorithm>
#include <cfloat>
#include <cstring>
#include <vector>

#include "scene/import_log.h"
#include "scene/normal_generation.h"
#include "scene/scene.h"

namespace tavro {

namespace {

void computeBounds(const std::vector<SceneVertex>& vertices, Primitive& primitive)
{
    glm::vec3 lowest(FLT_MAX);
    glm::vec3 highest(-FLT_MAX);
    const size_t end = std::min(vertices.size(), size_t(primitive.vertexOffset) + primitive.vertexCount);
    for (size_t i = primitive.vertexOffset; i < end; i++) {
        lowest = glm::min(lowest, vertices[i].position);
        highest = glm::max(highest, vertices[i].position);
    }
    if (end <= primitive.vertexOffset)
        return;
    primitive.extent = highest - lowest;
    primitive.radius = 0.5f * std::max(primitive.extent.x, std::max(primitive.extent.y, primitive.extent.z));
}

// The draw binds one material's textures, so a primitive is drawn with the
// textures of its first vertex's material; one whose vertices name several
// materials gets a line (their colours still come per vertex).
void findMaterial(const std::vector<SceneVertex>& vertices, Primitive& primitive, ImportLog* log)
{
    const size_t end = std::min(vertices.size(), size_t(primitive.vertexOffset) + primitive.vertexCount);
    if (end <= primitive.vertexOffset)
        return;
    primitive.material = vertices[primitive.vertexOffset].materialIndex;
    for (size_t i = primitive.vertexOffset + 1; i < end; i++)
        if (vertices[i].materialIndex != primitive.material) {
            reportLine(log, stderr, "Primitive %u mixes materials %d and %d; it is drawn with the textures of %d\n",
                       primitive.index, primitive.material, vertices[i].materialIndex, primitive.material);
            return;
        }
}

// Vulkan has no zero-sized buffers: an empty list is uploaded as one zeroed
// element, so every binding is backed by memory.
template <typename T>
Buffer uploadList(DeviceContext& context, const std::vector<T>& list, VkBufferUsageFlags usage)
{
    static const T empty{};
    const void* data = list.empty() ? &empty : list.data();
    const VkDeviceSize size = sizeof(T) * std::max<size_t>(list.size(), 1);
    return uploadStaged(context, data, size, usage);
}

} // namespace

void Scene::uploadToGpu(DeviceContext& context)
{
    for (Primitive& primitive : primitives)
        if (primitive.vertexCount != 0) {
            computeBounds(vertices, primitive);
            findMaterial(vertices, primitive, messageLog);
        }
    for (Primitive& primitive : primitives)
        generateNormals(*this, primitive);

    vertexBuffer = uploadList(context, vertices, VK_BUFFER_USAGE_VERTEX_BUFFER_BIT);
    vertices.clear(); // keeps its capacity for the run-time text geometry
    indexBuffer = uploadList(context, indices, VK_BUFFER_USAGE_INDEX_BUFFER_BIT);
    indices.clear();

    // The shaders read a fixed array of 20 materials; unused entries are zero.
    Material unused;
    std::memset(static_cast<void*>(&unused), 0, sizeof unused);
    std::vector<Material> materialBlock(kMaxMaterials, unused);
    std::copy_n(materials.begin(), std::min<size_t>(materials.size(), kMaxMaterials), materialBlock.begin());
    materialBuffer = uploadList(context, materialBlock, VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT);

    for (int f = 0; f < MAX_FRAMES_IN_FLIGHT; f++) {
        nodeMatrixBuffer[f].createMapped(context, kNodeMatrixBytes, VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT);
        sceneUniformBuffer[f].createMapped(context, kSceneUniformsBytes, VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT);
        dynamicVertexBuffer[f].createMapped(context, kDynamicVertexBytes, VK_BUFFER_USAGE_VERTEX_BUFFER_BIT);
        dynamicIndexBuffer[f].createMapped(context, kDynamicIndexBytes, VK_BUFFER_USAGE_INDEX_BUFFER_BIT);
    }

    for (MeshInstance& instance : instances) {
        instance.model = instanceModelMatrix(instance);
        instance.flags |= kInstanceChanged;
    }
}

void Scene::destroyGpuBuffers(DeviceContext& context)
{
    indexBuffer.destroy(context);
    vertexBuffer.destroy(context);
    materialBuffer.destroy(context);
    for (int f = 0; f < MAX_FRAMES_IN_FLIGHT; f++) {
        sceneUniformBuffer[f].destroy(context);
        nodeMatrixBuffer[f].destroy(context);
        dynamicVertexBuffer[f].destroy(context);
        dynamicIndexBuffer[f].destroy(context);
    }
}

void Scene::publishFrame(uint32_t frame)
{
    if (frame >= uint32_t(MAX_FRAMES_IN_FLIGHT))
        return;
    if (sceneUniformBuffer[frame].mapped)
        std::memcpy(sceneUniformBuffer[frame].mapped, &uniforms, sizeof uniforms);
    if (nodeMatrixBuffer[frame].mapped)
        std::memcpy(nodeMatrixBuffer[frame].mapped, &nodeMatrices, sizeof nodeMatrices);

    // The text geometry changes only when a line starts, so each frame's copy
    // is refreshed once per change. updateTexts keeps the lists within the
    // buffers; the sizes are clamped all the same.
    MappedBuffer& vertexCopy = dynamicVertexBuffer[frame];
    MappedBuffer& indexCopy = dynamicIndexBuffer[frame];
    if (publishedTextVersion[frame] == textGeometryVersion || !vertexCopy.mapped || !indexCopy.mapped)
        return;
    const size_t vertexBytes = (vertices.size() * sizeof(SceneVertex)) & ~size_t(3);
    const size_t indexBytes = indices.size() * sizeof(uint32_t);
    if (vertexBytes != 0)
        std::memcpy(vertexCopy.mapped, vertices.data(), std::min<size_t>(vertexBytes, vertexCopy.size));
    if (indexBytes != 0)
        std::memcpy(indexCopy.mapped, indices.data(), std::min<size_t>(indexBytes, indexCopy.size));
    publishedTextVersion[frame] = textGeometryVersion;
}

NormalMatrix normalMatrixOf(const glm::mat4& model)
{
    const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
    NormalMatrix out;
    for (int c = 0; c < 3; c++)
        out.columns[c] = glm::vec4(normal[c], 0.0f);
    return out;
}

} // namespace tavro

// libFuzzer target for the glTF import: any bytes, read as a glTF JSON text or
// a binary glTF, must import without a crash, leak, overflow or undefined
// behaviour, and the normal generation must cope with whatever came in.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "scene/gltf_import.h"
#include "scene/normal_generation.h"
#include "tavroengine/texturizer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    tavro::DeviceContext context;
    tavro::Texturizer registry;
    registry.headless = true;
    tavro::Scene scene;
    scene.texturizer = &registry;
    scene.deviceContext = &context;
    // The import reserves room for two million vertices; handing the same
    // emptied lists to every run keeps that a one-time cost instead of a
    // 190 MB allocation per input.
    static std::vector<tavro::SceneVertex> vertices;
    static std::vector<uint32_t> indices;
    scene.vertices.swap(vertices);
    scene.indices.swap(indices);
    tavro::loadGltfFromMemory(scene, data, size, glm::vec3(0.0f), glm::vec3(1.0f));
    for (tavro::Primitive& primitive : scene.primitives)
        tavro::generateNormals(scene, primitive);
    scene.vertices.clear();
    scene.indices.clear();
    vertices.swap(scene.vertices);
    indices.swap(scene.indices);
    return 0;
}

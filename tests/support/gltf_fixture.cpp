/*
 * Collects a glTF document in doc and its binary data in bin, then writes both out. The add
 * methods append to a top-level array and return the new entry's index, which later entries use as
 * their reference, so data comes before the accessors, meshes and nodes that point to it. The
 * helpers for floats, indices and triangle meshes are built on addView and addAccessor.
 */
#include "tests/support/gltf_fixture.h"

#include <cstring>
#include <filesystem>
#include <fstream>

namespace lorvane::test {

GltfFixture::GltfFixture()
{
    doc = {{"asset", {{"version", "2.0"}}}};
    for (const char* list : {"buffers", "bufferViews", "accessors", "meshes", "nodes", "materials"})
        doc[list] = nlohmann::json::array();
}

int GltfFixture::addView(const void* data, size_t bytes, size_t stride)
{
    // Zero bytes fill up to the next multiple of 4. After three 16-bit indices, 6 bytes, the next
    // view starts at offset 8.
    while (bin.size() % 4)
        bin.push_back(0);
    const size_t offset = bin.size();
    bin.resize(offset + bytes);
    std::memcpy(bin.data() + offset, data, bytes);
    nlohmann::json view = {{"buffer", 0}, {"byteOffset", offset}, {"byteLength", bytes}};
    // Without byteStride, glTF takes the elements as tightly packed.
    if (stride)
        view["byteStride"] = stride;
    doc["bufferViews"].push_back(view);
    return int(doc["bufferViews"].size()) - 1;
}

int GltfFixture::addAccessor(int view, int componentType, const char* type, size_t count, size_t byteOffset)
{
    nlohmann::json accessor = {{"bufferView", view},
                               {"componentType", componentType},
                               {"type", type},
                               {"count", count}};
    if (byteOffset)
        accessor["byteOffset"] = byteOffset;
    doc["accessors"].push_back(accessor);
    return int(doc["accessors"].size()) - 1;
}

int GltfFixture::addFloats(const std::vector<float>& values, const char* type)
{
    // Any other type name, "SCALAR" included, counts as one component. Six floats as "VEC3" make
    // an accessor with a count of 2.
    const size_t components = std::strcmp(type, "VEC2") == 0   ? 2
                              : std::strcmp(type, "VEC3") == 0 ? 3
                              : std::strcmp(type, "VEC4") == 0 ? 4
                                                               : 1;
    const int view = addView(values.data(), values.size() * sizeof(float));
    // 5126 is glTF's component type for 32-bit floats; 5123 below is the one for unsigned 16-bit
    // integers.
    return addAccessor(view, 5126, type, values.size() / components);
}

int GltfFixture::addIndices16(const std::vector<uint16_t>& values)
{
    const int view = addView(values.data(), values.size() * sizeof(uint16_t));
    return addAccessor(view, 5123, "SCALAR", values.size());
}

int GltfFixture::addMesh(const std::string& name, nlohmann::json primitive)
{
    doc["meshes"].push_back({{"name", name}, {"primitives", nlohmann::json::array({primitive})}});
    return int(doc["meshes"].size()) - 1;
}

int GltfFixture::addTriangleMesh(const std::string& name, const std::vector<float>& positions,
                                 const std::vector<uint16_t>& indices, int material)
{
    nlohmann::json primitive = {{"attributes", {{"POSITION", addFloats(positions, "VEC3")}}},
                                {"indices", addIndices16(indices)}};
    // A negative index leaves the key out, so the primitive gets glTF's default material.
    if (material >= 0)
        primitive["material"] = material;
    return addMesh(name, primitive);
}

int GltfFixture::addNode(nlohmann::json node)
{
    doc["nodes"].push_back(node);
    return int(doc["nodes"].size()) - 1;
}

int GltfFixture::addMaterial(nlohmann::json material)
{
    doc["materials"].push_back(material);
    return int(doc["materials"].size()) - 1;
}

std::string GltfFixture::write(const std::string& name)
{
    // Each call adds a folder and keeps the earlier ones, so paths returned before stay usable.
    folders.push_back(std::make_shared<TempFolder>("gltf"));
    const std::filesystem::path& folder = folders.back()->path;
    // Works on a copy: doc keeps its empty arrays, and more can be added and written afterwards.
    nlohmann::json out = doc;
    // glTF allows no empty top-level arrays.
    for (auto it = out.begin(); it != out.end();)
        it = it->is_array() && it->empty() ? out.erase(it) : std::next(it);
    // The buffers entry is made here because the final length is known only now. It is the single
    // buffer, index 0, that every view from addView refers to, and its uri is relative to the
    // .gltf file.
    if (!bin.empty()) {
        out["buffers"] = nlohmann::json::array({{{"uri", name + ".bin"}, {"byteLength", bin.size()}}});
        std::ofstream(folder / (name + ".bin"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bin.data()), std::streamsize(bin.size()));
    }
    std::ofstream(folder / (name + ".gltf")) << out.dump(1);
    return (folder / (name + ".gltf")).string();
}

} // namespace lorvane::test

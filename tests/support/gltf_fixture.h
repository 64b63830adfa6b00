#pragma once
// Builds small glTF files for the import tests: a JSON document and one
// binary buffer, written side by side into a temporary folder.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/temp_folder.h"

namespace lorvane::test {

class GltfFixture {
public:
    GltfFixture();

    nlohmann::json doc;
    std::vector<uint8_t> bin;

    // Appends bytes (4-byte aligned) and a buffer view over them.
    int addView(const void* data, size_t bytes, size_t stride = 0);
    int addAccessor(int view, int componentType, const char* type, size_t count, size_t byteOffset = 0);
    // View and accessor over floats, count = values / components of type.
    int addFloats(const std::vector<float>& values, const char* type);
    int addIndices16(const std::vector<uint16_t>& values);

    // A mesh with one primitive; returns the mesh index.
    int addMesh(const std::string& name, nlohmann::json primitive);
    // A triangle mesh from positions (x, y, z, ...) and 16-bit indices.
    int addTriangleMesh(const std::string& name, const std::vector<float>& positions,
                        const std::vector<uint16_t>& indices, int material = -1);
    int addNode(nlohmann::json node);
    int addMaterial(nlohmann::json material);

    // Writes NAME.gltf and NAME.bin into a fresh temporary folder, which
    // lasts as long as the fixture; returns the .gltf path.
    std::string write(const std::string& name);

private:
    std::vector<std::shared_ptr<TempFolder>> folders;
};

} // namespace lorvane::test

#pragma once
#include <filesystem>
#include <string>
#include <vector>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "tools/assetgen/mesh_shapes.h"

// A glTF 2.0 file in its JSON form with one external buffer and external PNG
// images. Everything is handed in in scene coordinates (Z up); the file is
// written Y-up as glTF wants it, and the show's import turns file (x, y, z)
// back into scene (x, -z, y).
namespace assetgen {

enum class AlphaMode { Opaque, Blend, Mask };

// A material as the show lights it: the Blinn-Phong terms go into
// KHR_materials_common, which the import reads in place of the
// metallic-roughness values.
struct MaterialSpec {
    std::string name;
    glm::vec4 baseColor{1.0f};
    int colorTexture = -1;    // index returned by addTexture, -1 = none
    int specularTexture = -1; // specular colour map, -1 = the constant below
    AlphaMode alphaMode = AlphaMode::Opaque;
    float alphaCutoff = 0.5f;
    glm::vec3 ambient{0.3f};
    glm::vec3 diffuse{0.8f};
    glm::vec3 specular{0.3f};
    float shininess = 16.0f;
};

// One placed copy of a mesh. Only a turn about the vertical axis is needed.
struct NodeSpec {
    std::string name;
    int mesh = -1;
    glm::vec3 translation{0.0f};
    float turnDegrees = 0.0f; // about scene +z
    glm::vec3 scale{1.0f};
};

struct MeshEntry {
    std::string name;
    MeshData data;
    int material = -1;
};

class GltfDocument {
public:
    // `uri` is the PNG file name relative to the .gltf file.
    int addTexture(const std::string& uri);
    int addMaterial(const MaterialSpec& material);
    // Each mesh has one primitive, so mesh i becomes primitive i in the show.
    int addMesh(const std::string& name, MeshData data, int material);
    void addNode(const NodeSpec& node);

    const std::vector<MaterialSpec>& materials() const { return materials_; }
    const std::vector<MeshEntry>& meshes() const { return meshes_; }
    const std::vector<NodeSpec>& nodes() const { return nodes_; }

    // Writes `<baseName>.gltf` and `<baseName>.bin` into `folder`.
    void write(const std::filesystem::path& folder, const std::string& baseName) const;

private:
    std::vector<std::string> textureUris_;
    std::vector<MaterialSpec> materials_;
    std::vector<MeshEntry> meshes_;
    std::vector<NodeSpec> nodes_;
};

// Scene (x, y, z) -> file (x, z, -y): the inverse of the import's conversion.
glm::vec3 sceneToFile(glm::vec3 scenePoint);

} // namespace assetgen

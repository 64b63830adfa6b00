/*
 * Collects textures, materials, meshes and nodes in memory and writes them as a glTF 2.0 document
 * with one binary buffer. Textures, materials and meshes are known by the index their add method
 * returns: materials name textures, meshes name a material and nodes name a mesh, and write() puts
 * these numbers into the file as given. write() also turns positions, normals and node transforms
 * from the scene's axes to the file's, packs the geometry through BufferWriter, and saves the .bin
 * before the .gltf that refers to it.
 */
#include "tools/assetgen/gltf_document.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <sstream>
#include <limits>
#include <stdexcept>
#include <nlohmann/json.hpp>

#include "tools/assetgen/image_files.h"

namespace assetgen {

namespace {

// Keys keep the order they are written in, so each object reads naturally
// (a node's name first).
using json = nlohmann::ordered_json;

// glTF takes its buffer targets and component types from OpenGL's enum values.
constexpr int kArrayBuffer = 34962;
constexpr int kElementArrayBuffer = 34963;
constexpr int kFloat = 5126;
constexpr int kUnsignedInt = 5125;
constexpr float kPi = 3.14159265358979f;

// Floats written with seven significant digits: enough for a float, and the
// file stays readable (a float widened to double would print 17 digits).
double tidy(float value)
{
    // For example, 0.1f widens to 0.10000000149011612; by way of the text it becomes the double
    // nearest 0.1, which prints as 0.1.
    char text[32];
    std::snprintf(text, sizeof text, "%.7g", double(value));
    double tidied = std::strtod(text, nullptr);
    return tidied == 0.0 ? 0.0 : tidied; // no "-0.0" in the file
}

// Nine significant digits are enough to get the same float back, so the bounds match the stored
// positions exactly. With the seven of tidy, a minimum could round to just above its vertex and no
// longer enclose it.
json exact(glm::vec3 c)
{
    auto nine = [](float v) {
        char text[32];
        std::snprintf(text, sizeof text, "%.9g", double(v));
        return std::strtod(text, nullptr);
    };
    return json::array({nine(c.x), nine(c.y), nine(c.z)});
}

// Serves translations and scales as well as colours.
json rgb(glm::vec3 c)
{
    return json::array({tidy(c.r), tidy(c.g), tidy(c.b)});
}
json rgba(glm::vec3 c)
{
    return json::array({tidy(c.r), tidy(c.g), tidy(c.b), 1.0});
}
json rgba(glm::vec4 c)
{
    return json::array({tidy(c.r), tidy(c.g), tidy(c.b), tidy(c.a)});
}

const char* alphaModeText(AlphaMode mode)
{
    switch (mode) {
    case AlphaMode::Blend:
        return "BLEND";
    case AlphaMode::Mask:
        return "MASK";
    default:
        return "OPAQUE";
    }
}

// Appends raw bytes to the binary buffer, padded to 4 bytes as glTF requires
// for float and 32-bit index data.
size_t appendBytes(std::vector<uint8_t>& bin, const void* data, size_t size)
{
    // The padding goes in front of the new data, so the returned offset is a multiple of 4: with 6
    // bytes in the buffer, two zeros are added and the data starts at 8.
    while (bin.size() % 4 != 0)
        bin.push_back(0);
    size_t offset = bin.size();
    bin.resize(offset + size);
    std::memcpy(bin.data() + offset, data, size);
    return offset;
}

// Grows the binary buffer together with the JSON that describes it. addVec3, addVec2 and
// addIndices each append one block, one view of it and one accessor, and return the accessor's
// index for use in a mesh primitive; addView returns the view's index instead.
struct BufferWriter {
    std::vector<uint8_t> bin;
    json bufferViews = json::array();
    json accessors = json::array();

    int addView(const void* data, size_t size, int target)
    {
        size_t offset = appendBytes(bin, data, size);
        bufferViews.push_back({{"buffer", 0}, {"byteOffset", offset}, {"byteLength", size}, {"target", target}});
        return int(bufferViews.size() - 1);
    }

    int addVec3(const std::vector<glm::vec3>& values, bool withBounds)
    {
        // The values are copied as they lie in memory, which relies on glm::vec3 being three
        // packed floats and on a little-endian machine, the byte order glTF prescribes.
        int view = addView(values.data(), values.size() * sizeof(glm::vec3), kArrayBuffer);
        json accessor = {{"bufferView", view}, {"componentType", kFloat}, {"count", values.size()}, {"type", "VEC3"}};
        if (withBounds) {
            // Starting with the bounds inverted lets the first vertex set both. The upper one
            // starts at -max() because min() of a float type is its smallest positive normal
            // value, not its lowest.
            glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
            for (const glm::vec3& v : values) {
                for (int i = 0; i < 3; ++i) {
                    lo[i] = std::min(lo[i], v[i]);
                    hi[i] = std::max(hi[i], v[i]);
                }
            }
            accessor["min"] = exact(lo);
            accessor["max"] = exact(hi);
        }
        accessors.push_back(accessor);
        return int(accessors.size() - 1);
    }

    int addVec2(const std::vector<glm::vec2>& values)
    {
        int view = addView(values.data(), values.size() * sizeof(glm::vec2), kArrayBuffer);
        accessors.push_back(
            {{"bufferView", view}, {"componentType", kFloat}, {"count", values.size()}, {"type", "VEC2"}});
        return int(accessors.size() - 1);
    }

    int addIndices(const std::vector<uint32_t>& values)
    {
        int view = addView(values.data(), values.size() * sizeof(uint32_t), kElementArrayBuffer);
        accessors.push_back(
            {{"bufferView", view}, {"componentType", kUnsignedInt}, {"count", values.size()}, {"type", "SCALAR"}});
        return int(accessors.size() - 1);
    }
};

json materialJson(const MaterialSpec& m)
{
    json pbr = {{"baseColorFactor", rgba(m.baseColor)}, {"metallicFactor", 0.0f}, {"roughnessFactor", 0.8f}};
    // A negative index means the material has no such texture, and the key is left out.
    if (m.colorTexture >= 0)
        pbr["baseColorTexture"] = {{"index", m.colorTexture}};
    // The show reads its specular map from the metallic-roughness slot.
    if (m.specularTexture >= 0)
        pbr["metallicRoughnessTexture"] = {{"index", m.specularTexture}};
    json out = {{"name", m.name}, {"pbrMetallicRoughness", pbr}, {"alphaMode", alphaModeText(m.alphaMode)}};
    // The cutoff has a meaning in MASK mode only.
    if (m.alphaMode == AlphaMode::Mask)
        out["alphaCutoff"] = tidy(m.alphaCutoff);
    // The shininess must stay a real number in the file: an integer literal is
    // not taken by the import. nlohmann writes a double with a fraction.
    out["extensions"]["KHR_materials_common"] = {{"technique", "BLINN"},
                                                 {"values",
                                                  {{"ambient", rgba(m.ambient)},
                                                   {"diffuse", rgba(m.diffuse)},
                                                   {"specular", rgba(m.specular)},
                                                   {"shininess", tidy(m.shininess)}}}};
    return out;
}

// Indented JSON with short arrays of numbers or strings on one line: the
// library's own indentation would give every number a line of its own.
void writeReadable(std::ostream& out, const json& value, int depth)
{
    // The opening bracket is written without indentation because the caller has already placed it
    // after a key or an indent; `indent` is for the closing one.
    const std::string indent(size_t(depth) * 2, ' '), inner(size_t(depth + 1) * 2, ' ');
    if (value.is_object() && !value.empty()) {
        out << "{\n";
        size_t i = 0;
        for (auto it = value.begin(); it != value.end(); ++it, ++i) {
            out << inner << json(it.key()).dump() << ": ";
            writeReadable(out, it.value(), depth + 1);
            out << (i + 1 < value.size() ? ",\n" : "\n");
        }
        out << indent << "}";
    } else if (value.is_array() && !value.empty() && !value.front().is_structured()) {
        // The first element decides for the whole array, so arrays should not mix plain values
        // with objects. The node list 0, 1, 2 comes out as [0,1,2].
        out << value.dump(-1, ' ', false, json::error_handler_t::strict);
        return;
    } else if (value.is_array() && !value.empty()) {
        out << "[\n";
        for (size_t i = 0; i < value.size(); ++i) {
            out << inner;
            writeReadable(out, value[i], depth + 1);
            out << (i + 1 < value.size() ? ",\n" : "\n");
        }
        out << indent << "]";
    } else {
        // Single values end up here, and so do empty objects and arrays, as {} and [].
        out << value.dump();
    }
}

} // namespace

// Turns the Z-up scene into glTF's Y-up space: up (0, 0, 1) becomes (0, 1, 0), and scene +y
// becomes file -z. Being a pure rotation, it suits normals too and keeps the winding of triangles,
// so indices need no change.
glm::vec3 sceneToFile(glm::vec3 p)
{
    return {p.x, p.z, -p.y};
}

// write() keeps the order of adding, so the index holds in the file too. A uri added twice gets
// two entries.
int GltfDocument::addTexture(const std::string& uri)
{
    textureUris_.push_back(uri);
    return int(textureUris_.size() - 1);
}

int GltfDocument::addMaterial(const MaterialSpec& material)
{
    materials_.push_back(material);
    return int(materials_.size() - 1);
}

int GltfDocument::addMesh(const std::string& name, MeshData data, int material)
{
    meshes_.push_back({name, std::move(data), material});
    return int(meshes_.size() - 1);
}

void GltfDocument::addNode(const NodeSpec& node)
{
    nodes_.push_back(node);
}

void GltfDocument::write(const std::filesystem::path& folder, const std::string& baseName) const
{
    makeFolder(folder);
    BufferWriter buffers;

    json meshes = json::array();
    for (const MeshEntry& mesh : meshes_) {
        std::vector<glm::vec3> positions, normals;
        for (const glm::vec3& p : mesh.data.positions)
            positions.push_back(sceneToFile(p));
        for (const glm::vec3& n : mesh.data.normals)
            normals.push_back(sceneToFile(n));
        // Braced lists are evaluated left to right, which fixes the accessor order: the first mesh
        // gets 0 for positions, 1 for normals, 2 for texture coordinates and then 3 for indices;
        // the second starts at 4.
        json attributes = {{"POSITION", buffers.addVec3(positions, true)},
                           {"NORMAL", buffers.addVec3(normals, false)},
                           {"TEXCOORD_0", buffers.addVec2(mesh.data.uvs)}};
        // Mode 4 is a triangle list.
        json primitive = {{"attributes", attributes},
                          {"indices", buffers.addIndices(mesh.data.indices)},
                          {"material", mesh.material},
                          {"mode", 4}};
        meshes.push_back({{"name", mesh.name}, {"primitives", json::array({primitive})}});
    }

    json nodes = json::array();
    json rootNodes = json::array();
    for (const NodeSpec& node : nodes_) {
        glm::vec3 t = sceneToFile(node.translation);
        json n = {{"name", node.name}, {"mesh", node.mesh}, {"translation", rgb(t)}};
        if (node.turnDegrees != 0.0f) {
            // A turn about scene +z is a turn about file +y by the same angle
            // (the axis conversion is a rotation, not a mirror).
            float half = node.turnDegrees * kPi / 360.0f;
            // A quaternion in the order x, y, z, w, made from half the angle: a turn of 90 degrees
            // gives 0, 0.7071068, 0, 0.7071068. Without the key, glTF assumes no rotation.
            n["rotation"] = json::array({0.0, tidy(std::sin(half)), 0.0, tidy(std::cos(half))});
        }
        if (node.scale != glm::vec3(1.0f)) {
            // The axes swap as in sceneToFile but without the minus sign, since a scale is the
            // same in both directions of an axis: (2, 3, 4) becomes (2, 4, 3).
            n["scale"] = rgb({node.scale.x, node.scale.z, node.scale.y});
        }
        // Must come before the push below, while the size is still the index this node will get.
        // Every node is a root; there is no hierarchy.
        rootNodes.push_back(nodes.size());
        nodes.push_back(n);
    }

    json materials = json::array();
    for (const MaterialSpec& m : materials_)
        materials.push_back(materialJson(m));

    json images = json::array(), textures = json::array();
    for (size_t i = 0; i < textureUris_.size(); ++i) {
        // The double braces make an object; a single pair of braces would add a two-element array.
        // Image and texture i share one index, so a material's texture number fits both.
        images.push_back({{"uri", textureUris_[i]}});
        textures.push_back({{"sampler", 0}, {"source", i}});
    }

    const std::string binName = baseName + ".bin";
    // Put together last, because it copies the writer's views, accessors and byte count as they
    // stand now; geometry added to the writer after this would not be described in the file.
    json document = {
        {"asset", {{"version", "2.0"}, {"generator", "Lorvane assetgen"}}},
        {"extensionsUsed", json::array({"KHR_materials_common"})},
        {"scene", 0},
        {"scenes", json::array({{{"name", "Lorvane"}, {"nodes", rootNodes}}})},
        {"nodes", nodes},
        {"meshes", meshes},
        {"materials", materials},
        {"textures", textures},
        {"images", images},
        // Linear filtering with mipmaps, repeating: the floor textures tile.
        {"samplers", json::array({{{"magFilter", 9729}, {"minFilter", 9987}, {"wrapS", 10497}, {"wrapT", 10497}}})},
        {"accessors", buffers.accessors},
        {"bufferViews", buffers.bufferViews},
        {"buffers", json::array({{{"uri", binName}, {"byteLength", buffers.bin.size()}}})},
    };

    writeFile(folder / binName, buffers.bin.data(), buffers.bin.size());
    std::ostringstream text;
    writeReadable(text, document, 0);
    text << '\n';
    const std::string documentText = text.str();
    writeFile(folder / (baseName + ".gltf"), documentText.data(), documentText.size());
}

} // namespace assetgen

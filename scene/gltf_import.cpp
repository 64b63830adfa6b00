/*
 * Converts a parsed glTF model into the scene's textures, materials, geometry, instances, lights
 * and camera. The two load functions parse the data, report the parser's texts and hand the model
 * to an Importer. Its runSteps fixes the order: images before the materials that look them up,
 * materials and the node scan before geometry, geometry and lights before nodes are placed. The
 * maps in Importer carry glTF indices to scene positions between those steps. A primitive that
 * fails a check is skipped with a message, while an unsupported index type ends the import.
 */
#include "scene/gltf_import.h"

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <tiny_gltf.h>

#include "scene/gltf_accessor.h"
#include "scene/light_attenuation.h"
#include "scene/node_transform.h"
#include "tavroengine/texturizer.h"

namespace tavro {

namespace {

// The camera aspect a file without its own gets: the build's screen shape.
const float kDefaultAspect = float(SCREEN_WIDTH) / float(SCREEN_HEIGHT);

// Element counts, not bytes: 2,097,152 vertices and 10,485,760 indices. loadGeometry passes them
// to reserve and tests nothing against them, so they are no upper limits.
constexpr size_t kReservedVertices = 0x200000;
constexpr size_t kReservedIndices = 0xA00000;

// One accessor of a vertex attribute, and whether the primitive has it.
struct AttributeView {
    AccessorView view;
    bool present = false;
};

// A primitive whose accessors passed every check: all that its conversion
// reads.
struct CheckedPrimitive {
    AttributeView position, normal, uv, tangent;
    AccessorView indices;
    uint32_t topology = 3; // VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST, or 1 for line lists
    bool hasMaterial = false;
    uint32_t colorMaterial = 0; // the scene material its vertices take their colour from
};

// Skip drops one primitive and lets the import go on; StopImport makes loadPrimitive return false,
// which travels up through loadGeometry to the caller of run.
enum class PrimitiveVerdict { Load, Skip, StopImport };

struct VertexAttribute;

// State of a single import. It refers to the scene and model without owning them, so both must
// outlive it. Use a fresh one for each import: a second run would append every mesh node to
// meshNodes again.
struct Importer {
    Scene& scene;
    const tinygltf::Model& model;
    glm::vec3 offset;
    glm::vec3 scale;
    ImportLog* log;

    // From glTF image index to scene texture. The extra key -1 stands for "no image".
    std::map<int, uint32_t> imageTextures;
    // From glTF material index to the position addMaterial returned; the two differ when the scene
    // held materials before the import.
    std::map<int, uint32_t> materialMap;
    // From mesh to the nodes that use it, in node order. A node's place in its list is also its
    // offset from the mesh's first instance, so the lists must not change between loadGeometry and
    // placeMeshNodes.
    std::map<int, std::vector<int>> meshNodes;
    // From node to the light index the file gives. The index is not checked against the lights
    // here; placeLightNodes drops it when lightRefs has no such light.
    std::map<int, int> lightNodes;
    // The kind selects the list that the position refers to: 0 directional, 1 point, 2 spot.
    std::map<int, std::pair<size_t, int>> lightRefs; // light -> (position, kind)
    // Per mesh: its first instance, how many of its nodes got one, and its
    // first primitive (none when every primitive was skipped).
    std::map<int, uint32_t> meshFirstInstance;
    std::map<int, uint32_t> meshInstanceCount;
    std::map<int, uint32_t> meshFirstPrimitive;

    bool run();
    bool runSteps();
    void loadImages();
    void loadMaterials();
    int32_t textureSlot(int textureIndex) const;
    void scanNodes();
    bool loadGeometry();
    // Returns false when the import must stop (unsupported index type).
    bool loadPrimitive(int meshIndex, size_t k, uint32_t firstInstance, uint32_t instanceCount);
    // Says on stderr why a primitive is skipped or the import stops.
    PrimitiveVerdict checkPrimitive(int meshIndex, size_t k, CheckedPrimitive& checked);
    std::string viewAttribute(const tinygltf::Primitive& source, const VertexAttribute& attribute, size_t neededCount,
                              AttributeView& out) const;
    // Appends the vertices and indices; the primitive returned has their ranges.
    Primitive appendGeometry(const CheckedPrimitive& checked, const Material& colorMaterial);
    // Appends the primitive with its blend flags and material.
    void appendPrimitive(Primitive primitive, const tinygltf::Primitive& source, const CheckedPrimitive& checked);
    void loadLights();
    void placeMeshNodes(const NodeTransformEvaluator& evaluator);
    void placeLightNodes(const NodeTransformEvaluator& evaluator);
};

// The pointer belongs to text, so it is valid only while that string lives unchanged.
const char* orEmpty(const std::string& text)
{
    return text.c_str();
}

// 16-bit samples (native byte order, as the loader stores them) rounded to 8 bits.
std::vector<uint8_t> eightBitChannels(const std::vector<uint8_t>& samples16)
{
    std::vector<uint8_t> out(samples16.size() / 2);
    for (size_t i = 0; i < out.size(); i++) {
        uint16_t sample;
        std::memcpy(&sample, samples16.data() + 2 * i, sizeof sample);
        // Adding 32767, about half the divisor, rounds to nearest: 32768 gives (8355840 + 32767) /
        // 65535 = 128, where plain truncation gives 127. The largest sum, 16744192, fits easily in
        // 32 bits.
        out[i] = uint8_t((uint32_t(sample) * 255u + 32767u) / 65535u);
    }
    return out;
}

void Importer::loadImages()
{
    // A glTF texture without a source has source -1, so this entry lets textureSlot resolve it by
    // the same lookup as the others.
    imageTextures[-1] = NoTexture;
    for (size_t j = 0; j < model.images.size(); j++) {
        const tinygltf::Image& image = model.images[j];
        // Textures take 8-bit channels; the loader keeps 16-bit PNGs as they are.
        std::vector<uint8_t> converted;
        // Points at the loader's own bytes unless a conversion is needed, so 8-bit images are not
        // copied here.
        const std::vector<uint8_t>* bytes = &image.image;
        if (!image.image.empty() && image.bits == 16) {
            reportLine(log, stderr, "Image %zu: 16-bit channels, converted to 8-bit\n", j);
            converted = eightBitChannels(image.image);
            bytes = &converted;
        } else if (!image.image.empty() && image.bits != 8) {
            reportLine(log, stderr, "Image %zu: %i-bit channels are not supported, left out\n", j, image.bits);
            // converted is still empty here, so the image is registered with null pixels and size
            // 0, just like one without data. It still gets its entry in imageTextures.
            bytes = &converted;
        }
        const void* pixels = bytes->empty() ? nullptr : bytes->data();
        imageTextures[int(j)] = scene.registerTexture(pixels, bytes->size(), image.width, image.height,
                                                      uint16_t(image.component), 1, false);
    }
}

// Goes from a glTF texture to its source image and from there to the scene texture. loadImages
// must have filled imageTextures first; before that, every index would come out as NoTexture.
int32_t Importer::textureSlot(int textureIndex) const
{
    if (textureIndex == -1)
        return int32_t(NoTexture);
    // A texture index that names no texture, or a texture whose image is not
    // in the file, is read as "no texture".
    if (textureIndex < 0 || size_t(textureIndex) >= model.textures.size())
        return int32_t(NoTexture);
    auto found = imageTextures.find(model.textures[size_t(textureIndex)].source);
    return found == imageTextures.end() ? int32_t(NoTexture) : int32_t(found->second);
}

// Leaves out untouched when the key is missing or holds no array. Otherwise all three components
// are written, with 0 for a missing or non-numeric element: [0.5] becomes (0.5, 0, 0). Elements
// after the third are ignored.
void readColorArray(const tinygltf::Value& values, const char* key, glm::vec3& out)
{
    if (!values.Has(key) || !values.Get(key).IsArray())
        return;
    const tinygltf::Value& array = values.Get(key);
    for (int i = 0; i < 3; i++) {
        const tinygltf::Value& element = array.Get(i); // a missing element reads as null
        out[i] = element.IsNumber() ? float(element.GetNumberAsDouble()) : 0.0f;
    }
}

void Importer::loadMaterials()
{
    for (size_t g = 0; g < model.materials.size(); g++) {
        const tinygltf::Material& source = model.materials[g];
        const tinygltf::PbrMetallicRoughness& pbr = source.pbrMetallicRoughness;
        Material material;
        for (int i = 0; i < 4 && size_t(i) < pbr.baseColorFactor.size(); i++)
            material.baseColorFactor[i] = float(pbr.baseColorFactor[size_t(i)]);

        auto common = source.extensions.find("KHR_materials_common");
        if (common != source.extensions.end()) {
            // With the extension present the terms start from zero, not from the Material
            // defaults. A term the file leaves out is therefore 0: ambient, specular and shininess
            // are raised further down, while diffuse stays 0.
            material.ambient = material.diffuse = material.specular = glm::vec3(0.0f);
            material.shininess = 0.0f;
            const tinygltf::Value& extension = common->second;
            if (extension.IsObject() && extension.Has("values") && extension.Get("values").IsObject()) {
                const tinygltf::Value& values = extension.Get("values");
                readColorArray(values, "ambient", material.ambient);
                readColorArray(values, "diffuse", material.diffuse);
                readColorArray(values, "specular", material.specular);
                // Only a real literal counts: "shininess": 50 is ignored.
                if (values.Has("shininess") && values.Get("shininess").IsReal())
                    material.shininess = float(values.Get("shininess").Get<double>());
            }
        } else {
            // Without the extension the metallic-roughness factors are reused as light terms. A
            // material with only glTF defaults gets ambient, diffuse and specular 1 and shininess
            // 0, which the corrections below turn into 0.1, 0.4, 1 and 89.
            for (int i = 0; i < 3 && size_t(i) < pbr.baseColorFactor.size(); i++)
                material.ambient[i] = float(pbr.baseColorFactor[size_t(i)]);
            material.diffuse = glm::vec3(float(pbr.roughnessFactor));
            material.specular = glm::vec3(float(pbr.metallicFactor));
            material.shininess = source.emissiveFactor.empty() ? 0.0f : float(source.emissiveFactor[0]);
        }

        // Any text other than BLEND or MASK counts as opaque. appendPrimitive reads the same text
        // again for the primitive's flags, so a new mode has to be added in both places.
        material.alphaMode = source.alphaMode == "BLEND" ? 1 : source.alphaMode == "MASK" ? 2 : 0;
        material.alphaCutoff = float(source.alphaCutoff);
        material.reflectivity = 0.0f;
        material.refractiveIndex = 0.0f;
        material.samplerIndex = kColorSampler;
        material.colorTexture = textureSlot(pbr.baseColorTexture.index);
        material.normalTexture = textureSlot(source.normalTexture.index);
        material.diffuseTexture = textureSlot(source.emissiveTexture.index);
        material.specularTexture = textureSlot(pbr.metallicRoughnessTexture.index);

        const uint32_t m = scene.addMaterial(material);
        materialMap[int(g)] = m;

        // The corrections must go to the material in the scene, because the local one has already
        // been handed over.
        Material& stored = scene.materials[m];
        const char* name = orEmpty(source.name);
        // These comparisons are exact and need all three components to match: (1, 1, 1) is dimmed
        // to 0.1, but (1, 1, 0.9) stays as it is.
        if (stored.ambient == glm::vec3(1.0f)) {
            reportLine(log, stderr, "Material[%zu] %s: ambient == 1, dimming\n", g, name);
            stored.ambient *= 0.1f;
        } else if (stored.ambient == glm::vec3(0.0f)) {
            reportLine(log, stderr, "Material[%zu] %s: ambient == 0, enlighting\n", g, name);
            stored.ambient = glm::vec3(0.1f);
        }
        if (stored.diffuse == glm::vec3(1.0f)) {
            reportLine(log, stderr, "Material[%zu] %s: diffuse == 1, dimming\n", g, name);
            stored.diffuse *= 0.4f;
        }
        if (stored.specular == glm::vec3(0.0f)) {
            reportLine(log, stderr, "Material[%zu] %s: specular == 0, enlighting\n", g, name);
            stored.specular = glm::vec3(0.5f);
        }
        if (stored.shininess == 0.0f) {
            reportLine(log, stderr, "Material[%zu] %s: shininess == 0, enlighting\n", g, name);
            stored.shininess = 89.0f;
        }
    }
}

// Only collects: nothing is added to the scene yet. It walks all nodes of the file without looking
// at glTF scenes, so a node that no scene lists is used as well.
void Importer::scanNodes()
{
    for (size_t n = 0; n < model.nodes.size(); n++) {
        const tinygltf::Node& node = model.nodes[n];
        if (node.mesh != -1) {
            if (node.mesh < 0 || size_t(node.mesh) >= model.meshes.size())
                reportLine(log, stderr, "Node %zu: mesh %i does not exist, skipping\n", n, node.mesh);
            else
                meshNodes[node.mesh].push_back(int(n));
        }
        auto lights = node.extensions.find("KHR_lights_punctual");
        if (lights != node.extensions.end() && lights->second.IsObject() && lights->second.Has("light") &&
            lights->second.Get("light").IsNumber()) {
            const double light = lights->second.Get("light").GetNumberAsDouble();
            // The limits keep the cast to int defined: 2.0e9 is below the 32-bit maximum
            // 2147483647, and NaN and infinity fail isfinite. A fraction is cut off, so 1.7 names
            // light 1.
            if (std::isfinite(light) && std::fabs(light) < 2.0e9)
                lightNodes[int(n)] = int(light);
        }
    }
}

// Appends one blank instance for each node of a mesh, then the mesh's primitives, which all draw
// that same instance range. Meshes that no node uses are not in meshNodes and so are not loaded.
// On false, whatever was appended before stays in the scene.
bool Importer::loadGeometry()
{
    scene.primitives.reserve(scene.primitives.size() + model.meshes.size());
    scene.vertices.reserve(kReservedVertices);
    scene.indices.reserve(kReservedIndices);
    for (const auto& [mesh, nodes] : meshNodes) {
        // With 10 instances in the scene and a mesh used by 3 nodes, first is 10 and the nodes own
        // instances 10, 11 and 12. placeMeshNodes fills them in that order later.
        const uint32_t first = uint32_t(scene.instances.size());
        uint32_t appended = 0;
        // addInstance can refuse with kNoInstance. Later code takes the first `appended` nodes as
        // those with an instance, so it relies on refusals coming only after the successes.
        for (size_t p = 0; p < nodes.size(); p++)
            if (scene.addInstance(MeshInstance{}) != kNoInstance)
                appended++;
        meshFirstInstance[mesh] = first;
        meshInstanceCount[mesh] = appended;
        const uint32_t firstPrimitive = uint32_t(scene.primitives.size());
        for (size_t k = 0; k < model.meshes[size_t(mesh)].primitives.size(); k++)
            if (!loadPrimitive(mesh, k, first, appended))
                return false;
        // If every primitive was skipped, firstPrimitive would point at the next mesh's primitive
        // or past the end, so no entry is made.
        if (scene.primitives.size() > firstPrimitive)
            meshFirstPrimitive[mesh] = firstPrimitive;
    }
    return true;
}

// The vertex attributes a primitive may carry, as the vertices read them.
struct VertexAttribute {
    const char* name;
    int type;
    // In bytes, with float components: a VEC3 is 3 * 4 = 12. It has to agree with type, since
    // viewAccessor uses it for the bounds check and as the stride of packed data.
    size_t elementSize;
};
constexpr VertexAttribute kPosition{"POSITION", TINYGLTF_TYPE_VEC3, 12};
constexpr VertexAttribute kNormal{"NORMAL", TINYGLTF_TYPE_VEC3, 12};
constexpr VertexAttribute kTexcoord{"TEXCOORD_0", TINYGLTF_TYPE_VEC2, 8};
// All four floats are checked, but convertVertex copies only the first three; the handedness in
// the fourth is not kept.
constexpr VertexAttribute kTangent{"TANGENT", TINYGLTF_TYPE_VEC4, 16};

// A missing attribute is not a problem here: the text is empty, present is false and the caller
// decides. POSITION is checked with neededCount 0 because it sets the vertex count itself. The
// others need at least that many elements; extra ones are accepted and not read.
std::string Importer::viewAttribute(const tinygltf::Primitive& source, const VertexAttribute& attribute,
                                    size_t neededCount, AttributeView& out) const
{
    auto found = source.attributes.find(attribute.name);
    out.present = found != source.attributes.end();
    if (!out.present)
        return {};
    std::string problem = viewAccessor(model, found->second, TINYGLTF_COMPONENT_TYPE_FLOAT, attribute.type,
                                       attribute.elementSize, out.view);
    if (problem.empty() && out.view.count < neededCount)
        problem = "accessor " + std::to_string(found->second) + " has fewer elements than POSITION";
    return problem.empty() ? std::string() : std::string(attribute.name) + " " + problem;
}

// Every accessor is checked before anything is appended, so a skipped
// primitive leaves no vertices or indices behind.
PrimitiveVerdict Importer::checkPrimitive(int meshIndex, size_t k, CheckedPrimitive& checked)
{
    const tinygltf::Mesh& mesh = model.meshes[size_t(meshIndex)];
    const tinygltf::Primitive& source = mesh.primitives[k];
    const char* meshName = orEmpty(mesh.name);
    auto skip = [&](const std::string& problem) {
        reportLine(log, stderr, "%s primitive %lu: %s, skipping\n", meshName, (unsigned long)k, problem.c_str());
        return PrimitiveVerdict::Skip;
    };

    if (source.mode == TINYGLTF_MODE_LINE) {
        checked.topology = 1;
    } else if (source.mode != TINYGLTF_MODE_TRIANGLES) {
        reportLine(log, stderr, "%s primitive %lu: topology is not supported (%i), skipping, sorry\n", meshName,
                   (unsigned long)k, source.mode);
        return PrimitiveVerdict::Skip;
    }

    // A material index outside the file's list is treated like no material at all.
    checked.hasMaterial = source.material >= 0 && size_t(source.material) < model.materials.size();
    // Without any material there is nothing to take the vertex colour from.
    if (scene.materials.empty())
        return skip("no material to use");
    // loadMaterials made an entry for every valid index, so the lookup finds one. A primitive
    // without a material takes scene material 0, which may have been there before this import;
    // appendPrimitive assigns the same one.
    checked.colorMaterial = checked.hasMaterial ? materialMap[source.material] : 0;

    std::string problem = viewAttribute(source, kPosition, 0, checked.position);
    if (!problem.empty())
        return skip(problem);
    if (!checked.position.present)
        return skip("no POSITION");
    const size_t vertexCount = checked.position.view.count;
    for (auto [attribute, view] : {std::pair{&kNormal, &checked.normal}, std::pair{&kTexcoord, &checked.uv},
                                   std::pair{&kTangent, &checked.tangent}}) {
        problem = viewAttribute(source, *attribute, vertexCount, *view);
        if (!problem.empty())
            return skip(problem);
    }

    if (source.indices == -1)
        return skip("no indices");
    // The component type is read from the accessor just below, before viewAccessor gets to make
    // its own range check, so the index is tested here as well.
    if (source.indices < 0 || size_t(source.indices) >= model.accessors.size())
        return skip("index accessor " + std::to_string(source.indices) + " does not exist");
    const int indexType = model.accessors[size_t(source.indices)].componentType;
    const size_t indexSize = indexComponentSize(indexType);
    if (indexSize == 0) {
        reportLine(log, stderr, "Index component type %i not supported!\n", indexType);
        return PrimitiveVerdict::StopImport;
    }
    // The accessor's own type is passed as the expected one, so only the SCALAR and bounds checks
    // can fail here; indexComponentSize has already decided whether the type is supported.
    problem = viewAccessor(model, source.indices, indexType, TINYGLTF_TYPE_SCALAR, indexSize, checked.indices);
    if (!problem.empty())
        return skip("index " + problem);
    // Indices count from the primitive's own first vertex: with 24 vertices, 0 to 23 are valid.
    // This pass lets appendGeometry copy them without testing again.
    for (size_t i = 0; i < checked.indices.count; i++) {
        const uint32_t value = readIndex(checked.indices, i);
        if (value >= vertexCount)
            return skip("index " + std::to_string(value) + " at " + std::to_string(i) + " is not below the " +
                        std::to_string(vertexCount) + " vertices");
    }
    return PrimitiveVerdict::Load;
}

// Copies bytes because the data may be unaligned. It checks nothing: the view must have passed
// viewAttribute, i must be below its count, and the floats asked for must fit in one element.
void readFloats(const AccessorView& view, size_t i, float* out, size_t count)
{
    std::memcpy(out, view.data + i * view.stride, count * sizeof(float));
}

// Vertex i of a checked primitive in the scene's vertex format: unit normals
// (a zero or broken one stays zero for the normal generation to fill), the
// material's colour.
SceneVertex convertVertex(const CheckedPrimitive& checked, size_t i, const glm::vec4& color)
{
    // Attributes the primitive lacks keep the values a new SceneVertex starts with.
    SceneVertex vertex;
    // Writes three floats starting at x, which relies on x, y and z lying next to each other in
    // that order.
    readFloats(checked.position.view, i, &vertex.position.x, 3);
    if (checked.normal.present) {
        glm::vec3 n;
        readFloats(checked.normal.view, i, &n.x, 3);
        const float length = glm::length(n);
        // The first test is false for zero and NaN, the second for an infinite length. A normal
        // (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8).
        vertex.normal = length > 0.0f && std::isfinite(length) ? n / length : glm::vec3(0.0f);
    }
    vertex.color = color;
    if (checked.uv.present)
        readFloats(checked.uv.view, i, &vertex.uv.x, 2);
    if (checked.tangent.present)
        readFloats(checked.tangent.view, i, &vertex.tangent.x, 3);
    return vertex;
}

// Must run only after checkPrimitive returned Load. The start positions are taken before anything
// is appended. Indices are copied unshifted and vertexOffset holds the base: with 100 vertices
// already in the scene, index 5 stands for scene vertex 105.
Primitive Importer::appendGeometry(const CheckedPrimitive& checked, const Material& colorMaterial)
{
    Primitive primitive;
    primitive.firstIndex = uint32_t(scene.indices.size());
    primitive.vertexOffset = uint32_t(scene.vertices.size());
    primitive.topology = checked.topology;
    const size_t vertexCount = checked.position.view.count;
    for (size_t i = 0; i < vertexCount; i++)
        scene.vertices.push_back(convertVertex(checked, i, colorMaterial.baseColorFactor));
    primitive.vertexCount = uint32_t(vertexCount);
    for (size_t i = 0; i < checked.indices.count; i++)
        scene.indices.push_back(readIndex(checked.indices, i));
    primitive.indexCount = uint32_t(checked.indices.count);
    return primitive;
}

void Importer::appendPrimitive(Primitive primitive, const tinygltf::Primitive& source, const CheckedPrimitive& checked)
{
    // The index must equal the primitive's position in the list, because setPrimitiveMaterial is
    // called with it. So it is taken before push_back, and the material is set after.
    primitive.index = uint32_t(scene.primitives.size());
    if (!checked.hasMaterial) {
        reportLine(log, stderr, "%s: no material\n", orEmpty(primitive.name));
        scene.primitives.push_back(primitive);
        scene.setPrimitiveMaterial(primitive.index, 0);
    } else {
        const std::string& alphaMode = model.materials[size_t(source.material)].alphaMode;
        using enum PrimitiveFlag;
        // Adds to the normals flag that loadPrimitive has already set. MASK carries both flags,
        // and any text other than BLEND or MASK counts as solid.
        primitive.flags |= alphaMode == "BLEND"  ? PrimitiveFlags(Translucent)
                           : alphaMode == "MASK" ? Translucent | Solid
                                                 : PrimitiveFlags(Solid);
        scene.primitives.push_back(primitive);
        scene.setPrimitiveMaterial(primitive.index, materialMap[source.material]);
    }
}

// Returns true for a skipped primitive as well as a loaded one, so that loadGeometry carries on
// with the next.
bool Importer::loadPrimitive(int meshIndex, size_t k, uint32_t firstInstance, uint32_t instanceCount)
{
    CheckedPrimitive checked;
    switch (checkPrimitive(meshIndex, k, checked)) {
    case PrimitiveVerdict::Skip:
        return true;
    case PrimitiveVerdict::StopImport:
        return false;
    case PrimitiveVerdict::Load:
        break;
    }
    const tinygltf::Mesh& mesh = model.meshes[size_t(meshIndex)];
    const Material& colorMaterial = scene.materials[checked.colorMaterial];
    Primitive primitive = appendGeometry(checked, colorMaterial);
    primitive.firstInstance = firstInstance;
    // Normals are kept when the file supplies them or the material has a normal map. This is a
    // plain assignment, so it has to come before appendPrimitive adds the blend flags.
    primitive.flags = (checked.normal.present || colorMaterial.normalTexture != int32_t(NoTexture))
                          ? PrimitiveFlag::KeepNormals
                          : PrimitiveFlag::SmoothNormals;
    primitive.name = mesh.name;
    appendPrimitive(std::move(primitive), mesh.primitives[k], checked);
    // appendPrimitive has moved the primitive into the scene, so the count is written to the
    // stored one, after its material was set.
    scene.primitives.back().instanceCount = instanceCount;
    return true;
}

// Appends the lights without placing them. The capacities apply to the scene's whole lists, so
// lights from before the import use up room too. A light that does not fit, or has an unknown
// type, gets no lightRefs entry, and placeLightNodes then passes over its nodes.
void Importer::loadLights()
{
    for (size_t j = 0; j < model.lights.size(); j++) {
        const tinygltf::Light& light = model.lights[j];
        glm::vec3 color(1.0f);
        // Any other number of components leaves the light white.
        if (light.color.size() == 3)
            color = glm::vec3(float(light.color[0]), float(light.color[1]), float(light.color[2]));
        // The uniform block holds 1 directional, 4 point and 1 spot light.
        auto full = [&](size_t count, uint32_t capacity) {
            if (count < capacity)
                return false;
            // An unnamed light reads "Light 4: ...", not "Light 4 : ...".
            const std::string label = light.name.empty() ? std::string() : " " + light.name;
            reportLine(log, stderr, "Light %zu%s: only %u %s lights fit, left out\n", j, label.c_str(), capacity,
                       light.type.c_str());
            return true;
        };
        if (light.type == "point") {
            if (full(scene.pointLights.size(), kMaxPointLights))
                continue;
            PointLight point;
            point.color = color;
            point.range = float(light.range);
            const Attenuation attenuation = attenuationFromIntensity(light.intensity);
            point.linear = attenuation.linear;
            point.quadratic = attenuation.quadratic;
            // The size is read before push_back, so it is the position this light is about to
            // take.
            lightRefs[int(j)] = {scene.pointLights.size(), 1};
            scene.pointLights.push_back(point);
        } else if (light.type == "spot") {
            if (full(scene.spotLights.size(), kMaxSpotLights))
                continue;
            SpotLight spot;
            spot.color = color;
            const Attenuation attenuation = attenuationFromIntensity(light.intensity);
            spot.linear = attenuation.linear;
            spot.quadratic = attenuation.quadratic;
            spot.range = float(light.range);
            spot.innerCone = float(light.spot.innerConeAngle);
            spot.outerCone = float(light.spot.outerConeAngle);
            lightRefs[int(j)] = {scene.spotLights.size(), 2};
            scene.spotLights.push_back(spot);
        } else if (light.type == "directional") {
            if (full(scene.directionalLights.size(), kMaxDirectionalLights))
                continue;
            // Only the colour is set here; the direction comes from the light's node in
            // placeLightNodes.
            DirectionalLight directional;
            directional.color = color;
            lightRefs[int(j)] = {scene.directionalLights.size(), 0};
            scene.directionalLights.push_back(directional);
        }
    }
}

// Fills the instances that loadGeometry appended: p is both the node's place in its list and the
// offset from the mesh's first instance. Nodes beyond the counted instances are left out, along
// with any name or camera they carry.
void Importer::placeMeshNodes(const NodeTransformEvaluator& evaluator)
{
    for (const auto& [mesh, nodes] : meshNodes) {
        for (size_t p = 0; p < nodes.size() && p < meshInstanceCount[mesh]; p++) {
            const int n = nodes[p];
            const tinygltf::Node& node = model.nodes[size_t(n)];
            const NodeTransform t = evaluator.evaluate(n);
            MeshInstance& instance = scene.instances[meshFirstInstance[mesh] + p];
            instance.name = node.name;
            instance.translation = t.translation;
            instance.rotation = t.rotation;
            instance.scale = t.scale;
            // A nameless mesh's first primitive takes the name of the first of its nodes that has
            // one. find is used because operator[] would create an entry 0 and rename an unrelated
            // primitive.
            auto firstPrimitive = meshFirstPrimitive.find(mesh);
            if (firstPrimitive != meshFirstPrimitive.end() && scene.primitives[firstPrimitive->second].name.empty())
                scene.primitives[firstPrimitive->second].name = node.name;

            // A node acts as camera when it has a camera index or is named "Camera". The loop
            // covers only nodes with a mesh. If several qualify, the last call to setCamera comes
            // from the highest mesh index, then the highest node.
            if (node.camera == -1 && node.name != "Camera")
                continue;
            // These values stay when the node has no camera index, an index out of range, or a
            // camera that is not perspective.
            float yfov = 45.0f, aspect = kDefaultAspect, zfar = 200.0f, znear = 0.001f;
            if (node.camera >= 0 && size_t(node.camera) < model.cameras.size() &&
                model.cameras[size_t(node.camera)].type == "perspective") {
                const tinygltf::PerspectiveCamera& perspective = model.cameras[size_t(node.camera)].perspective;
                aspect = float(perspective.aspectRatio);
                yfov = float(perspective.yfov);
                zfar = float(perspective.zfar);
                znear = float(perspective.znear);
            }
            // glm indexes by column first, so the expressions below read the matrix's third and
            // second rows, not its columns. For an identity matrix they are (0, 0, 1) and (0, 1,
            // 0).
            const glm::mat4& m = t.matrix;
            scene.setCamera(t.translation, t.translation + glm::vec3(m[0][2], m[1][2], m[2][2]),
                            glm::vec3(m[0][1], m[1][1], m[2][1]), yfov, aspect, znear, zfar);
        }
    }
}

// Gives each loaded light the transform of its node. Point and spot lights also get an instance of
// their own, appended after all mesh ranges so that none of those is split. If several nodes name
// one light, it ends up with the position or direction of the highest-numbered node.
void Importer::placeLightNodes(const NodeTransformEvaluator& evaluator)
{
    for (const auto& [n, light] : lightNodes) {
        auto ref = lightRefs.find(light);
        if (ref == lightRefs.end())
            continue;
        const auto [position, kind] = ref->second;
        const NodeTransform t = evaluator.evaluate(n);
        if (kind == 0) {
            const glm::mat4& r = t.rotation;
            scene.directionalLights[position].direction = glm::vec3(r[0][2], r[1][2], r[2][2]);
            continue;
        }
        MeshInstance instance;
        instance.name = model.nodes[size_t(n)].name;
        instance.translation = t.translation;
        instance.rotation = t.rotation;
        instance.scale = t.scale;
        instance.model = t.matrix;
        const uint32_t index = scene.addInstance(instance);
        if (kind == 2) {
            scene.spotLights[position].position = t.translation;
            // When the instance is refused the light still has its position, and its instance
            // field keeps its earlier value.
            if (index != kNoInstance)
                scene.spotLights[position].instance = int32_t(index);
        } else {
            scene.pointLights[position].position = t.translation;
            if (index != kNoInstance)
                scene.pointLights[position].instance = int32_t(index);
        }
    }
}

// The scene reports to the caller's log only during the import. The steps sit in their own
// function so that an early return from them still passes the line that clears the pointer.
bool Importer::run()
{
    scene.messageLog = log;
    const bool completed = runSteps();
    scene.messageLog = nullptr;
    return completed;
}

bool Importer::runSteps()
{
    loadImages();
    loadMaterials();
    scanNodes();
    // Stopping here keeps the textures, materials and meshes loaded so far. Their instances still
    // have default transforms, and no light or camera of this file has been set.
    if (!loadGeometry())
        return false;
    loadLights();
    // Both placing steps share one evaluator, so meshes, camera and lights get the same offset and
    // scale.
    const NodeTransformEvaluator evaluator(true, scale, model, offset);
    placeMeshNodes(evaluator);
    placeLightNodes(evaluator);
    return true;
}

void reportLoaderText(ImportLog* log, const std::string& warning, const std::string& error)
{
    if (!warning.empty())
        reportLine(log, stderr, "gLTF warning: %s\n", warning.c_str());
    if (!error.empty())
        reportLine(log, stderr, "gLTF error: %s\n", error.c_str());
}

// File access for in-memory loading: nothing outside the given bytes is read.
bool noFileExists(const std::string&, void*)
{
    return false;
}
std::string keepPath(const std::string& path, void*)
{
    return path;
}
// Appends to the error text, which may already hold earlier messages, and copes with a null error
// pointer. reportLoaderText later prints the text.
bool readNoFile(std::vector<unsigned char>*, std::string* error, const std::string& path, void*)
{
    if (error)
        *error += "external file " + path + " is not read from memory\n";
    return false;
}
bool writeNoFile(std::string*, const std::string&, const std::vector<unsigned char>&, void*)
{
    return false;
}

} // namespace

// The result is that of the import steps, false when they stopped at an unsupported index type.
// Warnings and errors of the parser go to the log instead.
bool loadGltf(Scene& scene, const char* path, glm::vec3 offset, glm::vec3 scale, ImportLog* log)
{
    reportLine(log, stdout, "Loading %s\n", path);
    tinygltf::TinyGLTF loader;
    tinygltf::Model model;
    std::string error, warning;
    loader.LoadASCIIFromFile(&model, &error, &warning, path);
    reportLoaderText(log, warning, error);
    // The five values initialise Importer's first members by position, so the order of those
    // members matters; the maps start empty.
    Importer importer{scene, model, offset, scale, log};
    return importer.run();
}

bool loadGltfFromMemory(Scene& scene, const uint8_t* data, size_t size, glm::vec3 offset, glm::vec3 scale,
                        ImportLog* log)
{
    tinygltf::TinyGLTF loader;
    // Must be set before loading, since the loader would otherwise open files named in the data.
    // Buffers embedded as data URIs do not need these callbacks.
    loader.SetFsCallbacks({noFileExists, keepPath, readNoFile, writeNoFile, nullptr});
    tinygltf::Model model;
    std::string error, warning;
    // Binary glTF starts with the four bytes "glTF"; the size test keeps memcmp within the data.
    // Anything else is parsed as JSON text.
    if (size >= 4 && std::memcmp(data, "glTF", 4) == 0)
        loader.LoadBinaryFromMemory(&model, &error, &warning, data, unsigned(size));
    else
        loader.LoadASCIIFromString(&model, &error, &warning, reinterpret_cast<const char*>(data), unsigned(size), "");
    reportLoaderText(log, warning, error);
    Importer importer{scene, model, offset, scale, log};
    return importer.run();
}

} // namespace tavro

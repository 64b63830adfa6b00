/*
 * Builds up the flat scene: shared vertex and index arrays, and primitives, instances and
 * materials that are referred to by position. Records are appended, so an index handed out stays
 * valid as long as nothing is removed, while a pointer from instanceAt does not survive an
 * addInstance that reallocates. Materials pass through materialHash, which lets addMaterial return
 * an existing entry for equal content. When material or instance slots run out, the call prints a
 * message and returns a fallback value.
 */
#include "scene/scene.h"

#include <cstdio>
#include <cstring>

#include "tavroengine/texturizer.h"

namespace tavro {

namespace {

constexpr uint64_t kFnvOffset = 0xcbf29ce484222325ull;
constexpr uint64_t kFnvPrime = 0x100000001b3ull;

// The hash parameter lets calls be chained: passing the previous result continues the same byte
// stream.
uint64_t fnv1a(const void* data, size_t size, uint64_t hash = kFnvOffset)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; i++) {
        hash ^= bytes[i];
        hash *= kFnvPrime;
    }
    return hash;
}

// Floats are hashed by value: -0.0 and +0.0 hash alike.
uint64_t hashFloat(float value)
{
    if (value == 0.0f)
        value = 0.0f;
    return fnv1a(&value, sizeof value);
}

// Shifting the seed into itself makes the result depend on the order of the components.
void combine(uint64_t& seed, uint64_t h)
{
    seed ^= h + 0x9e3779b9ull + (seed << 6) + (seed >> 2);
}

template <int N>
uint64_t hashVector(const glm::vec<N, float, glm::defaultp>& v)
{
    uint64_t seed = 0;
    for (int i = 0; i < N; i++)
        combine(seed, hashFloat(v[i]));
    return seed;
}

} // namespace

uint64_t materialHash(const Material& m)
{
    // Each part is mixed differently so that equal values in different
    // fields do not cancel out under XOR.
    uint64_t hash = hashVector<4>(m.baseColorFactor);
    hash ^= hashVector<3>(m.ambient) * 3;
    hash ^= hashVector<3>(m.diffuse) * 5;
    hash ^= hashVector<3>(m.specular) * 7;
    // Chained rather than XORed together, so the position of each value counts, not just the set
    // of values.
    uint64_t scalars = kFnvOffset;
    for (float value : {m.shininess, m.alphaCutoff, m.reflectivity, m.refractiveIndex}) {
        const uint64_t h = hashFloat(value);
        scalars = fnv1a(&h, sizeof h, scalars);
    }
    hash ^= scalars;
    // Six 32-bit values leave no padding, so only field values enter the hash.
    const int32_t slots[6] = {m.alphaMode,     m.samplerIndex,   m.colorTexture,
                              m.normalTexture, m.diffuseTexture, m.specularTexture};
    hash ^= fnv1a(slots, sizeof slots) * 11;
    return hash;
}

uint32_t Scene::addMaterial(Material material)
{
    // A material with only a diffuse map uses it as its colour map.
    if (material.colorTexture == int32_t(NoTexture) && material.diffuseTexture != int32_t(NoTexture))
        std::swap(material.colorTexture, material.diffuseTexture);
    // Hashing follows the swap, so a diffuse-only material shares the slot of an otherwise equal
    // one that names the same map as its colour.
    const uint64_t hash = materialHash(material);
    auto found = materialIndexByHash.find(hash);
    if (found != materialIndexByHash.end())
        return found->second;
    // Checked only after the lookup, so a known material still resolves when the table is full.
    if (materials.size() >= kMaxMaterials) {
        reportLine(messageLog, stderr, "Material limit of %u reached, using material 0 instead\n", kMaxMaterials);
        return 0;
    }
    const uint32_t index = uint32_t(materials.size());
    materials.push_back(material);
    materialIndexByHash[hash] = index;
    return index;
}

// Only stores the values; updateLights later takes the depth range of its light matrices from
// znear and zfar.
void Scene::setCamera(glm::vec3 position, glm::vec3 target, glm::vec3 up, float yfov, float aspect, float znear,
                      float zfar)
{
    camera.position = position;
    camera.target = target;
    camera.up = up;
    camera.yfov = yfov;
    camera.aspect = aspect;
    camera.znear = znear;
    camera.zfar = zfar;
}

uint32_t Scene::addInstance(MeshInstance instance)
{
    if (instances.size() >= kMaxInstances) {
        reportLine(messageLog, stderr, "Instance limit of %u reached, %s left out\n", kMaxInstances,
                   instance.name.empty() ? "instance" : instance.name.c_str());
        return kNoInstance;
    }
    // The position replaces any index the caller set; uploadInstances fills the matrix arrays by
    // the same position.
    instance.index = uint32_t(instances.size());
    instances.push_back(std::move(instance));
    return instances.back().index;
}

MeshInstance* Scene::instanceAt(int32_t index)
{
    return index >= 0 && size_t(index) < instances.size() ? &instances[size_t(index)] : nullptr;
}

const MeshInstance* Scene::instanceAt(int32_t index) const
{
    return index >= 0 && size_t(index) < instances.size() ? &instances[size_t(index)] : nullptr;
}

// updateLights and uploadInstances pass over an instance without this flag, so a moved one needs
// it set. The model matrix is not rebuilt here.
void Scene::markInstanceChanged(int32_t index)
{
    if (MeshInstance* instance = instanceAt(index))
        instance->flags |= kInstanceChanged;
}

uint32_t Scene::addQuad(glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, glm::vec3 p3, glm::vec4 color)
{
    Primitive primitive;
    // Positions are taken before anything is appended, so they point at the quad's own data.
    primitive.index = uint32_t(primitives.size());
    primitive.firstIndex = uint32_t(indices.size());
    primitive.vertexOffset = uint32_t(vertices.size());
    primitive.vertexCount = 4;
    primitive.indexCount = 6;
    primitive.topology = 3;
    primitive.name = "quad";

    const glm::vec3 corners[4] = {p0, p1, p2, p3};
    const glm::vec2 uvs[4] = {{1, 1}, {1, 0}, {0, 1}, {0, 0}};
    for (int i = 0; i < 4; i++) {
        SceneVertex vertex;
        vertex.position = corners[i];
        vertex.color = color;
        vertex.uv = uvs[i];
        vertices.push_back(vertex);
    }
    // Relative to vertexOffset: the triangles are p0 p1 p2 and p0 p2 p3.
    for (uint32_t index : {0u, 1u, 2u, 0u, 2u, 3u})
        indices.push_back(index);

    const uint32_t instance = addInstance(MeshInstance{});
    primitive.firstInstance = instance == kNoInstance ? 0 : instance;
    primitive.instanceCount = instance == kNoInstance ? 0 : 1;
    primitives.push_back(primitive);
    return primitive.index;
}

void Scene::setPrimitiveMaterial(uint32_t primitive, uint32_t materialIndex)
{
    // Vertices exist only until the upload; afterwards (or for a primitive
    // that does not exist) there is nothing to change here.
    if (primitive >= primitives.size() ||
        size_t(primitives[primitive].vertexOffset) + primitives[primitive].vertexCount > vertices.size()) {
        reportLine(messageLog, stderr, "Primitive %u has no vertices to give material %u\n", primitive, materialIndex);
        return;
    }
    Primitive& p = primitives[primitive];
    // The index is kept in the primitive and in its vertices; setting both here keeps them in
    // agreement.
    p.material = int32_t(materialIndex);
    for (uint32_t i = 0; i < p.vertexCount; i++)
        vertices[p.vertexOffset + i].materialIndex = int32_t(materialIndex);
}

uint32_t Scene::registerTexture(const void* data, size_t size, int32_t width, int32_t height, uint16_t channels,
                                int32_t mipLevels, bool mapped)
{
    if (!texturizer || !deviceContext)
        return NoTexture;
    return texturizer->createTexture(*deviceContext, data, size, width, height, channels, mipLevels, mapped);
}

glm::mat4 instanceModelMatrix(const MeshInstance& instance)
{
    glm::mat4 model(1.0f);
    model[3] = glm::vec4(instance.translation, 1.0f);
    model = model * instance.rotation;
    // Scaling the columns equals multiplying by a scale matrix on the right: with translation (10,
    // 0, 0), no rotation and scale (2, 1, 1), the point (1, 0, 0) lands at (12, 0, 0).
    model[0] *= instance.scale.x;
    model[1] *= instance.scale.y;
    model[2] *= instance.scale.z;
    return model;
}

} // namespace tavro

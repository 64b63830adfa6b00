#pragma once
// The records of the flat scene. Material, vertex and light records are
// copied as bytes into GPU buffers, so their layouts are fixed and checked below.
#include <cstddef>
#include <cstdint>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "tavroengine/shader_limits.h"
#include "tavroengine/texture_slots.h"

namespace tavro {

// What a primitive is and which pipelines draw it: the bits of
// Primitive::flags. Code that names many of them says `using enum
// PrimitiveFlag;` where it needs them.
enum class PrimitiveFlag : uint16_t {
    KeepNormals = 0x0004,   // its normals and tangents are its own: none are generated
    FlipNormals = 0x0008,   // generated normals are negated
    SmoothNormals = 0x0010, // generated normals are averaged per vertex
    Solid = 0x0020,         // casts shadows (with Translucent: alpha-masked)
    Translucent = 0x0040,   // drawn blended (with Solid: alpha-masked)
    PushedValue = 0x0100,   // glows: its draw pushes the scene's glow threshold
    Overlay = 0x0200,       // screen-space text: on an overlay instance, the screen pipeline's
    Reflective = 0x0400,    // drawn by the reflective pipeline instead of the opaque one
    ShadowOnly = 0x0800,    // drawn by no colour pipeline; it may still cast shadows
    Hidden = 0x1000,        // drawn by none at all, for now (the timeline shows and hides it)
};

// A set of PrimitiveFlag bits.
class PrimitiveFlags {
public:
    constexpr PrimitiveFlags() = default;
    constexpr PrimitiveFlags(PrimitiveFlag flag) : bits_(uint16_t(flag)) {}

    constexpr bool has(PrimitiveFlag flag) const { return (bits_ & uint16_t(flag)) != 0; }
    constexpr bool hasAny(PrimitiveFlags flags) const { return (bits_ & flags.bits_) != 0; }
    // The part of the set among `flags`.
    constexpr PrimitiveFlags operator&(PrimitiveFlags flags) const { return fromBits(bits_ & flags.bits_); }
    constexpr PrimitiveFlags operator|(PrimitiveFlags flags) const { return fromBits(bits_ | flags.bits_); }
    constexpr PrimitiveFlags& operator|=(PrimitiveFlags flags) { return *this = *this | flags; }
    constexpr void remove(PrimitiveFlags flags) { bits_ = uint16_t(bits_ & ~flags.bits_); }
    constexpr uint16_t bits() const { return bits_; }
    constexpr bool operator==(const PrimitiveFlags&) const = default;

private:
    static constexpr PrimitiveFlags fromBits(int bits)
    {
        PrimitiveFlags flags;
        flags.bits_ = uint16_t(bits);
        return flags;
    }
    uint16_t bits_ = 0;
};

constexpr PrimitiveFlags operator|(PrimitiveFlag a, PrimitiveFlag b)
{
    return PrimitiveFlags(a) | b;
}

// MeshInstance flag bits.
constexpr uint8_t kInstanceQuaternion = 0x02;
constexpr uint8_t kInstanceChanged = 0x04;
constexpr uint8_t kInstanceOverlay = 0x08;

struct Material {
    glm::vec4 baseColorFactor{0.0f};
    glm::vec3 ambient{0.0f};
    float pad0 = 0.0f;
    glm::vec3 diffuse{0.0f};
    float pad1 = 0.0f;
    glm::vec3 specular{0.0f};
    float shininess = 0.0f;
    int32_t alphaMode = 0; // 0 opaque, 1 blend, 2 mask
    float alphaCutoff = 0.5f;
    float reflectivity = 0.0f;
    float refractiveIndex = 0.0f;
    int32_t samplerIndex = 0;
    int32_t colorTexture = int32_t(NoTexture);
    int32_t normalTexture = int32_t(NoTexture);
    int32_t diffuseTexture = int32_t(NoTexture);
    int32_t specularTexture = int32_t(NoTexture);
    uint8_t unused[12] = {};
};
static_assert(sizeof(Material) == 112);
static_assert(offsetof(Material, ambient) == 16 && offsetof(Material, diffuse) == 32);
static_assert(offsetof(Material, specular) == 48 && offsetof(Material, shininess) == 60);
static_assert(offsetof(Material, alphaMode) == 64 && offsetof(Material, alphaCutoff) == 68);
static_assert(offsetof(Material, reflectivity) == 72 && offsetof(Material, refractiveIndex) == 76);
static_assert(offsetof(Material, samplerIndex) == 80 && offsetof(Material, colorTexture) == 84);
static_assert(offsetof(Material, normalTexture) == 88 && offsetof(Material, diffuseTexture) == 92);
static_assert(offsetof(Material, specularTexture) == 96 && offsetof(Material, unused) == 100);

struct SceneVertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f};
    glm::vec4 color{0.0f};
    glm::vec2 uv{0.0f};
    int32_t materialIndex = 0;
    glm::vec3 tangent{0.0f};
    glm::vec3 bitangent{0.0f};
};
static_assert(sizeof(SceneVertex) == 76);
static_assert(offsetof(SceneVertex, normal) == 12 && offsetof(SceneVertex, color) == 24);
static_assert(offsetof(SceneVertex, uv) == 40 && offsetof(SceneVertex, materialIndex) == 48);
static_assert(offsetof(SceneVertex, tangent) == 52 && offsetof(SceneVertex, bitangent) == 64);

struct DirectionalLight {
    glm::vec3 direction{0.0f};
    float pad0 = 0.0f;
    glm::vec3 color{1.0f};
    float pad1 = 0.0f;
    glm::mat4 lightSpace{0.0f};
    float glowExponent = 28.0f;
    uint8_t unused[12] = {};
};
static_assert(sizeof(DirectionalLight) == 112);
static_assert(offsetof(DirectionalLight, color) == 16 && offsetof(DirectionalLight, lightSpace) == 32);
static_assert(offsetof(DirectionalLight, glowExponent) == 96);

struct PointLight {
    glm::vec3 position{0.0f};
    float pad0 = 0.0f;
    glm::vec3 color{1.0f};
    float pad1 = 0.0f;
    glm::mat4 lightSpace{0.0f};
    float constant = 1.0f;
    float linear = 0.09f;
    float quadratic = 0.032f;
    float range = 0.0f;
    float scatterMax = 100.0f;
    int32_t shadowSlot = -1;
    uint8_t unused0[8] = {};
    int32_t instance = -1;
    uint8_t unused1[12] = {};
};
static_assert(sizeof(PointLight) == 144);
static_assert(offsetof(PointLight, color) == 16 && offsetof(PointLight, lightSpace) == 32);
static_assert(offsetof(PointLight, constant) == 96 && offsetof(PointLight, range) == 108);
static_assert(offsetof(PointLight, scatterMax) == 112 && offsetof(PointLight, shadowSlot) == 116);
static_assert(offsetof(PointLight, instance) == 128);

struct SpotLight {
    glm::vec3 position{0.0f};
    float pad0 = 0.0f;
    glm::vec3 color{1.0f};
    float pad1 = 0.0f;
    glm::mat4 lightSpace{0.0f};
    float constant = 1.0f;
    float linear = 0.09f;
    float quadratic = 0.032f;
    float range = 0.0f;
    float scatterStrength = 5.0f;
    int32_t shadowSlot = -1;
    uint8_t unused0[8] = {};
    glm::vec3 direction{0.0f};
    float innerCone = 12.5f;
    float outerCone = 17.5f;
    uint8_t unused1[12] = {};
    float angleFactor = 2.5f; // widens the shadow frustum beyond the inner cone
    float farFactor = 0.99f;  // shadow far plane as a share of the camera's
    int32_t instance = -1;
    uint8_t unused2[4] = {};
};
static_assert(sizeof(SpotLight) == 176);
static_assert(offsetof(SpotLight, constant) == 96 && offsetof(SpotLight, scatterStrength) == 112);
static_assert(offsetof(SpotLight, shadowSlot) == 116 && offsetof(SpotLight, direction) == 128);
static_assert(offsetof(SpotLight, innerCone) == 140 && offsetof(SpotLight, outerCone) == 144);
static_assert(offsetof(SpotLight, angleFactor) == 160 && offsetof(SpotLight, farFactor) == 164);
static_assert(offsetof(SpotLight, instance) == 168);

// A light along a segment from start to start + axis.
struct TubeLight {
    glm::vec3 start{0.0f};
    float pad0 = 0.0f;
    glm::vec3 axis{0.0f};
    float pad1 = 0.0f;
    glm::vec3 color{0.0f};
    float constant = 1.0f;
    float linear = 0.09f;
    float quadratic = 0.032f;
    float range = 0.0f;
    float scatterMax = 100.0f;
    int32_t shadowSlot = -1;
    uint8_t unused0[12] = {};
    int32_t instance = -1;
    uint8_t unused1[12] = {};
};
static_assert(sizeof(TubeLight) == 96);
static_assert(offsetof(TubeLight, axis) == 16 && offsetof(TubeLight, color) == 32);
static_assert(offsetof(TubeLight, constant) == 44 && offsetof(TubeLight, scatterMax) == 60);
static_assert(offsetof(TubeLight, shadowSlot) == 64 && offsetof(TubeLight, instance) == 80);

// A flat rectangle that emits into a cone around its normal.
struct QuadLight {
    glm::vec4 corners[4]{}; // xyz used; in order around the quad
    glm::vec3 normal{0.0f};
    float pad0 = 0.0f;
    glm::vec3 color{0.0f};
    float constant = 1.0f;
    float linear = 0.09f;
    float quadratic = 0.032f;
    float range = 0.0f;
    float coneCos = 0.17f;
    float scatterStrength = 5.0f;
    float apexOffset = 0.0f;
    int32_t shadowSlot = -1;
    uint8_t unused0[4] = {};
    int32_t instance = -1;
    uint8_t unused1[12] = {};
};
static_assert(sizeof(QuadLight) == 144);
static_assert(offsetof(QuadLight, normal) == 64 && offsetof(QuadLight, color) == 80);
static_assert(offsetof(QuadLight, constant) == 92 && offsetof(QuadLight, coneCos) == 108);
static_assert(offsetof(QuadLight, apexOffset) == 116 && offsetof(QuadLight, shadowSlot) == 120);
static_assert(offsetof(QuadLight, instance) == 128);

// One placed copy of a mesh, or the placement of a light.
struct MeshInstance {
    uint32_t index = 0;
    uint8_t flags = kInstanceChanged;
    glm::vec3 translation{0.0f};
    glm::mat4 rotation{1.0f};
    glm::vec3 scale{1.0f};
    glm::mat4 model{1.0f};
    glm::quat orientation{1.0f, 0.0f, 0.0f, 0.0f}; // w, x, y, z: identity
    std::string name;
};

// One indexed, instanced draw.
struct Primitive {
    uint32_t index = 0;
    uint32_t firstIndex = 0;
    uint32_t vertexOffset = 0;
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    uint32_t firstInstance = 0;
    PrimitiveFlags flags;
    uint32_t instanceCount = 0;
    uint32_t topology = 3; // VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST, or 1 for line lists
    // The material whose textures the draw binds: its vertices' material,
    // found at the upload (the text lines are given theirs); -1 for none.
    int32_t material = -1;
    glm::vec3 extent{0.0f};
    float radius = 0.0f;
    std::string name;
};

// The eye, where it looks, and how it moves between shots. Angles stored in
// degrees except yfov (radians); times in ms.
struct SceneCamera {
    glm::vec3 position{0.0f};
    glm::vec3 target{0.0f};
    // A smooth turn of the target: in progress while turnProgress is not 0.
    float turnDuration = 170.0f;
    float turnProgress = 0.0f;
    float turnRate = 0.0f; // degrees per ms
    glm::vec3 turnFrom{0.0f};
    glm::vec3 turnTarget{0.0f};
    glm::vec3 turnCurrent{0.0f};
    glm::vec3 turnAxis{0.0f};
    glm::vec3 up{0.0f, 0.0f, 1.0f};
    float yfov = 0.78539816f; // pi / 4
    float aspect = 4.0f / 3.0f;
    float znear = 0.1f;
    float zfar = 100.0f;
    float speed = 0.0f;        // units per second
    float acceleration = 0.0f; // units per second squared
    glm::vec3 direction{0.0f};
    glm::vec3 turnRates{0.0f}; // degrees per second: roll, pitch, yaw
    int32_t followInstance = -1;
    glm::vec3 targetOffset{0.0f};
    float fovRate = 0.0f; // degrees per second
    int32_t lastShot = -1;
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::mat4 skyView{1.0f};
    float orbitSpeed = 0.0f; // degrees per second
    float orbitAngle = 0.0f; // degrees
    float orbitStart = 0.0f; // ms: the show time at which orbitAngle was 0
};

// The camera's path, integrated in fixed steps of show time: the camera after
// its last whole step.
struct CameraPath {
    SceneCamera camera;
    uint64_t steps = 0; // whole steps since show time 0
    bool started = false;
};

enum ShotFlag : uint16_t {
    ShotSpeed = 0x0001,
    ShotAcceleration = 0x0002,
    ShotDirection = 0x0004,
    ShotUp = 0x0008,
    ShotTurnRates = 0x0010,
    ShotPlace = 0x0020,
    ShotFollow = 0x0040,
    ShotFov = 0x0080,
    ShotCut = 0x8000, // at once instead of a smooth turn
};

// The show's shot kinds. A cut to a new place, travelling at a speed along a
// direction, looking at a point (from the followed instance, when there is
// one):
constexpr uint16_t kShotCutToPlace = ShotCut | ShotPlace | ShotFollow | ShotSpeed | ShotDirection;
// ... and turning while it travels.
constexpr uint16_t kShotCutToTurningPlace = kShotCutToPlace | ShotTurnRates;

// One step of the camera path: only the fields its flags name take effect.
struct CameraShot {
    glm::vec3 position{0.0f};
    float speed = 0.0f;
    float acceleration = 0.0f;
    glm::vec3 direction{0.0f};
    glm::vec3 up{0.0f};
    glm::vec3 turnRates{0.0f};
    int32_t followInstance = -1;
    glm::vec3 targetOffset{0.0f};
    float fov = 0.0f; // degrees, or degrees per second without ShotCut
    float duration = 0.0f;
    uint16_t flags = 0;
};
static_assert(sizeof(CameraShot) == 84);
static_assert(offsetof(CameraShot, speed) == 12 && offsetof(CameraShot, direction) == 20);
static_assert(offsetof(CameraShot, followInstance) == 56 && offsetof(CameraShot, fov) == 72);
static_assert(offsetof(CameraShot, flags) == 80);

// A brightness ramp: 0 to 1 over duration, or 1 to 0 when reverse is 1.
struct FadeSegment {
    float start = 0.0f;
    float duration = 0.0f;
    int32_t reverse = 0;
};

} // namespace tavro

#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "scene/import_log.h"
#include "scene/scene_records.h"
#include "scene/shader_data.h"
#include "scene/text.h"
#include "scene/video_decode.h"
#include "scene/video_stream.h"
#include "tavroengine/buffer.h"

namespace tavro {

class Texturizer;

// Size of the per-frame buffers the CPU writes in place.
constexpr VkDeviceSize kSceneUniformsBytes = sizeof(SceneUniforms);
constexpr VkDeviceSize kNodeMatrixBytes = sizeof(NodeMatrices);
// The run-time geometry (the credits) has room for this many vertices and as
// many 32-bit indices.
constexpr VkDeviceSize kDynamicVertexCount = 16384;
constexpr VkDeviceSize kDynamicVertexBytes = kDynamicVertexCount * sizeof(SceneVertex);
constexpr VkDeviceSize kDynamicIndexBytes = kDynamicVertexCount * sizeof(uint32_t);
static_assert(kDynamicVertexBytes == 1245184 && kDynamicIndexBytes == 65536);

// The flat in-memory scene the renderer draws and lights. Filled by the glTF
// import and the demo setup, uploaded once, then only transforms, lights and
// the camera change.
class Scene {
public:
    // Where textures are registered. A headless registry (Texturizer::headless)
    // lets the import run without a GPU; without a registry every texture is
    // NoTexture.
    Texturizer* texturizer = nullptr;
    DeviceContext* deviceContext = nullptr;

    Buffer vertexBuffer;
    Buffer indexBuffer;
    Buffer materialBuffer;
    // One copy per frame in flight: frame f's descriptor sets and draws use
    // copy f, so the CPU never writes what the GPU may still be reading.
    MappedBuffer sceneUniformBuffer[MAX_FRAMES_IN_FLIGHT];
    MappedBuffer nodeMatrixBuffer[MAX_FRAMES_IN_FLIGHT];
    MappedBuffer dynamicVertexBuffer[MAX_FRAMES_IN_FLIGHT];
    MappedBuffer dynamicIndexBuffer[MAX_FRAMES_IN_FLIGHT];

    // What the per-frame updates write; publishFrame copies it into the
    // frame's own buffers right before that frame is recorded.
    SceneUniforms uniforms;
    NodeMatrices nodeMatrices;

    // The camera of the current frame.
    SceneCamera camera;
    CameraPath cameraPath;
    std::vector<CameraShot> cameraShots;
    std::vector<FadeSegment> fades;
    size_t fadeIndex = 0;
    std::vector<MeshInstance> instances;
    std::vector<Primitive> primitives;
    std::vector<DirectionalLight> directionalLights;
    std::vector<PointLight> pointLights;
    std::vector<SpotLight> spotLights;
    std::vector<TubeLight> tubeLights;
    std::vector<QuadLight> quadLights;
    std::map<uint64_t, uint32_t> materialIndexByHash;
    std::vector<Material> materials;
    std::vector<SceneVertex> vertices;
    std::vector<uint32_t> indices;
    int32_t skyboxTexture = int32_t(NoCubeTexture);
    std::vector<VideoStream> videos;
    // The decoded video frames, one after another (scene/video_loader.cpp);
    // the streams point into it and never read outside it.
    FrameBlock videoFrames;
    // Fills videoFrames while the show plays; declared after the block, so it
    // is stopped before the block goes.
    VideoDecodeOwner videoDecode;
    float glowThreshold = 0.0f;

    // The credits (scene/text.cpp).
    std::vector<TextEntry> texts;
    std::set<uint32_t> activeTexts;
    BakedChar bakedChars[kBakedCharCount]{};
    // The atlas being baked by startFontBake, until createTextObjects takes it.
    std::shared_future<BakedFont> fontBake;
    int32_t fontTexture = int32_t(NoTexture);
    int32_t textMaterial = 0;
    // Bumped whenever updateTexts changes the vertex and index lists;
    // publishFrame copies them into a frame's dynamic buffers when that
    // frame's copy is older.
    uint64_t textGeometryVersion = 0;
    uint64_t publishedTextVersion[MAX_FRAMES_IN_FLIGHT]{};

    // Fog, written into the uniform block every frame.
    float fogDensity = 0.0f;
    glm::vec3 fogColor{0.0f};
    // Post-processing values, pushed with every post draw.
    float brightness = 1.0f;
    float blurSpacing = 1.0f;
    float blurStrength = 1.0f;
    float gamma = 1.0f;
    float exposure = 1.0f;

    // Shadow targets far outside the view wait until the camera turns to them
    // (the show's saving); a tool that renders single frames draws them all.
    bool postponeFarShadows = true;

    // Where refusals (full material or instance slots) are also recorded
    // while an import runs; they are always printed on standard error.
    ImportLog* messageLog = nullptr;

    // Swap rule, then deduplication by content hash. Beyond the 20 entries the
    // shaders hold, a new material is refused with a message and 0 returned.
    uint32_t addMaterial(Material material);
    void setCamera(glm::vec3 position, glm::vec3 target, glm::vec3 up, float yfov, float aspect, float znear,
                   float zfar);
    // A textured quad with its own instance. When the 768 instance slots are
    // taken, the primitive is still made but has no instance (drawn never).
    uint32_t addQuad(glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, glm::vec3 p3, glm::vec4 color);
    void setPrimitiveMaterial(uint32_t primitive, uint32_t materialIndex);

    // Appends an instance with index = its position and returns that index,
    // or kNoInstance with a message when the matrix slots are all taken.
    uint32_t addInstance(MeshInstance instance);
    // The instance a light or camera shot refers to, or null for -1 or an
    // index the scene does not have.
    MeshInstance* instanceAt(int32_t index);
    const MeshInstance* instanceAt(int32_t index) const;
    // Marks that instance's transform changed, when it exists.
    void markInstanceChanged(int32_t index);

    // Registers one texture with the registry (NoTexture without one).
    uint32_t registerTexture(const void* data, size_t size, int32_t width, int32_t height, uint16_t channels,
                             int32_t mipLevels, bool mapped);

    // Bakes the font atlas (or takes the one startFontBake began) and makes
    // one instance and primitive per entry of texts. A missing or unreadable
    // font prints one line and leaves the credits out.
    void createTextObjects(const char* fontPath = kCreditsFontPath);
    // Begins baking the atlas on a thread of its own, so that the start-up
    // does not wait for it; createTextObjects with the same path takes it.
    void startFontBake(const char* fontPath = kCreditsFontPath);
    // Starts at most one due line, retires expired ones (demo time in ms).
    void updateTexts(float demoTimeMs);

    void uploadToGpu(DeviceContext& context);
    // Copies the uniform block and the model matrices into frame's buffers.
    void publishFrame(uint32_t frame);

    // Light-space matrices of the directional and spot lights, then the
    // light blocks of every light whose instance changed, and the counts.
    // True when a spot, point, tube or quad light was refreshed (their
    // shadows are then out of date).
    bool updateLights();
    // Model and normal matrices of every instance whose transform changed.
    void uploadInstances();
    void destroyGpuBuffers(DeviceContext& context);
};

constexpr uint32_t kNoInstance = UINT32_MAX;

// 64-bit content hash of a material; equal field values (-0.0 == +0.0) give
// equal hashes. The trailing unused bytes are not hashed.
uint64_t materialHash(const Material& material);

// The model matrix of an instance: translate x rotation x scale.
glm::mat4 instanceModelMatrix(const MeshInstance& instance);

} // namespace tavro

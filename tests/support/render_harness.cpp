/*
 * Drives the engine through a scripted run on a virtual display and hands back the pixels it drew.
 * A run goes in one order: start() brings up window, instance and device, the scene is filled,
 * prepare() builds the engine's resources from it, then frames are drawn or captured until
 * finish() tears down. Scene and engine are wired to each other by pointers, and validation text
 * gathers in a list the harness owns from instance creation to destruction. The building helpers
 * append to the scene's shared arrays and return indices into them, which later calls take as
 * arguments.
 */
#include "tests/support/render_harness.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <stb_image_write.h>

#include "platform/platform.h"
#include "scene/camera.h"
#include "tavroengine/frame_capture.h"
#include "tavroengine/frame_step.h"
#include "tests/support/headless_vulkan.h"
#include "tests/support/process.h"

namespace lorvane::test {

namespace {

// One virtual screen of the build's size for the whole test program: the
// window must match it, as the show's window matches the display.
const VirtualScreen& screen()
{
    // Built on the first call and kept until the program exits, so every harness shares one
    // server. DISPLAY is set here, which is why start() asks for the screen before it creates a
    // window.
    static std::unique_ptr<VirtualScreen> instance;
    if (!instance) {
        instance = std::make_unique<VirtualScreen>(SCREEN_WIDTH, SCREEN_HEIGHT);
        if (instance->ok())
            setenv("DISPLAY", instance->display().c_str(), 1);
    }
    return *instance;
}

} // namespace

// The caller keeps x and y inside the picture; nothing is checked. With a width of 4, pixel (1, 2)
// starts at byte (2 * 4 + 1) * 4 = 36.
glm::ivec4 Picture::at(int x, int y) const
{
    const uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// The square is clipped to the picture and divided by the pixels really visited: at corner (0, 0)
// with r = 1 that is four, not nine. A square wholly outside visits none and gives zero.
glm::vec4 Picture::mean(int x, int y, int r) const
{
    glm::vec4 sum(0.0f);
    int count = 0;
    for (int j = std::max(0, y - r); j <= std::min(height - 1, y + r); j++)
        for (int i = std::max(0, x - r); i <= std::min(width - 1, x + r); i++, count++)
            sum += glm::vec4(at(i, j));
    return count ? sum / float(count) : sum;
}

bool Picture::writePng(const std::string& path) const
{
    // The last argument is the row stride in bytes; rows are packed without padding. stb returns 0
    // on failure.
    return stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}

std::string picturePath(const std::string& name)
{
    // Relative to the directory the test is run from. The folder is created on demand, and an
    // existing one is no error.
    const std::filesystem::path folder = std::filesystem::current_path() / "test-pictures";
    std::filesystem::create_directories(folder);
    return (folder / (name + ".png")).string();
}

RenderHarness::RenderHarness()
{
    engine.applicationName = "lorvane-render-test";
    engine.scene = &scene;
    // Scene and engine hold addresses of each other's members from here on, so the harness must
    // stay where it was built; its copy operations are deleted.
    scene.texturizer = &engine.texturizer;
    scene.deviceContext = &engine.deviceContext;
    engine.capture.enabled = true;
}

RenderHarness::~RenderHarness()
{
    // A start() that returned false never set `started`, so there is no device to idle and
    // finish() must not run.
    if (started && !finished)
        finish();
}

bool RenderHarness::start(bool validation)
{
    if (!screen().ok()) {
        failure = "no virtual screen (Xvfb)";
        return false;
    }
    if (validation && !hasLayer("VK_LAYER_KHRONOS_validation")) {
        failure = "the Khronos validation layer is not installed";
        return false;
    }
    engine.createWindow();
    platform::showWindow(engine.window);

    // The engine's own instance, plus the validation layer and a messenger
    // (synchronisation validation comes from the layer settings the test
    // command sets). The messenger chained into the create info hears only
    // the instance's creation and destruction; the one created next hears
    // everything in between.
    VkApplicationInfo app{VK_STRUCTURE_TYPE_APPLICATION_INFO};
    app.pApplicationName = engine.applicationName.c_str();
    app.apiVersion = VK_API_VERSION_1_2;
    std::vector<const char*> extensions = platform::vulkanInstanceExtensions();
    const char* layer = "VK_LAYER_KHRONOS_validation";
    // Lives on this stack frame, which is enough because the chain is read during
    // vkCreateInstance. The sink is a member: it must outlive the instance, since destruction may
    // still write to it.
    VkDebugUtilsMessengerCreateInfoEXT creationMessenger = validationMessengerInfo(&messages);
    VkInstanceCreateInfo info{VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO};
    info.pApplicationInfo = &app;
    if (validation) {
        extensions.push_back(VK_EXT_DEBUG_UTILS_EXTENSION_NAME);
        info.pNext = &creationMessenger;
        info.enabledLayerCount = 1;
        info.ppEnabledLayerNames = &layer;
    }
    info.enabledExtensionCount = uint32_t(extensions.size());
    info.ppEnabledExtensionNames = extensions.data();
    // Without validation means without the layer, also when the test
    // command names it for every instance of the process: the layer's own
    // work would be measured (its allocations counted) with ours.
    const char* named = validation ? nullptr : std::getenv("VK_INSTANCE_LAYERS");
    const bool hideLayers = named != nullptr;
    // Copied, because unsetenv may invalidate the pointer getenv returned.
    const std::string namedLayers = hideLayers ? named : "";
    if (hideLayers)
        unsetenv("VK_INSTANCE_LAYERS");
    const VkResult created = vkCreateInstance(&info, nullptr, &engine.instance);
    // Restored before the result is looked at, so a failed creation also leaves the environment as
    // it was for later tests.
    if (hideLayers)
        setenv("VK_INSTANCE_LAYERS", namedLayers.c_str(), 1);
    if (created != VK_SUCCESS) {
        failure = "vkCreateInstance failed";
        return false;
    }
    if (validation) {
        messenger = createValidationMessenger(engine.instance, &messages);
        if (!messenger) {
            failure = "no debug messenger: validation messages would go unheard";
            // finish() will not run for this harness, so the instance is released here and its
            // handle cleared.
            vkDestroyInstance(engine.instance, nullptr);
            engine.instance = VK_NULL_HANDLE;
            return false;
        }
    }
    engine.createSurface();
    engine.pickPhysicalDevice();
    engine.createLogicalDevice();
    engine.createCommandPool();
    // Set only after the last step; from now on the destructor tears the run down.
    started = true;
    return true;
}

// Called once the scene has its primitives, materials and lights, and before the first frame.
void RenderHarness::prepare()
{
    graph.wire(engine);
    graph.sortDrawLists(scene);
    engine.prepare();
}

void RenderHarness::setCamera(glm::vec3 position, glm::vec3 target, float yfovDegrees)
{
    tavro::SceneCamera& camera = scene.camera;
    camera.position = position;
    camera.target = target;
    camera.up = glm::vec3(0.0f, 0.0f, 1.0f);
    camera.yfov = glm::radians(yfovDegrees);
    camera.aspect = float(SCREEN_WIDTH) / float(SCREEN_HEIGHT);
    camera.znear = 0.001f;
    camera.zfar = 200.0f;

    tavro::updateCamera(scene);
    tavro::updateSkyView(scene, 0.0f);
    tavro::SceneUniforms& uniforms = scene.uniforms;
    // Fog is copied into the uniforms here and again in refreshScene(), so a test that changes the
    // scene's fog must call one of them before drawing.
    uniforms.fogDensity = scene.fogDensity;
    uniforms.fogColor = scene.fogColor;
}

void RenderHarness::refreshScene()
{
    // Matrices and change flags come first: the upload that follows works from them.
    for (tavro::MeshInstance& instance : scene.instances) {
        instance.model = tavro::instanceModelMatrix(instance);
        instance.flags |= tavro::kInstanceChanged;
    }
    scene.uploadInstances();
    scene.uniforms.fogDensity = scene.fogDensity;
    scene.uniforms.fogColor = scene.fogColor;
    // updateLights() stands first in the condition so that it runs even while the pass list is
    // still empty; the size check only guards the two invalidations.
    if (scene.updateLights() && engine.renderPasses.size() > 1) {
        engine.renderPasses[0]->invalidate();
        engine.renderPasses[1]->invalidate();
    }
}

void RenderHarness::drawFrame()
{
    // The test poses the scene itself: the frame is drawn without the show's
    // update.
    tavro::EngineFrameHost device(engine);
    // runFrameStep() takes a clock, but with `advance` off the scene stays as the test posed it.
    tavro::ShowClock unused = tavro::ShowClock::driven();
    tavro::FrameStep step;
    step.advance = false;
    tavro::runFrameStep(engine, device, unused, step);
}

Picture RenderHarness::drawAndCapture()
{
    // The request must precede the frame, as the copy is part of drawing it; the size is read
    // afterwards from the same capture.
    engine.capture.requested = true;
    drawFrame();
    Picture picture;
    picture.rgba = tavro::readCapturedFrame(engine.deviceContext, engine.capture);
    picture.width = int(engine.capture.width);
    picture.height = int(engine.capture.height);
    return picture;
}

void RenderHarness::finish()
{
    // Set first, so the destructor does not tear down a second time.
    finished = true;
    vkDeviceWaitIdle(engine.deviceContext.device);
    engine.destroyDeviceObjects();
    // After the device objects, so that messages about their destruction are kept, and before the
    // instance the messenger belongs to. Tests should judge `messages` after finish().
    destroyValidationMessenger(engine.instance, messenger);
    messenger = VK_NULL_HANDLE;
    engine.destroyInstanceAndWindow();
}

uint32_t RenderHarness::addColorMaterial(glm::vec3 diffuse, glm::vec3 ambient, glm::vec3 specular, float shininess)
{
    tavro::Material material;
    material.diffuse = diffuse;
    material.ambient = ambient;
    material.specular = specular;
    material.shininess = shininess;
    material.samplerIndex = 2;
    return scene.addMaterial(material);
}

uint32_t RenderHarness::addQuad(glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, glm::vec3 p3, uint32_t material,
                                glm::vec4 color, tavro::PrimitiveFlags flags)
{
    const uint32_t primitive = scene.addQuad(p0, p1, p2, p3, color);
    scene.setPrimitiveMaterial(primitive, material);
    // Replaces the flags rather than adding to them, so a caller who wants several passes them
    // all, as the mirror does with Solid and Reflective.
    scene.primitives[primitive].flags = flags;
    return primitive;
}

uint32_t RenderHarness::addBox(glm::vec3 lo, glm::vec3 hi, uint32_t material, tavro::PrimitiveFlags flags)
{
    tavro::Primitive primitive;
    // The index and offsets are the array sizes before anything is appended, so nothing else may
    // be added to the scene until this primitive is pushed.
    primitive.index = uint32_t(scene.primitives.size());
    primitive.firstIndex = uint32_t(scene.indices.size());
    primitive.vertexOffset = uint32_t(scene.vertices.size());
    primitive.flags = flags | tavro::PrimitiveFlag::KeepNormals;
    // Six faces, four corners each, counter-clockwise seen from outside.
    const glm::vec3 c[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
                            {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
    // Corners 0 to 3 ring the bottom and 4 to 7 lie directly above them. The winding faces outward
    // only while lo is below hi on each axis.
    const int faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {2, 3, 7, 6}, {1, 2, 6, 5}, {3, 0, 4, 7}};
    const glm::vec3 normals[6] = {{0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {0, 1, 0}, {1, 0, 0}, {-1, 0, 0}};
    for (int face = 0; face < 6; face++) {
        // Indices count from the primitive's own first vertex. In a scene that already has 100
        // vertices, the second face starts at 104 - 100 = 4 and gets 4, 5, 6, 4, 6, 7.
        const uint32_t base = uint32_t(scene.vertices.size()) - primitive.vertexOffset;
        for (int k = 0; k < 4; k++) {
            tavro::SceneVertex v;
            v.position = c[faces[face][k]];
            v.normal = normals[face];
            v.color = glm::vec4(1.0f);
            v.materialIndex = int32_t(material);
            scene.vertices.push_back(v);
        }
        for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
            scene.indices.push_back(base + i);
    }
    // Corners are not shared between faces, since each face needs its own normal: 6 * 4 vertices
    // and 6 * 6 indices.
    primitive.vertexCount = 24;
    primitive.indexCount = 36;
    tavro::MeshInstance instance;
    instance.name = "box";
    primitive.firstInstance = scene.addInstance(instance);
    primitive.instanceCount = 1;
    scene.primitives.push_back(primitive);
    return primitive.index;
}

// No primitive refers to this instance; it only carries a position, and the result goes into a
// light's `instance`.
int32_t RenderHarness::addLightInstance(glm::vec3 position)
{
    tavro::MeshInstance instance;
    instance.translation = position;
    return int32_t(scene.addInstance(instance));
}

void RenderHarness::setFlatSky(glm::u8vec4 color)
{
    const int size = 4;
    std::vector<uint8_t> face(size_t(size) * size * 4);
    for (size_t i = 0; i < face.size(); i += 4) {
        face[i] = color.r;
        face[i + 1] = color.g;
        face[i + 2] = color.b;
        face[i + 3] = color.a;
    }
    // All six layers point at the one 64-byte face (4 * 4 pixels of 4 bytes), which must stay
    // alive until the texture call returns.
    std::vector<const void*> blocks(6, face.data());
    std::vector<size_t> sizes(6, face.size());
    scene.skyboxTexture =
        int32_t(engine.texturizer.createTextureLayers(engine.deviceContext, blocks, sizes, size, size, 4, 1, false));
}

// A floor, nine boxes, a sun with its shadow map, a point light with its
// shadow cube, a translucent pane and a mirror, in fog.
void buildEveryPipelineScene(RenderHarness& harness)
{
    // First, because the mirror below copies the sky's texture index.
    harness.setFlatSky({90, 120, 200, 255});
    const uint32_t grey = harness.addColorMaterial({0.7f, 0.7f, 0.7f}, {0.1f, 0.1f, 0.1f}, {0.4f, 0.4f, 0.4f}, 8.0f);
    const uint32_t red = harness.addColorMaterial({0.8f, 0.1f, 0.1f}, {0.1f, 0.0f, 0.0f});
    harness.addQuad({-3, -3, 0}, {3, -3, 0}, {3, 3, 0}, {-3, 3, 0}, grey);
    for (int i = 0; i < 9; i++) {
        // A three by three grid one unit apart: i = 5 lands at (1, 0), spans (0.8, -0.2, 0) to
        // (1.2, 0.2, 0.5) and, being odd, is red.
        const glm::vec3 at(float(i % 3) - 1.0f, float(i / 3) - 1.0f, 0.0f);
        harness.addBox(at - glm::vec3(0.2f, 0.2f, 0.0f), at + glm::vec3(0.2f, 0.2f, 0.5f), i % 2 ? red : grey);
    }
    harness.addQuad({-0.5f, -1.5f, 0.2f}, {0.5f, -1.5f, 0.2f}, {0.5f, -1.5f, 1.0f}, {-0.5f, -1.5f, 1.0f}, red,
                    {1.0f, 1.0f, 1.0f, 0.5f}, tavro::PrimitiveFlag::Translucent);
    tavro::Material mirror;
    mirror.ambient = glm::vec3(1.0f);
    mirror.samplerIndex = 2;
    mirror.colorTexture = harness.scene.skyboxTexture;
    harness.addQuad({1.5f, -0.5f, 0.1f}, {1.5f, 0.5f, 0.1f}, {1.5f, 0.5f, 1.0f}, {1.5f, -0.5f, 1.0f},
                    harness.scene.addMaterial(mirror), glm::vec4(1.0f),
                    tavro::PrimitiveFlag::Solid | tavro::PrimitiveFlag::Reflective);
    tavro::DirectionalLight sun;
    sun.direction = glm::normalize(glm::vec3(-0.5f, 0.3f, -1.0f));
    harness.scene.directionalLights.push_back(sun);
    tavro::PointLight lamp;
    lamp.color = {1.5f, 1.0f, 0.4f};
    lamp.shadowSlot = 0;
    // Hangs 0.3 above the top of box i = 2, which stands at (1, -1) and is 0.5 high.
    lamp.instance = harness.addLightInstance({1.0f, -1.0f, 0.8f});
    harness.scene.pointLights.push_back(lamp);
    harness.scene.fogDensity = 0.05f;
    harness.scene.fogColor = {0.3f, 0.35f, 0.4f};
    // Everything drawn exists by now. The refresh comes last, so instances and lights are up to
    // date for the first frame.
    harness.prepare();
    harness.setCamera({3.0f, -4.0f, 2.5f}, {0, 0, 0.2f});
    harness.refreshScene();
}

} // namespace lorvane::test

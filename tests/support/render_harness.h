#pragma once
// The engine on a real window (its own virtual screen of the build's size)
// with the show's frame graph: five passes, ten pipelines. A test builds a
// small scene, prepares, draws frames and looks at what reached the
// swapchain. Validation messages of the whole run, instance creation to
// instance destruction, are kept in `messages`.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "demo/frame_graph.h"
#include "scene/scene.h"
#include "tavroengine/engine.h"

namespace lorvane::test {

// A captured frame, RGBA8, rows top to bottom.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    glm::ivec4 at(int x, int y) const;
    // Mean colour of the square of side 2r + 1 around (x, y).
    glm::vec4 mean(int x, int y, int r) const;
    bool writePng(const std::string& path) const;
};

class RenderHarness {
public:
    RenderHarness();
    ~RenderHarness();
    RenderHarness(const RenderHarness&) = delete;
    RenderHarness& operator=(const RenderHarness&) = delete;

    // Window, an instance with the validation layer and the messenger
    // (unless `validation` is off, as for measuring: then no layer at all,
    // whatever the environment names), then the engine's own
    // surface, device and command pool. False (with the reason in `failure`)
    // when there is no screen or layer.
    bool start(bool validation = true);
    // Sorts the draw lists, wires the frame graph and prepares everything.
    void prepare();

    // The camera as the show's camera update writes it.
    void setCamera(glm::vec3 position, glm::vec3 target, float yfovDegrees = 60.0f);
    // Marks every instance and light changed and refreshes the uniform block
    // (instances, lights); invalidates the shadows when a light moved.
    void refreshScene();

    // Records, submits and presents one frame, as the frame loop does.
    void drawFrame();
    // The same, then reads the frame back.
    Picture drawAndCapture();
    // Ends the run: the device idles and the engine releases everything.
    void finish();

    // Scene building helpers. A material from a colour (no textures).
    uint32_t addColorMaterial(glm::vec3 diffuse, glm::vec3 ambient = glm::vec3(0.0f),
                              glm::vec3 specular = glm::vec3(0.0f), float shininess = 1.0f);
    // A box from lo to hi (outward faces, one instance); returns the primitive.
    uint32_t addBox(glm::vec3 lo, glm::vec3 hi, uint32_t material,
                    tavro::PrimitiveFlags flags = tavro::PrimitiveFlag::Solid);
    // A quad p0 p1 p2 p3 (counter-clockwise seen from the front) with its own
    // instance; returns the primitive.
    uint32_t addQuad(glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, glm::vec3 p3, uint32_t material,
                     glm::vec4 color = glm::vec4(1.0f), tavro::PrimitiveFlags flags = tavro::PrimitiveFlag::Solid);
    // An instance for a light to move with, at `position`.
    int32_t addLightInstance(glm::vec3 position);
    // A one-colour sky cube (every face the same colour, RGBA8).
    void setFlatSky(glm::u8vec4 color);

    tavro::Engine engine;
    tavro::Scene scene;
    tavro::FrameGraph graph;
    std::vector<std::string> messages;
    std::string failure;

private:
    bool started = false;
    bool finished = false;
    VkDebugUtilsMessengerEXT messenger = VK_NULL_HANDLE;
};

// Every pipeline of the colour pass has work, both shadow passes draw and
// fog is on; prepares and places the camera.
void buildEveryPipelineScene(RenderHarness& harness);

// Where tests write the pictures they look at (build/test-pictures/).
std::string picturePath(const std::string& name);

} // namespace lorvane::test

// The show's entry point.
#include <vector>

#include "demo/demo.h"
#include "scene/gltf_import.h"

namespace {
tavro::Demo demo;
}

int main(int, char**)
{
    std::vector<tavro::SkyboxFace> faces(6);
    // The credits' atlas bakes on the second core while the window, the
    // device and the scene are made; the credits need it only at 1 s.
    demo.sceneData.startFontBake();
    demo.init();
    demo.startupTimings.mark("window and device");
    faces[0].path = "assets/sky/front.png";
    faces[1].path = "assets/sky/back.png";
    faces[2].path = "assets/sky/top.png";
    faces[3].path = "assets/sky/bottom.png";
    faces[4].path = "assets/sky/left.png";
    faces[5].path = "assets/sky/right.png";
    demo.skyboxFaces = faces;
    // A missing or broken scene shows up in the import's own messages.
    tavro::loadGltf(demo.sceneData, "assets/scene/lorvane.gltf", glm::vec3(0.0f), glm::vec3(1.0f));
    demo.keepResponsive();
    demo.startupTimings.mark("import");
    demo.setupDemo();
    demo.running = true;
    demo.run();
    demo.cleanup();
    return 0;
}

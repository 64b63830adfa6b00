#include "demo/demo.h"

#include "platform/platform.h"

namespace tavro {

Demo::Demo() : skyboxFaces(6)
{
    scene = &sceneData;
    sceneData.texturizer = &texturizer, sceneData.deviceContext = &deviceContext;
    applicationName = "Lorvane";
}

void Demo::handleInput()
{
    if (lastKey == platform::VK_F_KEY)
        overlayVisible = !overlayVisible;
    lastKey = 0;
}

void Demo::update(uint32_t frame)
{
    Engine::update(frame);
    if (demoTime > kShowLengthMs)
        running = false;
}

void Demo::setupDemo()
{
    renderPasses = {&pendingPasses[0], &pendingPasses[1], &pendingPasses[2], &pendingPasses[3], &postPass2};
    prepare();
}

} // namespace tavro

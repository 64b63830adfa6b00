#include "demo/demo.h"

#include "audio/audio_thread.h"
#include "platform/platform.h"
#include "tavroengine/fatal.h"

namespace tavro {

Demo::Demo() : skyboxFaces(6)
{
    scene = &sceneData;
    sceneData.texturizer = &texturizer;
    sceneData.deviceContext = &deviceContext;
    applicationName = "Lorvane";
}

// The music may still be playing when the show ends early.
Demo::~Demo() { audio::stopAudioThread(); }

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
    std::string audioError;
    if (!audio::startAudioThread(&firstFrameSubmitted, audioError))
        fatalError("demo/demo", 38, "%s failed to start the music: %s\n", "tavro::Demo::setupDemo",
                   audioError.c_str());
    graph.wire(*this);
    graph.sortDrawLists(sceneData);
    prepare();
}

} // namespace tavro

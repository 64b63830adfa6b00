/*
 * Builds the show and does its per-frame work on top of Engine. importScene has to run before
 * buildContent, because it fills in the sky paths loaded there; setupDemo starts the music and
 * then builds content, frame graph and GPU resources. From then on update moves the timeline to
 * the show time and ends the run past the show's length, while endFrame adds late milestones to
 * the start-up timings.
 */
#include "demo/demo.h"

#include <chrono>
#include <cstdio>
#include <future>

#include "audio/audio_thread.h"
#include "demo/content_paths.h"
#include "demo/demo_fatal_sites.h"
#include "demo/show_content.h"
#include "platform/platform.h"
#include "scene/camera.h"
#include "scene/gltf_import.h"
#include "tavroengine/fatal.h"

namespace tavro {

Demo::Demo() : skyboxFaces(6)
{
    // These pointers lead into this same object, so it must stay at the address where it was
    // built.
    scene = &sceneData;
    sceneData.texturizer = &texturizer;
    sceneData.deviceContext = &deviceContext;
    applicationName = "Lorvane";
}

// The music may still be playing when the show ends early.
Demo::~Demo()
{
    // The audio thread polls the engine's first-frame flag through a pointer, so it is joined here
    // while that flag still exists.
    audio::stopAudioThread();
}

void Demo::handleInput()
{
    if (lastKey == platform::VK_F_KEY)
        overlayVisible = !overlayVisible;
    // Cleared so that one key press toggles the overlay once and not again on later calls.
    lastKey = 0;
}

void Demo::update(uint32_t frame, const FrameTime& time)
{
    // Comes before Engine::update, so the engine already works with the entry for this show time.
    stepTimeline(time.showMs);
    if (overlayVisible) {
        char text[kOverlayTextBytes];
        formatOverlayText(text, time.showMs, fps, sceneData.camera.position, sceneData.camera.target);
        buildOverlay(overlay, text);
    }
    publishOverlay(overlay, graph.textPipeline, frame);
    Engine::update(frame, time);
    if (time.showMs > kShowLengthMs)
        running = false;
}

void Demo::endFrame()
{
    Engine::endFrame();
    startupTimings.finish("first frame");
    if (startupTimings.enabled() && !showStartNoted && showStartDelayMs) {
        char text[64];
        std::snprintf(text, sizeof text, "show clock +%.1f ms", *showStartDelayMs);
        startupTimings.note(text);
        showStartNoted = true;
    }
    if (startupTimings.enabled() && !videoDecodeNoted) {
        const VideoDecode* decode = sceneData.videoDecode.get();
        if (decode && decode->finished()) {
            startupTimings.note("video decoded");
            videoDecodeNoted = true;
        }
    }
}

void Demo::setupDemo()
{
    // The music goes first so that its head start can be rendered while the content loads;
    // playback still waits for firstFrameSubmitted. A missing sound output is no error here:
    // startAudioThread returns true and the music state becomes Silent.
    std::string audioError;
    if (!audio::startAudioThread(&firstFrameSubmitted, audioError))
        fatalError(fatal_sites::kStartMusic, audioError.c_str());
    // The show's time starts with the song's first frame.
    showStart = [] {
        const audio::MusicStart music = audio::showMusicStart();
        switch (music.state) {
        case audio::MusicStart::State::Waiting:
            return ShowStart{ShowStart::Kind::Pending, 0};
        case audio::MusicStart::State::Playing:
            return ShowStart{ShowStart::Kind::At, music.ns};
        case audio::MusicStart::State::Silent:
            break;
        }
        return ShowStart{};
    };
    buildShow();
}

void Demo::importScene()
{
    for (size_t i = 0; i < kSkyFacePaths.size(); i++)
        skyboxFaces[i].path = kSkyFacePaths[i];
    loadGltf(sceneData, kScenePath, glm::vec3(0.0f), glm::vec3(1.0f));
}

void Demo::buildShow(VideoDecoding videoDecoding)
{
    buildContent();
    startupTimings.mark("content");
    if (videoDecoding == VideoDecoding::BeforeFirstFrame)
        waitForVideoDecode(sceneData);
    graph.wire(*this);
    graph.sortDrawLists(sceneData);
    // With no GPU resources to prepare, the camera takes its aspect from the nominal screen size.
    if (texturizer.headless) {
        resetCamera(SCREEN_WIDTH, SCREEN_HEIGHT);
        return;
    }
    prepare();
    resetCamera(pictureRect.extent.width, pictureRect.extent.height);
    startupTimings.mark("prepare");
}

void Demo::buildContent()
{
    sceneData.skyboxTexture = int32_t(texturizer.loadSkybox(deviceContext, skyboxFaces, graph.skyboxPipeline.enabled));
    keepResponsive();
    makeReflectiveMaterial(sceneData);
    loadVideo(sceneData, videoSource);
    keepResponsive();
    sceneData.blurSpacing = 6.0f;
    sceneData.blurStrength = 0.9f;
    buildTimeline(sceneData, timeline);
    addFades(sceneData, timeline);
    applyEntry(0);
    addCredits(sceneData);
    // On a slow machine the atlas may still be baking: the window keeps
    // answering meanwhile.
    while (sceneData.fontBake.valid() &&
           sceneData.fontBake.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
        keepResponsive();
    // Left until the font bake, if one was started, has finished.
    sceneData.createTextObjects();
}

void Demo::resetCamera(uint32_t width, uint32_t height)
{
    // The height must not be zero, since the aspect divides by it. updateCamera comes last so that
    // it sees the values set here.
    SceneCamera& camera = sceneData.camera;
    camera.target = glm::vec3(0.0f);
    camera.up = glm::vec3(0.0f, 0.0f, 1.0f);
    camera.aspect = float(width) / float(height);
    camera.znear = 0.001f;
    camera.zfar = 200.0f;
    updateCamera(sceneData);
}

} // namespace tavro

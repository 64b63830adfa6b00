#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "demo/frame_graph.h"
#include "demo/overlay.h"
#include "demo/startup_timings.h"
#include "demo/timeline.h"
#include "scene/scene.h"
#include "scene/video_loader.h"
#include "tavroengine/engine.h"

namespace tavro {

// The show ends on the first update that sees more demo time than this.
constexpr float kShowLengthMs = 238000.0f;

// State of the section effects (the colour cycle, the sunset); it lives for
// the whole run. An effect steps at its section's start and every 50 ms of
// show time after it, however many frames there are in between.
struct EntryEffects {
    int section = -1;   // the section whose steps are counted
    uint64_t steps = 0; // steps taken in it
    glm::vec3 color{0.0f};
    bool colorTaken = false;
    int channel = 0;
    float step = -0.01f;
};

// The show: one static object owns the scene, the passes and the timeline.
class Demo : public Engine {
public:
    Demo();
    ~Demo() override;

    void handleInput() override;
    void animate(float demoTime, float deltaTime) override;
    void update(uint32_t currentFrame, const FrameTime& time) override;
    // The engine's, and the end of the start-up breakdown after the first
    // present; then, once known, how much later than the frame loop the
    // show's time started (with the music).
    void endFrame() override;

    // The sky faces' paths and the imported scene, from the content paths.
    // A missing or broken scene shows up in the import's own messages.
    void importScene();
    // The music, then buildShow.
    void setupDemo();
    // Everything but the music: content, frame graph, GPU resources (none
    // with a headless texture registry), camera start state. The program
    // decodes the video while it plays; a tool that jumps to any time asks
    // for every frame first.
    enum class VideoDecoding { WhilePlaying, BeforeFirstFrame };
    void buildShow(VideoDecoding videoDecoding = VideoDecoding::WhilePlaying);
    // Sky, reflective material, video, post values, timeline with its lights
    // and camera path, fades, the first entry, credits.
    void buildContent();
    // Makes entry index current.
    void applyEntry(int index);
    // Moves to the next entry once the current one is over at show time
    // `showMs`; after the last only the credits stay on.
    void stepTimeline(float showMs);
    // The camera before the first frame, for a picture of width x height.
    void resetCamera(uint32_t width, uint32_t height);

    Scene sceneData;
    std::vector<SkyboxFace> skyboxFaces;
    FrameGraph graph;
    bool overlayVisible = false;
    std::vector<TimelineEntry> timeline;
    int currentEntry = 0;
    EntryEffects effects;
    DebugOverlay overlay;
    // Where the video frames come from; tools that need no pictures switch
    // decoding off.
    VideoSource videoSource;
    StartupTimings startupTimings;
    bool videoDecodeNoted = false;
    bool showStartNoted = false;
};

} // namespace tavro

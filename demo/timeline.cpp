// The section switch: applying an entry to the scene, and the step that moves
// to the next one once the current section is over.
#include "demo/demo.h"
#include "demo/video_frames.h"

#include "scene/video_stream.h"

namespace tavro {

namespace {

// The primitive a quad light's glowing quad is drawn with, if it has one.
Primitive* glowingQuadOf(Scene& scene, const QuadLight& light)
{
    for (Primitive& p : scene.primitives)
        if (int64_t(p.firstInstance) == int64_t(light.instance))
            return &p;
    return nullptr;
}

} // namespace

void Demo::applyEntry(int index)
{
    if (index < 0 || size_t(index) >= timeline.size())
        return;
    const TimelineEntry& entry = timeline[size_t(index)];
    Scene& s = sceneData;

    for (const QuadLight& light : s.quadLights)
        if (Primitive* quad = glowingQuadOf(s, light))
            quad->flags |= PrimitiveFlag::Hidden;

    if (entry.capsFrameRate) {
        if (fps > 100)
            fpsLimit = 100;
    } else {
        fpsLimit = 0;
        if (entry.startsVideo && !s.videos.empty())
            s.videos[0].fps = kVideoFps;
    }

    s.exposure = entry.exposure;
    s.gamma = entry.gamma;
    s.fogDensity = entry.fogDensity;
    s.fogColor = entry.fogColor;
    s.glowThreshold = entry.glowThreshold;

    s.pointLights = entry.pointLights;
    s.directionalLights = entry.directionalLights;
    s.spotLights = entry.spotLights;
    s.tubeLights = entry.tubeLights;
    s.quadLights = entry.quadLights;

    // The sky's orbit counts from the section's start, not from the frame
    // that found the section begun.
    s.camera.orbitSpeed = entry.orbitSpeed;
    s.camera.orbitAngle = 0.0f;
    s.camera.orbitStart = entry.start;

    if (!s.videos.empty()) {
        if (entry.video.totalBytes != 0)
            s.videos[0] = entry.video;
        else
            s.videos[0].offset = streamFrameBytes(s, s.videos[0]) * entry.videoStartFrame;
    }

    for (const QuadLight& light : s.quadLights)
        if (Primitive* quad = glowingQuadOf(s, light))
            quad->flags.remove(PrimitiveFlag::Hidden);

    for (const PointLight& light : s.pointLights)
        s.markInstanceChanged(light.instance);
    for (const SpotLight& light : s.spotLights)
        s.markInstanceChanged(light.instance);
    for (const TubeLight& light : s.tubeLights)
        s.markInstanceChanged(light.instance);
    for (const QuadLight& light : s.quadLights)
        s.markInstanceChanged(light.instance);

    if (running) {
        graph.shadowCubePipeline.enabled = !s.quadLights.empty();
        graph.shadowMapPipeline.enabled = !s.directionalLights.empty();
    }
    for (IRenderPass* pass : renderPasses)
        pass->invalidate();
}

void Demo::stepTimeline(float showMs)
{
    // A frame that comes late by more than a section (a stall) makes every
    // switch it missed, in order, so it finds the section of its time.
    for (;;) {
        if (timeline.empty())
            return;
        const TimelineEntry& current = timeline[size_t(currentEntry)];
        if (!(showMs > current.start + current.duration))
            return;
        currentEntry++;
        if (size_t(currentEntry) >= timeline.size())
            break;
        applyEntry(currentEntry);
    }
    // The show is over: only the credits are drawn from here on.
    timeline.clear();
    for (IRenderPass* pass : renderPasses)
        for (IPipeline* pipeline : pass->pipelines)
            pipeline->enabled = false;
    // The credits pipeline was only made if it had credits to draw (without
    // the font there are none): switched on, one never made would be recorded.
    if (renderPasses.size() > kFinalPassPosition && renderPasses[kFinalPassPosition]->pipelines.size() > 1 &&
        !graph.screenPipeline.drawList.empty())
        renderPasses[kFinalPassPosition]->pipelines[1]->enabled = true;
}

} // namespace tavro

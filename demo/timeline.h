#pragma once
// One section of the show: its look (fog, post-processing), its complete set
// of lights, the sky's orbit and what the video does.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "scene/scene_records.h"
#include "scene/video_stream.h"

namespace tavro {

struct TimelineEntry {
    float glowThreshold = 0.0f;
    float fogDensity = 0.0f;
    glm::vec3 fogColor{0.5f, 0.6f, 0.7f};
    float start = 0.0f;    // ms
    float duration = 0.0f; // ms
    float gamma = 1.0f;
    float exposure = 1.0f;
    float orbitSpeed = 0.0f; // degrees per second
    uint64_t videoStartFrame = 0;
    std::vector<DirectionalLight> directionalLights;
    std::vector<PointLight> pointLights;
    std::vector<SpotLight> spotLights;
    std::vector<TubeLight> tubeLights;
    std::vector<QuadLight> quadLights;
    // A stream with totalBytes 0 only seeks the scene's video to
    // videoStartFrame; a full stream replaces it.
    VideoStream video;
};

// Entries whose start raises a cap of 100 frames per second on fast machines.
constexpr bool capsFrameRate(int entry) { return entry == 5 || entry == 8 || entry == 10 || entry == 12; }

} // namespace tavro

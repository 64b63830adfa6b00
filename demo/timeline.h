#pragma once
// One section of the show: its look (fog, post-processing), its complete set
// of lights, the sky's orbit and what the video does.
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "scene/scene_records.h"
#include "scene/video_stream.h"

namespace tavro {

// The thirteen sections, in playing order: section s is timeline entry s.
enum class Section : int {
    Title,        // fog and darkness
    QuadLight,    // the quad light alone
    GlowingQuad,  // the quad light with its glowing quad
    PointLights,  // four coloured point lights
    FallingTubes, // white point lights cycling their colour, three falling tubes
    Sunset,
    Daylight1, // daylight under an orbiting sky, the video starting
    Daylight2,
    Daylight3,
    Daylight4,
    Daylight5, // the video seeks back for the last daylight sections
    Daylight6,
    Finale, // the closing stream, the camera gliding out
};
constexpr int kSectionCount = int(Section::Finale) + 1;

// The section's name as the tools print it ("FallingTubes").
constexpr const char* sectionName(Section section)
{
    switch (section) {
    case Section::Title:
        return "Title";
    case Section::QuadLight:
        return "QuadLight";
    case Section::GlowingQuad:
        return "GlowingQuad";
    case Section::PointLights:
        return "PointLights";
    case Section::FallingTubes:
        return "FallingTubes";
    case Section::Sunset:
        return "Sunset";
    case Section::Daylight1:
        return "Daylight1";
    case Section::Daylight2:
        return "Daylight2";
    case Section::Daylight3:
        return "Daylight3";
    case Section::Daylight4:
        return "Daylight4";
    case Section::Daylight5:
        return "Daylight5";
    case Section::Daylight6:
        return "Daylight6";
    case Section::Finale:
        return "Finale";
    }
    return "";
}

// What happens inside a section besides the camera (demo/entry_effects.cpp).
enum class SectionEffect {
    None,
    ColorCycleAndFallingTubes,
    SettingSun, // the sun sinks and is gone just before the section ends
};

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
    // Entering the section raises a cap of 100 frames per second on a fast
    // machine (one measured above 100); entering any other section lifts it.
    bool capsFrameRate = false;
    // Entering the section starts the scene's video at 25 frames per second.
    bool startsVideo = false;
    SectionEffect effect = SectionEffect::None;
};

} // namespace tavro

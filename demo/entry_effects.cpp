// What happens inside a section besides the camera, as its entry asks: the
// colour cycle and the falling tubes, the setting sun. Each steps at its
// section's start and every 50 ms of show time after it: a frame that comes
// late takes every step it missed, so a moment of the show looks the same at
// any frame rate.
#include <algorithm>

#include "demo/demo.h"

namespace tavro {

namespace {

constexpr double kEffectPeriodMs = 50.0;
constexpr float kPointColorMax = 0.05f;
// The sun is gone this long before its section ends, under the fade to black.
constexpr float kSunGoneBeforeEndMs = 70.0f;

// One step of the colour cycle: one channel at a time runs between 0 and the
// maximum, and the direction turns when all three sit at an end.
void cycleColor(EntryEffects& fx)
{
    float& c = fx.color[fx.channel];
    c += fx.step;
    if (c <= 0.0f || c >= kPointColorMax)
        fx.channel = (fx.channel + 1) % 3;
    fx.color = glm::clamp(fx.color, glm::vec3(0.0f), glm::vec3(kPointColorMax));
    if (fx.color == glm::vec3(0.0f) || fx.color == glm::vec3(kPointColorMax))
        fx.step = -fx.step;
}

void cycleColorsAndDropTubes(Scene& s, EntryEffects& fx)
{
    if (!fx.colorTaken && !s.pointLights.empty()) {
        fx.color = s.pointLights[0].color;
        fx.colorTaken = true;
    }
    cycleColor(fx);
    for (PointLight& light : s.pointLights) {
        light.color = fx.color;
        s.markInstanceChanged(light.instance);
    }
    // The tubes fall and wrap round to the top.
    for (const TubeLight& light : s.tubeLights) {
        MeshInstance* instance = s.instanceAt(light.instance);
        if (!instance)
            continue;
        instance->flags |= kInstanceChanged;
        instance->translation.y -= 0.062f;
        if (instance->translation.y < -0.11f)
            instance->translation.y = 1.38f;
    }
}

void lowerTheSun(Scene& s)
{
    if (!s.directionalLights.empty())
        s.directionalLights[0].direction.z -= 0.003f;
}

// Steps due by show time t in a section that starts at `start`: one at the
// start and one each period after it.
uint64_t stepsDue(float t, float start)
{
    if (t < start)
        return 0;
    return uint64_t((double(t) - double(start)) / kEffectPeriodMs) + 1;
}

} // namespace

void Demo::animate(float t, float deltaTime)
{
    Scene& s = sceneData;
    // Past the last section the timeline is gone, and with it every effect.
    const TimelineEntry* entry = size_t(currentEntry) < timeline.size() ? &timeline[size_t(currentEntry)] : nullptr;
    const SectionEffect effect = entry ? entry->effect : SectionEffect::None;
    if (effect != SectionEffect::None) {
        if (effects.section != currentEntry) {
            effects.section = currentEntry;
            effects.steps = 0;
        }
        for (const uint64_t due = stepsDue(t, entry->start); effects.steps < due; effects.steps++) {
            if (effect == SectionEffect::ColorCycleAndFallingTubes)
                cycleColorsAndDropTubes(s, effects);
            else
                lowerTheSun(s);
        }
        if (effect == SectionEffect::SettingSun && t >= entry->start + entry->duration - kSunGoneBeforeEndMs)
            s.directionalLights.clear();
    }
    Engine::animate(t, deltaTime);
}

} // namespace tavro

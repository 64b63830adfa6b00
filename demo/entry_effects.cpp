// What happens inside a section besides the camera, as its entry asks: the
// colour cycle and the falling tubes, the setting sun.
#include <algorithm>

#include "demo/demo.h"

namespace tavro {

namespace {

constexpr float kEffectPeriodMs = 50.0f;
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

} // namespace

void Demo::animate(float t, float deltaTime)
{
    Scene& s = sceneData;
    // Past the last section the timeline is gone, and with it every effect.
    const TimelineEntry* entry =
        size_t(currentEntry) < timeline.size() ? &timeline[size_t(currentEntry)] : nullptr;
    const SectionEffect effect = entry ? entry->effect : SectionEffect::None;
    if (effect == SectionEffect::ColorCycleAndFallingTubes && t - effects.lastEffectTime > kEffectPeriodMs) {
        if (!effects.colorTaken && !s.pointLights.empty()) {
            effects.color = s.pointLights[0].color;
            effects.colorTaken = true;
        }
        cycleColor(effects);
        for (PointLight& light : s.pointLights) {
            light.color = effects.color;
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
        effects.lastEffectTime = t;
    } else if (effect == SectionEffect::SettingSun && t - effects.lastEffectTime > kEffectPeriodMs &&
               !s.directionalLights.empty()) {
        s.directionalLights[0].direction.z -= 0.003f;
        effects.lastEffectTime = t;
        if (t >= entry->start + entry->duration - kSunGoneBeforeEndMs)
            s.directionalLights.clear();
    }
    Engine::animate(t, deltaTime);
}

} // namespace tavro

// What happens inside a section besides the camera: the colour cycle and the
// falling tubes of section 4, the setting sun of section 5.
#include <algorithm>

#include "demo/demo.h"

namespace tavro {

namespace {

constexpr float kEffectPeriodMs = 50.0f;
constexpr float kPointColorMax = 0.05f;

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
    if (currentEntry == 4 && t - effects.lastEffectTime > kEffectPeriodMs) {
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
    } else if (currentEntry == 5 && t - effects.lastEffectTime > kEffectPeriodMs && !s.directionalLights.empty()) {
        s.directionalLights[0].direction.z -= 0.003f; // the sun sets
        effects.lastEffectTime = t;
        if (timeline.size() > 6 && t >= timeline[6].start - 70.0f)
            s.directionalLights.clear();
    }
    Engine::animate(t, deltaTime);
}

} // namespace tavro

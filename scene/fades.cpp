/*
 * Turns demo time into scene brightness, resuming the search at the fade found last.
 */
#include "scene/fades.h"

#include "scene/scene.h"

namespace tavro {

void evaluateFades(Scene& scene, float t)
{
    for (size_t i = scene.fadeIndex; i < scene.fades.size(); i++) {
        const FadeSegment& fade = scene.fades[i];
        if (fade.start <= t && t <= fade.start + fade.duration) {
            scene.fadeIndex = i;
            // A fade from 1000 lasting 2000 has ramp 0.25 at t = 1500.
            const float ramp = (t - fade.start) / fade.duration;
            scene.brightness = fade.reverse == 1 ? 1.0f - ramp : ramp;
            return;
        }
    }
    scene.brightness = 1.0f;
}

} // namespace tavro

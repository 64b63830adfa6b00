#pragma once
// The scene's per-frame animation, as the engine runs it once a frame after
// the section's own effects and the light refresh.

namespace tavro {

class Scene;

// Advances the scene to demoTime (ms): credits text, instance matrices,
// camera path and shots, camera and sky matrices, fog, brightness ramp. Each
// is a matter of the show's time alone, not of how long the last frame took:
// the same time looks the same at any frame rate.
void animateScene(Scene& scene, float demoTime);

} // namespace tavro

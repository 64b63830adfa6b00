#pragma once
// The scene's per-frame animation, as the engine runs it once a frame after
// the section's own effects and the light refresh.

namespace tavro {

class Scene;

// Advances the scene to demoTime (ms), deltaTime ms after the last frame:
// credits text, instance matrices, camera path and shot, camera and sky
// matrices, fog, brightness ramp. The order matters: the camera moves before
// a due shot replaces it, and the matrices follow the camera of this frame.
void animateScene(Scene& scene, float demoTime, float deltaTime);

} // namespace tavro

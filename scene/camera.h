#pragma once
// The show's camera: the shot sequencer, the integrator between shots, the
// path they make in fixed steps of show time, and the view, projection and
// sky matrices it writes for the shaders.
#include <glm/glm.hpp>

#include "scene/scene_records.h"

namespace tavro {

class Scene;

// The camera's path is integrated in steps of this much show time (ms), each
// followed by the shot due at its end: the camera at a time is then the same
// at any frame rate and after any stall (a speed that keeps changing, a turn
// that must end, a shot that must take effect, over a gap of seconds).
constexpr double kCameraStepMs = 1000.0 / 120.0;

// Applies the shot of the scene's path due at demo time t (ms) to camera,
// once, and never an earlier one.
void sequenceShots(float t, SceneCamera& camera, const Scene& scene);
// Moves camera by dt ms: speed, smooth turn or follow, roll, travel, free
// look, field of view.
void moveCamera(float dt, SceneCamera& camera, const Scene& scene);
// Brings the scene's camera to show time t (ms): the path takes every whole
// step up to t; the frame's camera is the path's last step moved on by the
// rest of the time, with the shot due at t. The lens (aspect, near, far) and
// the sky's orbit stay as the set-up and the sections set them. The path
// starts from the scene's camera at the first call, and never goes back.
void advanceCamera(Scene& scene, float t);
// View and projection from the camera fields, into the uniform block.
void updateCamera(Scene& scene);
// The view without translation, orbited at the camera's orbit speed (degrees
// per second) for the time from orbitStart to t (ms), into the uniform block.
void updateSkyView(Scene& scene, float t);

// Right-handed rotation of v by degrees about axis (normalised here). A zero
// axis or angle leaves v as it is.
glm::vec3 rotateAbout(glm::vec3 v, float degrees, glm::vec3 axis);
// Angle between two vectors in degrees; 0 when either is zero.
float angleBetween(glm::vec3 a, glm::vec3 b);

} // namespace tavro

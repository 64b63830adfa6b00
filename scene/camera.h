#pragma once
// The show's camera: the shot sequencer, the per-frame integrator between
// shots, and the view, projection and sky matrices it writes for the shaders.
#include <glm/glm.hpp>

namespace tavro {

class Scene;

// Applies the shot due at demo time t (ms), once, and never an earlier one.
void sequenceShots(float t, Scene& scene);
// Moves the camera by dt ms: speed, smooth turn or follow, roll, travel,
// free look, field of view.
void moveCamera(float dt, Scene& scene);
// View and projection from the camera fields, into the uniform block.
void updateCamera(Scene& scene);
// The view without translation, orbited by the scene's orbit speed (degrees
// per second) over dt ms, into the uniform block.
void updateSkyView(Scene& scene, float dt);

// Right-handed rotation of v by degrees about axis (normalised here). A zero
// axis or angle leaves v as it is.
glm::vec3 rotateAbout(glm::vec3 v, float degrees, glm::vec3 axis);
// Angle between two vectors in degrees; 0 when either is zero.
float angleBetween(glm::vec3 a, glm::vec3 b);

} // namespace tavro

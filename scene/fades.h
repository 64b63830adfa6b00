#pragma once

namespace tavro {

class Scene;

// Brightness at demo time t (ms) from the scene's fade list: the first
// segment from fadeIndex on that contains t ramps it; outside every segment
// it is 1. fadeIndex never moves backwards.
void evaluateFades(Scene& scene, float t);

} // namespace tavro

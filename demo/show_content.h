#pragma once
// The show's content beyond the imported scene: the thirteen sections with
// their lights, the camera path, the brightness ramps and the credits.
#include <vector>

#include "demo/timeline.h"

namespace tavro {

class Scene;

// The material of the fifth primitive becomes a mirror, and every primitive
// made of it reflective. A scene with fewer primitives is left alone.
void makeReflectiveMaterial(Scene& scene);
// Appends the sections and, in the same order, the camera shots, the
// instances of the point and tube lights, the quad light's glowing quad, and
// puts the camera at the first shot's position.
void buildTimeline(Scene& scene, std::vector<TimelineEntry>& timeline);
// A two-second fade in and out for every section.
void addFades(Scene& scene, const std::vector<TimelineEntry>& timeline);
// The opening title and the closing names.
void addCredits(Scene& scene);

} // namespace tavro

/*
 * Runs one frame's updates in a fixed order: the camera is advanced before updateCamera, and the
 * fog values are copied into the uniform block on every call.
 */
#include "scene/scene_animation.h"

#include "scene/camera.h"
#include "scene/fades.h"
#include "scene/scene.h"

namespace tavro {

void animateScene(Scene& scene, float demoTime)
{
    scene.updateTexts(demoTime);
    scene.uploadInstances();
    advanceCamera(scene, demoTime);
    updateCamera(scene);
    updateSkyView(scene, demoTime);
    scene.uniforms.fogDensity = scene.fogDensity;
    scene.uniforms.fogColor = scene.fogColor;
    evaluateFades(scene, demoTime);
}

} // namespace tavro

#include "scene/scene_animation.h"

#include "scene/camera.h"
#include "scene/fades.h"
#include "scene/scene.h"

namespace tavro {

void animateScene(Scene& scene, float demoTime, float deltaTime)
{
    scene.updateTexts(demoTime);
    scene.uploadInstances();
    moveCamera(deltaTime, scene);
    sequenceShots(demoTime, scene);
    updateCamera(scene);
    updateSkyView(scene, deltaTime);
    scene.uniforms.fogDensity = scene.fogDensity;
    scene.uniforms.fogColor = scene.fogColor;
    evaluateFades(scene, demoTime);
}

} // namespace tavro

#include "scene/scene.h"

namespace tavro {

void Scene::uploadToGpu(DeviceContext&) {}
void Scene::destroyGpuBuffers(DeviceContext&) {}

} // namespace tavro

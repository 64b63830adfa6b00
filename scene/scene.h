#pragma once
#include <vector>

#include "scene/video_stream.h"
#include "tavroengine/buffer.h"

namespace tavro {

// The flat in-memory scene the renderer draws and lights.
class Scene {
public:
    std::vector<VideoStream> videos;

    void uploadToGpu(DeviceContext& context);
    void destroyGpuBuffers(DeviceContext& context);
};

} // namespace tavro

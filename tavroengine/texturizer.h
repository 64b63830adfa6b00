#pragma once
#include "tavroengine/buffer.h"

namespace tavro {

// The texture and sampler registry.
class Texturizer {
public:
    void init(DeviceContext& context);
    void destroy(DeviceContext& context);
};

} // namespace tavro

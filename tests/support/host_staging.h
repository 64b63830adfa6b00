#pragma once
// A headless registry's mapped texture has no staging buffers. A test hands
// it host memory in place of one, so that what a drawn frame would stage
// there (texture.h) can be read.
#include <cstdint>
#include <vector>

#include "tavroengine/texture.h"

namespace lorvane::test {

inline void stageIntoHostMemory(tavro::MappedTexture& texture, uint32_t frame, std::vector<uint8_t>& memory)
{
    texture.staging[frame].mapped = memory.data();
    texture.staging[frame].size = memory.size();
}

} // namespace lorvane::test

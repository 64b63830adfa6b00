#include "tavroengine/texture.h"

#include <cstring>

namespace tavro {

void writeMappedFrame(MappedTexture& texture, const uint8_t* pixels)
{
    std::memcpy(texture.mapped, pixels, frameBytes(texture));
}

} // namespace tavro

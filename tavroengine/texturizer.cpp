#include "tavroengine/texturizer.h"

namespace tavro {

void Texturizer::init(DeviceContext&) {}
void Texturizer::destroy(DeviceContext&) {}

} // namespace tavro

#pragma once
// Checked access to glTF accessor data: nothing is read before the accessor,
// its buffer view and buffer are known to hold every element.
#include <cstddef>
#include <cstdint>
#include <string>

#include <tiny_gltf.h>

namespace tavro {

struct AccessorView {
    const uint8_t* data = nullptr; // first element
    size_t count = 0;
    size_t stride = 0; // the buffer view's byteStride, or the element size when it is 0
    int componentType = 0;
};

// Validates accessor `index` as `count` elements of the given component type
// and glTF type, elementSize bytes each. Returns an empty text when it is
// usable (view filled), else what is wrong with it.
std::string viewAccessor(const tinygltf::Model& model, int index, int componentType, int type, size_t elementSize,
                         AccessorView& view);

// Size in bytes of one index of a supported index component type (5121,
// 5123, 5125), 0 for any other type.
size_t indexComponentSize(int componentType);

// Reads element i of an index view, widened to 32 bits.
uint32_t readIndex(const AccessorView& view, size_t i);

} // namespace tavro

/*
 * Turns an accessor index into a raw pointer, count and stride after checking the chain from
 * accessor through buffer view to buffer. Callers go through viewAccessor first and read elements
 * only when it returns an empty text, since readIndex does no checks of its own. The view borrows
 * the model's bytes, so it is usable only while the model's buffers stay in place.
 */
#include "scene/gltf_accessor.h"

#include <cstring>

namespace tavro {

std::string viewAccessor(const tinygltf::Model& model, int index, int componentType, int type, size_t elementSize,
                         AccessorView& view)
{
    const std::string name = "accessor " + std::to_string(index);
    if (index < 0 || size_t(index) >= model.accessors.size())
        return name + " does not exist";
    const tinygltf::Accessor& accessor = model.accessors[size_t(index)];
    if (accessor.componentType != componentType || accessor.type != type)
        return name + " has component type " + std::to_string(accessor.componentType) + " and type " +
               std::to_string(accessor.type) + ", expected " + std::to_string(componentType) + " and " +
               std::to_string(type);
    if (accessor.bufferView < 0 || size_t(accessor.bufferView) >= model.bufferViews.size())
        return name + " has no buffer view";
    const tinygltf::BufferView& bufferView = model.bufferViews[size_t(accessor.bufferView)];
    if (bufferView.buffer < 0 || size_t(bufferView.buffer) >= model.buffers.size())
        return name + " has no buffer";
    const size_t bufferSize = model.buffers[size_t(bufferView.buffer)].data.size();

    const size_t stride = bufferView.byteStride ? bufferView.byteStride : elementSize;
    // This also keeps the division below away from a zero stride.
    if (stride < elementSize)
        return name + " has a stride smaller than its elements";
    // The buffer view must lie in the buffer, and every element in the view.
    if (bufferView.byteOffset > bufferSize || bufferView.byteLength > bufferSize - bufferView.byteOffset)
        return name + " has a buffer view outside buffer " + std::to_string(bufferView.buffer);
    const size_t viewSize = bufferView.byteLength;
    const size_t first = accessor.byteOffset;
    if (first > viewSize)
        return name + " starts past the end of its buffer view";
    if (accessor.count > 0) {
        // Subtracting and dividing, instead of multiplying count by stride, keeps huge file values
        // from wrapping around. With a 100-byte view, first 4, stride 16 and 12-byte elements,
        // (100 - 4 - 12) / 16 is 5, so 6 elements fit: the last spans bytes 84 to 96.
        if (elementSize > viewSize - first || (accessor.count - 1) > (viewSize - first - elementSize) / stride)
            return name + " reads past the end of its buffer view";
    }
    view.data = model.buffers[size_t(bufferView.buffer)].data.data() + bufferView.byteOffset + first;
    view.count = accessor.count;
    view.stride = stride;
    view.componentType = accessor.componentType;
    return {};
}

size_t indexComponentSize(int componentType)
{
    switch (componentType) {
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        return 1;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
        return 2;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
        return 4;
    default:
        return 0;
    }
}

uint32_t readIndex(const AccessorView& view, size_t i)
{
    const uint8_t* element = view.data + i * view.stride;
    switch (view.componentType) {
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
        return *element;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        uint16_t value;
        // Offset and stride may leave the element unaligned, so it is copied rather than read
        // through a cast pointer.
        std::memcpy(&value, element, sizeof value);
        return value;
    }
    default: {
        uint32_t value;
        std::memcpy(&value, element, sizeof value);
        return value;
    }
    }
}

} // namespace tavro

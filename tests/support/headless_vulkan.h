#pragma once
// A Vulkan device without a window for in-process GPU tests: instance with the
// Khronos validation layer and a debug messenger that keeps every warning and
// error, the first device (lavapipe on machines without a GPU), one queue and
// a command pool. Tests fail when any validation message was kept.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <vulkan/vulkan.h>

#include "tavroengine/buffer.h"

namespace lorvane::test {

// A messenger description that keeps every validation warning and error (and
// the loader's errors) in *sink. Chained into VkInstanceCreateInfo it also
// sees the instance's creation and destruction.
VkDebugUtilsMessengerCreateInfoEXT validationMessengerInfo(std::vector<std::string>* sink);

// The messenger that hears everything in between: created right after the
// instance, destroyed right before it (the instance needs the debug utils
// extension). Null when the instance offers no messenger.
VkDebugUtilsMessengerEXT createValidationMessenger(VkInstance instance, std::vector<std::string>* sink);
void destroyValidationMessenger(VkInstance instance, VkDebugUtilsMessengerEXT messenger);

bool hasLayer(const char* name);

class GpuTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Copies `size` bytes of a device buffer into host memory (tests only:
    // the program never reads buffers back).
    std::vector<uint8_t> readBack(VkBuffer buffer, VkDeviceSize size);
    // The same for a buffer made without TRANSFER_SRC usage (the scene's
    // vertex and index buffers): a buffer that may be copied from is bound to
    // its memory for the copy. Buffers are linear, so both see the same bytes.
    std::vector<uint8_t> readBackMemory(VkDeviceMemory memory, VkDeviceSize size);

    tavro::DeviceContext context;
    VkInstance instance = VK_NULL_HANDLE;
    VkDebugUtilsMessengerEXT messenger = VK_NULL_HANDLE;
    std::vector<std::string> validationMessages;
};

} // namespace lorvane::test

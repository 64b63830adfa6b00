// The fixture fails a test on any validation message of the run; this proves
// the messages are heard between instance creation and destruction, where
// the renderer's calls happen, and not only printed by the layer.
#include <algorithm>

#include "tests/render/render_test.h"

namespace lorvane::test {
namespace {

using RenderValidation = RenderTest;

TEST_F(RenderValidation, HearsAnInvalidCallMadeAfterDrawing)
{
    harness.setFlatSky({90, 120, 200, 255});
    harness.prepare();
    harness.setCamera({2.0f, -2.0f, 1.0f}, {0.0f, 0.0f, 0.0f});
    harness.drawFrame();

    // A buffer of size 0 is invalid whatever the driver makes of it.
    VkBufferCreateInfo info{VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO};
    info.size = 0;
    info.usage = VK_BUFFER_USAGE_VERTEX_BUFFER_BIT;
    info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
    VkBuffer buffer = VK_NULL_HANDLE;
    vkCreateBuffer(harness.engine.deviceContext.device, &info, nullptr, &buffer);
    if (buffer)
        vkDestroyBuffer(harness.engine.deviceContext.device, buffer, nullptr);

    const bool heard = std::any_of(harness.messages.begin(), harness.messages.end(), [](const std::string& m) {
        return m.find("VUID-VkBufferCreateInfo-size-00912") != std::string::npos;
    });
    EXPECT_TRUE(heard) << "the invalid call went unheard (" << harness.messages.size() << " other message(s))";
    harness.messages.clear(); // the invalid call was the point
}

} // namespace
} // namespace lorvane::test

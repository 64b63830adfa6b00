#pragma once
// A fixture for the renderer's GPU tests: one harness per test, started
// before the test builds its scene, finished after it; any validation
// message of the whole run fails the test.
#include <cmath>

#include <gtest/gtest.h>

#include "tests/support/render_harness.h"

namespace lorvane::test {

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(harness.start()) << harness.failure; }
    void TearDown() override
    {
        harness.finish();
        EXPECT_TRUE(harness.messages.empty())
            << harness.messages.size() << " validation message(s), first: " << harness.messages.front();
    }

    // What a linear colour value becomes in the swapchain image.
    float encoded(float linear) const
    {
        linear = std::fmin(std::fmax(linear, 0.0f), 1.0f);
        const VkFormat format = harness.engine.swapChainImageFormat;
        const bool srgb = format == VK_FORMAT_B8G8R8A8_SRGB || format == VK_FORMAT_R8G8B8A8_SRGB;
        if (!srgb)
            return linear * 255.0f;
        const float s = linear <= 0.0031308f ? linear * 12.92f : 1.055f * std::pow(linear, 1.0f / 2.4f) - 0.055f;
        return s * 255.0f;
    }
    // An 8-bit sRGB texel as the sampler returns it.
    static float decoded(int srgb8)
    {
        const float s = float(srgb8) / 255.0f;
        return s <= 0.04045f ? s / 12.92f : std::pow((s + 0.055f) / 1.055f, 2.4f);
    }

    RenderHarness harness;
};

} // namespace lorvane::test

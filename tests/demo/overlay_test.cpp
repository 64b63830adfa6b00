// The debug overlay's text and its mapping to this build's screen; this file
// is built once per resolution.
#include <cstring>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "demo/overlay.h"

namespace {

// The time is cut, not rounded: 12345.6 gives 12.345, where rounding would give 12.346. The
// direction is the second point minus the first, 1.5 - 1 = 0.50 and 2 - 3 = -1.00, and is not
// normalised.
TEST(DebugOverlay, TextShowsSecondsFpsAndCamera)
{
    char text[tavro::kOverlayTextBytes];
    tavro::formatOverlayText(text, 12345.6f, 57, {1.0f, 2.0f, 3.0f}, {1.5f, 2.0f, 2.0f});
    EXPECT_EQ(std::string(text), "/// ETA 12.345 ms 57 FPS /// x,y,z=1.00,2.00,3.00 /// direction=0.50,0.00,-1.00");
    // Far-off values stay within the buffer.
    const size_t length = tavro::formatOverlayText(text, 3.0e38f, 2147483647, glm::vec3(-3.0e38f), glm::vec3(3.0e38f));
    // The returned length leaves out the closing zero, so it must be strictly below the buffer
    // size.
    EXPECT_EQ(length, std::strlen(text));
    EXPECT_LT(length, sizeof text);
}

// Clip space runs from -1 to 1, so a pixel is (clip + 1) / 2 times the screen size. At 1920 wide,
// 10 pixels in is 10 / 1920 * 2 - 1 = -0.98958.
TEST(DebugOverlay, LibraryOriginIsTenPixelsInAndTwentyFiveDown)
{
    const glm::vec2 origin = tavro::overlayToClip(0.0f, 0.0f);
    const float pixelX = (origin.x + 1.0f) / 2.0f * float(SCREEN_WIDTH);
    const float pixelY = (origin.y + 1.0f) / 2.0f * float(SCREEN_HEIGHT);
    EXPECT_NEAR(pixelX, 10.0f, 1e-3f);
    EXPECT_NEAR(pixelY, 25.0f, 1e-3f);
#if SCREEN_WIDTH == 1920
    EXPECT_FLOAT_EQ(origin.x, -0.98958331f);
    EXPECT_FLOAT_EQ(origin.y, -0.95370370f);
    const float pixelsPerUnit = 4.0f;
#else
    // These values fit 800 by 600: 10 / 800 * 2 - 1 = -0.975. The scale follows the width, as 5/3
    // * 1920 / 800 = 4.
    EXPECT_FLOAT_EQ(origin.x, -0.975f);
    EXPECT_FLOAT_EQ(origin.y, -0.91666669f);
    const float pixelsPerUnit = 5.0f / 3.0f;
#endif
    // Subtracting the origin removes the 10 and 25 pixel offset and leaves the scale alone.
    const glm::vec2 step = tavro::overlayToClip(1.0f, 1.0f) - origin;
    EXPECT_NEAR(step.x / 2.0f * float(SCREEN_WIDTH), pixelsPerUnit, 1e-4f);
    EXPECT_NEAR(step.y / 2.0f * float(SCREEN_HEIGHT), pixelsPerUnit, 1e-4f);
}

// Each quad takes four vertices and six indices, so quad q starts at vertex 4q and index 6q. Text
// that needs more quads than fit is cut at the limit.
TEST(DebugOverlay, QuadsStayWithinTheIndexBuffer)
{
    auto overlay = std::make_unique<tavro::DebugOverlay>();
    tavro::buildOverlay(*overlay, "/// ETA 12.345 ms 57 FPS /// x,y,z=1.00,2.00,3.00 /// direction=0.50,0.00,-1.00");
    EXPECT_GT(overlay->quads, 150);
    EXPECT_LE(overlay->quads, tavro::kMaxTextQuads);
    EXPECT_EQ(overlay->indices[6], 4u); // second quad: 4, 5, 6, 4, 6, 7
    EXPECT_EQ(overlay->indices[11], 7u);
    for (int32_t v = 0; v < overlay->quads * 4; v++) {
        EXPECT_GE(overlay->vertices[v].x, -1.0f);
        EXPECT_LE(overlay->vertices[v].x, 1.0f);
        ASSERT_EQ(overlay->vertices[v].color[3], 255);
    }
    const std::string wide(127, '#'); // more quads than the index buffer holds
    tavro::buildOverlay(*overlay, wide.c_str());
    EXPECT_EQ(overlay->quads, tavro::kMaxTextQuads);
}

// Each frame has its own buffers, and publishing fills one only if it lacks the latest built text.
TEST(DebugOverlay, EveryFrameBufferGetsTheLastTextOnce)
{
    auto overlay = std::make_unique<tavro::DebugOverlay>();
    tavro::TextPipeline pipeline;
    std::vector<tavro::TextVertex> vertices[2];
    std::vector<uint32_t> indices[2];
    for (int f = 0; f < 2; f++) {
        vertices[f].assign(tavro::kOverlayVertexCount, tavro::TextVertex{});
        // A filler no real index equals, so an untouched buffer can be told from a written one.
        indices[f].assign(tavro::kTextIndexBytes / 4, 0xFFFFFFFFu);
        // The pipeline holds bare pointers, so the vectors must outlive it and keep their size.
        pipeline.textVertices[f] = vertices[f].data();
        pipeline.textIndices[f] = indices[f].data();
    }
    tavro::publishOverlay(*overlay, pipeline, 0); // nothing built yet: nothing drawn
    EXPECT_EQ(pipeline.quadCount, 0);
    EXPECT_EQ(indices[0][0], 0xFFFFFFFFu);

    tavro::buildOverlay(*overlay, "A");
    tavro::publishOverlay(*overlay, pipeline, 0);
    EXPECT_EQ(pipeline.quadCount, overlay->quads);
    // The first quad is 0, 1, 2, 0, 2, 3, so its sixth index is 3.
    EXPECT_EQ(indices[0][5], 3u);
    // Switched off: the other frame still receives the last text.
    tavro::publishOverlay(*overlay, pipeline, 1);
    EXPECT_EQ(indices[1][5], 3u);
    EXPECT_EQ(std::memcmp(vertices[0].data(), vertices[1].data(), vertices[0].size() * sizeof(tavro::TextVertex)), 0);
    // A planted value that a second copy would overwrite with 3.
    indices[1][5] = 99;
    tavro::publishOverlay(*overlay, pipeline, 1); // up to date: not written again
    EXPECT_EQ(indices[1][5], 99u);
}

} // namespace

#pragma once
// The debug overlay: one status line (time, frame rate, camera), turned into
// quads by stb_easy_font and drawn by the text pipeline in the colour pass.
#include <cstddef>
#include <cstdint>

#include <glm/glm.hpp>

#include "tavroengine/buffer.h"
#include "tavroengine/pipeline/text_pipeline.h"

namespace tavro {

constexpr size_t kOverlayTextBytes = 128;
constexpr size_t kOverlayVertexCount = kTextVertexBytes / sizeof(TextVertex);

struct DebugOverlay {
    // The font library's output area, converted to clip space in place.
    TextVertex vertices[kOverlayVertexCount]{};
    uint32_t indices[kMaxTextQuads * 6]{};
    int32_t quads = 0; // what the index buffer holds of the last text
    // Every built text gets a new version; a frame's buffers are rewritten
    // when they hold an older one, so both frames in flight draw the same.
    uint64_t version = 0;
    uint64_t published[MAX_FRAMES_IN_FLIGHT]{};
};

// The status line for demo time t (ms), the frame rate and the camera.
// Always NUL-terminated within out; returns the length written.
size_t formatOverlayText(char (&out)[kOverlayTextBytes], float demoTime, int fps, glm::vec3 position, glm::vec3 target);
// The font library's units (origin top left, y down) to clip space for this
// build's screen: 10 px from the left, 25 px from the top.
glm::vec2 overlayToClip(float x, float y);
// Prints text in opaque white, converts the quads and builds their indices;
// never more quads than the index buffer holds.
void buildOverlay(DebugOverlay& overlay, const char* text);
// Copies the last built text into frame's buffers of the text pipeline, when
// they do not hold it yet, and sets the quad count.
void publishOverlay(DebugOverlay& overlay, TextPipeline& pipeline, uint32_t frame);

} // namespace tavro

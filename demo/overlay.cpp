/*
 * Turns the camera and timing values into a text line, the line into indexed quads in clip space,
 * and copies those to one frame's mapped buffers. The version counter links the last two steps:
 * buildOverlay raises it, and publishOverlay compares it with what each frame last received.
 */
#include "demo/overlay.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <stb_easy_font.h>

namespace tavro {

size_t formatOverlayText(char (&out)[kOverlayTextBytes], float demoTime, int fps, glm::vec3 position, glm::vec3 target)
{
    const float t = demoTime / 1000.0f;
    const int seconds = int(t);
    const int millis = int((t - float(seconds)) * 1000.0f);
    const glm::vec3 direction = target - position;
    const int written = std::snprintf(out, sizeof out,
                                      "/// ETA %i.%03i ms %i FPS /// x,y,z=%.02f,%.02f,%.02f /// "
                                      "direction=%.02f,%.02f,%.02f",
                                      seconds, millis, fps, double(position.x), double(position.y), double(position.z),
                                      double(direction.x), double(direction.y), double(direction.z));
    // snprintf returns the length the whole text needed, so a cut line reports 127, the characters
    // that fit before the NUL.
    return written < 0 ? 0 : std::min(size_t(written), sizeof out - 1);
}

glm::vec2 overlayToClip(float x, float y)
{
#if SCREEN_WIDTH == 1920 && SCREEN_HEIGHT == 1080
    // One font unit is 4 px here: x = 240 gives 240 / 1920 * 8 - 0.98958 = 0.0104, which is pixel
    // 970, or 10 + 240 * 4.
    return {x / 1920.0f * 8.0f - 0.98958331f, y / 1080.0f * 8.0f - 0.95370370f};
#elif SCREEN_WIDTH == 800 && SCREEN_HEIGHT == 600
    return {x / 800.0f * 3.3333333f - 0.975f, y / 600.0f * 3.3333333f - 0.91666669f};
#else
#error "the overlay has clip-space constants for 800 x 600 and 1920 x 1080 only"
#endif
}

void buildOverlay(DebugOverlay& overlay, const char* text)
{
    unsigned char white[4] = {255, 255, 255, 255};
    const int printed =
        stb_easy_font_print(0.0f, 0.0f, const_cast<char*>(text), white, overlay.vertices, int(sizeof overlay.vertices));
    // The vertex area holds more quads than the index buffer: what does not
    // fit there is not drawn.
    const int32_t quads = std::clamp(printed, 0, kMaxTextQuads);
    for (int32_t v = 0; v < quads * 4; v++) {
        const glm::vec2 clip = overlayToClip(overlay.vertices[v].x, overlay.vertices[v].y);
        overlay.vertices[v].x = clip.x;
        overlay.vertices[v].y = clip.y;
    }
    for (int32_t q = 0; q < quads; q++) {
        // Two triangles share the diagonal of each quad: quad 1 gets 4, 5, 6 and 4, 6, 7.
        const uint32_t b = uint32_t(q) * 4;
        const uint32_t corners[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
        std::memcpy(&overlay.indices[size_t(q) * 6], corners, sizeof corners);
    }
    overlay.quads = quads;
    overlay.version++;
}

void publishOverlay(DebugOverlay& overlay, TextPipeline& pipeline, uint32_t frame)
{
    // Version 0 means no text was built yet.
    if (overlay.version == 0 || frame >= uint32_t(MAX_FRAMES_IN_FLIGHT) || overlay.published[frame] == overlay.version)
        return;
    if (!pipeline.textVertices[frame] || !pipeline.textIndices[frame])
        return;
    // The whole vertex area is copied, but only the indices in use; vertices past the last quad
    // are never referenced.
    std::memcpy(pipeline.textVertices[frame], overlay.vertices, sizeof overlay.vertices);
    std::memcpy(pipeline.textIndices[frame], overlay.indices, size_t(overlay.quads) * 6 * sizeof(uint32_t));
    pipeline.quadCount = overlay.quads;
    overlay.published[frame] = overlay.version;
}

} // namespace tavro

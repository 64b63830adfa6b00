#pragma once
// The show's golden frames: which demo times are kept, the parts of each
// frame that guard a feature of the show, and the comparison of a newly
// rendered frame with its golden one. Frames are compared reduced (the
// mean of each 4 x 4 block, 200 x 150 RGB for the 800 x 600 build), so that
// rounding and edges that move by a pixel stay within the limits while a
// lost light, shadow, reflection or credit does not.
#include <cstdint>
#include <string>
#include <vector>

namespace lorvane::test {

inline constexpr int kScale = 4;

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;
};

// A rectangle of blocks of the reduced frame (end exclusive) and how far it
// may move from the golden frame.
struct Region {
    const char* name;
    int x0, y0, x1, y1;
    // The mean brightness of each 8-block-wide band of the region, in levels:
    // a light, shadow or letters lost brighten or darken a band as a whole.
    float bandShiftLimit;
    // The mean absolute difference over the region, in levels per channel:
    // a reflection or texture replaced by a flat colour of the same mean.
    float meanDifferenceLimit;
};

struct GoldenFrame {
    const char* time; // demo milliseconds, as the snapshot tool's --at takes them
    const char* guards;
    std::vector<Region> regions;
};

// One frame in every section (and one of the closing credits), each with its
// guarded regions.
const std::vector<GoldenFrame>& goldenFrames();

// Empty when the frame stays within every limit; otherwise one line per
// limit broken, naming the region ("whole frame" for the frame's own limits).
std::vector<std::string> compareWithGolden(const Image& frame, const Image& golden, const std::vector<Region>& regions);

} // namespace lorvane::test

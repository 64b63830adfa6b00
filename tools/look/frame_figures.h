#pragma once
// What a viewer would say of one rendered frame, as numbers: how dark its
// darks are, how colourful it is, whether its centre holds a lit subject,
// how bright its top is and how much detail its bottom carries. The show's
// look targets are written against these figures (look_targets.h).
#include <cstdint>
#include <vector>

namespace look {

// An 8-bit RGB(A) picture as the renderer wrote it (sRGB-encoded), rows top
// to bottom.
struct Frame {
    int width = 0;
    int height = 0;
    int channels = 4;
    std::vector<uint8_t> pixels;
};

struct FrameFigures {
    double p5Luma = 0.0;            // 5th-percentile brightness, 0..255
    double darkShare = 0.0;         // share of pixels below 35 % grey, 0..1
    double meanChroma = 0.0;        // mean of max(r,g,b) - min(r,g,b), 0..1
    double meanLuma = 0.0;          // 0..1
    double centreFifthLuma = 0.0;   // mean brightness of the middle fifth of width and height, 0..1
    double topThirdLuma = 0.0;      // mean brightness of the top third, 0..1
    double bottomThirdDetail = 0.0; // mean |brightness difference| of horizontal neighbours in the bottom third, 0..255
};

// Brightness of one encoded pixel (Rec. 709 weights on the encoded values,
// as a picture viewer would judge it), 0..1.
double luma(const uint8_t* rgb);

FrameFigures measureFrame(const Frame& frame);

} // namespace look

#pragma once
// The show's look targets: which figure of which moment must reach what.
// Times are demo milliseconds, as lorvane-snapshot names its frames.
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "tools/look/frame_figures.h"

namespace look {

enum class Figure { P5Luma, DarkShare, MeanChroma, CentreOverMean, TopThirdLuma, BottomThirdDetail };

struct LookTarget {
    double atMs;
    Figure figure;
    bool atMost; // true: the figure must not exceed `limit`; false: must reach it
    double limit;
    int minWidth; // checked only on frames at least this wide (0: every size)
    const char* why;
};

// The targets in show order.
std::span<const LookTarget> lookTargets();

double figureValue(const FrameFigures& figures, Figure figure);
const char* figureName(Figure figure);

struct TargetResult {
    const LookTarget* target;
    double value;
    bool met;
};

// The targets that apply to a frame of this time and width, measured.
std::vector<TargetResult> checkTargets(double atMs, int width, const FrameFigures& figures);

// The demo time of a frame named "show-<ms>.png"; nothing for other names.
std::optional<double> frameTimeFromName(const std::string& fileName);

} // namespace look

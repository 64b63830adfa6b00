/*
 * Holds the table of look targets and judges a frame's figures against it. A caller turns a file
 * name into a time with frameTimeFromName, then passes that time, the frame's width and its
 * measured figures to checkTargets, which picks the matching rows and reads each one's figure
 * through figureValue. The results point into the constant table, so they stay valid for the whole
 * run.
 */
#include "tools/look/look_targets.h"

#include <cmath>
#include <cstdlib>

namespace look {

namespace {

// Before these targets the daylight frames had no pixel below 35 % grey,
// fifth percentiles of 135-152 and chroma of 0.07-0.11; the sky band at
// 111.5 s averaged 0.92; the detail figure of the 1080p frame at 129 s was
// 0.33 (the 1920 x 1080 limit below is double that).
constexpr LookTarget kTargets[] = {
    {17000, Figure::CentreOverMean, false, 2.0, 0, "a lit subject in the centre"},
    {26500, Figure::CentreOverMean, false, 2.0, 0, "the glowing panel's subject in the centre"},
    {29000, Figure::CentreOverMean, false, 2.0, 0, "the glowing panel's subject in the centre"},
    {91500, Figure::P5Luma, true, 90.0, 0, "daylight with real darks"},
    {91500, Figure::DarkShare, false, 0.05, 0, "daylight with real darks"},
    {91500, Figure::MeanChroma, false, 0.15, 0, "hues that survive the sun"},
    {111500, Figure::TopThirdLuma, true, 0.80, 0, "a sky with deeper values"},
    {121500, Figure::P5Luma, true, 90.0, 0, "daylight with real darks"},
    {121500, Figure::DarkShare, false, 0.05, 0, "daylight with real darks"},
    {121500, Figure::MeanChroma, false, 0.15, 0, "hues that survive the sun"},
    {129000, Figure::BottomThirdDetail, false, 0.66, 1920, "ground detail at the camera's distance"},
    {141500, Figure::P5Luma, true, 90.0, 0, "daylight with real darks"},
    {141500, Figure::DarkShare, false, 0.05, 0, "daylight with real darks"},
    {141500, Figure::MeanChroma, false, 0.15, 0, "hues that survive the sun"},
};

} // namespace

std::span<const LookTarget> lookTargets()
{
    return kTargets;
}

// CentreOverMean is the one figure derived here: a centre of 0.5 in a frame averaging 0.2 gives
// 2.5. A black frame gives 0 instead of dividing by zero, and so misses a minimum of 2.0.
double figureValue(const FrameFigures& f, Figure figure)
{
    switch (figure) {
    case Figure::P5Luma:
        return f.p5Luma;
    case Figure::DarkShare:
        return f.darkShare;
    case Figure::MeanChroma:
        return f.meanChroma;
    case Figure::CentreOverMean:
        return f.meanLuma > 0.0 ? f.centreFifthLuma / f.meanLuma : 0.0;
    case Figure::TopThirdLuma:
        return f.topThirdLuma;
    case Figure::BottomThirdDetail:
        return f.bottomThirdDetail;
    }
    // Reached only by a value outside the enumerators. With no default label above, compilers that
    // check enum switches can point out a new Figure that has no case.
    return 0.0;
}

const char* figureName(Figure figure)
{
    switch (figure) {
    case Figure::P5Luma:
        return "5th-percentile brightness (0-255)";
    case Figure::DarkShare:
        return "share below 35 % grey";
    case Figure::MeanChroma:
        return "mean chroma";
    case Figure::CentreOverMean:
        return "centre fifth / frame mean";
    case Figure::TopThirdLuma:
        return "top third brightness";
    case Figure::BottomThirdDetail:
        return "bottom third neighbour difference (0-255)";
    }
    return "?";
}

std::vector<TargetResult> checkTargets(double atMs, int width, const FrameFigures& figures)
{
    std::vector<TargetResult> out;
    for (const LookTarget& t : kTargets) {
        // Times match within half a millisecond, so 91500.4 still finds the 91500 rows. A frame
        // 1280 wide skips the 129000 row, which needs 1920. A time with no rows gives an empty
        // list, which is not a miss.
        if (std::abs(t.atMs - atMs) > 0.5 || width < t.minWidth)
            continue;
        const double value = figureValue(figures, t.figure);
        // The limit itself passes in both directions: a P5Luma of exactly 90 meets "at most 90".
        out.push_back({&t, value, t.atMost ? value <= t.limit : value >= t.limit});
    }
    return out;
}

std::optional<double> frameTimeFromName(const std::string& fileName)
{
    const std::string prefix = "show-", suffix = ".png";
    // The length test comes first because it keeps the suffix offset from wrapping below zero on
    // short names. It also demands at least one character between prefix and suffix: "show-.png"
    // has 9 characters, 5 + 4, and is refused.
    if (fileName.size() <= prefix.size() + suffix.size() || fileName.compare(0, prefix.size(), prefix) != 0 ||
        fileName.compare(fileName.size() - suffix.size(), suffix.size(), suffix) != 0)
        return std::nullopt;
    const std::string digits = fileName.substr(prefix.size(), fileName.size() - prefix.size() - suffix.size());
    char* end = nullptr;
    const double ms = std::strtod(digits.c_str(), &end);
    // The number must use up the whole middle part, so "show-129000b.png" is refused. Writing the
    // test as !(ms >= 0.0) turns away NaN along with negative times.
    if (digits.empty() || *end != '\0' || !(ms >= 0.0))
        return std::nullopt;
    return ms;
}

} // namespace look

#pragma once
// Which video frames the show plays where: the daylight sections play at
// kVideoFps from frame 0 and, for the last two, from kVideoReplayFrame; the
// finale loops the frames from kFinaleFirstFrame to the last at kFinaleFps,
// kFinaleFirstShownFrame first. The content generator draws the video for
// these windows.
#include <cstdint>

namespace tavro {

inline constexpr int32_t kVideoFps = 25;
inline constexpr uint64_t kVideoReplayFrame = 360;
inline constexpr uint64_t kFinaleFirstFrame = 814;
inline constexpr uint64_t kFinaleFirstShownFrame = 859;
inline constexpr int32_t kFinaleFps = 1;

} // namespace tavro

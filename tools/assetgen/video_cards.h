#pragma once
// The finale's cards: one still a second, greetings, names and a countdown.
#include "tools/assetgen/video_canvas.h"

namespace assetgen {

inline constexpr int kCardCount = 55;

// Draws card `card` (0-54, frame 814 + card). The finale shows them from
// card 45 on and loops, so card (45 + s) % 55 is on screen s seconds into
// it; cards 45-49 come back in its last five seconds and carry the countdown
// that fits both ends: five to one.
void drawCard(VideoCanvas& canvas, const TrueTypeFont& font, int card);

} // namespace assetgen

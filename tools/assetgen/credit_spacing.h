#pragma once
// Spacing the credits font so the closing names sit centred at the places
// the show gives them. Those places assume a wider face than any we have:
// the names are letter-spaced (one tracking for every character), and where
// one tracking cannot centre them all, the letters they use get small
// corrections of their own, as little as possible relative to each advance.
#include <map>
#include <vector>

#include "tools/assetgen/truetype.h"

namespace assetgen {

struct CreditText {
    const char* text;
    float x;     // clip space, the left end of the baseline
    float scale; // clip units per font pixel
};

// The pixel height the show bakes the font at.
inline constexpr float kCreditPixelHeight = 512.0f;
// How far off centre (as a share of the frame's width) a name may sit after
// spacing. The limit is 3 %; every bit of it used is a smaller per-letter
// correction, and those are what make the spacing look uneven (half a percent
// is left for the pixel rounding of the layout, 4 px at 800 wide).
inline constexpr float kCreditCentreTarget = 0.025f;

// The horizontal centre of `line`'s glyphs, as a share of the frame width
// from the frame's centre (negative: left), laid out as the show lays it out
// with the advances given (font units, by character; missing: the font's).
float creditCentreOffset(const TrueTypeFont& font, const CreditText& line,
                         const std::map<unsigned char, int>& advances = {});

// New advance widths (font units, by character) for every character whose
// advance changes, so that each line's centre lies within
// kCreditCentreTarget of the frame's.
std::map<unsigned char, int> centringAdvances(const TrueTypeFont& font, const std::vector<CreditText>& lines);

} // namespace assetgen

#pragma once
// The credits' lines: when each starts (ms), its text and where its baseline
// begins in clip space. The closing names are meant to sit centred; the
// content generator spaces the font so that they do (tools/assetgen).
#include <array>

namespace tavro {

struct CreditLine {
    float start;
    const char* text;
    float x, y;
    bool centred;
};

inline constexpr float kCreditDuration = 5000.0f;
inline constexpr float kCreditScale = 0.00025f; // clip units per font pixel

inline constexpr std::array<CreditLine, 8> kCreditLines = {{
    {1000.0f, "Mira Quendel", -0.9f, -0.5f, false},
    {1000.0f, "presents", -0.9f, -0.3f, false},
    {6000.0f, "Lor Vane", -0.9f, -0.5f, false},
    {212000.0f, "Mira Quendel", -0.75f, 0.0f, true},
    {217000.0f, "Pell Ostrin", -0.6f, 0.0f, true},
    {222000.0f, "Dace Lumbert", -0.65f, 0.0f, true},
    {227000.0f, "Velk", -0.26f, 0.0f, true},
    {232000.0f, "Lorvane", -0.5f, 0.0f, true},
}};

} // namespace tavro

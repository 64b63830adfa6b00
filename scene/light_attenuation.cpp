/*
 * Maps a light's intensity to falloff coefficients by turning it into a distance, clamping that to
 * a fixed table and blending the two rows around it.
 */
#include "scene/light_attenuation.h"

#include <cmath>

namespace tavro {

Attenuation attenuationFromIntensity(double intensity)
{
    static const double D[] = {7, 13, 20, 32, 50, 65, 100, 160, 200, 325, 600, 3250};
    static const double L[] = {0.7, 0.35, 0.22, 0.14, 0.09, 0.07, 0.045, 0.027, 0.022, 0.014, 0.007, 0.0014};
    static const double Q[] = {1.8, 0.44, 0.2, 0.07, 0.032, 0.017, 0.0075, 0.0028, 0.0019, 0.0007, 0.0002, 0.000007};
    constexpr int kRows = 12;

    const double d = std::sqrt(intensity / 0.01);
    // A negative or NaN intensity has no distance; it gets the shortest row.
    if (!(d >= D[0]))
        return {float(L[0]), float(Q[0])};
    if (d > D[kRows - 1])
        return {float(L[kRows - 1]), float(Q[kRows - 1])};
    for (int i = 0; i + 1 < kRows; i++) {
        if (D[i] <= d && d <= D[i + 1]) {
            // Intensity 1 gives d = 10, halfway between the rows for 7 and 13: f = 0.5, so linear
            // is 0.525 and quadratic 1.12.
            const double f = (d - D[i]) / (D[i + 1] - D[i]);
            return {float(L[i] + f * (L[i + 1] - L[i])), float(Q[i] + f * (Q[i + 1] - Q[i]))};
        }
    }
    return {float(L[kRows - 1]), float(Q[kRows - 1])};
}

} // namespace tavro

#pragma once

namespace tavro {

struct Attenuation {
    float linear = 0.0f;
    float quadratic = 0.0f;
};

// Linear and quadratic falloff for a punctual light of the given intensity,
// interpolated in the classic range table at d = sqrt(intensity / 0.01).
Attenuation attenuationFromIntensity(double intensity);

} // namespace tavro

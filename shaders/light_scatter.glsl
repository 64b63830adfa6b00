// Light scattered towards the eye along a view segment: the shafts and glows
// seen in the fog. Shared by the sky and the scene lighting shaders.
//
// E is the eye, P the end of the view segment (sky point or fragment), Vn the
// unit view direction from E towards P.
#ifndef LIGHT_SCATTER_GLSL
#define LIGHT_SCATTER_GLSL

// In-scattering of a point light at L, integrated in closed form over the
// view segment from E to P (atan of the far end over the light's distance to
// the view line).
float pointScatter(vec3 E, vec3 P, vec3 L, float ratioLimit, bool useNearAxisCase, float maxValue)
{
    vec3 V = P - E;
    vec3 Vn = normalize(V);
    vec3 D0 = L - E;
    float c = dot(Vn, normalize(D0));

    // Light almost straight ahead and beyond P: its distance to the view line
    // goes to 0, so use the distance at the 0.995 cone edge instead.
    bool nearAxis = useNearAxisCase && c > 0.995 && length(V) / length(D0) < ratioLimit;

    // A light behind the eye is swung to the side of the view ray, keeping its
    // distance, so it still lights the fog in front.
    if (c <= 0.0)
        L = E + normalize(cross(Vn, normalize(cross(Vn, normalize(D0))))) * length(D0);

    vec3 D = L - E;
    vec3 Q = E + Vn * (dot(D, V) / length(V));
    vec3 U = normalize(Q - L);
    mat3 M = transpose(mat3(Vn, U, cross(Vn, U)));

    // tan(acos(0.995))
    float h = nearAxis ? length(D0) * uintBitsToFloat(0x3dcd9254u) : (M * D).y;
    return clamp(atan((M * V).x / h) / h, 0.0, maxValue);
}

// In-scattering of a light confined to the cone with apex A, unit axis X and
// cosine c, over the part of the view segment of length len inside the cone.
float coneScatter(vec3 E, vec3 Vn, float len, vec3 A, vec3 X, float c, float k)
{
    float c2 = c * c;
    float dv = dot(Vn, X);
    vec3 co = E - A;
    float cov = dot(co, X);
    float a = dv * dv - c2;
    float vco = dot(Vn, co);
    float b = dv * cov - vco * c2;
    float cc = dot(co, co);
    float disc = (2.0 * b) * (2.0 * b) - 4.0 * a * (cov * cov - cc * c2);

    // Ray parameters inside the cone; hits on the mirrored cone (behind the
    // apex) do not count.
    vec2 interval = vec2(0.0);
    if (disc > 0.0) {
        float root = sqrt(disc);
        float r0 = (-2.0 * b + root) / (2.0 * a);
        float r1 = (-2.0 * b - root) / (2.0 * a);
        float tmin = min(r0, r1);
        float tmax = max(r0, r1);
        bool backMin = dot(X, co + Vn * tmin) < 0.0;
        vec2 interval1 = backMin ? vec2(tmax, 1e30) : vec2(tmin, tmax);
        vec2 interval2 = backMin ? vec2(0.0, 0.0) : vec2(0.0, tmin);
        bool backMax = dot(X, co + Vn * tmax) < 0.0;
        interval = backMax ? interval2 : interval1;
    }
    if (interval.y == 0.0 || interval.x > len)
        return 0.0;

    float t0 = clamp(interval.x, 0.0, len);
    float t1 = clamp(interval.y, 0.0, len);

    float B2 = 2.0 * vco;
    float q1 = -4.0 * cov + 4.0 * vco * dv;
    float C4 = 4.0 * cc;
    float q2 = -4.0 * vco * cov + C4 * dv;
    float Dd = B2 * B2 - C4;
    if (Dd >= 0.0)
        return 0.0;

    float inv = 1.0 / sqrt(-Dd);
    vec2 w = (vec2(t1, t0) * 2.0 + vec2(B2, B2)) * inv;
    float I1 = 2.0 * (atan(w.x) - atan(w.y)) * inv;
    float I2 = ((q1 * t1 + q2) / sqrt(max(t1 * (t1 + B2) + cc, 0.0))
              - (q1 * t0 + q2) / sqrt(max(t0 * (t0 + B2) + cc, 0.0))) / Dd;

    // The blend factor lies far outside 0..1; spelled out rather than mix()
    // so the rounding does not depend on how the driver lowers mix.
    float s = 1.0 / (1.0 - c);
    return clamp((I1 * (1.0 - s) + I2 * s) * k, 0.0, 1.0);
}

// The point of the segment S..S+e that lights the view segment most: the one
// nearest the view line, moved towards the end nearer P when the segment runs
// almost along the view ray (there the nearest point is ill-defined).
vec3 segmentPoint(vec3 E, vec3 Vn, vec3 P, vec3 S, vec3 e)
{
    vec3 n = cross(e, Vn);
    float t = clamp(dot(cross(E - S, Vn), n) / dot(n, n), 0.0, 1.0);
    float end = length(P - S) < length(P - (S + e)) ? 0.0 : 1.0;
    float f = pow(abs(dot(normalize(e), Vn)), 27.0);
    return S + e * mix(t, end, f);
}

// Representative point of a quad light: its four edge points, weighted by
// inverse distance to P.
vec3 quadCentre(vec3 E, vec3 Vn, vec3 P, vec3 corners[4])
{
    vec3 k0 = segmentPoint(E, Vn, P, corners[0], corners[1] - corners[0]);
    vec3 k1 = segmentPoint(E, Vn, P, corners[1], corners[2] - corners[1]);
    vec3 k2 = segmentPoint(E, Vn, P, corners[2], corners[3] - corners[2]);
    vec3 k3 = segmentPoint(E, Vn, P, corners[3], corners[0] - corners[3]);
    float w0 = 1.0 / distance(k0, P);
    float w1 = 1.0 / distance(k1, P);
    float w2 = 1.0 / distance(k2, P);
    float w3 = 1.0 / distance(k3, P);
    float W = w0 + w1 + w2 + w3;
    return k0 * (w0 / W) + k1 * (w1 / W) + k2 * (w2 / W) + k3 * (w3 / W);
}

#endif

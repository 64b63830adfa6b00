#version 450
// Sky colour: the cube texture, sun glow and light shafts, blended into the fog.
#define SCENE_UNIFORMS_BINDING 1
#include "scene_data.glsl"
#include "light_scatter.glsl"

layout(set = 0, binding = 0) uniform samplerCube sky;

layout(location = 0) in vec3 inDirection;
layout(location = 1) in vec3 inSkyPoint;

layout(location = 0) out vec4 outColor;
layout(location = 1) out vec4 outBright;

void main()
{
    vec4 skyColor = texture(sky, inDirection);

    vec3 E = scene.cameraPosition;
    vec3 P = inSkyPoint;
    vec3 V = P - E;
    vec3 Vn = normalize(V);
    float len = length(V);

    vec3 scatter = vec3(0.0);
    for (int i = 0; i < scene.directionalLightCount; ++i) {
        DirectionalLightBlock l = scene.directionalLights[i];
        scatter += l.color * pow(max(dot(-Vn, l.direction), 0.0), l.glowExponent);
    }
    for (int i = 0; i < scene.pointLightCount; ++i) {
        PointLightBlock l = scene.pointLights[i];
        scatter += l.color * pointScatter(E, P, l.position, 1.0, true, l.scatterMax);
    }
    for (int i = 0; i < scene.spotLightCount; ++i) {
        SpotLightBlock l = scene.spotLights[i];
        scatter += l.color * coneScatter(E, Vn, len, l.position, normalize(l.direction),
                                         l.cosOuter, l.scatterStrength);
    }
    for (int i = 0; i < scene.tubeLightCount; ++i) {
        // The sky never takes the near-axis case: a tube straight ahead
        // beyond the sky point keeps its signed distance to the view line.
        TubeLightBlock l = scene.tubeLights[i];
        vec3 Q = segmentPoint(E, Vn, P, l.start, l.axis);
        scatter += l.color * pointScatter(E, P, Q, 1.0, false, l.scatterMax);
    }
    for (int i = 0; i < scene.quadLightCount; ++i) {
        QuadLightBlock l = scene.quadLights[i];
        vec3 apex = quadCentre(E, Vn, P, l.corners) + l.normal * l.apexOffset;
        scatter += l.color * coneScatter(E, Vn, len, apex, l.normal, -l.coneCos, l.scatterStrength);
    }

    // The sky point is far out, so its fog distance is scaled down.
    float f = 1.0 - exp(length(P - E) * (-0.01) * scene.fogDensity);
    outColor = vec4(mix(skyColor.rgb, scene.fogColor + scatter, f), skyColor.a);
    outBright = vec4(0.0, 0.0, 0.0, 1.0);
}

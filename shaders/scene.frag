#version 450
// Scene lighting: base colour, alpha mask, Blinn-Phong over five kinds of
// light with filtered shadows, in-scattered light, fog and the glow source.
#define SCENE_UNIFORMS_BINDING 3
#include "scene_data.glsl"
#include "light_scatter.glsl"

layout(constant_id = 0) const int screenSpace = 0; // unlit, no glow (credits text)
layout(constant_id = 1) const int reflective = 0;  // base colour from the cube texture, reflected ray
layout(constant_id = 2) const int refractive = 0;  // ... refracted ray
// The registry's sizes, given at pipeline creation: a material's texture
// and sampler numbers are checked against them.
layout(constant_id = 3) const int texture2DCount = 1;
layout(constant_id = 4) const int textureCubeCount = 1;
layout(constant_id = 5) const int samplerCount = 1;

// The material's own maps, each with the material's sampler: the draw binds
// its material's set, so only the textures a fragment needs are sampled.
layout(set = 1, binding = 0) uniform sampler2D colorMap;
layout(set = 1, binding = 1) uniform sampler2D diffuseMap;
layout(set = 1, binding = 2) uniform sampler2D specularMap;
// The colour texture in the cube index space, for reflective and refractive materials.
layout(set = 1, binding = 3) uniform samplerCube cubeMap;

// Binding 2 (the model matrices) is read by the vertex stage only.
layout(set = 0, binding = 4) uniform sampler2DArrayShadow shadowMaps;
// Plain lookups: the stored distances are compared here, not by the sampler.
layout(set = 0, binding = 6) uniform samplerCubeArray shadowCubes;
layout(std140, set = 0, binding = 7) uniform Materials {
    MaterialBlock materials[MAX_MATERIALS];
};

layout(push_constant) uniform Push {
    float glowThreshold; // 1024 for everything that should not glow
} push;

layout(location = 0) in vec4 inColor;
layout(location = 1) in vec2 inUV;
layout(location = 2) flat in int inMaterialIndex;
layout(location = 3) in vec3 inNormal; // object space, not normalised
layout(location = 4) in vec3 inWorldPosition;
layout(location = 5) flat in int inInstance;
layout(location = 9) in vec4 inLightSpace[11]; // slot i: directional i, slot 1 + j: spot j

layout(location = 0) out vec4 outColor;
#ifndef SINGLE_TARGET
layout(location = 1) out vec4 outBright;
#else
// Built once more for passes with one colour target (text on the finished
// picture), which keep no glow.
vec4 outBright;
#endif

// Cube-shadow filter offsets: the 8 corners and 12 edge midpoints of a cube.
const vec3 CUBE_OFFSETS[20] = vec3[](
    vec3(1.0, 1.0, 1.0), vec3(1.0, -1.0, 1.0), vec3(-1.0, -1.0, 1.0), vec3(-1.0, 1.0, 1.0),
    vec3(1.0, 1.0, -1.0), vec3(1.0, -1.0, -1.0), vec3(-1.0, -1.0, -1.0), vec3(-1.0, 1.0, -1.0),
    vec3(1.0, 1.0, 0.0), vec3(1.0, -1.0, 0.0), vec3(-1.0, -1.0, 0.0), vec3(-1.0, 1.0, 0.0),
    vec3(1.0, 0.0, 1.0), vec3(-1.0, 0.0, 1.0), vec3(1.0, 0.0, -1.0), vec3(-1.0, 0.0, -1.0),
    vec3(0.0, 1.0, 1.0), vec3(0.0, -1.0, 1.0), vec3(0.0, -1.0, -1.0), vec3(0.0, 1.0, -1.0));

// What the light terms need of the surface.
struct Surface {
    vec3 N;   // world normal
    vec3 W;   // unit vector towards the eye
    vec3 ka;
    vec3 kd;
    vec3 ks;
    float e;  // specular exponent
};

// A material's map, or zero when its texture or sampler number names
// nothing in the registry (a map it has none of is NO_TEXTURE, which the
// callers check first).
bool inRegistry(int textureIndex, int textureCount, int samplerIndex)
{
    return textureIndex >= 0 && textureIndex < textureCount && samplerIndex >= 0 && samplerIndex < samplerCount;
}

vec4 sample2D(sampler2D map, int textureIndex, int samplerIndex, vec2 uv)
{
    return inRegistry(textureIndex, texture2DCount, samplerIndex) ? texture(map, uv) : vec4(0.0);
}

vec4 sampleCube(int textureIndex, int samplerIndex, vec3 direction)
{
    return inRegistry(textureIndex, textureCubeCount, samplerIndex) ? texture(cubeMap, direction) : vec4(0.0);
}

// 3x3 percentage-closer filter on one layer of the shadow-map array; 1 = in shadow.
float shadowMapFactor(int slot, int layer)
{
    vec4 c = inLightSpace[slot];
    vec4 q = c / c.w;
    float texel = uintBitsToFloat(0x3a900000u); // 4.5 / 4096
    bool inside = q.w > 0.0 && q.z > -1.0 && q.z < 1.0;
    float sum = 0.0;
    for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
            // Sampled before the test so the lookup stays in uniform control
            // flow; outside the light's depth range the sample counts as lit.
            float s = texture(shadowMaps, vec4(q.x + float(dx) * texel, q.y + float(dy) * texel,
                                               float(layer), q.z));
            sum += inside ? s : 0.0;
        }
    }
    return sum / 9.0;
}

// 21-tap filter on one cube of the shadow-cube array; D runs from the light's
// shadow centre to the fragment. The cube stores distance / shadowFar.
float cubeShadowFactor(vec3 D, int layer)
{
    float cur = length(D) / scene.shadowFar - 0.005 / scene.shadowFar;
    float count = cur > texture(shadowCubes, vec4(D, float(layer))).r ? 1.0 : 0.0;
    // The filter widens with the distance from the eye.
    float r = (1.0 + length(scene.cameraPosition - inWorldPosition) / scene.shadowFar) * 0.005;
    for (int k = 0; k < 20; ++k) {
        if (cur > texture(shadowCubes, vec4(D + CUBE_OFFSETS[k] * r, float(layer))).r)
            count += 1.0;
    }
    return count * uintBitsToFloat(0x3d430c31u); // 1 / 21
}

float attenuation(float constant, float linear, float quadratic, float d)
{
    return 1.0 / (constant + linear * d + quadratic * (d * d));
}

// Blinn-Phong term of one light: colour c, unit direction L to the light,
// spot factor g, shadow s, attenuation a. The ambient part ignores g and s.
vec3 lightTerm(Surface sf, vec3 c, vec3 L, float g, float s, float a)
{
    float diffuse = max(dot(sf.N, L), 0.0);
    float specular = pow(max(dot(sf.N, normalize(L + sf.W)), 0.0), sf.e);
    return (sf.ka * c + (sf.kd * c * diffuse * g + sf.ks * c * specular * g) * (1.0 - s)) * a;
}

void main()
{
    MaterialBlock m = materials[inMaterialIndex];
    vec3 P = inWorldPosition;

    vec4 base;
    if (reflective == 0 && refractive == 0) {
        if (m.colorTexture == NO_TEXTURE)
            base = inColor;
        else
            base = sample2D(colorMap, m.colorTexture, m.samplerIndex, inUV);
    } else {
        vec3 I = normalize(P - scene.cameraPosition);
        vec3 R = reflective != 0 ? reflect(I, inNormal) : refract(I, inNormal, 1.0 / m.refractiveIndex);
        // Not the lookup that matches the visible sky. The sky shows cube
        // direction d in world direction orbit * skyRotation * d (skyView is
        // the camera's view rotation times the orbit), so the matching lookup
        // would be transpose(skyRotation3()) * transpose(orbit) * R. This one
        // also undoes the camera's view rotation, which R never had, so the
        // reflected and refracted environment turns with the camera.
        vec3 dir = transpose(mat3(scene.skyView)) * transpose(skyRotation3()) * R;
        base = sampleCube(m.colorTexture, m.samplerIndex, dir);
    }
    if (m.alphaMode == 2)
        base.a = base.a < m.alphaCutoff ? 0.0 : 1.0;

    if (screenSpace != 0) {
        outColor = base;
        outBright = vec4(0.0);
        return;
    }

    vec3 E = scene.cameraPosition;
    vec3 V = P - E;
    vec3 Vn = normalize(V);

    Surface sf;
    sf.N = normalize(scene.normalMatrices[inInstance] * inNormal);
    sf.W = normalize(E - P);
    sf.ka = m.ambient;
    sf.kd = m.diffuseTexture != NO_TEXTURE ? sample2D(diffuseMap, m.diffuseTexture, m.samplerIndex, inUV).rgb : m.diffuse;
    sf.ks = m.specularTexture != NO_TEXTURE ? sample2D(specularMap, m.specularTexture, m.samplerIndex, inUV).rgb : m.specular;
    sf.e = m.shininess * 4.0;

    // acc's alpha grows by base.a per light; it only reaches the bright target.
    vec4 acc = vec4(0.0, 0.0, 0.0, 1.0);
    vec3 scatter = vec3(0.0);

    // Directional lights: the sky draws their glow, so no scatter here.
    for (int i = 0; i < scene.directionalLightCount; ++i) {
        DirectionalLightBlock l = scene.directionalLights[i];
        vec3 L = normalize(-l.direction);
        float s = shadowMapFactor(i, 0);
        acc += vec4(lightTerm(sf, l.color, L, 1.0, s, 1.0), 1.0) * base;
    }

    for (int i = 0; i < scene.pointLightCount; ++i) {
        PointLightBlock l = scene.pointLights[i];
        vec3 L = normalize(l.position - P);
        float d = length(l.position - P);
        float a = attenuation(l.constant, l.linear, l.quadratic, d);
        float s = l.shadowSlot != -1 ? cubeShadowFactor(P - l.position, l.shadowSlot) : 0.0;
        acc += vec4(lightTerm(sf, l.color, L, 1.0, s, a), 1.0) * base;
        scatter += l.color * pointScatter(E, P, l.position, 1.0, true, l.scatterMax);
    }

    for (int j = 0; j < scene.spotLightCount; ++j) {
        SpotLightBlock l = scene.spotLights[j];
        vec3 L = normalize(l.position - P);
        float g = clamp((dot(L, normalize(-l.direction)) - l.cosOuter) / (l.cosInner - l.cosOuter), 0.0, 1.0);
        float d = length(l.position - P);
        float a = attenuation(l.constant, l.linear, l.quadratic, d);
        float s = l.shadowSlot != -1 ? shadowMapFactor(1 + j, l.shadowSlot) : 0.0;
        acc += vec4(lightTerm(sf, l.color, L, g, s, a), 1.0) * base;
        scatter += l.color * coneScatter(E, Vn, length(V), l.position, normalize(l.direction),
                                         l.cosOuter, l.scatterStrength);
    }

    for (int i = 0; i < scene.tubeLightCount; ++i) {
        TubeLightBlock l = scene.tubeLights[i];
        vec3 Q = segmentPoint(E, Vn, P, l.start, l.axis);
        vec3 L = normalize(Q - P);
        float d = length(Q - P);
        float a = attenuation(l.constant, l.linear, l.quadratic, d);
        float s = l.shadowSlot != -1 ? cubeShadowFactor(P - (l.start + l.axis * 0.5), l.shadowSlot) : 0.0;
        acc += vec4(lightTerm(sf, l.color, L, 1.0, s, a), 1.0) * base;
        scatter += l.color * pointScatter(E, P, Q, 0.9, true, l.scatterMax);
    }

    for (int i = 0; i < scene.quadLightCount; ++i) {
        QuadLightBlock l = scene.quadLights[i];
        vec3 C = quadCentre(E, Vn, P, l.corners);
        float g = clamp((dot(l.normal, normalize(P - C)) - l.coneCos) / l.coneCos, 0.0, 1.0);
        vec3 L = normalize(C - P);
        float d = length(C - P);
        float a = attenuation(l.constant, l.linear, l.quadratic, d);
        // The cube was rendered from the mean of the corners.
        vec3 centre = (l.corners[0] + l.corners[1] + l.corners[2] + l.corners[3]) * 0.25;
        float s = l.shadowSlot != -1 ? cubeShadowFactor(P - centre, l.shadowSlot) : 0.0;
        acc += vec4(lightTerm(sf, l.color, L, g, s, a), 1.0) * base;
        scatter += l.color * coneScatter(E, Vn, length(V), C + l.normal * l.apexOffset, l.normal,
                                         -l.coneCos, l.scatterStrength);
    }

    float f = 1.0 - exp(-length(P - E) * scene.fogDensity);
    vec4 color = vec4(mix(acc.rgb, scene.fogColor + scatter, f), acc.a);

    outBright = color.r + color.g + color.b >= push.glowThreshold ? color : vec4(0.0);
    outColor = vec4(color.rgb, base.a);
}

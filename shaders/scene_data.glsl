// Data shared by the scene, sky and shadow shaders: the light and material
// blocks, the scene uniform block and the fixed matrices.
//
// The CPU side copies the light records into these blocks as raw bytes, so
// the std140 offsets below must match it byte for byte. Bytes the shaders do
// not read are still declared as members, so that no offset depends on
// implicit padding. Offsets are noted where a member packs behind a vec3.
//
// Before including, define SCENE_UNIFORMS_BINDING and NODE_MATRICES_BINDING
// to the bindings of those blocks in the including pipeline (they differ per
// pipeline); a block whose binding is not defined is not declared.
#ifndef SCENE_DATA_GLSL
#define SCENE_DATA_GLSL

// The capacities and NO_TEXTURE, generated from the C++ side's header.
#include "shader_limits.glsl"

struct DirectionalLightBlock { // 112 bytes
    vec3 direction;            // 0, the direction the light travels
    vec3 color;                // 16
    mat4 lightSpace;           // 32
    float glowExponent;        // 96
    float unused0;             // 100
    float unused1;             // 104
    float unused2;             // 108
};

struct PointLightBlock {       // 128 bytes
    vec3 position;             // 0
    vec3 color;                // 16
    mat4 unusedMatrix;         // 32
    float constant;            // 96
    float linear;              // 100
    float quadratic;           // 104
    float unused0;             // 108
    float scatterMax;          // 112
    int shadowSlot;            // 116, cube array layer, -1 = no shadow
    float unused1;             // 120
    float unused2;             // 124
};

struct SpotLightBlock {        // 160 bytes
    vec3 position;             // 0
    vec3 color;                // 16
    mat4 lightSpace;           // 32
    float constant;            // 96
    float linear;              // 100
    float quadratic;           // 104
    float unused0;             // 108
    float scatterStrength;     // 112
    int shadowSlot;            // 116, shadow-map array layer, -1 = no shadow
    float unused1;             // 120
    float unused2;             // 124
    vec3 direction;            // 128, the direction the light points
    float cosInner;            // 140
    float cosOuter;            // 144
    float unused3;             // 148
    float unused4;             // 152
    float unused5;             // 156
};

struct TubeLightBlock {        // 80 bytes
    vec3 start;                // 0
    vec3 axis;                 // 16, the tube ends at start + axis
    vec3 color;                // 32
    float constant;            // 44
    float linear;              // 48
    float quadratic;           // 52
    float unused0;             // 56
    float scatterMax;          // 60
    int shadowSlot;            // 64, cube array layer, -1 = no shadow
    float unused1;             // 68
    float unused2;             // 72
    float unused3;             // 76
};

struct QuadLightBlock {        // 128 bytes
    vec3 corners[4];           // 0, 16, 32, 48 (world space, in order around the quad)
    vec3 normal;               // 64, as stored: not normalised here
    vec3 color;                // 80
    float constant;            // 92
    float linear;              // 96
    float quadratic;           // 100
    float unused0;             // 104
    float coneCos;             // 108
    float scatterStrength;     // 112
    float apexOffset;          // 116
    int shadowSlot;            // 120, cube array layer, -1 = no shadow
    float unused1;             // 124
};

struct MaterialBlock {         // 112 bytes, the material record as uploaded
    vec4 baseColorFactor;      // 0
    vec3 ambient;              // 16
    float unused0;             // 28
    vec3 diffuse;              // 32
    float unused1;             // 44
    vec3 specular;             // 48
    float shininess;           // 60
    int alphaMode;             // 64, 2 = mask
    float alphaCutoff;         // 68
    float reflectivity;        // 72
    float refractiveIndex;     // 76
    int samplerIndex;          // 80
    int colorTexture;          // 84
    int normalTexture;         // 88
    int diffuseTexture;        // 92
    int specularTexture;       // 96
    float unused2;             // 100
    float unused3;             // 104
    float unused4;             // 108
};

#ifdef SCENE_UNIFORMS_BINDING
layout(std140, set = 0, binding = SCENE_UNIFORMS_BINDING) uniform SceneUniforms { // 38352 bytes
    int directionalLightCount;                                       // 0
    int pointLightCount;                                             // 4
    int spotLightCount;                                              // 8
    int tubeLightCount;                                              // 12
    int quadLightCount;                                              // 16
    float shadowFar;                                                 // 20
    float glowThresholdCopy;                                         // 24, never written by the CPU (stays 0), never read
    float fogDensity;                                                // 28
    vec3 fogColor;                                                   // 32
    float unused0;                                                   // 44
    mat4 skyView;                                                    // 48
    mat4 view;                                                       // 112
    mat4 projection;                                                 // 176
    vec3 cameraPosition;                                             // 240
    float unused1;                                                   // 252
    DirectionalLightBlock directionalLights[MAX_DIRECTIONAL_LIGHTS]; // 256
    PointLightBlock pointLights[MAX_POINT_LIGHTS];                   // 368
    SpotLightBlock spotLights[MAX_SPOT_LIGHTS];                      // 880
    TubeLightBlock tubeLights[MAX_TUBE_LIGHTS];                      // 1040
    QuadLightBlock quadLights[MAX_QUAD_LIGHTS];                      // 1360
    mat3 normalMatrices[MAX_INSTANCES];                              // 1488, stride 48
} scene;
#endif

#ifdef NODE_MATRICES_BINDING
// Model matrix of every mesh instance, indexed by the instance index.
layout(std140, set = 0, binding = NODE_MATRICES_BINDING) uniform NodeMatrices { // 49152 bytes
    mat4 nodeMatrices[MAX_INSTANCES];
};
#endif

// cos 90° as the CPU computes it in single precision: 6.123234e-17, not 0.
// The cube textures are authored Y-up, so the tiny term is part of the
// rotation that turns them into the Z-up world. (A function, not a const:
// the compiler does not fold uintBitsToFloat in constant initialisers.)
float cos90()
{
    return uintBitsToFloat(0x248d3132u);
}

// Rotation by +90° about x: (x, y, z) -> (x, -z, y), cube texture to world.
mat4 skyRotation()
{
    return mat4(1.0, 0.0, 0.0, 0.0,
                0.0, cos90(), 1.0, 0.0,
                0.0, -1.0, cos90(), 0.0,
                0.0, 0.0, 0.0, 1.0);
}

mat3 skyRotation3()
{
    return mat3(skyRotation());
}

// Light clip space to shadow-map texture space: x and y from -1..1 to 0..1.
const mat4 SHADOW_BIAS = mat4(0.5, 0.0, 0.0, 0.0,
                              0.0, 0.5, 0.0, 0.0,
                              0.0, 0.0, 1.0, 0.0,
                              0.5, 0.5, 0.0, 1.0);

#endif

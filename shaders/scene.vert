#version 450
// Scene geometry, one instanced draw per primitive: the instance index picks
// the model matrix.
#define NODE_MATRICES_BINDING 2
#define SCENE_UNIFORMS_BINDING 3
#include "scene_data.glsl"

// Non-zero: the model matrix already yields clip space (screen-space text).
layout(constant_id = 0) const int screenSpace = 0;

// SceneVertex, 76 bytes. Tangent and bitangent are bound but unused.
layout(location = 0) in vec3 inPosition;
layout(location = 1) in vec3 inNormal;
layout(location = 2) in vec4 inColor;
layout(location = 3) in vec2 inUV;
layout(location = 4) in int inMaterialIndex;
layout(location = 5) in vec3 inTangent;
layout(location = 6) in vec3 inBitangent;

layout(location = 0) out vec4 outColor;
layout(location = 1) out vec2 outUV;
layout(location = 2) flat out int outMaterialIndex;
layout(location = 3) out vec3 outNormal;        // object space; the fragment applies the normal matrix
layout(location = 4) out vec3 outWorldPosition;
layout(location = 5) flat out int outInstance;
// Slot 0: directional light 0, slot 1: spot light 0; the other slots are
// reserved and left unwritten.
layout(location = 9) out vec4 outLightSpace[11];

void main()
{
    vec4 w = nodeMatrices[gl_InstanceIndex] * vec4(inPosition, 1.0);

    if (screenSpace == 0)
        gl_Position = scene.projection * scene.view * w;
    else
        gl_Position = w;

    // Written whatever the light counts: the fragment stage only reads the
    // slots of lights that exist.
    outLightSpace[0] = SHADOW_BIAS * scene.directionalLights[0].lightSpace * w;
    outLightSpace[1] = SHADOW_BIAS * scene.spotLights[0].lightSpace * w;

    outColor = inColor;
    outUV = inUV;
    outMaterialIndex = inMaterialIndex;
    outNormal = inNormal;
    outWorldPosition = w.xyz;
    outInstance = gl_InstanceIndex;

    // The optimiser drops inputs that are never read, and the pipeline binds
    // all seven attributes; this keeps tangent and bitangent in the interface.
    // Instance indices are never negative, so it never changes the result.
    if (gl_InstanceIndex < 0)
        outNormal = cross(inTangent, inBitangent);
}

#version 450
// One face of a light's shadow cube.
#define NODE_MATRICES_BINDING 0
#include "scene_data.glsl"

layout(push_constant) uniform Push {
    mat4 faceMvp;     // face projection × face view × model matrix
    vec3 lightCenter; // the light's shadow centre, world space
} push;

layout(location = 0) in vec3 inPosition;

layout(location = 0) out vec4 outWorldPosition;
// Flat: the same for every vertex of a draw, and interpolating it could round.
layout(location = 1) flat out vec3 outLightCenter;

void main()
{
    gl_Position = push.faceMvp * vec4(inPosition, 1.0);
    outWorldPosition = nodeMatrices[gl_InstanceIndex] * vec4(inPosition, 1.0);
    outLightCenter = push.lightCenter;
}

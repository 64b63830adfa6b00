#version 450
// Stores the distance from the light's shadow centre, normalised by
// shadowFar, as depth; the less-or-equal test keeps the nearest surface.
#define SCENE_UNIFORMS_BINDING 1
#include "scene_data.glsl"

layout(location = 0) in vec4 inWorldPosition;
layout(location = 1) flat in vec3 inLightCenter;

void main()
{
    gl_FragDepth = length(inWorldPosition.xyz - inLightCenter) / scene.shadowFar;
}

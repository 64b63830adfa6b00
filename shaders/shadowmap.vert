#version 450
// Depth only, from a directional or spot light; there is no fragment stage.
layout(push_constant) uniform Push {
    mat4 lightMvp; // the light's lightSpace × the instance's model matrix
} push;

layout(location = 0) in vec3 inPosition;

void main()
{
    gl_Position = push.lightMvp * vec4(inPosition, 1.0);
}

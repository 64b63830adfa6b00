#version 450
layout(location = 0) in vec2 inUV;
layout(location = 0) out vec4 outColor;

layout(push_constant) uniform Push {
    vec4 color;
} push;

void main()
{
    outColor = push.color;
}

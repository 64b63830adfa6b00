#version 450
// Only the colour target: the bright target under the text stays as it was.
layout(location = 0) in vec4 inColor;
layout(location = 0) out vec4 outColor;

void main()
{
    outColor = inColor;
}

// The one place where the single-header libraries are compiled: tinygltf,
// and stb's image decoder, image writer (tinygltf needs it) and font rasteriser.
// Each must be defined exactly once in the whole program.
#define TINYGLTF_IMPLEMENTATION
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION
// tinygltf includes stb_image and stb_image_write itself; including them here
// as well would compile their implementations twice.
#include <tiny_gltf.h>
#include <stb_truetype.h>

/*
 * Checks that two embedded shader modules start with the SPIR-V magic word, and that their stated
 * sizes are whole 4-byte words and exceed the 20 bytes of the five-word SPIR-V header.
 */
#include <gtest/gtest.h>

#include "tests/shaders/test_shaders.h"

namespace {

TEST(EmbeddedShaders, ModulesAreSpirvWordsWithTheirByteSize)
{
    struct Module {
        const char* name;
        const uint32_t* words;
        uint32_t byteSize;
    } modules[] = {
        {"fullscreen.vert", tavro::shaders::fullscreen_vert_spv, tavro::shaders::fullscreen_vert_spv_size},
        {"solid.frag", tavro::shaders::solid_frag_spv, tavro::shaders::solid_frag_spv_size},
    };
    for (const Module& m : modules) {
        EXPECT_EQ(m.words[0], 0x07230203u) << m.name; // SPIR-V magic number
        EXPECT_GT(m.byteSize, 20u) << m.name;
        EXPECT_EQ(m.byteSize % 4, 0u) << m.name;
    }
}

} // namespace

#include <gtest/gtest.h>

#include "tavroengine/renderpass/shadow_cube_faces.h"

namespace {

using tavro::CubeFaceCode;
using tavro::CubeLightKind;

struct FaceCodeCase {
    CubeFaceCode face;
    uint32_t code;
};

// The codes the shadow cube pass hands its pipeline, as the pipeline must
// read them back. Catches: the packer and the reader disagreeing on a bit,
// the kinds swapped, the light's position shifted into the face bits.
TEST(ShadowCubeFaceCode, ThePipelineReadsBackWhatThePassPacked)
{
    const FaceCodeCase cases[] = {
        {{CubeLightKind::Point, 0, 0}, 0x00000000u}, {{CubeLightKind::Point, 3, 5}, 0x00000305u},
        {{CubeLightKind::Tube, 0, 0}, 0x80000000u},  {{CubeLightKind::Tube, 2, 4}, 0x80000204u},
        {{CubeLightKind::Quad, 0, 1}, 0x40000001u},  {{CubeLightKind::Quad, 0x3fffff, 5}, 0x7fffff05u},
    };
    for (const FaceCodeCase& c : cases) {
        EXPECT_EQ(tavro::packCubeFaceCode(c.face), c.code) << std::hex << c.code;
        const CubeFaceCode read = tavro::unpackCubeFaceCode(c.code);
        EXPECT_EQ(read.kind, c.face.kind) << std::hex << c.code;
        EXPECT_EQ(read.light, c.face.light) << std::hex << c.code;
        EXPECT_EQ(read.face, c.face.face) << std::hex << c.code;
    }
}

} // namespace

// Which pipelines draw a primitive, from its flags, and which pipelines are
// switched off for having nothing to draw.
#include <gtest/gtest.h>

#include "demo/frame_graph.h"

namespace {

using tavro::FrameGraph;
using enum tavro::PrimitiveFlag;

// One row of the table below: the primitive's flags and topology and whether its instance is
// marked as overlay, then the lists that must hold it. The shadows column stands for both the
// shadow map and the shadow cube pipeline.
struct SortCase {
    const char* name;
    tavro::PrimitiveFlags flags;
    uint32_t topology;
    bool overlayInstance;
    bool opaque, reflective, blended, screen, shadows;
};

class DrawLists : public ::testing::TestWithParam<SortCase> {};

// Sorts a scene of one primitive and one instance, then compares each pipeline's list with the
// single entry 0.
TEST_P(DrawLists, FollowThePrimitiveFlags)
{
    const SortCase& c = GetParam();
    tavro::Scene scene;
    tavro::MeshInstance instance;
    // The mark goes on the instance, not the primitive: the overlayFlagOnly row sets Overlay on
    // the primitive alone and still expects the opaque list.
    if (c.overlayInstance)
        instance.flags |= tavro::kInstanceOverlay;
    scene.instances.push_back(instance);
    tavro::Primitive primitive;
    primitive.index = 0;
    primitive.flags = c.flags;
    primitive.topology = c.topology;
    primitive.instanceCount = 1;
    scene.primitives.push_back(primitive);
    // Without a point light the cube pipeline stays disabled, and the rows that expect shadows
    // would fail.
    scene.pointLights.push_back(tavro::PointLight{});

    FrameGraph graph;
    graph.sortDrawLists(scene);
    const std::vector<uint64_t> drawn{0};
    EXPECT_EQ(graph.opaquePipeline.drawList == drawn, c.opaque);
    EXPECT_EQ(graph.reflectivePipeline.drawList == drawn, c.reflective);
    EXPECT_EQ(graph.blendedPipeline.drawList == drawn, c.blended);
    EXPECT_EQ(graph.screenPipeline.drawList == drawn, c.screen);
    EXPECT_EQ(graph.shadowMapPipeline.drawList == drawn, c.shadows);
    EXPECT_EQ(graph.shadowCubePipeline.drawList == drawn, c.shadows);
    // Enabled exactly when there is something to draw.
    EXPECT_EQ(graph.opaquePipeline.enabled, c.opaque);
    EXPECT_EQ(graph.blendedPipeline.enabled, c.blended);
    EXPECT_EQ(graph.shadowCubePipeline.enabled, c.shadows);
}

// Flags combine by precedence, not by adding lists. Solid alone gives opaque and shadows, but
// Solid with Translucent gives blended only, and Solid with ShadowOnly keeps just the shadows.
// Topology 1 lands in no list even when solid. The names become test names, so they must be unique
// and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Flags, DrawLists,
    ::testing::Values(
        //       name            flags                              topo overlay opaque refl  blend  screen shadow
        SortCase{"solid", Solid, 3, false, true, false, false, false, true},
        SortCase{"notSolid", {}, 3, false, true, false, false, false, false},
        SortCase{"reflective", Solid | Reflective, 3, false, false, true, false, false, true},
        SortCase{"translucent", Translucent, 3, false, false, false, true, false, false},
        SortCase{"masked", Solid | Translucent, 3, false, false, false, true, false, false},
        SortCase{"shadowOnly", Solid | ShadowOnly, 3, false, false, false, false, false, true},
        SortCase{"overlay", Overlay, 3, true, false, false, false, true, false},
        SortCase{"overlayFlagOnly", Overlay | Solid, 3, false, true, false, false, false, true},
        SortCase{"lines", Solid, 1, false, false, false, false, false, false}),
    [](const ::testing::TestParamInfo<SortCase>& info) { return std::string(info.param.name); });

// The same kind of solid primitive, with no point light added: the shadow map still has work, the
// cube does not.
TEST(DrawListsWithoutPointLights, LeaveTheCubePipelineOff)
{
    tavro::Scene scene;
    scene.instances.push_back(tavro::MeshInstance{});
    tavro::Primitive primitive;
    primitive.flags = Solid;
    scene.primitives.push_back(primitive);
    FrameGraph graph;
    graph.sortDrawLists(scene);
    EXPECT_TRUE(graph.shadowMapPipeline.enabled);
    EXPECT_FALSE(graph.shadowCubePipeline.enabled);
}

} // namespace

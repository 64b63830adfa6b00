// The section effects: the colour cycle and falling tubes of section 4, the
// sunset of section 5, and the light refresh they cause.
#include <algorithm>

#include <gtest/gtest.h>

#include "tests/demo/show_fixture.h"

namespace lorvane::test {
namespace {

TEST_F(ShowLogic, SectionFourCyclesThePointColoursAndDropsTheTubes)
{
    demo->currentEntry = 4;
    demo->applyEntry(4);
    EXPECT_EQ(scene().pointLights[0].color, glm::vec3(0.05f));
    const int32_t tube = scene().tubeLights[0].instance;
    const float tubeY = scene().instances[size_t(tube)].translation.y;
    float t = 44000.0f;
    for (int tick = 0; tick < 5; tick++) {
        t += 51.0f;
        demo->animate(t, 51.0f);
        demo->endFrame();
    }
    EXPECT_EQ(scene().pointLights[0].color, glm::vec3(0.0f, 0.05f, 0.05f));
    EXPECT_EQ(scene().pointLights[3].color, glm::vec3(0.0f, 0.05f, 0.05f));
    EXPECT_EQ(demo->effects.channel, 1); // green is next
    EXPECT_NEAR(scene().instances[size_t(tube)].translation.y, tubeY - 5 * 0.062f, 1e-5f);
    // Too soon after the last tick: nothing changes.
    demo->animate(t + 50.0f, 50.0f);
    EXPECT_EQ(scene().pointLights[0].color, glm::vec3(0.0f, 0.05f, 0.05f));
}

TEST_F(ShowLogic, TubesWrapToTheTop)
{
    demo->currentEntry = 4;
    demo->applyEntry(4);
    const int32_t tube = scene().tubeLights[2].instance; // starts at y 0.388
    float t = 44000.0f;
    float lowest = 10.0f;
    for (int tick = 0; tick < 10; tick++) {
        t += 51.0f;
        demo->animate(t, 51.0f);
        lowest = std::min(lowest, scene().instances[size_t(tube)].translation.y);
    }
    EXPECT_GE(lowest, -0.11f);
    // Ninth tick: 0.388 - 9 x 0.062 is below -0.11, so it wrapped; the tenth fell again.
    EXPECT_FLOAT_EQ(scene().instances[size_t(tube)].translation.y, 1.38f - 0.062f);
}

TEST_F(ShowLogic, SectionFiveSunSetsAndIsGoneBeforeSectionSix)
{
    demo->currentEntry = 5;
    demo->applyEntry(5);
    ASSERT_EQ(scene().directionalLights.size(), 1u);
    demo->effects.lastEffectTime = 54000.0f;
    demo->animate(54051.0f, 51.0f);
    EXPECT_FLOAT_EQ(scene().directionalLights[0].direction.z, 0.2f - 0.003f);
    demo->animate(63900.0f, 10.0f);
    EXPECT_EQ(scene().directionalLights.size(), 1u);
    demo->animate(63929.0f, 10.0f); // less than 50 ms after the last tick
    EXPECT_EQ(scene().directionalLights.size(), 1u);
    demo->animate(63951.0f, 10.0f);
    EXPECT_TRUE(scene().directionalLights.empty());
    EXPECT_EQ(scene().uniforms.directionalLightCount, 0);
}

TEST_F(ShowLogic, OnlyMovedLightsRefreshTheirBlocksAndInvalidateShadows)
{
    demo->applyEntry(3);
    demo->animate(34000.0f, 10.0f); // the entry marked every light's instance
    demo->endFrame();
    const glm::vec3 before = blockPosition(scene().uniforms.pointLights[1]);
    // A light moved without its instance marked keeps its old block.
    scene().instances[size_t(scene().pointLights[1].instance)].translation.x += 1.0f;
    EXPECT_FALSE(scene().updateLights());
    EXPECT_EQ(blockPosition(scene().uniforms.pointLights[1]), before);
    scene().instances[size_t(scene().pointLights[1].instance)].flags |= tavro::kInstanceChanged;
    EXPECT_TRUE(scene().updateLights());
    EXPECT_FLOAT_EQ(blockPosition(scene().uniforms.pointLights[1]).x, before.x + 1.0f);
}

} // namespace
} // namespace lorvane::test

// The section effects: the colour cycle and falling tubes of section 4, the
// sunset of section 5, and the light refresh they cause.
#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "tests/demo/show_fixture.h"

namespace lorvane::test {
namespace {

// A step at the section's start and one every 50 ms after it: five by
// 44200 ms, however the frames fall.
TEST_F(ShowLogic, SectionFourCyclesThePointColoursAndDropsTheTubes)
{
    demo->currentEntry = 4;
    demo->applyEntry(4);
    EXPECT_EQ(scene().pointLights[0].color, glm::vec3(0.05f));
    const int32_t tube = scene().tubeLights[0].instance;
    const float tubeY = scene().instances[size_t(tube)].translation.y;
    demo->animate(44000.5f, 16.0f);
    EXPECT_EQ(demo->effects.steps, 1u);
    EXPECT_FLOAT_EQ(scene().pointLights[0].color.r, 0.04f);
    demo->endFrame();
    demo->animate(44200.0f, 199.5f);
    EXPECT_EQ(demo->effects.steps, 5u);
    EXPECT_EQ(scene().pointLights[0].color, glm::vec3(0.0f, 0.05f, 0.05f));
    EXPECT_EQ(scene().pointLights[3].color, glm::vec3(0.0f, 0.05f, 0.05f));
    EXPECT_EQ(demo->effects.channel, 1); // green is next
    EXPECT_NEAR(scene().instances[size_t(tube)].translation.y, tubeY - 5 * 0.062f, 1e-5f);
    // Before the next period is over: nothing changes.
    demo->animate(44249.9f, 49.9f);
    EXPECT_EQ(scene().pointLights[0].color, glm::vec3(0.0f, 0.05f, 0.05f));
}

TEST_F(ShowLogic, TubesWrapToTheTop)
{
    demo->currentEntry = 4;
    demo->applyEntry(4);
    const int32_t tube = scene().tubeLights[2].instance; // starts at y 0.388
    float lowest = 10.0f;
    for (int step = 0; step < 10; step++) {
        demo->animate(44000.0f + 50.0f * float(step), 50.0f);
        lowest = std::min(lowest, scene().instances[size_t(tube)].translation.y);
    }
    EXPECT_GE(lowest, -0.11f);
    // Ninth step: 0.388 - 9 x 0.062 is below -0.11, so it wrapped; the tenth fell again.
    EXPECT_FLOAT_EQ(scene().instances[size_t(tube)].translation.y, 1.38f - 0.062f);
}

TEST_F(ShowLogic, SectionFiveSunSetsAndIsGoneBeforeSectionSix)
{
    demo->currentEntry = 5;
    demo->applyEntry(5);
    ASSERT_EQ(scene().directionalLights.size(), 1u);
    demo->animate(54051.0f, 51.0f); // the steps at 54000 and 54050
    EXPECT_FLOAT_EQ(scene().directionalLights[0].direction.z, 0.2f - 2 * 0.003f);
    demo->animate(63929.0f, 10.0f);
    ASSERT_EQ(scene().directionalLights.size(), 1u);
    EXPECT_NEAR(scene().directionalLights[0].direction.z, 0.2f - 199 * 0.003f, 1e-5f); // the last at 63900
    demo->animate(63930.0f, 1.0f);                                                     // 70 ms before the section ends
    EXPECT_TRUE(scene().directionalLights.empty());
    EXPECT_EQ(scene().uniforms.directionalLightCount, 0);
}

// What the section effects show at a moment.
struct EffectState {
    int entry = -1;
    std::vector<glm::vec3> pointColors;
    std::vector<float> tubeHeights;
    std::vector<glm::vec3> sunDirections;
    bool operator==(const EffectState&) const = default;
};

// The same moment of the show looks the same at any frame rate: a capture at
// 10 fps, 60 and 144 Hz screens, and frames that stall for 0.1, 1 and 10 s.
TEST_F(ShowLogic, EffectsAtAShowTimeDoNotDependOnTheFrameRate)
{
    // Plays the timeline from section 3 with frames frameMs apart, and one
    // frame `gapMs` late at 44100 ms; the last frame lands on `end`.
    const auto playTo = [&](float end, double frameMs, double gapMs) {
        demo->currentEntry = 3;
        demo->applyEntry(3);
        double t = 34000.0;
        bool stalled = false;
        for (;;) {
            const float now = float(std::min(t, double(end)));
            demo->stepTimeline(now);
            demo->animate(now, float(frameMs));
            demo->endFrame();
            if (now >= end)
                break;
            t += frameMs;
            if (!stalled && t >= 44100.0) {
                t += gapMs;
                stalled = true;
            }
        }
        EffectState state;
        state.entry = demo->currentEntry;
        for (const tavro::PointLight& light : scene().pointLights)
            state.pointColors.push_back(light.color);
        for (const tavro::TubeLight& light : scene().tubeLights)
            state.tubeHeights.push_back(scene().instances[size_t(light.instance)].translation.y);
        for (const tavro::DirectionalLight& light : scene().directionalLights)
            state.sunDirections.push_back(light.direction);
        return state;
    };
    struct Case {
        const char* name;
        double frameMs;
        double gapMs;
    } cases[] = {
        {"10 fps", 100.0, 0.0},
        {"60 fps", 1000.0 / 60.0, 0.0},
        {"144 fps", 1000.0 / 144.0, 0.0},
        {"60 fps, 0.1 s stall", 1000.0 / 60.0, 100.0},
        {"60 fps, 1 s stall", 1000.0 / 60.0, 1000.0},
        {"144 fps, 10 s stall", 1000.0 / 144.0, 10000.0},
    };
    // Inside the colour cycle, and inside the sunset.
    for (const float end : {51234.5f, 56789.5f}) {
        SCOPED_TRACE(end);
        // The reference: one frame a millisecond.
        demo->effects = tavro::EntryEffects{};
        const EffectState reference = playTo(end, 1.0, 0.0);
        ASSERT_EQ(reference.entry, end < 54000.0f ? 4 : 5);
        for (const Case& c : cases) {
            SetUp(); // a fresh show: the tubes start from the top again
            EXPECT_EQ(playTo(end, c.frameMs, c.gapMs), reference) << c.name;
        }
    }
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

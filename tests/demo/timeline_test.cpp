// Section switching, the frame-rate cap, the brightness ramps and the end of
// the timeline, on the show's real content.
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "scene/fades.h"
#include "tests/demo/show_fixture.h"
#include "tools/song/song_analysis.h"

namespace lorvane::test {
namespace {

using tavro::Demo;

TEST_F(ShowLogic, ContentHasTheSectionsOfTheShow)
{
    ASSERT_EQ(demo->timeline.size(), 13u);
    const float timelineEnd = demo->timeline[12].start + demo->timeline[12].duration;
    // The music is measured against the show's sections: the song tool's list
    // is the timeline's starts and its end, where the closing credits begin.
    std::vector<double> showStarts;
    for (const tavro::TimelineEntry& entry : demo->timeline)
        showStarts.push_back(double(entry.start) / 1000.0);
    showStarts.push_back(double(timelineEnd) / 1000.0);
    EXPECT_EQ(showStarts, std::vector<double>(song_tool::kSectionStarts.begin(), song_tool::kSectionStarts.end()));
    ASSERT_EQ(scene().cameraShots.size(), 15u);
    float shotSum = 0.0f;
    for (const tavro::CameraShot& shot : scene().cameraShots)
        shotSum += shot.duration;
    EXPECT_EQ(shotSum, timelineEnd); // camera path and timeline end together
    EXPECT_EQ(scene().fades.size(), 26u);
    // Only the second section's quad light has its glowing quad, hidden at first.
    const tavro::QuadLight& q1 = demo->timeline[1].quadLights.at(0);
    const tavro::QuadLight& q2 = demo->timeline[2].quadLights.at(0);
    EXPECT_NE(q1.instance, q2.instance);
    EXPECT_FLOAT_EQ(q1.normal.x, 1.0f);
    const tavro::Primitive& quad = scene().primitives.at(0);
    EXPECT_EQ(int32_t(quad.firstInstance), q2.instance);
    EXPECT_EQ(quad.flags, tavro::PrimitiveFlag::PushedValue | tavro::PrimitiveFlag::Hidden);
}

struct SwitchCase {
    const char* name;
    std::vector<float> times;
    std::vector<int> entries; // current entry after each frame
};

class TimelineSwitch : public ShowLogic, public testing::WithParamInterface<SwitchCase> {};

TEST_P(TimelineSwitch, FollowsTheDemoTime)
{
    const SwitchCase& c = GetParam();
    for (size_t i = 0; i < c.times.size(); i++) {
        frameAt(c.times[i]);
        EXPECT_EQ(demo->currentEntry, c.entries[i]) << "at " << c.times[i];
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, TimelineSwitch,
                         testing::Values(
                             // Strictly after the end of a section: 10000 still belongs to entry 0.
                             SwitchCase{"exactEnd", {0.0f, 9990.0f, 10000.0f, 10000.5f}, {0, 0, 0, 1}},
                             // A long frame (a stall) makes every switch it missed at once.
                             SwitchCase{"jumpOverAnEntry", {9990.0f, 25000.0f, 25010.0f, 34000.0f}, {0, 2, 2, 2}},
                             SwitchCase{"lastSection", {148990.0f, 149010.0f}, {11, 12}}),
                         [](const testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.name); });

TEST_F(ShowLogic, SwitchAppliesTheEntryToTheScene)
{
    frameAt(0.0f);
    frameAt(24001.0f); // entry 2, over entry 1: the quad light with its quad shown
    EXPECT_EQ(demo->currentEntry, 2);
    EXPECT_EQ(scene().quadLights.size(), 1u);
    EXPECT_FALSE(scene().primitives[0].flags.has(tavro::PrimitiveFlag::Hidden));
    frameAt(34001.0f); // entry 3: point lights, the quad hidden again
    EXPECT_EQ(demo->currentEntry, 3);
    EXPECT_TRUE(scene().primitives[0].flags.has(tavro::PrimitiveFlag::Hidden));
    EXPECT_EQ(scene().pointLights.size(), 4u);
    EXPECT_FLOAT_EQ(scene().gamma, 0.15f);
    EXPECT_FLOAT_EQ(scene().fogDensity, 1.1f);
    EXPECT_EQ(scene().uniforms.pointLightCount, 4);
    // The light blocks carry the positions of the lights' instances.
    const glm::vec3 first = blockPosition(scene().uniforms.pointLights[0]);
    EXPECT_FLOAT_EQ(first.x, -0.290997f);
    EXPECT_FLOAT_EQ(first.y, 0.912986f);
}

struct CapCase {
    int entry;
    int fps;
    int limitBefore;
    int limitAfter;
};

class FrameRateCap : public ShowLogic, public testing::WithParamInterface<CapCase> {};

TEST_P(FrameRateCap, FollowsTheEntryAndTheMeasuredRate)
{
    const CapCase& c = GetParam();
    demo->fps = c.fps;
    demo->fpsLimit = c.limitBefore;
    demo->applyEntry(c.entry);
    EXPECT_EQ(demo->fpsLimit, c.limitAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases, FrameRateCap,
                         testing::Values(CapCase{5, 120, 0, 100}, CapCase{5, 100, 0, 0}, CapCase{8, 101, 0, 100},
                                         CapCase{10, 60, 100, 100}, CapCase{12, 500, 0, 100}, CapCase{6, 120, 100, 0},
                                         CapCase{3, 30, 100, 0}, CapCase{0, 500, 100, 0}));

// Each section carries its own look (fog, gamma, exposure, sun), frame-rate
// cap, video start and effect: what the show looks like, and the schedule
// the frame loop, the video and the effects follow. One row per section, as
// the show was made to look; a value changed by mistake fails its row.
TEST_F(ShowLogic, EachSectionCarriesItsLookCapVideoAndEffect)
{
    using tavro::Section;
    using tavro::SectionEffect;
    struct Sun {
        glm::vec3 direction;
        glm::vec3 color;
    };
    const glm::vec3 daylight(0.847f, 0.529f, 0.796f);
    const auto day = [&](glm::vec3 direction) { return std::optional<Sun>(Sun{direction, daylight}); };
    const std::optional<Sun> none;
    constexpr uint64_t replay = 360; // the video seeks back to this frame
    struct Expected {
        Section section;
        float fogDensity, gamma, exposure;
        std::optional<Sun> sun;
        bool capsFrameRate;
        bool startsVideo;
        uint64_t videoStartFrame;
        SectionEffect effect;
    } expected[] = {
        {Section::Title, 1.1f, 0.4f, 1.0f, none, false, false, 0, SectionEffect::None},
        {Section::QuadLight, 1.1f, 0.22f, 1.0f, none, false, false, 0, SectionEffect::None},
        {Section::GlowingQuad, 1.1f, 0.22f, 1.0f, none, false, false, 0, SectionEffect::None},
        {Section::PointLights, 1.1f, 0.15f, 1.0f, none, false, false, 0, SectionEffect::None},
        {Section::FallingTubes, 1.4f, 0.15f, 1.0f, none, false, false, 0, SectionEffect::ColorCycleAndFallingTubes},
        {Section::Sunset, 1.4f, 0.2f, 1.0f, Sun{{-0.6f, 1.0f, 0.2f}, {0.6947f, 0.2629f, 0.2896f}}, true, false, 0,
         SectionEffect::SettingSun},
        {Section::Daylight1, 0.14f, 1.0f, 4.0f, day({-0.6f, 1.0f, -0.6f}), false, true, 0, SectionEffect::None},
        {Section::Daylight2, 0.14f, 1.0f, 4.0f, day({-0.6f, -1.0f, -0.4f}), false, false, 0, SectionEffect::None},
        {Section::Daylight3, 0.1f, 1.0f, 4.0f, day({0.6f, 0.1f, -1.0f}), true, false, 0, SectionEffect::None},
        {Section::Daylight4, 0.14f, 1.0f, 4.0f, day({-0.6f, 1.0f, -0.6f}), false, false, 0, SectionEffect::None},
        {Section::Daylight5, 0.04f, 1.0f, 4.0f, day({0.6f, 0.0f, -1.0f}), true, false, replay, SectionEffect::None},
        {Section::Daylight6, 0.1f, 1.0f, 4.0f, day({0.1f, -0.9f, -1.0f}), false, false, replay, SectionEffect::None},
        {Section::Finale, 0.07f, 1.0f, 4.0f, day({0.01f, -0.8f, -1.0f}), true, false, replay, SectionEffect::None},
    };
    ASSERT_EQ(demo->timeline.size(), std::size(expected));
    ASSERT_EQ(std::size(expected), size_t(tavro::kSectionCount));
    for (const Expected& e : expected) {
        const tavro::TimelineEntry& entry = demo->timeline[size_t(e.section)];
        SCOPED_TRACE(int(e.section));
        EXPECT_FLOAT_EQ(entry.fogDensity, e.fogDensity);
        EXPECT_FLOAT_EQ(entry.gamma, e.gamma);
        EXPECT_FLOAT_EQ(entry.exposure, e.exposure);
        ASSERT_EQ(entry.directionalLights.size(), e.sun ? 1u : 0u);
        if (e.sun) {
            EXPECT_EQ(entry.directionalLights[0].direction, e.sun->direction);
            EXPECT_EQ(entry.directionalLights[0].color, e.sun->color);
        }
        EXPECT_EQ(entry.capsFrameRate, e.capsFrameRate);
        EXPECT_EQ(entry.startsVideo, e.startsVideo);
        EXPECT_EQ(entry.videoStartFrame, e.videoStartFrame);
        EXPECT_EQ(entry.effect, e.effect);
    }
}

// An effect belongs to the entry that is current, whatever its place: the
// sunset on another section sets there, and the section that used to carry
// it leaves the sun alone.
TEST_F(ShowLogic, EffectsFollowTheCurrentEntryNotItsPlace)
{
    const auto sunset = size_t(tavro::Section::Sunset);
    const auto daylight = size_t(tavro::Section::Daylight2);
    std::swap(demo->timeline[sunset].effect, demo->timeline[daylight].effect);
    for (const size_t index : {sunset, daylight}) {
        SCOPED_TRACE(index);
        demo->currentEntry = int(index);
        demo->applyEntry(int(index));
        ASSERT_EQ(scene().directionalLights.size(), 1u);
        const float z = scene().directionalLights[0].direction.z;
        demo->animate(demo->timeline[index].start + 10.0f, 10.0f); // the section's first step
        EXPECT_FLOAT_EQ(scene().directionalLights[0].direction.z, index == daylight ? z - 0.003f : z);
    }
}

TEST_F(ShowLogic, VideoStartsWithTheDaylightSeeksAndLoopsInTheFinale)
{
    ASSERT_EQ(scene().videos.size(), 1u);
    const uint64_t frame = tavro::streamFrameBytes(scene(), scene().videos[0]);
    ASSERT_EQ(frame, 512u * 384u * 4u);
    EXPECT_EQ(scene().materials.at(15).shininess, 128.0f); // the screen
    EXPECT_EQ(scene().videos[0].fps, 0);
    demo->applyEntry(6);
    EXPECT_EQ(scene().videos[0].fps, 25);
    scene().videos[0].offset = 40 * frame;
    demo->applyEntry(10);
    EXPECT_EQ(scene().videos[0].offset, 360 * frame);
    demo->applyEntry(12);
    const tavro::VideoStream& finale = scene().videos[0];
    EXPECT_EQ(finale.fps, 1);
    EXPECT_EQ(finale.totalBytes, 55 * frame);
    EXPECT_EQ(finale.offset, 45 * frame);
}

TEST_F(ShowLogic, FadesRampEverySection)
{
    const std::pair<float, float> expected[] = {{0.0f, 0.0f},     {1000.0f, 0.5f},  {5000.0f, 1.0f},  {9000.0f, 0.5f},
                                                {10000.0f, 0.0f}, {11000.0f, 0.5f}, {17000.0f, 1.0f}, {23000.0f, 0.5f}};
    for (const auto& [t, brightness] : expected) {
        tavro::evaluateFades(scene(), t);
        EXPECT_FLOAT_EQ(scene().brightness, brightness) << "at " << t;
    }
}

TEST_F(ShowLogic, AfterTheTimelineOnlyTheCreditsAreDrawn)
{
    std::vector<float> starts;
    for (const tavro::TimelineEntry& entry : demo->timeline)
        starts.push_back(entry.start);
    frameAt(0.0f);
    for (size_t i = 1; i < starts.size(); i++)
        frameAt(starts[i] + 1.0f);
    EXPECT_EQ(demo->currentEntry, 12);
    frameAt(209000.0f);
    EXPECT_FALSE(demo->timeline.empty());
    frameAt(209001.0f);
    EXPECT_TRUE(demo->timeline.empty());
    for (size_t p = 0; p < demo->renderPasses.size(); p++)
        for (size_t i = 0; i < demo->renderPasses[p]->pipelines.size(); i++)
            EXPECT_EQ(demo->renderPasses[p]->pipelines[i]->enabled, p == 4 && i == 1) << p << "/" << i;
    EXPECT_EQ(demo->renderPasses[4]->pipelines[1], &demo->graph.screenPipeline);
    frameAt(238000.0f);
    EXPECT_TRUE(demo->running);
    frameAt(238000.5f); // the show ends on the first update past 238 s
    EXPECT_FALSE(demo->running);
}

// Without the font there are no credits, and the credits pipeline, which
// had nothing to draw at set-up, was never made: the end of the timeline
// must leave it off like everything else.
TEST_F(ShowLogic, WithoutCreditsNothingIsDrawnAfterTheTimeline)
{
    demo->graph.screenPipeline.drawList.clear();
    frameAt(0.0f);
    for (const tavro::TimelineEntry& entry : std::vector<tavro::TimelineEntry>(demo->timeline))
        frameAt(entry.start + entry.duration + 1.0f);
    ASSERT_TRUE(demo->timeline.empty());
    for (size_t p = 0; p < demo->renderPasses.size(); p++)
        for (size_t i = 0; i < demo->renderPasses[p]->pipelines.size(); i++)
            EXPECT_FALSE(demo->renderPasses[p]->pipelines[i]->enabled) << p << "/" << i;
}

} // namespace
} // namespace lorvane::test

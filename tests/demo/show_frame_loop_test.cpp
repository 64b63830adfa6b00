// The show's own decisions as the frame loop runs them: the end of the show,
// the end of a frame, the overlay key.
#include <gtest/gtest.h>

#include <vector>

#include "demo/demo.h"
#include "platform/platform.h"
#include "scene/scene.h"
#include "tavroengine/frame_loop.h"
#include "tests/support/fake_frame_loop.h"

namespace {

using namespace tavro;
using namespace lorvane::test;

TEST_F(FrameLoop, ShowEndsOnFirstUpdateBeyond238Seconds)
{
    Demo demo;
    demo.running = true;
    host.frameMs = 100.0;
    runFrameLoop(demo, host);

    // Update n sees n * 100 ms; 238000 is not beyond the end, 238100 is.
    EXPECT_EQ(host.draws, 2382);
    EXPECT_FALSE(demo.running);
}

TEST_F(FrameLoop, EndOfFrameClearsOnlyTheTransformChangedBits)
{
    Demo demo;
    MeshInstance moved;
    moved.flags = kInstanceChanged | 0x02 | 0x08;
    demo.sceneData.instances = {moved, MeshInstance{}};
    demo.running = true;
    host.quitAtPump = 1;
    runFrameLoop(demo, host);

    EXPECT_EQ(demo.sceneData.instances[0].flags, 0x02 | 0x08);
    EXPECT_EQ(demo.sceneData.instances[1].flags, 0);
}

// One press shows the overlay and a second hides it; any other key leaves it
// off. Every key is consumed, so a held-over key cannot toggle again.
TEST_F(FrameLoop, DemoTogglesTheOverlayOnFAndConsumesTheKey)
{
    struct Case {
        const char* name;
        std::vector<int> keys; // one per frame; 0: nothing pressed
        bool visible;
    } cases[] = {
        {"F once", {platform::VK_F_KEY, 0}, true},
        {"F twice", {platform::VK_F_KEY, platform::VK_F_KEY}, false},
        {"another key", {'G', 0}, false},
    };
    struct KeyHost : FakeHost {
        using FakeHost::FakeHost;
        bool pumpMessages() override
        {
            const bool quit = ++pumps == int(keys.size());
            if (keys[size_t(pumps - 1)] != 0)
                lastKey = keys[size_t(pumps - 1)];
            return quit;
        }
        std::vector<int> keys;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Demo demo;
        KeyHost keys(fake);
        keys.keys = c.keys;
        demo.running = true;
        runFrameLoop(demo, keys);
        ASSERT_EQ(keys.draws, int(c.keys.size()));
        EXPECT_EQ(demo.overlayVisible, c.visible);
        EXPECT_EQ(lastKey, 0);
    }
}

} // namespace

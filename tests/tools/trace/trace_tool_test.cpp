// lorvane-trace on the real content: one JSON line per frame, the whole show
// from the first frame to the end at 238 s.
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tests/support/process.h"

namespace {

using nlohmann::json;

std::vector<json> trace(const std::string& arguments)
{
    std::istringstream lines(
        lorvane::test::run("cd '" LORVANE_BUILD_DIR "' && ./lorvane-trace " + arguments + " 2>/dev/null"));
    std::vector<json> frames;
    std::string line;
    while (std::getline(lines, line))
        if (!line.empty() && line[0] == '{')
            frames.push_back(json::parse(line));
    return frames;
}

TEST(TraceTool, FollowsTheWholeShowToItsEnd)
{
    const std::vector<json> frames = trace("--dt 250 --every 4");
    ASSERT_GT(frames.size(), 200u);
    const json& first = frames.front();
    EXPECT_EQ(first["frame"], 0);
    EXPECT_EQ(first["demoTime"], 0.0);
    EXPECT_EQ(first["lastShot"], 0);
    EXPECT_NEAR(first["position"][0].get<double>(), 0.24, 1e-6);
    EXPECT_EQ(first["brightness"], 0.0);

    int highestEntry = 0;
    bool sawCredits = false, sawSun = false, sawPoints = false;
    uint64_t videoOffsetInDaylight = 0;
    for (const json& frame : frames) {
        if (frame["currentEntry"] == 6 && frame["demoTime"].get<double>() > 66000.0)
            videoOffsetInDaylight = std::max(videoOffsetInDaylight, frame["offset"].get<uint64_t>());
        highestEntry = std::max(highestEntry, frame["currentEntry"].get<int>());
        sawCredits |= !frame["activeTexts"].empty();
        sawSun |= !frame["dirDirection"].is_null();
        sawPoints |= frame["lightCounts"][1] == 4;
        for (const char* field : {"frame", "demoTime", "deltaTime", "currentEntry", "lastShot", "position", "target",
                                  "up", "yfov", "brightness", "fpsLimit", "fps", "lightCounts", "pointColor",
                                  "dirDirection", "activeTexts", "timelineOver", "running", "offset"})
            ASSERT_TRUE(frame.contains(field)) << field << " in " << frame.dump();
    }
    EXPECT_EQ(highestEntry, 13); // past the last section
    EXPECT_TRUE(sawCredits && sawSun && sawPoints);
    // The video plays from the first daylight section on, on the tool's clock too.
    EXPECT_GT(videoOffsetInDaylight, 0u);
    const json& last = frames.back();
    EXPECT_TRUE(last["timelineOver"].get<bool>());
    EXPECT_EQ(last["lastShot"], 14);
    EXPECT_GE(last["demoTime"].get<double>(), 237000.0);
}

TEST(TraceTool, StopsAtUntil)
{
    const std::vector<json> frames = trace("--dt 10 --until 100");
    ASSERT_EQ(frames.size(), 11u); // 0, 10, ..., 100
    EXPECT_EQ(frames.back()["demoTime"], 100.0);
    EXPECT_EQ(frames.back()["deltaTime"], 10.0);
}

// A bad option ends the tool with exit code 2 and a first line on standard
// error that names it; a crash or any other failure is not a refusal.
TEST(TraceTool, RefusesBadOptionsByName)
{
    struct Case {
        const char* arguments;
        const char* firstLine;
    } cases[] = {
        {"--dt 0", "lorvane-trace: --dt: needs a positive number, not \"0\""},
        {"--dt x", "lorvane-trace: --dt: needs a positive number, not \"x\""},
        {"--dt 5 --every", "lorvane-trace: --every: needs a value"},
        {"--every 2.5", "lorvane-trace: --every: needs a whole number of frames, not \"2.5\""},
        {"--speed 2", "lorvane-trace: --speed: unknown option"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        // Standard error first, then the exit status on a line of its own.
        const std::string output = lorvane::test::run("cd '" LORVANE_BUILD_DIR "' && ./lorvane-trace " +
                                                      std::string(c.arguments) + " 2>&1 >/dev/null; echo \"exit $?\"");
        EXPECT_EQ(output.substr(0, output.find('\n')), c.firstLine) << output;
        EXPECT_NE(output.find("\nexit 2\n"), std::string::npos) << output;
    }
}

} // namespace

// lorvane-snapshot on the real content and driver, with the validation layer
// (synchronisation checks included) logging to a file: frames of six
// sections compared with golden frames, and the same frame twice gives the
// same picture.
//
// The golden frames (tests/tools/snapshot/golden/) are the show's frames box-filtered
// to 200 x 150; tests/tools/snapshot/golden_frames.cpp says which parts of each one
// guard which feature and how far they may move. LORVANE_UPDATE_GOLDENS=1
// writes new ones after a wanted change of the look (look at them before
// committing); the test then compares nothing and reports itself skipped.
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include "tests/tools/snapshot/golden_frames.h"
#include "tests/support/process.h"
#include "tests/support/temp_folder.h"
#include "tools/snapshot/contact_sheet.h"

namespace {

using namespace lorvane::test;
using lorvane::test::goldenFrames;
using lorvane::test::Image;
using lorvane::test::kScale;

const std::string kBuildDir = LORVANE_BUILD_DIR;

struct Snapshot {
    ExitResult result;
    std::string output;
    bool layerLoaded = false;
    std::string validation;
};

bool fileExists(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

Snapshot takeSnapshots(const VirtualScreen& screen, const std::string& folder, const std::string& times)
{
    const TempFolder settingsFolder("snapshot-settings");
    const std::string settings = settingsFolder.path;
    const std::string log = settings + "/validation.log";
    writeValidationSettings(settings, log);
    const pid_t pid = spawn({kBuildDir + "/lorvane-snapshot", "--at", times, "--dt", "100", "--out", folder},
                            {"DISPLAY=" + screen.display(), "VK_INSTANCE_LAYERS=VK_LAYER_KHRONOS_validation",
                             "VK_LAYER_SETTINGS_PATH=" + settings},
                            kBuildDir, settings + "/output.txt");
    Snapshot snapshot;
    snapshot.result = waitForExit(pid);
    snapshot.output = readFile(settings + "/output.txt");
    // The layer creates its log as it loads, empty while nothing is wrong: a
    // missing file means no layer checked the run, not a clean one.
    snapshot.layerLoaded = fileExists(log);
    snapshot.validation = readFile(log);
    return snapshot;
}

void expectValidationClean(const Snapshot& snapshot)
{
    EXPECT_TRUE(snapshot.layerLoaded) << "the validation layer wrote no log: it did not load\n" << snapshot.output;
    EXPECT_EQ(snapshot.validation, "");
    EXPECT_EQ(snapshot.output.find("Validation"), std::string::npos) << snapshot.output;
}

// Standard deviation of the luminance: a black, flat or washed-out frame
// has almost none.
double contrast(const std::vector<uint8_t>& rgba)
{
    double sum = 0, squares = 0;
    const size_t pixels = rgba.size() / 4;
    for (size_t i = 0; i < pixels; i++) {
        const double y = 0.2126 * rgba[4 * i] + 0.7152 * rgba[4 * i + 1] + 0.0722 * rgba[4 * i + 2];
        sum += y;
        squares += y * y;
    }
    const double mean = sum / double(pixels);
    return std::sqrt(std::max(0.0, squares / double(pixels) - mean * mean));
}

std::vector<uint8_t> loadPicture(const std::string& path, int& width, int& height, int channels)
{
    int stored = 0;
    unsigned char* pixels = stbi_load(path.c_str(), &width, &height, &stored, channels);
    if (!pixels)
        return {};
    std::vector<uint8_t> data(pixels, pixels + size_t(width) * size_t(height) * size_t(channels));
    stbi_image_free(pixels);
    return data;
}

TEST(SnapshotTool, RendersTheShowValidationCleanAndTheSameTwice)
{
    VirtualScreen screen(800, 600);
    ASSERT_TRUE(screen.ok());
    std::string times;
    for (const auto& golden : goldenFrames())
        times += (times.empty() ? "" : ",") + std::string(golden.time);
    const TempFolder firstFolder("snapshot"), secondFolder("snapshot");
    const std::string first = firstFolder.path, second = secondFolder.path;
    const Snapshot a = takeSnapshots(screen, first, times);
    ASSERT_TRUE(a.result.finished && a.result.exited) << a.output;
    EXPECT_EQ(a.result.code, 0) << a.output;
    expectValidationClean(a);

    const bool update = std::getenv("LORVANE_UPDATE_GOLDENS") != nullptr;
    for (const auto& golden : goldenFrames()) {
        SCOPED_TRACE(std::string(golden.time) + " ms guards " + golden.guards);
        const std::string shown = first + "/show-" + golden.time + ".png";
        int width = 0, height = 0;
        const std::vector<uint8_t> rgba = loadPicture(shown, width, height, 4);
        ASSERT_EQ(width, 800);
        ASSERT_EQ(height, 600);
        // A black, flat or washed-out frame is wrong whatever the golden says.
        EXPECT_GT(contrast(rgba), 8.0);
        // Opaque, as the screen shows it: where the credits blend, the
        // swapchain's alpha drops below 1, and a viewer lays such pixels over
        // its own background.
        size_t translucent = 0;
        for (size_t i = 3; i < rgba.size(); i += 4)
            translucent += rgba[i] != 255 ? 1 : 0;
        EXPECT_EQ(translucent, 0u);

        Image frame{width / kScale, height / kScale, lorvane::reduceFrame(rgba, width, height, kScale)};
        const std::string goldenPath = std::string(LORVANE_GOLDEN_DIR) + "/show-" + golden.time + ".png";
        if (update) {
            EXPECT_NE(stbi_write_png(goldenPath.c_str(), frame.width, frame.height, 3, frame.rgb.data(),
                                     frame.width * 3),
                      0)
                << goldenPath;
            continue;
        }
        Image expected;
        expected.rgb = loadPicture(goldenPath, expected.width, expected.height, 3);
        ASSERT_FALSE(expected.rgb.empty()) << goldenPath;
        for (const std::string& finding : lorvane::test::compareWithGolden(frame, expected, golden.regions))
            ADD_FAILURE() << finding << "; see " << shown;
    }

    const Snapshot b = takeSnapshots(screen, second, "99000");
    ASSERT_TRUE(b.result.finished && b.result.exited && b.result.code == 0) << b.output;
    expectValidationClean(b);
    EXPECT_EQ(readFile(first + "/show-99000.png"), readFile(second + "/show-99000.png"))
        << "the same demo time rendered twice differs";

    if (update)
        GTEST_SKIP() << "LORVANE_UPDATE_GOLDENS is set: wrote the golden frames to " << LORVANE_GOLDEN_DIR
                     << " and compared nothing; look at them before committing";
}

TEST(SnapshotTool, RefusesBadOptions)
{
    for (const char* bad : {"--at x", "--dt 0", "--at", "--colour red"})
        EXPECT_EQ(run("cd '" + kBuildDir + "' && ./lorvane-snapshot " + bad + " >/dev/null 2>&1; echo $?"), "2\n")
            << bad;
}

// Without a display the window cannot open; the tool says what to run instead
// of the show's fatal box about the engine's window class.
TEST(SnapshotTool, WithoutADisplayPointsToTheScript)
{
    const TempFolder tempFolder("snapshot");
    const std::string folder = tempFolder.path;
    const std::string output =
        run("cd '" + kBuildDir + "' && env -u DISPLAY -u WAYLAND_DISPLAY ./lorvane-snapshot --at 1000 --out '" +
            folder + "' 2>&1; echo \"exit $?\"");
    EXPECT_NE(output.find("no display"), std::string::npos) << output;
    EXPECT_NE(output.find("scripts/snapshot.sh"), std::string::npos) << output;
    EXPECT_NE(output.find("exit 1\n"), std::string::npos) << output;
}

} // namespace

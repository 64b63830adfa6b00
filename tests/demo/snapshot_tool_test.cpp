// lorvane-snapshot on the real content and driver, with the validation layer
// (synchronisation checks included) logging to a file: frames of five
// sections compared with golden frames, and the same frame twice gives the
// same picture.
//
// The golden frames (tests/demo/golden/) are the show's frames box-filtered
// to 200 x 150, so a driver update that moves edges or rounds differently
// stays within the tolerance, while a lost light, shadow, texture or credit
// changes whole blocks. LORVANE_UPDATE_GOLDENS=1 writes new ones after a
// wanted change of the look (look at them before committing).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include "tests/support/process.h"
#include "tools/snapshot/contact_sheet.h"

namespace {

using namespace testsupport;

const std::string kBuildDir = LORVANE_BUILD_DIR;

struct Snapshot {
    ExitResult result;
    std::string output;
    std::string validation;
};

Snapshot takeSnapshots(const VirtualScreen& screen, const std::string& folder, const std::string& times)
{
    const std::string settings = makeTempDir();
    const std::string log = settings + "/validation.log";
    writeValidationSettings(settings, log);
    const pid_t pid = spawn({kBuildDir + "/lorvane-snapshot", "--at", times, "--dt", "100", "--out", folder},
                            {"DISPLAY=" + screen.display(), "VK_INSTANCE_LAYERS=VK_LAYER_KHRONOS_validation",
                             "VK_LAYER_SETTINGS_PATH=" + settings},
                            kBuildDir, settings + "/output.txt");
    Snapshot snapshot;
    snapshot.result = waitForExit(pid, 600);
    snapshot.output = readFile(settings + "/output.txt");
    snapshot.validation = readFile(log);
    return snapshot;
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

std::vector<uint8_t> loadPicture(const std::string& path, int& width, int& height)
{
    int channels = 0;
    unsigned char* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (!pixels)
        return {};
    std::vector<uint8_t> rgba(pixels, pixels + size_t(width) * size_t(height) * 4);
    stbi_image_free(pixels);
    return rgba;
}

constexpr int kGoldenScale = 4;

struct GoldenCase {
    const char* time;
    const char* guards;
};

// One frame in each of five sections, and what losing it would show.
const GoldenCase kGoldenFrames[] = {
    {"5000", "the opening title (font atlas, text material, screen pipeline) over the fog"},
    {"30000", "the quad light and its glowing quad, the sky behind the fog"},
    {"50000", "the four point lights and the three tube lights with their scattering"},
    {"70000", "the sun: daylight, its shadow map, the sky texture, the mirror ball's reflection"},
    {"215000", "the closing credits alone, every other pipeline off"},
};

TEST(SnapshotTool, RendersTheShowValidationCleanAndTheSameTwice)
{
    VirtualScreen screen(800, 600);
    ASSERT_TRUE(screen.ok());
    const std::string first = makeTempDir(), second = makeTempDir();
    const Snapshot a = takeSnapshots(screen, first, "5000,30000,50000,70000,215000");
    ASSERT_TRUE(a.result.finished && a.result.exited) << a.output;
    EXPECT_EQ(a.result.code, 0) << a.output;
    EXPECT_EQ(a.validation, "");
    EXPECT_EQ(a.output.find("Validation"), std::string::npos) << a.output;

    const bool update = std::getenv("LORVANE_UPDATE_GOLDENS") != nullptr;
    for (const GoldenCase& golden : kGoldenFrames) {
        SCOPED_TRACE(std::string(golden.time) + " ms guards " + golden.guards);
        int width = 0, height = 0;
        const std::vector<uint8_t> rgba = loadPicture(first + "/show-" + golden.time + ".png", width, height);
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

        const std::vector<uint8_t> reduced = lorvane::reduceFrame(rgba, width, height, kGoldenScale);
        const int w = width / kGoldenScale, h = height / kGoldenScale;
        const std::string goldenPath = std::string(LORVANE_GOLDEN_DIR) + "/show-" + golden.time + ".png";
        if (update) {
            stbi_write_png(goldenPath.c_str(), w, h, 3, reduced.data(), w * 3);
            continue;
        }
        int gw = 0, gh = 0, channels = 0;
        unsigned char* expected = stbi_load(goldenPath.c_str(), &gw, &gh, &channels, 3);
        ASSERT_NE(expected, nullptr) << goldenPath;
        ASSERT_EQ(gw, w);
        ASSERT_EQ(gh, h);
        // Blocks that differ clearly, and the mean difference over all.
        size_t changed = 0;
        double total = 0;
        for (size_t p = 0; p < size_t(w) * size_t(h); p++) {
            int largest = 0;
            for (size_t c = 0; c < 3; c++) {
                const int d = std::abs(int(reduced[p * 3 + c]) - int(expected[p * 3 + c]));
                largest = std::max(largest, d);
                total += d;
            }
            if (largest > 32)
                changed++;
        }
        stbi_image_free(expected);
        const double changedShare = double(changed) / double(w * h);
        const double meanDifference = total / double(size_t(w) * size_t(h) * 3);
        EXPECT_LT(changedShare, 0.005) << "see " << first << "/show-" << golden.time << ".png";
        EXPECT_LT(meanDifference, 3.0) << "see " << first << "/show-" << golden.time << ".png";
    }

    const Snapshot b = takeSnapshots(screen, second, "70000");
    ASSERT_TRUE(b.result.finished && b.result.exited && b.result.code == 0) << b.output;
    EXPECT_EQ(readFile(first + "/show-70000.png"), readFile(second + "/show-70000.png"))
        << "the same demo time rendered twice differs";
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
    const std::string folder = makeTempDir();
    const std::string output = run("cd '" + kBuildDir + "' && env -u DISPLAY -u WAYLAND_DISPLAY ./lorvane-snapshot --at 1000 --out '" +
                                   folder + "' 2>&1; echo \"exit $?\"");
    EXPECT_NE(output.find("no display"), std::string::npos) << output;
    EXPECT_NE(output.find("scripts/snapshot.sh"), std::string::npos) << output;
    EXPECT_NE(output.find("exit 1\n"), std::string::npos) << output;
}

} // namespace

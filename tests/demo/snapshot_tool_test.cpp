// lorvane-snapshot on the real content and driver, with the validation layer
// (synchronisation checks included) logging to a file: frames of the show in
// a quad-light section, a daylight section and the closing credits, and the
// same frame twice gives the same picture.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <stb_image.h>

#include "tests/support/process.h"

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
    writeFile(settings + "/vk_layer_settings.txt",
              "khronos_validation.debug_action = VK_DBG_LAYER_ACTION_LOG_MSG\n"
              "khronos_validation.log_filename = " + log + "\n"
              "khronos_validation.report_flags = error,warn,perf\n"
              "khronos_validation.enables = VK_VALIDATION_FEATURE_ENABLE_SYNCHRONIZATION_VALIDATION_EXT\n");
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

TEST(SnapshotTool, RendersTheShowValidationCleanAndTheSameTwice)
{
    VirtualScreen screen(800, 600);
    ASSERT_TRUE(screen.ok());
    const std::string first = makeTempDir(), second = makeTempDir();
    const Snapshot a = takeSnapshots(screen, first, "30000,70000,215000");
    ASSERT_TRUE(a.result.finished && a.result.exited) << a.output;
    EXPECT_EQ(a.result.code, 0) << a.output;
    EXPECT_EQ(a.validation, "");
    EXPECT_EQ(a.output.find("Validation"), std::string::npos) << a.output;

    for (const char* time : {"30000", "70000", "215000"}) {
        int width = 0, height = 0;
        const std::vector<uint8_t> rgba = loadPicture(first + "/show-" + time + ".png", width, height);
        ASSERT_EQ(width, 800) << time;
        ASSERT_EQ(height, 600) << time;
        // Every one of these shows something: lit fog and geometry, daylight,
        // white names on black.
        EXPECT_GT(contrast(rgba), 8.0) << time;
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

} // namespace

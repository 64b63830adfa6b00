// lorvane-capture on the real content and driver, with the validation layer
// (synchronisation checks included) logging to a file, read back as a player
// would: a short capture across a section change matches lorvane-snapshot's
// frames and carries the song from its start time; a stopped capture is a
// whole file; every failure is one line and an exit code, with no file left
// that looks finished. Lavapipe renders a few frames a second: the captures
// here are a few seconds of show at 10 frames a second.
#include <signal.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "synth/song.h"
#include "tests/support/process.h"
#include "tests/support/temp_folder.h"
#include "tests/tools/capture/media_files.h"
#include "tools/capture/capture_span.h"

namespace {

using namespace lorvane::test;
using lorvane::test::decodeFrames;
using lorvane::test::probeStreams;
using lorvane::test::StreamInfo;

const std::string kBuildDir = LORVANE_BUILD_DIR;
constexpr int kWidth = 800, kHeight = 600;

struct ToolRun {
    ExitResult result;
    std::string output;
    bool layerLoaded = false;
    std::string validation;
};

struct Started {
    pid_t pid;
    std::shared_ptr<TempFolder> temp;
    std::string folder; // settings, log and output
};

// Starts a tool from the build folder on the screen, with the validation
// layer logging to a file of its own.
Started start(const VirtualScreen& screen, std::vector<std::string> argv)
{
    auto temp = std::make_shared<TempFolder>("capture");
    const std::string folder = temp->path.string();
    writeValidationSettings(folder, folder + "/validation.log");
    argv[0] = kBuildDir + "/" + argv[0];
    const pid_t pid = spawn(argv,
                            {"DISPLAY=" + screen.display(), "VK_INSTANCE_LAYERS=VK_LAYER_KHRONOS_validation",
                             "VK_LAYER_SETTINGS_PATH=" + folder},
                            kBuildDir, folder + "/output.txt");
    return {pid, temp, folder};
}

ToolRun finish(const Started& started)
{
    ToolRun run;
    run.result = waitForExit(started.pid);
    run.output = readFile(started.folder + "/output.txt");
    // The layer creates its log as it loads, empty while nothing is wrong: a
    // missing file means no layer checked the run, not a clean one.
    run.layerLoaded = std::filesystem::exists(started.folder + "/validation.log");
    run.validation = readFile(started.folder + "/validation.log");
    return run;
}

void expectValidationClean(const ToolRun& run)
{
    EXPECT_TRUE(run.layerLoaded) << "the validation layer wrote no log: it did not load\n" << run.output;
    EXPECT_EQ(run.validation, "");
    EXPECT_EQ(run.output.find("Validation"), std::string::npos) << run.output;
}

// Mean absolute difference per channel value, 0-255.
double meanDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    if (a.size() != b.size() || a.empty())
        return 255.0;
    double sum = 0;
    for (size_t i = 0; i < a.size(); i++)
        sum += std::abs(int(a[i]) - int(b[i]));
    return sum / double(a.size());
}

// 9 to 11 s at 10 frames a second crosses the change from the title to the
// quad light at 10 s, where the picture cuts from the dim room to black.
TEST(CaptureTool, CapturesASectionChangeAsTheSnapshotRendersIt)
{
    VirtualScreen screen(kWidth, kHeight);
    ASSERT_TRUE(screen.ok());
    const TempFolder outFolder("capture");
    const std::string out = outFolder.path.string() + "/span.mp4";
    const ToolRun capture =
        finish(start(screen, {"lorvane-capture", "--fps", "10", "--from", "9", "--to", "11", "--out", out}));
    ASSERT_TRUE(capture.result.finished && capture.result.exited) << capture.output;
    ASSERT_EQ(capture.result.code, 0) << capture.output;
    expectValidationClean(capture);
    EXPECT_FALSE(std::filesystem::exists(out + ".part"));

    const std::vector<StreamInfo> streams = probeStreams(out);
    ASSERT_EQ(streams.size(), 2u);
    const StreamInfo& video = streams[0].type == "video" ? streams[0] : streams[1];
    const StreamInfo& audio = streams[0].type == "audio" ? streams[0] : streams[1];
    EXPECT_EQ(video.codec, "h264");
    EXPECT_EQ(video.pixelFormat, "yuv420p");
    EXPECT_EQ(video.width, kWidth);
    EXPECT_EQ(video.height, kHeight);
    EXPECT_EQ(video.frames, 20);
    EXPECT_NEAR(video.seconds, 2.0, 1e-6);
    EXPECT_EQ(audio.codec, "aac");
    EXPECT_NEAR(audio.seconds, 2.0, 0.1);

    // The snapshot tool on the same fixed step (100 ms) at frames 9.5, 10.0
    // and 10.9 s of the capture.
    const TempFolder shotFolder("capture");
    const std::string shots = shotFolder.path.string();
    const ToolRun snapshot =
        finish(start(screen, {"lorvane-snapshot", "--at", "9500,10000,10900", "--dt", "100", "--out", shots}));
    ASSERT_TRUE(snapshot.result.exited && snapshot.result.code == 0) << snapshot.output;
    expectValidationClean(snapshot);

    const std::vector<std::vector<uint8_t>> frames = decodeFrames(out, kWidth, kHeight);
    ASSERT_EQ(frames.size(), 20u);
    const struct {
        int frame;
        const char* shot;
    } pairs[] = {{5, "9500"}, {10, "10000"}, {19, "10900"}};
    for (const auto& pair : pairs) {
        SCOPED_TRACE(std::string("at ") + pair.shot + " ms");
        const std::vector<std::vector<uint8_t>> shot =
            decodeFrames(shots + "/show-" + pair.shot + ".png", kWidth, kHeight);
        ASSERT_EQ(shot.size(), 1u);
        // H.264 at its quality setting and yuv420p's halved colour leave a
        // value or two on average; a frame off by one step of the show's
        // clock differs by far more here.
        const double same = meanDifference(frames[size_t(pair.frame)], shot[0]);
        EXPECT_LT(same, 2.0);
        const double before = meanDifference(frames[size_t(pair.frame - 1)], shot[0]);
        if (pair.frame == 10) {
            EXPECT_GT(before, 4.0 * same) << "the frame before the section change matches as well";
        }
    }

    // The sound at the file's start is the song's at 9 s (see
    // capture_encoder_test for why a correlation over the whole span).
    const capture::SampleSpan samples = capture::songSamples(capture::frameSpan(9.0, 11.0, 10.0), 44100);
    std::vector<float> song((samples.first + samples.count) * 2);
    synth::renderSong(synth::builtInSong(), song.data(), samples.first + samples.count);
    const std::vector<float> expected(song.begin() + std::ptrdiff_t(samples.first * 2), song.end());
    const lorvane::test::Alignment fit = lorvane::test::align(lorvane::test::decodeSound(out), expected, 80000, 441);
    EXPECT_GT(fit.correlation, 0.8);
    EXPECT_LE(std::abs(fit.lag), 44) << "the sound is off by " << fit.lag << " samples";
}

// SIGTERM (as Ctrl-C) during a long capture: the frames rendered so far,
// with their sound, in a file that plays; the exit code says it was stopped.
TEST(CaptureTool, AStoppedCaptureIsAWholeFile)
{
    VirtualScreen screen(kWidth, kHeight);
    ASSERT_TRUE(screen.ok());
    const TempFolder temp("capture");
    const std::string out = temp.path.string() + "/stopped.mp4";
    const Started started = start(screen, {"lorvane-capture", "--fps", "10", "--to", "20", "--out", out});
    const std::string output = started.folder + "/output.txt";
    // Waits on the progress lines (one each 5 %: 10 frames), not on the clock.
    ASSERT_TRUE(waitForFile(output, started.pid, [&] {
        return readFile(output).find("frame 10 of 200") != std::string::npos;
    })) << readFile(output);
    kill(started.pid, SIGTERM);
    const ToolRun run = finish(started);
    ASSERT_TRUE(run.result.finished && run.result.exited) << run.output;
    EXPECT_EQ(run.result.code, 128 + SIGTERM) << run.output;
    EXPECT_NE(run.output.find("lorvane-capture: stopped by signal 15 after "), std::string::npos) << run.output;
    expectValidationClean(run);
    EXPECT_FALSE(std::filesystem::exists(out + ".part"));

    const std::vector<StreamInfo> streams = probeStreams(out);
    ASSERT_EQ(streams.size(), 2u);
    const StreamInfo& video = streams[0].type == "video" ? streams[0] : streams[1];
    const StreamInfo& audio = streams[0].type == "audio" ? streams[0] : streams[1];
    EXPECT_GE(video.frames, 10);
    EXPECT_LT(video.frames, 200);
    EXPECT_NEAR(audio.seconds, video.seconds, 0.1) << "the sound does not end with the last frame";
    EXPECT_EQ(decodeFrames(out, kWidth, kHeight).size(), size_t(video.frames));
}

// A write that fails in the middle (a full disk, here a file-size limit the
// encoder inherits, so that it sees "File too large" instead of being
// killed) ends with the encoder's reason and no file at all.
TEST(CaptureTool, AFailedWriteLeavesNoFile)
{
    VirtualScreen screen(kWidth, kHeight);
    ASSERT_TRUE(screen.ok());
    const TempFolder temp("capture");
    const std::string folder = temp.path.string();
    writeValidationSettings(folder, folder + "/validation.log");
    const std::string out = folder + "/full.mp4";
    const std::string answer =
        run("cd '" + kBuildDir + "' && ulimit -f 16 && trap '' XFSZ && DISPLAY=" + screen.display() +
            " VK_INSTANCE_LAYERS=VK_LAYER_KHRONOS_validation VK_LAYER_SETTINGS_PATH='" + folder +
            "' ./lorvane-capture --fps 10 --from 20 --to 21 --out '" + out + "' 2>&1; echo \"exit $?\"");
    EXPECT_NE(answer.find("lorvane-capture: the encoder failed: "), std::string::npos) << answer;
    EXPECT_NE(answer.find("File too large"), std::string::npos) << answer;
    EXPECT_NE(answer.find("\nexit 1\n"), std::string::npos) << answer;
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_FALSE(std::filesystem::exists(out + ".part"));
    EXPECT_EQ(readFile(folder + "/validation.log"), "");
}

// What can be known before the show's slow set-up is refused at once, with
// one line and exit code 1, and no file made.
TEST(CaptureTool, RefusesAtOnceWhatCannotWork)
{
    const TempFolder temp("capture");
    const std::string folder = temp.path.string();
    std::filesystem::create_directory(folder + "/a-folder.mp4");
    struct Case {
        const char* name;
        std::string command;
        std::string line;
    } cases[] = {
        {"no ffmpeg", "env PATH=/nonexistent ./lorvane-capture --out '" + folder + "/a.mp4'",
         "lorvane-capture: ffmpeg not found: the capture encodes with it (Debian: apt-get install ffmpeg; "
         "scripts/install-deps.sh installs it)"},
        {"missing folder", "DISPLAY=:9999 ./lorvane-capture --out '" + folder + "/missing/a.mp4'",
         "lorvane-capture: cannot write " + folder + "/missing/a.mp4: No such file or directory"},
        {"a folder", "DISPLAY=:9999 ./lorvane-capture --out '" + folder + "/a-folder.mp4'",
         "lorvane-capture: cannot write " + folder + "/a-folder.mp4: it is a folder"},
        {"no display", "env -u DISPLAY -u WAYLAND_DISPLAY ./lorvane-capture --out '" + folder + "/a.mp4'",
         "lorvane-capture: no display (DISPLAY is not set); scripts/capture.sh runs it on a virtual screen of its "
         "own"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run("cd '" + kBuildDir + "' && " + c.command + " 2>&1; echo \"exit $?\""), c.line + "\nexit 1\n");
    }
    EXPECT_FALSE(std::filesystem::exists(folder + "/a.mp4"));
    EXPECT_FALSE(std::filesystem::exists(folder + "/a.mp4.part"));
}

} // namespace

// The video loader on tiny JPEG frames written into a temporary folder: which
// files take which slot, what a broken file or folder does, the warning
// summary, and that decoding on many threads gives the one-thread result.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <stb_image.h>
#include <stb_image_write.h>

#include "platform/platform.h"
#include "scene/scene.h"
#include "scene/video_loader.h"
#include "tavroengine/texturizer.h"
#include "tests/support/host_staging.h"
#include "tests/support/temp_folder.h"

namespace {

using lorvane::test::TempFolder;

using namespace tavro;
namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::HasSubstr;

// Width and height differ on purpose of the checks: a swap of the two would show, and the image
// loader's line "width 8 is not equal to height 6", which several tests expect, comes from these
// numbers.
constexpr int32_t kWidth = 8;
constexpr int32_t kHeight = 6;
// 8 x 6 x 4 = 192 bytes. The cast makes the whole product 64 bits wide, and with it the slot
// offsets computed from it.
constexpr uint64_t kFrameBytes = uint64_t(kWidth) * kHeight * 4;

// A video folder of tiny numbered frames. Each frame is a gradient in its own
// colours, so a frame in the wrong slot shows.
struct VideoFolder {
    TempFolder root;
    // Counts the calls of frame(), so the colours follow the order of writing, not the number in
    // the file name.
    int written = 0;

    explicit VideoFolder(const std::string& name) : root("video-" + name) {}

    std::string path(const std::string& relative) const { return (root.path / relative).string(); }

    // A JPEG of three channels (what the show's frames are).
    void frame(const std::string& relative, int32_t width = kWidth, int32_t height = kHeight)
    {
        const int comp = 3;
        // The JPEG writer does not create folders, so the parent has to exist first. An existing
        // folder is no error here.
        fs::create_directories(fs::path(path(relative)).parent_path());
        std::vector<uint8_t> pixels(size_t(width) * height * comp);
        // The first frame has seed 1 and starts with the bytes 53, 143, 233; the second starts
        // with 106, 196 and 286, which the cast wraps to 30. Since the bytes wrap at 256, frames
        // written 256 calls apart have equal pixels.
        const int seed = ++written;
        for (int32_t y = 0; y < height; y++)
            for (int32_t x = 0; x < width; x++)
                for (int c = 0; c < comp; c++)
                    pixels[(size_t(y) * width + x) * comp + c] = uint8_t(seed * 53 + c * 90 + x * 12 + y * 20);
        // A failed ASSERT only leaves this helper, not the test that called it, which goes on with
        // the failure recorded. It also requires the helper to return void.
        ASSERT_TRUE(stbi_write_jpg(path(relative).c_str(), width, height, comp, pixels.data(), 95)) << relative;
    }
    void frames(const std::string& folder, int first, int last)
    {
        // Both ends are included, and the numbers are written without leading zeros: 1, 2 gives
        // 1.jpg and 2.jpg.
        for (int n = first; n <= last; n++)
            frame(folder + "/" + std::to_string(n) + ".jpg");
    }
    // One channel: PNG content under the .jpg name (the decoder goes by the
    // content), since the JPEG writer always writes colour.
    void greyFrame(const std::string& relative)
    {
        fs::create_directories(fs::path(path(relative)).parent_path());
        // One byte per pixel, 48 in total, so the row stride handed to the PNG writer is the width
        // itself.
        const std::vector<uint8_t> pixels(size_t(kWidth) * kHeight, 77);
        ASSERT_TRUE(stbi_write_png(path(relative).c_str(), kWidth, kHeight, 1, pixels.data(), kWidth)) << relative;
    }
    void garbage(const std::string& relative)
    {
        fs::create_directories(fs::path(path(relative)).parent_path());
        // The temporary stream is closed at the end of the statement, so the text is in the file
        // before a test starts decoding.
        std::ofstream(path(relative)) << "not a picture";
    }

    VideoSource source(uint32_t slots) const
    {
        VideoSource source;
        // The folder is handed over with a slash at its end, as in the other tests that set one.
        source.folder = root.path.string() + "/";
        source.width = kWidth;
        source.height = kHeight;
        source.slots = slots;
        return source;
    }
};

std::vector<std::string> numbered(const std::string& folder, int first, int last)
{
    std::vector<std::string> names;
    for (int n = first; n <= last; n++)
        names.push_back(folder + "/" + std::to_string(n) + ".jpg");
    return names;
}

// The RGBA bytes a correct loader puts in the slot of this file.
std::vector<uint8_t> expectedPixels(const std::string& file)
{
    int width = 0, height = 0, components = 0;
    // JPEG loses detail, so the pixels given to the writer are no measure; decoding the file again
    // is. Asking for 4 components makes stb_image add an alpha of 255 to the three-channel files.
    stbi_uc* pixels = stbi_load(file.c_str(), &width, &height, &components, 4);
    EXPECT_NE(pixels, nullptr) << file;
    std::vector<uint8_t> out(pixels, pixels + size_t(width) * height * 4);
    stbi_image_free(pixels);
    return out;
}

// Slot 2, for example, is the bytes 384 up to but not including 576. There is no bounds check, so
// the block must hold at least (index + 1) x 192 bytes.
std::vector<uint8_t> slot(const DecodedVideo& video, uint32_t index)
{
    const auto begin = video.frames.begin() + std::ptrdiff_t(index * kFrameBytes);
    return std::vector<uint8_t>(begin, begin + std::ptrdiff_t(kFrameBytes));
}

// Every fourth byte is alpha and has to be 255, the others 0. An empty container passes too, so
// where the size matters it needs a check of its own.
template <class Bytes>
bool opaqueBlack(const Bytes& pixels)
{
    for (size_t i = 0; i < pixels.size(); i++)
        if (pixels[i] != (i % 4 == 3 ? 255 : 0))
            return false;
    return true;
}

std::vector<std::string> relativeFiles(const DecodedVideo& video, const VideoFolder& folder)
{
    std::vector<std::string> files;
    for (const std::string& file : video.files)
        files.push_back(fs::path(file).lexically_relative(folder.root.path).generic_string());
    return files;
}

// Counts lines, not occurrences: a line that contains the text twice still counts once.
size_t linesNaming(const std::vector<std::string>& lines, const std::string& text)
{
    return size_t(std::count_if(lines.begin(), lines.end(),
                                [&](const std::string& line) { return line.find(text) != std::string::npos; }));
}

// Which files take the slots, in order; every other slot is opaque black.
struct ScanCase {
    // Serves as the folder's name and as the test's name, so it must be unique and keep to
    // letters, digits and underscores, which GoogleTest demands of parameter names.
    const char* name;
    std::vector<std::string> files;
    uint32_t slots;
    std::vector<std::string> expected;
    // Cases that leave this out expect no line about a gap.
    size_t gapLines = 0;
};

// GoogleTest finds this by argument lookup and prints the case's name instead of the raw bytes of
// the struct.
void PrintTo(const ScanCase& c, std::ostream* out)
{
    *out << c.name;
}

std::vector<std::string> joined(std::vector<std::vector<std::string>> parts)
{
    std::vector<std::string> all;
    for (auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

class VideoScan : public testing::TestWithParam<ScanCase> {};

TEST_P(VideoScan, FilesTakeTheSlotsInOrderAndTheRestIsBlack)
{
    const ScanCase& c = GetParam();
    VideoFolder folder(c.name);
    for (const std::string& file : c.files)
        folder.frame(file);

    const DecodedVideo video = decodeVideoFrames(folder.source(c.slots));

    EXPECT_EQ(relativeFiles(video, folder), c.expected);
    EXPECT_EQ(video.decoded, c.expected.size());
    // Of the ways a folder ends, only a gap in the numbers is worth a line.
    EXPECT_EQ(linesNaming(video.messages, ": missing; "), c.gapLines) << testing::PrintToString(video.messages);
    // Has to be an ASSERT: slot() below takes iterators into the block and would run past the end
    // of a shorter one.
    ASSERT_EQ(video.frames.size(), c.slots * kFrameBytes);
    for (uint32_t i = 0; i < c.slots; i++) {
        if (i < c.expected.size())
            EXPECT_EQ(slot(video, i), expectedPixels(folder.path(c.expected[i]))) << "slot " << i;
        else
            EXPECT_TRUE(opaqueBlack(slot(video, i))) << "slot " << i;
    }
}

// In "folders_by_name" the 5 slots take a/1 to a/3 and then b/1 and b/2, so b/3 finds no room. In
// "numbers_up_to_999" the 999 files of a and the one of b fill 1000 of the 1001 slots, and the
// last stays black. Neither running out of slots nor stopping at 999 counts as a gap.
INSTANTIATE_TEST_SUITE_P(Layouts, VideoScan,
                         testing::Values(
                             // 3.jpg is missing, so 4.jpg is never tried.
                             ScanCase{"gap", {"a/1.jpg", "a/2.jpg", "a/4.jpg"}, 4, {"a/1.jpg", "a/2.jpg"}, 1},
                             ScanCase{"loose_files_ignored", {"1.jpg", "2.jpg", "a/1.jpg"}, 3, {"a/1.jpg"}},
                             ScanCase{"more_files_than_slots", numbered("a", 1, 7), 5, numbered("a", 1, 5)},
                             // Made b first: the file system's listing order must not matter.
                             ScanCase{"folders_by_name", joined({numbered("b", 1, 3), numbered("a", 1, 3)}), 5,
                                      joined({numbered("a", 1, 3), numbered("b", 1, 2)})},
                             // 1000.jpg is beyond the highest number tried; the next folder goes on.
                             ScanCase{"numbers_up_to_999", joined({numbered("a", 1, 1000), numbered("b", 1, 1)}), 1001,
                                      joined({numbered("a", 1, 999), numbered("b", 1, 1)})}),
                         [](const testing::TestParamInfo<ScanCase>& info) { return std::string(info.param.name); });

// The first missing number ends a folder: silently where the folder ends,
// with one line where frames with higher numbers are left out by it.
TEST(VideoLoader, AGapInTheNumbersIsOneLineCountingTheFramesLeftOut)
{
    VideoFolder folder("gap_line");
    for (const char* file : {"a/1.jpg", "a/2.jpg", "a/4.jpg", "a/7.jpg", "b/1.jpg", "b/2.jpg"})
        folder.frame(file);

    const DecodedVideo video = decodeVideoFrames(folder.source(6));

    // The frames left out reserve no slots: b/1.jpg moves up to slot 2, directly after a/2.jpg.
    EXPECT_THAT(relativeFiles(video, folder), ElementsAre("a/1.jpg", "a/2.jpg", "b/1.jpg", "b/2.jpg"));
    // The text is searched in all messages, so this also proves that the plain end of folder b,
    // where 3.jpg does not exist, adds no line.
    EXPECT_EQ(linesNaming(video.messages, ": missing; "), 1u) << testing::PrintToString(video.messages);
    EXPECT_EQ(linesNaming(video.messages,
                          folder.path("a/3.jpg") + ": missing; the 2 frame files after it in its folder are left out"),
              1u);
}

TEST(VideoLoader, BrokenFilesKeepTheirSlotBlackWithOneLineEachAndTheFramesAfterKeepTheirNumbers)
{
    VideoFolder folder("broken");
    folder.frame("a/1.jpg");
    folder.garbage("a/2.jpg");
    // Square, so that loadImageFile has no warning of its own about it.
    folder.frame("a/3.jpg", 6, 6);
    folder.frame("a/4.jpg");
    fs::create_directories(folder.root.path / "a/5.jpg"); // found, but not a file

    const DecodedVideo video = decodeVideoFrames(folder.source(6));

    // Files are listed by the slot they were given, not by success, so the three broken ones
    // appear here while decoded counts only a/1.jpg and a/4.jpg.
    EXPECT_THAT(relativeFiles(video, folder), ElementsAre("a/1.jpg", "a/2.jpg", "a/3.jpg", "a/4.jpg", "a/5.jpg"));
    EXPECT_EQ(video.decoded, 2u);
    EXPECT_EQ(slot(video, 0), expectedPixels(folder.path("a/1.jpg")));
    EXPECT_TRUE(opaqueBlack(slot(video, 1)));
    EXPECT_TRUE(opaqueBlack(slot(video, 2)));
    EXPECT_EQ(slot(video, 3), expectedPixels(folder.path("a/4.jpg")));
    EXPECT_TRUE(opaqueBlack(slot(video, 4)));
    EXPECT_TRUE(opaqueBlack(slot(video, 5)));
    // a/3.jpg also causes the channel and alpha warnings, but those are folded into the lines of
    // a/1.jpg, the first frame to give them. Only the line that refuses its size names it.
    for (const char* file : {"a/2.jpg", "a/3.jpg", "a/5.jpg"})
        EXPECT_EQ(linesNaming(video.messages, file), 1u) << file << "\n" << testing::PrintToString(video.messages);
    EXPECT_EQ(linesNaming(video.messages, "a/3.jpg: 6 x 6 with 4 channels instead of 8 x 6 RGBA"), 1u);
}

TEST(VideoLoader, WarningsOfTheImageLoaderArePrintedOnceWithTheNumberOfFurtherFrames)
{
    VideoFolder folder("warnings");
    folder.frames("a", 1, 3);
    folder.greyFrame("a/4.jpg"); // a warning of its own, and refused

    const DecodedVideo video = decodeVideoFrames(folder.source(4));

    const std::string first = folder.path("a/1.jpg");
    const std::string grey = folder.path("a/4.jpg");
    // Warnings are grouped by their text, under the first file that gave it. The width warning
    // comes from all four frames, hence 3 more; channel number 3 and the alpha warning come from
    // the three JPEGs, hence 2 more. A text given once has no suffix. The refusal counts slots
    // from 0, so 4.jpg is frame 3.
    EXPECT_THAT(video.messages,
                ElementsAre(first + ": channel number is 3 (and 2 more frames)",
                            first + ": width 8 is not equal to height 6 (and 3 more frames)",
                            first + ": assuming alpha channel (and 2 more frames)", grey + ": channel number is 1",
                            grey + ": 8 x 6 with 1 channels instead of 8 x 6 RGBA; frame 3 stays black"));
}

TEST(VideoLoader, ImageLoaderPrintsItsWarningsUnlessGivenSomewhereToKeepThem)
{
    VideoFolder folder("seam");
    folder.frame("a/1.jpg");
    const std::string file = folder.path("a/1.jpg");
    std::vector<uint8_t> printedPixels, keptPixels;
    int32_t width = 0, height = 0, channels = 0;

    // GoogleTest allows one capture of stderr at a time, so each one has to be fetched before the
    // next begins.
    testing::internal::CaptureStderr();
    ASSERT_TRUE(loadImageFile(file.c_str(), printedPixels, width, height, channels));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), file + ": channel number is 3\n" + file +
                                                          ": width 8 is not equal to height 6\n" + file +
                                                          ": assuming alpha channel\n");

    std::vector<ImageWarning> warnings;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(loadImageFile(file.c_str(), keptPixels, width, height, channels, &warnings));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(warnings.size(), 3u);
    // Path and text are kept apart, while the printed form joins them with ": ". That is what lets
    // equal texts of different files be counted together.
    EXPECT_EQ(warnings[1].path, file);
    EXPECT_EQ(warnings[1].text, "width 8 is not equal to height 6");
    // Asking for the warnings must change only where they go, not the decoded pixels.
    EXPECT_EQ(keptPixels, printedPixels);
}

TEST(VideoLoader, AMissingOrEmptyFolderIsOneLineAndAllSlotsBlack)
{
    VideoFolder folder("missing");
    fs::create_directories(folder.root.path / "empty");
    // The first folder does not exist, the second exists without any frames; both have to end the
    // same way, with a full block of 3 x 192 = 576 bytes.
    for (const std::string& where : {folder.path("nowhere") + "/", folder.path("empty") + "/"}) {
        VideoSource source = folder.source(3);
        source.folder = where;
        const DecodedVideo video = decodeVideoFrames(source);
        EXPECT_TRUE(video.files.empty()) << where;
        ASSERT_EQ(video.messages.size(), 1u) << where;
        EXPECT_THAT(video.messages[0], HasSubstr(where));
        ASSERT_EQ(video.frames.size(), 3 * kFrameBytes);
        EXPECT_TRUE(opaqueBlack(video.frames)) << where;
    }
}

TEST(VideoLoader, ManyThreadsGiveTheSameBlockFilesAndMessagesAsOne)
{
    VideoFolder folder("parallel");
    folder.frames("b", 1, 9);
    folder.frames("a", 1, 4);
    folder.garbage("a/5.jpg");
    folder.frame("a/6.jpg", 4, 4);
    folder.greyFrame("a/7.jpg");
    // Numbers with two digits check that 10.jpg and 11.jpg follow 9.jpg; sorted as text they would
    // come before 2.jpg.
    folder.frames("a", 8, 11);
    const VideoSource source = folder.source(30);

    const DecodedVideo one = decodeVideoFrames(source, 1);
    // 11 files in a and 9 in b make 20, less the garbage, the 4 x 4 and the grey one: 17. The 30
    // slots also leave 10 that no file takes.
    ASSERT_EQ(one.decoded, 17u);
    for (unsigned threads : {2u, 3u, 8u, 0u}) {
        const DecodedVideo many = decodeVideoFrames(source, threads);
        // Compared with == inside EXPECT_TRUE, so a failure does not print two blocks of 5760
        // bytes.
        EXPECT_TRUE(many.frames == one.frames) << threads << " threads";
        EXPECT_EQ(many.files, one.files) << threads << " threads";
        EXPECT_EQ(many.decoded, one.decoded) << threads << " threads";
        EXPECT_EQ(many.messages, one.messages) << threads << " threads";
    }
}

// A scene with a headless registry and the sixteen materials of the show's
// scene; the clock stands still at 5 s.
struct VideoScene : testing::Test {
    static constexpr uint64_t kNow = 5'000'000'000;

    VideoScene()
    {
        registry.headless = true;
        scene.texturizer = &registry;
        scene.deviceContext = &context;
        for (int i = 0; i < 16; i++) {
            Material material;
            // A different shininess gives each material content of its own, so none is equal to
            // another and the screen's old content can be recognised later by its value 15.
            material.shininess = float(i);
            scene.addMaterial(material);
        }
        // The clock is installed by address and belongs to this fixture, so the destructor has to
        // take it out before the member is gone.
        platform::setClock(&clock);
    }
    ~VideoScene() override { platform::setClock(nullptr); }

    // Members are destroyed in reverse order: the scene, which points to the registry and the
    // context, goes before both.
    DeviceContext context;
    Texturizer registry;
    Scene scene;
    // The time stands at 5,000,000,000 ticks with 1,000,000,000 ticks to the second. kNow is a
    // static constant, so the lambdas need no capture.
    platform::Clock clock{[](void*) { return kNow; }, [](void*) { return uint64_t(1'000'000'000); },
                          [](void*, uint32_t) {}, nullptr};
};

TEST_F(VideoScene, LoadMakesTheTextureThePausedStreamAndTheScreen)
{
    VideoFolder folder("scene");
    folder.frames("a", 1, 2);
    // Something registered before the video: its registry index and its
    // position among the mapped textures differ.
    const std::vector<uint8_t> pixels(64, 1);
    ASSERT_EQ(scene.registerTexture(pixels.data(), pixels.size(), 4, 4, 4, 1, false), 0u);

    testing::internal::CaptureStderr();
    loadVideo(scene, folder.source(3));
    // No startVideoDecode came before; waiting alone must still leave the block complete, since
    // the pixels are compared below.
    waitForVideoDecode(scene);
    testing::internal::GetCapturedStderr();

    ASSERT_EQ(registry.requests.size(), 2u);
    const TextureRequest& request = registry.requests[1];
    EXPECT_EQ(request.index, 1u);
    EXPECT_TRUE(request.mapped);
    EXPECT_EQ(request.width, kWidth);
    EXPECT_EQ(request.height, kHeight);
    EXPECT_EQ(request.channels, 4);
    EXPECT_EQ(request.mipLevels, 1);
    EXPECT_EQ(request.firstBlockBytes, uint64_t(kWidth) * kHeight * 4); // the opaque black it starts with

    ASSERT_EQ(scene.videos.size(), 1u);
    const VideoStream& stream = scene.videos[0];
    // Two ways of counting: the stream holds the position among the mapped textures, 0, while the
    // screen's material holds the registry index, 1.
    EXPECT_EQ(stream.texture, 0u);
    EXPECT_EQ(stream.fps, 0);
    EXPECT_EQ(stream.lastFrameTime, int64_t(kNow));
    EXPECT_EQ(stream.nextFrameTime, int64_t(kNow));
    // The length follows the slots, not the files: 3 x 192 bytes, although only two frames exist.
    EXPECT_EQ(stream.totalBytes, 3 * kFrameBytes);
    EXPECT_EQ(stream.offset, 0u);
    ASSERT_EQ(scene.videoFrames.size(), 3 * kFrameBytes);
    // The stream points into the scene's own vector, so the block must not be reallocated while a
    // stream uses it.
    EXPECT_EQ(stream.frames, scene.videoFrames.data());
    EXPECT_TRUE(std::equal(scene.videoFrames.begin() + kFrameBytes, scene.videoFrames.begin() + 2 * kFrameBytes,
                           expectedPixels(folder.path("a/2.jpg")).begin()));
    EXPECT_EQ(streamFrameBytes(scene, stream), kFrameBytes);

    const Material& screen = scene.materials[kScreenMaterial];
    EXPECT_EQ(screen.colorTexture, 1);
    for (int i = 0; i < 3; i++) {
        EXPECT_FLOAT_EQ(screen.ambient[i], 160.5f / 255.0f);
        EXPECT_FLOAT_EQ(screen.diffuse[i], 199.0f / 255.0f);
        EXPECT_FLOAT_EQ(screen.specular[i], 253.0f / 255.0f);
    }
    EXPECT_EQ(screen.shininess, 128.0f);
    // The screen's old content is no longer handed out as material 15.
    Material old;
    old.shininess = 15.0f;
    EXPECT_EQ(scene.addMaterial(old), 16u);
}

TEST_F(VideoScene, TheStreamFindsItsTextureAfterMoreTexturesWereRegistered)
{
    VideoSource source;
    source.decode = false;
    loadVideo(scene, source);
    // The stream keeps a position instead of an address; a pointer to the mapped texture would
    // dangle once the list has grown.
    for (int i = 0; i < 40; i++)
        scene.registerTexture(nullptr, 0, 2 + i, 2, 4, 1, true); // the list reallocates

    const VideoStream& stream = scene.videos[0];
    EXPECT_EQ(streamTexture(scene, stream), &registry.mappedTextures[0]);
    EXPECT_EQ(streamFrameBytes(scene, stream), 512u * 384u * 4u);
}

TEST_F(VideoScene, WithoutDecodingNothingIsReadAndOnlyTheStreamAndTextureAreMade)
{
    VideoSource source;
    source.folder = "/nonexistent-video-folder/";
    source.decode = false;

    testing::internal::CaptureStderr();
    loadVideo(scene, source);
    // Reading this folder would print a line, as the next test shows, so silence proves that it
    // was not touched.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    ASSERT_EQ(registry.requests.size(), 1u);
    EXPECT_EQ(registry.requests[0].width, 512);
    EXPECT_EQ(registry.requests[0].height, 384);
    EXPECT_TRUE(scene.videoFrames.empty());
    ASSERT_EQ(scene.videos.size(), 1u);
    EXPECT_EQ(scene.videos[0].frames, nullptr);
    // The length is that of 869 frames of 512 x 384 x 4 bytes, although no block was allocated and
    // frames is null. The loop's timing can thus go on without pixels.
    EXPECT_EQ(scene.videos[0].totalBytes, 869ull * 786432ull);
    EXPECT_EQ(scene.materials[kScreenMaterial].colorTexture, 0);
}

TEST_F(VideoScene, AMissingFolderIsOneLineAndTheShowGoesOn)
{
    VideoSource source;
    source.folder = "/nonexistent-video-folder/";
    source.width = kWidth;
    source.height = kHeight;
    source.slots = 2;

    testing::internal::CaptureStderr();
    loadVideo(scene, source);
    waitForVideoDecode(scene);
    const std::string printed = testing::internal::GetCapturedStderr();

    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
    EXPECT_THAT(printed, HasSubstr("/nonexistent-video-folder/"));
    ASSERT_EQ(scene.videos.size(), 1u);
    EXPECT_TRUE(opaqueBlack(scene.videoFrames));
    EXPECT_EQ(scene.videos[0].frames, scene.videoFrames.data());
}

TEST_F(VideoScene, AScreenlessSceneGetsOneLineAndKeepsItsMaterials)
{
    // Cuts off the last of the sixteen materials, the screen's. The video must neither add it
    // again nor give up its stream.
    scene.materials.resize(15);
    VideoSource source;
    source.decode = false;

    testing::internal::CaptureStderr();
    loadVideo(scene, source);
    const std::string printed = testing::internal::GetCapturedStderr();

    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
    EXPECT_EQ(scene.materials.size(), 15u);
    EXPECT_EQ(scene.videos.size(), 1u);
}

// Decodes as the show does, except that frame files (by name, "2.jpg") can be
// held back until the test lets them go, or fail.
struct FrameGate {
    // Guards the three sets, which the decoding thread and the test both use.
    std::mutex mutex;
    // One condition serves two kinds of waiters, the decoder waiting to be let go and the test
    // waiting for a file to be entered, so signals must go to all of them.
    std::condition_variable changed;
    std::set<std::string> held;
    std::set<std::string> entered;
    std::set<std::string> failing;

    FrameFileDecoder decoder()
    {
        // Captures this, so the gate must outlive any decode that uses the function.
        return [this](const std::string& path, std::vector<uint8_t>& pixels, int32_t& width, int32_t& height,
                      int32_t& channels) {
            const std::string name = fs::path(path).filename().string();
            {
                std::unique_lock<std::mutex> lock(mutex);
                // Recorded before the wait, so a test can learn that the decoder has arrived at a
                // frame that is still held.
                entered.insert(name);
                changed.notify_all();
                changed.wait(lock, [&] { return !held.count(name); });
                // Checked after the wait, so a file can be both held back and failing. The lock
                // ends with this block; the real decoding below runs without it.
                if (failing.count(name))
                    return false;
            }
            // Takes up the image loader's warnings, which it would otherwise print to stderr and
            // into the tests' captures.
            std::vector<ImageWarning> warnings;
            return loadImageFile(path.c_str(), pixels, width, height, channels, &warnings);
        };
    }
    void hold(std::set<std::string> names)
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Replaces the whole set and wakes nobody; whoever empties it while a decoder waits has to
        // notify as well.
        held = std::move(names);
    }
    void letGo(const std::string& name)
    {
        std::lock_guard<std::mutex> lock(mutex);
        held.erase(name);
        changed.notify_all();
    }
    void waitUntilEntered(const std::string& name)
    {
        std::unique_lock<std::mutex> lock(mutex);
        // Names are never removed from entered, so this returns at once if the file came by
        // earlier.
        changed.wait(lock, [&] { return entered.count(name) > 0; });
    }
};

// The video as the show plays it: frames decoded in the background while the
// stream queues them for a texture whose staging buffer is host memory.
struct BackgroundVideo : VideoScene {
    static constexpr uint32_t kFrames = 5;

    BackgroundVideo() : folder("background")
    {
        folder.frames("a", 1, int(kFrames));
        for (uint32_t k = 0; k < kFrames; k++)
            frames.push_back(expectedPixels(folder.path("a/" + std::to_string(k + 1) + ".jpg")));
    }

    // A test that failed half-way leaves no thread waiting at the gate.
    ~BackgroundVideo() override
    {
        // The order matters: first open the gate, then wake a waiting decoder, then drop the
        // decode. The gate and the folder are members of this class and are destroyed before the
        // scene in the base class, so a decode left to the scene's own destructor would outlive
        // the gate it calls.
        gate.hold({});
        gate.changed.notify_all();
        scene.videoDecode.decode.reset();
    }

    void load()
    {
        VideoSource source = folder.source(kFrames);
        source.decodeFile = gate.decoder();
        testing::internal::CaptureStderr();
        loadVideo(scene, source);
        testing::internal::GetCapturedStderr();
        // Possible only after loadVideo, which registers the mapped texture.
        lorvane::test::stageIntoHostMemory(registry.mappedTextures[0], 0, texture);
        VideoStream& stream = scene.videos[0];
        // loadVideo leaves the stream paused at 0 frames per second, and a paused stream would not
        // step in play().
        stream.fps = 25;
        stream.nextFrameTime = 0;
    }
    // Queues the frame at slot and stages it, as the frame loop and the next
    // drawn frame would.
    void play(uint32_t slot)
    {
        VideoStream& stream = scene.videos[0];
        // The offset is set anew on every call, because the step below moves it on to the next
        // frame.
        stream.offset = slot * kFrameBytes;
        stream.nextFrameTime = 0;
        ASSERT_TRUE(advanceVideoStream(scene, stream, 1));
        stageMappedFrame(registry.mappedTextures[0], 0);
    }
    bool shows(uint32_t slot) const { return texture == frames[slot]; }
    bool showsBlack() const { return opaqueBlack(texture); }
    bool ready(uint32_t slot) const
    {
        // Acquire order keeps later reads of the slot's pixels from moving ahead of the read of
        // its flag.
        return scene.videoDecode.get()->readyFlags()[slot].load(std::memory_order_acquire);
    }
    void waitUntilReady(uint32_t slot) const
    {
        // Spins without a time limit, so call it only for a frame the gate lets through.
        while (!ready(slot))
            std::this_thread::yield();
    }

    VideoFolder folder;
    FrameGate gate;
    std::vector<std::vector<uint8_t>> frames;
    // Starts as neither black nor a frame, so both showsBlack() and shows() stay false until
    // something was really staged.
    std::vector<uint8_t> texture = std::vector<uint8_t>(kFrameBytes, 0x55);
};

TEST_F(BackgroundVideo, NothingIsDecodedBeforeTheShowStartsIt)
{
    load();
    play(0);
    EXPECT_TRUE(showsBlack());
    EXPECT_FALSE(scene.videoDecode.get()->started());
    EXPECT_THAT(gate.entered, testing::IsEmpty());
}

// The copy runs while the decode writes other slots (the thread sanitizer
// sees both): a frame held back shows black, never a part of a picture, and
// its picture once it is whole.
TEST_F(BackgroundVideo, AFrameHeldBackShowsBlackUntilItIsWhole)
{
    gate.hold({"2.jpg", "4.jpg"});
    load();
    startVideoDecode(scene);
    waitUntilReady(0);
    gate.waitUntilEntered("2.jpg");

    play(0);
    EXPECT_TRUE(shows(0));
    play(1);
    EXPECT_TRUE(showsBlack()) << "slot 1 is held back";
    gate.letGo("2.jpg");
    // Relies on the frames being decoded in order: once slot 2 is ready, slot 1 before it is done
    // too.
    waitUntilReady(2);
    play(1);
    EXPECT_TRUE(shows(1));
    play(2);
    EXPECT_TRUE(shows(2));
    for (int round = 0; round < 50; round++) {
        play(3);
        EXPECT_TRUE(showsBlack()) << "slot 3 is held back";
    }
    gate.letGo("4.jpg");
    // Copies while the last frames are decoded: each is black or whole.
    for (int round = 0; round < 200 && !scene.videoDecode.get()->finished(); round++) {
        // Alternates between slots 3 and 4, the two that can still be unfinished here. Either
        // answer is accepted, since the timing is open; a mixture of both is not.
        const uint32_t slot = 3 + round % 2;
        play(slot);
        EXPECT_TRUE(showsBlack() || shows(slot)) << "slot " << slot;
    }
    waitForVideoDecode(scene);
    for (uint32_t slot = 0; slot < kFrames; slot++) {
        play(slot);
        EXPECT_TRUE(shows(slot)) << "slot " << slot;
    }
}

TEST_F(BackgroundVideo, ADecodeFinishedEarlyPlaysEveryFrameAndHasNothingToReport)
{
    load();
    startVideoDecode(scene);
    waitForVideoDecode(scene);
    ASSERT_TRUE(scene.videoDecode.get()->finished());
    EXPECT_EQ(scene.videoDecode.get()->decoded(), kFrames);

    testing::internal::CaptureStderr();
    reportVideoDecode(scene);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    for (uint32_t slot = 0; slot < kFrames; slot++) {
        play(slot);
        EXPECT_TRUE(shows(slot)) << "slot " << slot;
    }
}

// A frame whose decode fails (its header was fine) stays black; the line
// about it comes once, from the thread that plays the show, when the decode
// has ended.
TEST_F(BackgroundVideo, AFailingFrameStaysBlackAndIsReportedOnceWhenTheDecodeEnds)
{
    gate.failing = {"3.jpg"};
    gate.hold({"5.jpg"});
    load();
    startVideoDecode(scene);
    // The decode has then passed 3.jpg, so its failure is already known while the decode is still
    // running.
    gate.waitUntilEntered("5.jpg");

    testing::internal::CaptureStderr();
    reportVideoDecode(scene); // still running: nothing yet
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    gate.letGo("5.jpg");
    while (!scene.videoDecode.get()->finished())
        std::this_thread::yield();
    testing::internal::CaptureStderr();
    reportVideoDecode(scene);
    // The second report and the stop must add nothing to the one line.
    reportVideoDecode(scene);
    stopVideoDecode(scene);
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
    // rfind with position 0 looks only at the start, so the line has to begin with the file's
    // path.
    EXPECT_EQ(printed.rfind(folder.path("a/3.jpg") + ": cannot be decoded (", 0), 0u) << printed;
    EXPECT_THAT(printed, testing::EndsWith("; frame 2 stays black\n"));

    EXPECT_EQ(scene.videoDecode.get()->decoded(), kFrames - 1);
    play(2);
    EXPECT_TRUE(showsBlack());
    play(3);
    EXPECT_TRUE(shows(3));
}

// Esc while frames are still being decoded: the end waits for the frame the
// decode is on, not for the rest.
TEST_F(BackgroundVideo, StoppingWaitsOnlyForTheFrameBeingDecoded)
{
    gate.hold({"2.jpg"});
    load();
    startVideoDecode(scene);
    gate.waitUntilEntered("2.jpg");
    // Asked while the decode is inside 2.jpg and before the gate opens; the other way round it
    // might already have gone on to 3.jpg.
    scene.videoDecode.get()->requestStop();
    gate.letGo("2.jpg");

    testing::internal::CaptureStderr();
    stopVideoDecode(scene);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    // The frame in progress is finished and counted, not thrown away, so slot 1 shows its picture
    // below. Yet finished() stays false, because the remaining frames were not decoded.
    EXPECT_EQ(scene.videoDecode.get()->decoded(), 2u);
    EXPECT_FALSE(scene.videoDecode.get()->finished());
    // Read without the lock, which is possible because stopVideoDecode has already waited for the
    // decode to end.
    EXPECT_THAT(gate.entered, testing::ElementsAre("1.jpg", "2.jpg"));
    play(1);
    EXPECT_TRUE(shows(1));
    play(2);
    EXPECT_TRUE(showsBlack());
}

} // namespace

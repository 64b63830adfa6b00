#include "scene/video_loader.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <map>
#include <system_error>
#include <thread>

#include <stb_image.h>

#include "platform/platform.h"
#include "platform/printf_format.h"
#include "scene/scene.h"
#include "tavroengine/texturizer.h"

namespace tavro {

namespace {

namespace fs = std::filesystem;

constexpr uint16_t kVideoChannels = 4;

TAVRO_PRINTF_FORMAT(1, 2) std::string formatLine(const char* format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

uint64_t sourceFrameBytes(const VideoSource& source)
{
    if (source.width <= 0 || source.height <= 0)
        return 0;
    return uint64_t(source.width) * uint64_t(source.height) * kVideoChannels;
}

// Zero colour, full alpha: black whether or not the screen blends.
void paintOpaqueBlack(uint8_t* pixels, uint64_t bytes)
{
    std::memset(pixels, 0, bytes);
    for (uint64_t i = 3; i < bytes; i += 4)
        pixels[i] = 255;
}

// How many files of `folder` are named <m>.jpg with m above `missing`: the
// frames a gap in the numbering leaves out.
uint32_t countFramesAfterGap(const fs::path& folder, uint32_t missing)
{
    uint32_t later = 0;
    std::error_code error;
    for (fs::directory_iterator entries(folder, error); !error && entries != fs::directory_iterator();
         entries.increment(error)) {
        const fs::path& file = entries->path();
        if (file.extension() != ".jpg")
            continue;
        const std::string stem = file.stem().string();
        if (stem.empty() || stem.size() > 9 || stem.find_first_not_of("0123456789") != std::string::npos)
            continue;
        if (std::stoul(stem) > missing)
            later++;
    }
    return later;
}

// The frame files in slot order: subfolders sorted by name (the listing
// order of a file system is not stable), files directly in the folder
// ignored, in each subfolder 1.jpg, 2.jpg, ... until one is missing. That is
// how a folder normally ends; a missing number with higher ones after it is a
// lost frame, and everything after it would vanish without a word, so it
// gets a line.
std::vector<std::string> listFrameFiles(const VideoSource& source, std::vector<std::string>& messages)
{
    std::vector<std::string> files;
    std::error_code error;
    fs::directory_iterator entries(source.folder, error);
    if (error) {
        messages.push_back(formatLine("%s: cannot list the video frames (%s); the video stays black",
                                      source.folder.c_str(), error.message().c_str()));
        return files;
    }
    std::vector<fs::path> folders;
    for (; entries != fs::directory_iterator(); entries.increment(error)) {
        if (error)
            break;
        std::error_code entryError;
        if (entries->is_directory(entryError))
            folders.push_back(entries->path());
    }
    if (error)
        messages.push_back(formatLine("%s: listing stopped (%s); later folders are left out",
                                      source.folder.c_str(), error.message().c_str()));
    std::sort(folders.begin(), folders.end());

    for (const fs::path& folder : folders) {
        for (uint32_t n = 1; n <= kLastVideoFileNumber && files.size() < source.slots; n++) {
            const fs::path file = folder / (std::to_string(n) + ".jpg");
            std::error_code statusError;
            const fs::file_status status = fs::status(file, statusError);
            if (status.type() == fs::file_type::not_found) {
                if (const uint32_t later = countFramesAfterGap(folder, n))
                    messages.push_back(formatLine("%s: missing; the %u frame file%s after it in its folder %s left out",
                                                  file.string().c_str(), later, later == 1 ? "" : "s",
                                                  later == 1 ? "is" : "are"));
                break;
            }
            if (statusError) {
                messages.push_back(formatLine("%s: %s; the rest of its folder is left out", file.string().c_str(),
                                              statusError.message().c_str()));
                break;
            }
            files.push_back(file.string());
        }
    }
    if (files.empty() && messages.empty())
        messages.push_back(
            formatLine("%s: no video frames found; the video stays black", source.folder.c_str()));
    return files;
}

// What decoding one slot found; only the thread that owns the slot writes it.
struct SlotResult {
    std::vector<ImageWarning> warnings;
    std::string problem;
    bool decoded = false;
};

void decodeSlot(const VideoSource& source, const std::string& file, uint32_t slot, uint8_t* target,
                uint64_t frameSize, std::vector<uint8_t>& pixels, SlotResult& result)
{
    // An empty buffer: loadImageFile sizes it to the image, so what it reports
    // does not depend on the file this thread decoded before.
    pixels.clear();
    int32_t width = 0, height = 0, channels = 0;
    if (!loadImageFile(file.c_str(), pixels, width, height, channels, &result.warnings)) {
        const char* reason = stbi_failure_reason();
        result.problem = formatLine("%s: cannot be decoded (%s); frame %u stays black", file.c_str(),
                                    reason ? reason : "unknown reason", slot);
        paintOpaqueBlack(target, frameSize);
        return;
    }
    if (width != source.width || height != source.height || channels != kVideoChannels ||
        pixels.size() != frameSize) {
        result.problem = formatLine("%s: %i x %i with %i channels instead of %i x %i RGBA; frame %u stays black",
                                    file.c_str(), width, height, channels, source.width, source.height, slot);
        paintOpaqueBlack(target, frameSize);
        return;
    }
    std::memcpy(target, pixels.data(), frameSize);
    result.decoded = true;
}

// Every distinct warning once, at its first file, with how many more files
// had it; problems of single files as they are. In slot order.
void collectMessages(const std::vector<SlotResult>& results, std::vector<std::string>& messages)
{
    struct Line {
        std::string text;
        uint32_t more = 0;
    };
    std::vector<Line> lines;
    std::map<std::string, size_t> lineOfWarning;
    for (const SlotResult& result : results) {
        for (const ImageWarning& warning : result.warnings) {
            auto [found, added] = lineOfWarning.emplace(warning.text, lines.size());
            if (added)
                lines.push_back({warning.path + ": " + warning.text});
            else
                lines[found->second].more++;
        }
        if (!result.problem.empty())
            lines.push_back({result.problem});
    }
    for (const Line& line : lines)
        messages.push_back(line.more ? formatLine("%s (and %u more frame%s)", line.text.c_str(), line.more,
                                                  line.more == 1 ? "" : "s")
                                     : line.text);
}

// The screen colours (160.5/255, 199/255, 253/255) with the video as its map.
void makeScreen(Scene& scene, uint32_t textureIndex)
{
    if (scene.materials.size() <= kScreenMaterial) {
        std::fprintf(stderr, "The scene has %zu materials, the video screen is material %u: no screen\n",
                     scene.materials.size(), kScreenMaterial);
        return;
    }
    Material& screen = scene.materials[kScreenMaterial];
    // The content changes, so the deduplication must not hand out the old
    // content's index any more.
    auto old = scene.materialIndexByHash.find(materialHash(screen));
    if (old != scene.materialIndexByHash.end() && old->second == kScreenMaterial)
        scene.materialIndexByHash.erase(old);
    screen.colorTexture = int32_t(textureIndex);
    screen.ambient = glm::vec3(0.6294120f);
    screen.diffuse = glm::vec3(0.7803920f);
    screen.specular = glm::vec3(0.99215698f);
    screen.shininess = 128.0f;
    scene.materialIndexByHash.emplace(materialHash(screen), kScreenMaterial);
}

} // namespace

DecodedVideo decodeVideoFrames(const VideoSource& source, unsigned threads)
{
    DecodedVideo video;
    const uint64_t frameSize = sourceFrameBytes(source);
    if (frameSize == 0 || source.slots == 0)
        return video;
    video.files = listFrameFiles(source, video.messages);
    try {
        video.frames.resize(frameSize * source.slots);
    } catch (const std::exception& e) {
        video.messages.push_back(formatLine("No memory for %u video frames of %llu bytes (%s); the video stays black",
                                            source.slots, (unsigned long long)frameSize, e.what()));
        return video;
    }

    // Each slot is written whole by exactly one thread (the one that took its
    // number; the block starts uninitialised), and results are gathered in
    // slot order afterwards, so the block and the messages come out the same
    // for any number of threads.
    std::vector<SlotResult> results(source.slots);
    std::atomic<uint32_t> nextSlot{0};
    auto work = [&] {
        std::vector<uint8_t> pixels;
        for (uint32_t slot; (slot = nextSlot.fetch_add(1, std::memory_order_relaxed)) < source.slots;) {
            uint8_t* target = video.frames.data() + uint64_t(slot) * frameSize;
            if (slot < video.files.size())
                decodeSlot(source, video.files[slot], slot, target, frameSize, pixels, results[slot]);
            else
                paintOpaqueBlack(target, frameSize);
        }
    };
    unsigned count = threads ? threads : std::max(1u, std::thread::hardware_concurrency());
    count = std::min(count, source.slots);
    std::vector<std::thread> helpers;
    for (unsigned i = 1; i < count; i++) {
        try {
            helpers.emplace_back(work);
        } catch (const std::system_error&) {
            break; // fewer threads only take longer
        }
    }
    work();
    for (std::thread& helper : helpers)
        helper.join();

    for (const SlotResult& result : results)
        video.decoded += result.decoded ? 1 : 0;
    collectMessages(results, video.messages);
    return video;
}

void loadVideo(Scene& scene, const VideoSource& source)
{
    VideoStream stream;
    const size_t mappedBefore = scene.texturizer ? scene.texturizer->mappedTextures.size() : 0;
    const uint32_t textureIndex =
        scene.registerTexture(nullptr, 0, source.width, source.height, kVideoChannels, 1, true);
    if (textureIndex != NoTexture && scene.texturizer &&
        scene.texturizer->mappedTextures.size() == mappedBefore + 1)
        stream.texture = uint32_t(mappedBefore);

    const uint64_t frameSize = sourceFrameBytes(source);
    stream.fps = 25;
    stream.lastFrameTime = int64_t(platform::nanoseconds());
    stream.nextFrameTime = int64_t(platform::nanoseconds());
    stream.totalBytes = frameSize * source.slots;
    stream.offset = 0;

    // Without a texture (no registry, or the device refused it; the registry
    // has said so) nothing could show the frames.
    if (source.decode && stream.texture != kNoVideoTexture) {
        DecodedVideo video = decodeVideoFrames(source);
        for (const std::string& message : video.messages)
            std::fprintf(stderr, "%s\n", message.c_str());
        scene.videoFrames = std::move(video.frames);
        stream.frames = scene.videoFrames.empty() ? nullptr : scene.videoFrames.data();
    }

    // The screen is in view before the video starts: it shows black, not
    // whatever the new image memory held.
    if (MappedTexture* texture = streamTexture(scene, stream); texture && texture->mapped) {
        std::vector<uint8_t> black(frameBytes(*texture));
        paintOpaqueBlack(black.data(), black.size());
        writeMappedFrame(*texture, black.data());
    }

    stream.fps = 0;
    scene.videos.push_back(stream);
    makeScreen(scene, textureIndex);
}

} // namespace tavro

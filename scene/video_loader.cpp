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
        messages.push_back(formatLine("%s: listing stopped (%s); later folders are left out", source.folder.c_str(),
                                      error.message().c_str()));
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
        messages.push_back(formatLine("%s: no video frames found; the video stays black", source.folder.c_str()));
    return files;
}

// What the header of one frame file showed.
struct SlotResult {
    std::vector<ImageWarning> warnings;
    std::string problem;
};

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
        messages.push_back(
            line.more ? formatLine("%s (and %u more frame%s)", line.text.c_str(), line.more, line.more == 1 ? "" : "s")
                      : line.text);
}

// What each file's header says, before anything is decoded: the image
// loader's warnings, and the files that cannot be a frame (no image, or not
// of the frame's size), whose slots stay black. Returns the files to decode,
// by slot, empty where a slot stays black.
std::vector<std::string> checkFrameHeaders(const VideoSource& source, const std::vector<std::string>& files,
                                           std::vector<std::string>& messages)
{
    std::vector<SlotResult> results(files.size());
    std::vector<std::string> toDecode(files.size());
    for (uint32_t slot = 0; slot < files.size(); slot++) {
        const std::string& file = files[slot];
        int width = 0, height = 0, components = 0;
        if (!stbi_info(file.c_str(), &width, &height, &components)) {
            results[slot].problem = undecodableFrameLine(file, stbi_failure_reason(), slot);
            continue;
        }
        imageFileWarnings(file.c_str(), width, height, components, &results[slot].warnings);
        const int32_t channels = components == 3 ? kVideoChannels : components;
        if (width != source.width || height != source.height || channels != kVideoChannels) {
            results[slot].problem = wrongFrameLine(file, width, height, channels, source.width, source.height, slot);
            continue;
        }
        toDecode[slot] = file;
    }
    collectMessages(results, messages);
    return toDecode;
}

// Everything before the decode: the files, the block (not yet written) and
// the lines about what the files' headers showed. Returns the files to
// decode by slot, or false when there is nothing to decode into.
bool planDecode(const VideoSource& source, FrameBlock& frames, std::vector<std::string>& files,
                std::vector<std::string>& toDecode, std::vector<std::string>& messages)
{
    const uint64_t frameSize = sourceFrameBytes(source);
    if (frameSize == 0 || source.slots == 0)
        return false;
    files = listFrameFiles(source, messages);
    try {
        frames.resize(frameSize * source.slots);
    } catch (const std::exception& e) {
        messages.push_back(formatLine("No memory for %u video frames of %llu bytes (%s); the video stays black",
                                      source.slots, (unsigned long long)frameSize, e.what()));
        return false;
    }
    toDecode = checkFrameHeaders(source, files, messages);
    return true;
}

void printLines(const std::vector<std::string>& lines)
{
    for (const std::string& line : lines)
        std::fprintf(stderr, "%s\n", line.c_str());
}

// The lines about frames that could not be decoded, once the decode has
// ended (or was stopped).
void reportProblems(VideoDecode& decode)
{
    if (!decode.reported)
        printLines(decode.problems());
    decode.reported = true;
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
    std::vector<std::string> toDecode;
    if (!planDecode(source, video.frames, video.files, toDecode, video.messages))
        return video;
    VideoDecode decode(video.frames.data(), source.slots, source.width, source.height, std::move(toDecode),
                       source.decodeFile);
    decode.start(threads ? threads : std::max(1u, std::thread::hardware_concurrency()));
    decode.wait();
    video.decoded = decode.decoded();
    for (const std::string& line : decode.problems())
        video.messages.push_back(line);
    return video;
}

void loadVideo(Scene& scene, const VideoSource& source)
{
    // A decode still filling the block must not outlive it.
    scene.videoDecode.decode.reset();
    VideoStream stream;
    const size_t mappedBefore = scene.texturizer ? scene.texturizer->mappedTextures.size() : 0;
    // The screen is in view before the video starts: its image starts black
    // and opaque, not as whatever the new image memory held.
    std::vector<uint8_t> black(sourceFrameBytes(source));
    paintOpaqueBlack(black.data(), black.size());
    const uint32_t textureIndex =
        scene.registerTexture(black.data(), black.size(), source.width, source.height, kVideoChannels, 1, true);
    if (textureIndex != NoTexture && scene.texturizer && scene.texturizer->mappedTextures.size() == mappedBefore + 1)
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
        std::vector<std::string> files, toDecode, messages;
        const bool planned = planDecode(source, scene.videoFrames, files, toDecode, messages);
        printLines(messages);
        if (planned) {
            scene.videoDecode.decode =
                std::make_unique<VideoDecode>(scene.videoFrames.data(), source.slots, source.width, source.height,
                                              std::move(toDecode), source.decodeFile);
            stream.frames = scene.videoFrames.data();
        }
    }

    stream.fps = 0;
    scene.videos.push_back(stream);
    makeScreen(scene, textureIndex);
}

void startVideoDecode(Scene& scene)
{
    if (VideoDecode* decode = scene.videoDecode.get())
        decode->start(1);
}

void reportVideoDecode(Scene& scene)
{
    VideoDecode* decode = scene.videoDecode.get();
    if (!decode || decode->reported || !decode->finished())
        return;
    decode->stop(); // ended already: only the join
    reportProblems(*decode);
}

void waitForVideoDecode(Scene& scene)
{
    if (VideoDecode* decode = scene.videoDecode.get()) {
        decode->wait();
        reportProblems(*decode);
    }
}

void stopVideoDecode(Scene& scene)
{
    if (VideoDecode* decode = scene.videoDecode.get()) {
        decode->stop();
        reportProblems(*decode);
    }
}

} // namespace tavro

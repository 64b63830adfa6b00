// The layers of the source tree point down only: platform <- GPU resources <-
// scene <- engine (passes, pipelines) <- demo, with the synthesizer and the
// sound output beside them. Every library's include path is the source root,
// so the compiler would accept an include that reaches up; this test does not.
// Project includes are written from the source root ("scene/scene.h"), so one
// include path names the layer it reaches into.
#include "tests/support/process.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Layer {
    std::string_view name;
    // Source paths from the root: a folder ends in '/', a file group in '.'
    // (its header and source). The longest match wins, so the GPU resources
    // are told from the engine that shares their folder.
    std::vector<std::string_view> paths;
    // The layers it may include besides itself.
    std::vector<std::string_view> uses;
};

// Bottom to top. The GPU resources are the library tavro_gpu
// (tavroengine/CMakeLists.txt); a file added to it belongs here too.
const std::vector<Layer> kLayers = {
    {"platform", {"platform/"}, {}},
    {"synth", {"synth/"}, {}},
    {"audio", {"audio/"}, {"synth", "platform"}},
    {"shaders", {"shaders/"}, {}},
    {"gpu",
     {"tavroengine/fatal.", "tavroengine/buffer.", "tavroengine/vkutil.", "tavroengine/vkinit.", "tavroengine/texture.",
      "tavroengine/texturizer.", "tavroengine/device_choice.", "tavroengine/device_requirements.",
      "tavroengine/frame_capture.", "tavroengine/texture_slots.", "tavroengine/shader_limits.",
      "tavroengine/resource_fatal_sites."},
     {"platform"}},
    {"scene", {"scene/"}, {"gpu", "platform"}},
    {"engine", {"tavroengine/"}, {"scene", "gpu", "shaders", "platform"}},
    {"demo", {"demo/"}, {"engine", "scene", "gpu", "shaders", "platform", "audio", "synth"}},
    // Tools, tests, benchmarks and the fuzzer stand on everything; nothing
    // in the layers may include them.
    {"tools and tests", {"tools/", "tests/", "bench/", "fuzz/"}, {}},
};
constexpr std::string_view kTop = "tools and tests";

const Layer* layerOf(std::string_view path)
{
    const Layer* best = nullptr;
    size_t bestLength = 0;
    for (const Layer& layer : kLayers)
        for (std::string_view prefix : layer.paths)
            if (path.starts_with(prefix) && prefix.size() > bestLength) {
                best = &layer;
                bestLength = prefix.size();
            }
    return best;
}

bool mayInclude(const Layer& from, const Layer& to)
{
    if (&from == &to)
        return true;
    for (std::string_view name : from.uses)
        if (name == to.name)
            return true;
    return false;
}

std::string usesText(const Layer& layer)
{
    std::string text;
    for (std::string_view name : layer.uses)
        text += (text.empty() ? "" : ", ") + std::string(name);
    return text.empty() ? "nothing else" : text;
}

// "file:line: includes "path" (...)" for every #include "..." in the layers'
// C++ files under root that reaches a layer its own may not use, or that is
// not written from the source root (and so would escape this check).
std::vector<std::string> upwardIncludes(const fs::path& root)
{
    static const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::vector<std::string> found;
    for (const Layer& layer : kLayers) {
        if (layer.name == kTop)
            continue;
        for (std::string_view prefix : layer.paths) {
            if (!prefix.ends_with('/') || !fs::is_directory(root / prefix))
                continue;
            for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / prefix)) {
                const std::string extension = entry.path().extension().string();
                if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp"))
                    continue;
                const std::string file = fs::relative(entry.path(), root).generic_string();
                const Layer* from = layerOf(file);
                std::ifstream in(entry.path());
                std::string line;
                for (int number = 1; std::getline(in, line); number++) {
                    std::smatch match;
                    if (!std::regex_search(line, match, include))
                        continue;
                    const std::string path = match[1];
                    const Layer* to = layerOf(path);
                    const std::string site = file + ":" + std::to_string(number) + ": includes \"" + path + "\"";
                    if (!to)
                        found.push_back(site + " (not written from the source root)");
                    else if (!mayInclude(*from, *to))
                        found.push_back(site + " (" + std::string(to->name) + "; " + std::string(from->name) +
                                        " may use " + usesText(*from) + ")");
                }
            }
        }
    }
    return found;
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

TEST(LayerIncludes, EachPathBelongsToItsLayer)
{
    const struct {
        const char* path;
        const char* layer;
    } cases[] = {
        {"platform/platform.h", "platform"},
        {"tavroengine/buffer.h", "gpu"},
        {"tavroengine/texturizer.cpp", "gpu"},
        {"tavroengine/texture.h", "gpu"}, // not taken for texturizer's prefix or the reverse
        {"tavroengine/engine.h", "engine"},
        {"tavroengine/pipeline/pipeline.h", "engine"},
        {"tavroengine/renderpass/color_renderpass.h", "engine"},
        {"shaders/embedded_shaders.h", "shaders"},
        {"scene/scene.h", "scene"},
        {"demo/demo.h", "demo"},
        {"tests/support/process.h", "tools and tests"},
    };
    for (const auto& c : cases) {
        const Layer* layer = layerOf(c.path);
        ASSERT_NE(layer, nullptr) << c.path;
        EXPECT_EQ(layer->name, c.layer) << c.path;
    }
    EXPECT_EQ(layerOf("buffer.h"), nullptr);
    EXPECT_EQ(layerOf("../scene/scene.h"), nullptr);
}

// The check itself, on a tree of a few files with one fault of each kind.
TEST(LayerIncludes, ReportsIncludesThatPointUpOrEscape)
{
    const lorvane::test::TempFolder folder("layers");
    const fs::path& root = folder.path;
    fs::create_directories(root / "scene");
    fs::create_directories(root / "tavroengine");
    lorvane::test::writeFile(root / "scene/scene.cpp", "#include \"scene/scene.h\"\n"
                                                       "#include \"tavroengine/buffer.h\"\n"
                                                       "#include <vector>\n"
                                                       "  #  include \"tavroengine/engine.h\"\n");
    lorvane::test::writeFile(root / "tavroengine/buffer.cpp", "#include \"scene/scene.h\"\n"
                                                              "#include \"buffer.h\"\n");
    lorvane::test::writeFile(root / "tavroengine/engine.cpp", "#include \"scene/scene.h\"\n"
                                                              "#include \"tests/support/process.h\"\n");

    std::vector<std::string> found = upwardIncludes(root);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(joined(found),
              "scene/scene.cpp:4: includes \"tavroengine/engine.h\" (engine; scene may use gpu, platform)\n"
              "tavroengine/buffer.cpp:1: includes \"scene/scene.h\" (scene; gpu may use platform)\n"
              "tavroengine/buffer.cpp:2: includes \"buffer.h\" (not written from the source root)\n"
              "tavroengine/engine.cpp:2: includes \"tests/support/process.h\" (tools and tests; engine may use "
              "scene, gpu, shaders, platform)\n");
}

TEST(LayerIncludes, TheSourceTreeIncludesOnlyDownwards)
{
    EXPECT_EQ(joined(upwardIncludes(LORVANE_SOURCE_DIR)), "");
}

} // namespace

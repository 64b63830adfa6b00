// The lorvane-scene-info tool: standard output must be one JSON document
// describing the imported scene, whatever the import printed on the way.
#include <cstdio>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

// The arguments go through the shell as written, so spaces separate them.
std::string runTool(const std::string& arguments)
{
    // The pipe carries standard output only; the redirect keeps the tool's standard error out of
    // the test's own log.
    const std::string command = std::string(SCENE_INFO_TOOL) + " " + arguments + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char chunk[4096];
    size_t got = 0;
    // A chunk has no terminating zero, so the count read sets how much is appended; zero ends the
    // loop.
    while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0)
        out.append(chunk, got);
    pclose(pipe);
    return out;
}

TEST(SceneInfoTool, PrintsTheImportedSceneAsJson)
{
    // Both files must give the same values.
    for (const char* file : {"scene.gltf", "scene.glb"}) {
        SCOPED_TRACE(file);
        // Parsing throws on any text before or after the document, so a stray printed line fails
        // here.
        const nlohmann::json scene = nlohmann::json::parse(runTool(std::string(SEED_CORPUS) + "/" + file));
        EXPECT_TRUE(scene["result"].get<bool>());
        // Stops the test before element 0 of a shorter array is read.
        ASSERT_EQ(scene["primitives"].size(), 3u);
        EXPECT_EQ(scene["primitives"][0]["name"], "tri");
        EXPECT_EQ(scene["primitives"][0]["instanceCount"], 2);
        EXPECT_EQ(scene["materials"].size(), 2u);
        EXPECT_EQ(scene["lights"]["point"].size(), 1u);
        EXPECT_EQ(scene["instances"][1]["name"], "Camera");
        EXPECT_FLOAT_EQ(scene["camera"]["aspect"].get<float>(), 1.5f);
        // The line may stand anywhere in the list but must match whole, newline included.
        bool fixUpListed = false;
        for (const auto& line : scene["printed"])
            fixUpListed = fixUpListed || line == "Material[0] plain: ambient == 1, dimming\n";
        EXPECT_TRUE(fixUpListed);
    }
}

} // namespace

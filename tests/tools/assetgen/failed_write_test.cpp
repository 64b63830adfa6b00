// A file the generator cannot write completely is an error, not a cut file
// and success. /dev/full takes the open and fails every write with "no space
// left", so a small file only fails when it is flushed at close.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>

#include "tests/support/temp_folder.h"
#include "tools/assetgen/gltf_document.h"
#include "tools/assetgen/image_files.h"
#include "tools/assetgen/mesh_shapes.h"

namespace {

using lorvane::test::TempFolder;

// Writes into `folder`; the file named `full` there leads to /dev/full.
struct Writer {
    const char* name;
    const char* full;
    std::function<void(const std::filesystem::path& folder)> write;
};

void PrintTo(const Writer& writer, std::ostream* out)
{
    *out << writer.name;
}

assetgen::GltfDocument smallDocument()
{
    assetgen::GltfDocument document;
    assetgen::MeshData box;
    assetgen::addBox(box, glm::vec3(0.0f), glm::vec3(1.0f), 1.0f);
    int material = document.addMaterial({.name = "grey"});
    document.addNode({.name = "box", .mesh = document.addMesh("box", box, material)});
    return document;
}

class FailedWrite : public testing::TestWithParam<Writer> {};

TEST_P(FailedWrite, ThrowsNamingTheFile)
{
    ASSERT_TRUE(std::filesystem::exists("/dev/full"));
    TempFolder folder(std::string("full-") + GetParam().name);
    std::filesystem::create_symlink("/dev/full", folder.path / GetParam().full);
    try {
        GetParam().write(folder.path);
        FAIL() << "writing " << GetParam().full << " into /dev/full did not throw";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().full), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    EachWriter, FailedWrite,
    testing::Values(Writer{"png", "face.png",
                           [](const auto& p) { assetgen::writePng(p / "face.png", assetgen::RgbaImage(4, 4)); }},
                    Writer{"jpeg", "1.jpg",
                           [](const auto& p) {
                               const uint8_t rgb[4 * 4 * 3] = {};
                               assetgen::writeJpeg(p / "1.jpg", 4, 4, rgb, 90);
                           }},
                    Writer{"gltf_text", "scene.gltf", [](const auto& p) { smallDocument().write(p, "scene"); }},
                    Writer{"gltf_buffer", "scene.bin", [](const auto& p) { smallDocument().write(p, "scene"); }}),
    [](const testing::TestParamInfo<Writer>& info) { return std::string(info.param.name); });

TEST(FileWrite, WritesEveryByteAndReplacesAnOlderFile)
{
    TempFolder folder("write-file");
    const auto path = folder.path / "data.bin";
    assetgen::writeFile(path, "an older, longer file", 21);
    assetgen::writeFile(path, "new", 3);
    EXPECT_EQ(std::filesystem::file_size(path), 3u);
}

} // namespace

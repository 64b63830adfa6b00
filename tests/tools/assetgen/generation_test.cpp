// Generating twice gives identical files, group by group.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <ostream>
#include <string>

#include "tests/support/temp_folder.h"
#include "tools/assetgen/font.h"
#include "tools/assetgen/scene_layout.h"
#include "tools/assetgen/sky.h"
#include "tools/assetgen/video.h"

namespace {

using lorvane::test::TempFolder;

// Relative path -> file contents, for every file under `root`.
std::map<std::string, std::string> readTree(const std::filesystem::path& root)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        // Keys are relative to the root, so files from two differently named folders can be
        // matched by name.
        files[std::filesystem::relative(entry.path(), root).generic_string()] =
            std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return files;
}

// One generator under test. The name becomes part of the test's name and of its folders' names, so
// it must be unique and hold only letters, digits and underscores.
struct Group {
    const char* name;
    std::function<void(const std::filesystem::path&)> generate;
};

// Names the case in test output instead of dumping the record's bytes.
void PrintTo(const Group& group, std::ostream* out)
{
    *out << group.name;
}

class Determinism : public testing::TestWithParam<Group> {};

TEST_P(Determinism, TwoRunsWriteTheSameFiles)
{
    // Each run gets its own folder, so the second cannot pass by finding the first one's files.
    TempFolder first(std::string("first-") + GetParam().name);
    TempFolder second(std::string("second-") + GetParam().name);
    GetParam().generate(first.path);
    GetParam().generate(second.path);

    auto a = readTree(first.path), b = readTree(second.path);
    // Two empty trees would compare equal, so a generator that writes nothing must fail here.
    ASSERT_FALSE(a.empty());
    // The loop below looks up only the first run's names; with equal counts, a file that only the
    // second run wrote cannot slip through.
    ASSERT_EQ(a.size(), b.size());
    for (const auto& [name, bytes] : a) {
        auto other = b.find(name);
        ASSERT_NE(other, b.end()) << name;
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing whole binary files, and the
        // loop goes on to report other differing files.
        EXPECT_TRUE(bytes == other->second) << name << " differs between runs";
    }
}

INSTANTIATE_TEST_SUITE_P(
    EachGroup, Determinism,
    testing::Values(Group{"sky", [](const auto& p) { assetgen::generateSky(p, assetgen::kSkyFaceSize); }},
                    Group{"scene", [](const auto& p) { assetgen::generateScene(p); }},
                    Group{"video", [](const auto& p) { assetgen::generateVideo(p, LORVANE_FONT_SOURCE); }},
                    Group{"font", [](const auto& p) { assetgen::writeCreditsFont(LORVANE_FONT_SOURCE, p); }}),
    [](const testing::TestParamInfo<Group>& info) { return std::string(info.param.name); });

} // namespace

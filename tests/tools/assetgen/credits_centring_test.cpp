// The closing names sit centred where the show places them, laid out by the
// show's own text code with the font the generator writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "demo/credit_lines.h"
#include "scene/scene.h"
#include "scene/text.h"
#include "tests/support/temp_folder.h"
#include "tools/assetgen/font.h"

namespace {

using lorvane::test::TempFolder;

// Share of the frame's width by which the line's glyphs' centre misses the
// frame's centre, at a frame `width` pixels wide (negative: left).
double centreOffset(tavro::Scene& scene, const tavro::CreditLine& line, int width)
{
    tavro::Primitive primitive;
    tavro::buildTextMesh(scene, primitive, line.text);
    float left = 1e9f, right = -1e9f;
    for (uint32_t v = 0; v < primitive.vertexCount; ++v) {
        const tavro::SceneVertex& vertex = scene.vertices[primitive.vertexOffset + v];
        if (vertex.color.a == 0.0f)
            continue; // a skipped byte's empty quad
        left = std::min(left, vertex.position.x);
        right = std::max(right, vertex.position.x);
    }
    // Clip space to pixels as the viewport maps it.
    auto pixel = [&](float fontX) { return (double(line.x + tavro::kCreditScale * fontX) + 1.0) * 0.5 * width; };
    const double centre = std::round((pixel(left) + pixel(right)) * 0.5);
    return (centre - width * 0.5) / width;
}

TEST(CreditsFont, EveryClosingNameSitsWithinThreePercentOfTheCentreAtBothSizes)
{
    TempFolder folder("credits-font");
    assetgen::writeCreditsFont(LORVANE_FONT_SOURCE, folder.path);
    const tavro::BakedFont baked = tavro::bakeFontAtlas((folder.path / assetgen::kFontFileName).string());
    ASSERT_TRUE(baked.problem.empty()) << baked.problem;
    EXPECT_EQ(baked.fitted, tavro::kBakedCharCount) << "the spacing must not cost the atlas any glyph";

    tavro::Scene scene;
    std::copy(std::begin(baked.chars), std::end(baked.chars), scene.bakedChars);
    int checked = 0;
    for (const tavro::CreditLine& line : tavro::kCreditLines) {
        if (!line.centred)
            continue;
        for (int width : {800, 1920}) {
            const std::string where = std::string(line.text) + " at " + std::to_string(width) + " px";
            SCOPED_TRACE(where);
            const double offset = centreOffset(scene, line, width);
            EXPECT_LE(std::fabs(offset), 0.03);
            // In the XML report (--gtest_output=xml), for the record.
            RecordProperty(where, std::to_string(offset * 100.0) + " %");
        }
        ++checked;
    }
    EXPECT_EQ(checked, 5) << "the closing lines: four names and the title";

    // The opening lines start at the left and must still end on screen.
    for (const tavro::CreditLine& line : tavro::kCreditLines) {
        if (line.centred)
            continue;
        SCOPED_TRACE(line.text);
        const double offset = centreOffset(scene, line, 800);
        EXPECT_LT(offset + (offset - (line.x * 0.5)), 0.5) << "right end beyond the frame";
    }
}

} // namespace

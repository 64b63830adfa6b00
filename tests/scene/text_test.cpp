#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stb_truetype.h>

#include "scene/scene.h"
#include "tavroengine/texturizer.h"
#include "tests/support/temp_folder.h"

using namespace tavro;
using enum PrimitiveFlag;
using testing::HasSubstr;

namespace {

const char* const kRealFont = LORVANE_TEST_FONT;

struct Credit {
    float start;
    const char* text;
    float x, y;
};

// The show's credits, in the order the demo registers them.
const Credit kCredits[] = {
    {1000, "Mira Quendel", -0.9f, -0.5f}, {1000, "presents", -0.9f, -0.3f},
    {6000, "Lor Vane", -0.9f, -0.5f},     {212000, "Mira Quendel", -0.75f, 0.0f},
    {217000, "Pell Ostrin", -0.6f, 0.0f}, {222000, "Dace Lumbert", -0.65f, 0.0f},
    {227000, "Velk", -0.26f, 0.0f},       {232000, "Lorvane", -0.5f, 0.0f},
};

std::vector<TextEntry> creditEntries()
{
    std::vector<TextEntry> entries;
    for (const Credit& credit : kCredits) {
        TextEntry entry;
        entry.start = credit.start;
        entry.duration = 5000.0f;
        entry.text = credit.text;
        entry.x = credit.x;
        entry.y = credit.y;
        entry.scale = 0.00025f;
        entries.push_back(entry);
    }
    return entries;
}

std::vector<unsigned char> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The test program's files, in one temporary folder for the whole run.
const lorvane::test::TempFolder& scratch()
{
    static const lorvane::test::TempFolder folder("text");
    return folder;
}

std::string writeTemp(const std::string& name, const std::vector<unsigned char>& bytes)
{
    const std::filesystem::path path = scratch().path / name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path.string();
}

// The atlas (64 MiB of pixels) is baked once for the whole program; each
// test works on its own copy of the baked scene.
class BakedCredits : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(std::filesystem::exists(kRealFont)) << kRealFont << " (package fonts-dejavu-core) is needed";
        registry.headless = true;
        baked = std::make_unique<Scene>();
        baked->texturizer = &registry;
        baked->deviceContext = &context;
        // The imported scene's materials come first, so the text material is
        // not material 0 (the index every zeroed vertex already has).
        Material imported;
        imported.shininess = 8.0f;
        baked->addMaterial(imported);
        baked->texts = creditEntries();
        baked->messageLog = &bakeLog;
        baked->createTextObjects(kRealFont);
        baked->messageLog = nullptr;
    }
    static void TearDownTestSuite() { baked.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(baked);
        scene = *baked;
        scene.messageLog = &log;
    }

    // Lines on screen must have their geometry and the text material; all
    // others must draw nothing.
    void expectOnlyShown(const std::set<uint32_t>& shown)
    {
        EXPECT_EQ(scene.activeTexts, shown);
        for (uint32_t i = 0; i < scene.texts.size(); i++) {
            const Primitive& primitive = scene.primitives[uint32_t(scene.texts[i].primitive)];
            if (!shown.count(i)) {
                EXPECT_EQ(primitive.vertexCount, 0u) << i;
                EXPECT_EQ(primitive.indexCount, 0u) << i;
                continue;
            }
            const uint32_t slots = 6 * uint32_t(scene.texts[i].text.size());
            EXPECT_EQ(primitive.vertexCount, slots) << i;
            EXPECT_EQ(primitive.indexCount, slots) << i;
            ASSERT_LE(primitive.vertexOffset + slots, scene.vertices.size()) << i;
            for (uint32_t v = 0; v < slots; v++)
                EXPECT_EQ(scene.vertices[primitive.vertexOffset + v].materialIndex, scene.textMaterial) << i;
        }
    }

    static inline Texturizer registry;
    static inline DeviceContext context;
    static inline ImportLog bakeLog;
    static inline std::unique_ptr<Scene> baked;

    Scene scene;
    ImportLog log;
};

TEST_F(BakedCredits, AtlasMaterialAndOneObjectPerLine)
{
    EXPECT_TRUE(bakeLog.lines.empty());
    ASSERT_EQ(registry.requests.size(), 1u);
    const TextureRequest& atlas = registry.requests[0];
    EXPECT_EQ(atlas.width, 4096);
    EXPECT_EQ(atlas.height, 4096);
    EXPECT_EQ(atlas.channels, 4);
    EXPECT_EQ(atlas.mipLevels, 12);
    EXPECT_FALSE(atlas.mapped);
    EXPECT_FALSE(atlas.cube);
    EXPECT_EQ(atlas.firstBlockBytes, 67108864u);
    EXPECT_EQ(scene.fontTexture, int32_t(atlas.index));

    ASSERT_EQ(scene.materials.size(), 2u);
    EXPECT_EQ(scene.textMaterial, 1);
    const Material& material = scene.materials[1];
    EXPECT_EQ(material.baseColorFactor, glm::vec4(1.0f));
    EXPECT_EQ(material.ambient, glm::vec3(0.1f));
    EXPECT_EQ(material.diffuse, glm::vec3(0.4f));
    EXPECT_EQ(material.specular, glm::vec3(0.6f));
    EXPECT_EQ(material.shininess, 32.0f);
    EXPECT_EQ(material.alphaMode, 1);
    EXPECT_EQ(material.alphaCutoff, 0.5f);
    EXPECT_EQ(material.reflectivity, 0.0f);
    EXPECT_EQ(material.refractiveIndex, 0.0f);
    EXPECT_EQ(material.colorTexture, scene.fontTexture);
    EXPECT_EQ(material.normalTexture, 20);
    EXPECT_EQ(material.diffuseTexture, 20);
    EXPECT_EQ(material.specularTexture, 20);

    ASSERT_EQ(scene.instances.size(), 8u);
    ASSERT_EQ(scene.primitives.size(), 8u);
    for (uint32_t i = 0; i < 8; i++) {
        SCOPED_TRACE(kCredits[i].text);
        const MeshInstance& instance = scene.instances[i];
        EXPECT_EQ(instance.index, i);
        EXPECT_EQ(instance.name, kCredits[i].text);
        EXPECT_EQ(instance.translation, glm::vec3(kCredits[i].x, kCredits[i].y, 0.0f));
        EXPECT_EQ(instance.scale, glm::vec3(0.00025f));
        EXPECT_EQ(instance.flags, kInstanceChanged | kInstanceOverlay);
        EXPECT_EQ(instance.rotation, glm::mat4(1.0f));

        EXPECT_EQ(scene.texts[i].primitive, int32_t(i));
        const Primitive& primitive = scene.primitives[i];
        EXPECT_EQ(primitive.index, i);
        EXPECT_EQ(primitive.firstInstance, i);
        EXPECT_EQ(primitive.instanceCount, 1u);
        EXPECT_EQ(primitive.flags, Overlay);
        EXPECT_EQ(primitive.topology, 3u);
        EXPECT_EQ(primitive.name, kCredits[i].text);
        EXPECT_EQ(primitive.vertexCount, 0u);
        EXPECT_EQ(primitive.indexCount, 0u);
    }
    EXPECT_TRUE(scene.vertices.empty());
    EXPECT_TRUE(scene.indices.empty());
}

// The records must be the baker's, field for field: compare them with the
// font's own metrics at the baked size.
// The show begins the bake before its window exists; what the credits get
// must not depend on where the atlas was baked. A bake begun for another font
// is not taken.
TEST_F(BakedCredits, AnAtlasBakedInTheBackgroundIsTheOneBakedInPlace)
{
    const std::string other = writeTemp("other.ttf", readFile(kRealFont));
    for (const std::string& begun : {std::string(kRealFont), other}) {
        SCOPED_TRACE(begun);
        Texturizer background;
        background.headless = true;
        Scene early;
        early.texturizer = &background;
        early.deviceContext = &context;
        early.addMaterial(baked->materials[0]);
        early.texts = creditEntries();
        early.startFontBake(begun.c_str());
        early.createTextObjects(kRealFont);

        EXPECT_FALSE(early.fontBake.valid()) << "the atlas is not kept after the texture was made";
        for (int i = 0; i < kBakedCharCount; i++) {
            const BakedChar& a = early.bakedChars[i];
            const BakedChar& b = baked->bakedChars[i];
            EXPECT_TRUE(a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1 && a.xoff == b.xoff &&
                        a.yoff == b.yoff && a.xadvance == b.xadvance)
                << "character " << i + kFirstBakedChar;
        }
        ASSERT_EQ(background.requests.size(), registry.requests.size());
        EXPECT_EQ(background.requests[0].firstBlockBytes, registry.requests[0].firstBlockBytes);
        EXPECT_EQ(background.requests[0].mipLevels, registry.requests[0].mipLevels);
        EXPECT_EQ(early.fontTexture, baked->fontTexture);
        EXPECT_EQ(early.primitives.size(), baked->primitives.size());
    }
    std::filesystem::remove(other);
}

TEST_F(BakedCredits, GlyphRecordsMatchTheFontMetrics)
{
    const std::vector<unsigned char> font = readFile(kRealFont);
    stbtt_fontinfo info;
    ASSERT_TRUE(stbtt_InitFont(&info, font.data(), 0));
    const float fontScale = stbtt_ScaleForPixelHeight(&info, 512.0f);
    for (int c : std::initializer_list<int>{'A', 'g', 'j', ' ', '~', 127, 159}) {
        SCOPED_TRACE(c);
        const BakedChar& b = scene.bakedChars[c - 32];
        int advance = 0, bearing = 0, ix0 = 0, iy0 = 0, ix1 = 0, iy1 = 0;
        stbtt_GetCodepointHMetrics(&info, c, &advance, &bearing);
        stbtt_GetCodepointBitmapBox(&info, c, fontScale, fontScale, &ix0, &iy0, &ix1, &iy1);
        EXPECT_FLOAT_EQ(b.xadvance, fontScale * float(advance));
        EXPECT_EQ(b.xoff, float(ix0));
        EXPECT_EQ(b.yoff, float(iy0));
        EXPECT_EQ(b.x1 - b.x0, ix1 - ix0);
        EXPECT_EQ(b.y1 - b.y0, iy1 - iy0);
        EXPECT_LE(b.x1, 4096);
        EXPECT_LE(b.y1, 4096);
    }
    // Glyphs of a line do not overlap in the atlas.
    const BakedChar& a = scene.bakedChars['A' - 32];
    const BakedChar& g = scene.bakedChars['g' - 32];
    EXPECT_TRUE(a.x1 <= g.x0 || g.x1 <= a.x0 || a.y1 <= g.y0 || g.y1 <= a.y0);
}

// The atlas is mipmapped and the credits are drawn at a twelfth of the baked
// size or less: glyphs baked a pixel apart blend into each other at the mip
// levels read there, a faint line along the edge of a glyph's quad. Every
// glyph keeps 24 pixels from every other and from the atlas edges.
TEST_F(BakedCredits, GlyphsStayApartAtTheMipLevelsTheCreditsRead)
{
    constexpr int kGap = 24;
    std::vector<const BakedChar*> glyphs;
    for (const BakedChar& b : scene.bakedChars) {
        if (b.x1 > b.x0 && b.y1 > b.y0)
            glyphs.push_back(&b);
    }
    ASSERT_GT(glyphs.size(), 90u); // the printable ASCII characters at least
    for (size_t i = 0; i < glyphs.size(); i++) {
        const BakedChar& a = *glyphs[i];
        ASSERT_GE(a.x0, kGap);
        ASSERT_GE(a.y0, kGap);
        ASSERT_LE(a.x1, 4096 - kGap);
        ASSERT_LE(a.y1, 4096 - kGap);
        for (size_t j = i + 1; j < glyphs.size(); j++) {
            const BakedChar& b = *glyphs[j];
            const bool apart = a.x1 + kGap <= b.x0 || b.x1 + kGap <= a.x0 || a.y1 + kGap <= b.y0 || b.y1 + kGap <= a.y0;
            ASSERT_TRUE(apart) << "glyph records " << (glyphs[i] - scene.bakedChars) << " and "
                               << (glyphs[j] - scene.bakedChars);
        }
    }
}

// The quad of a glyph covers its outline in the font at the baked size, on
// the baseline, with one atlas texel per unit.
TEST_F(BakedCredits, OneGlyphCoversItsOutlineOnTheBaseline)
{
    buildTextMesh(scene, scene.primitives[0], "A");
    ASSERT_EQ(scene.vertices.size(), 6u);
    const glm::vec3 topLeft = scene.vertices[0].position, bottomRight = scene.vertices[2].position;

    const std::vector<unsigned char> font = readFile(kRealFont);
    stbtt_fontinfo info;
    ASSERT_TRUE(stbtt_InitFont(&info, font.data(), 0));
    const float pixels = stbtt_ScaleForPixelHeight(&info, 512.0f);
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0; // font units, y up from the baseline
    ASSERT_TRUE(stbtt_GetCodepointBox(&info, 'A', &x0, &y0, &x1, &y1));
    ASSERT_EQ(y0, 0); // a capital stands on the baseline
    // Whole pixels around the outline: at most a pixel more on each side.
    EXPECT_NEAR(topLeft.x, float(x0) * pixels, 1.5f);
    EXPECT_NEAR(topLeft.y, -float(y1) * pixels, 1.5f); // y grows downwards
    EXPECT_NEAR(bottomRight.x, float(x1) * pixels, 1.5f);
    EXPECT_NEAR(bottomRight.y, 0.0f, 1.5f);
    EXPECT_EQ((scene.vertices[2].uv - scene.vertices[0].uv) * 4096.0f, glm::vec2(bottomRight - topLeft));
}

TEST_F(BakedCredits, CreditsTimeline)
{
    struct Step {
        float t;
        std::set<uint32_t> shown;
        int started;          // entry whose geometry this call built, or -1
        uint32_t startOffset; // its first vertex
        size_t listSize;      // vertices (and indices) in the lists afterwards
    };
    // "Mira Quendel" 72 slots, "presents" 48, "Lor Vane" 48, "Pell Ostrin" 66,
    // "Dace Lumbert" 72, "Velk" 24, "Lorvane" 42.
    const Step steps[] = {
        {999.9f, {}, -1, 0, 0},           {1000.0f, {0}, 0, 0, 72}, // both are due; one line per call
        {1016.0f, {0, 1}, 1, 72, 120},    {2000.0f, {0, 1}, -1, 0, 120},
        {6000.5f, {2}, 2, 0, 48},  // both expired, nothing shown: lists start over
        {11000.5f, {}, -1, 0, 48}, // expired geometry stays, drawing nothing
        {212000.0f, {3}, 3, 0, 72},       {217000.0f, {3, 4}, 4, 72, 138}, // the window includes its end
        {217016.0f, {4}, -1, 0, 138},     {222000.0f, {4, 5}, 5, 138, 210},
        {227000.0f, {5, 6}, 6, 210, 234}, {232000.0f, {6, 7}, 7, 234, 276},
        {232016.0f, {7}, -1, 0, 276},     {237000.5f, {}, -1, 0, 276}, // after the last line its vertices stay
        {238000.0f, {}, -1, 0, 276},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.t);
        const uint64_t version = scene.textGeometryVersion;
        scene.updateTexts(step.t);
        expectOnlyShown(step.shown);
        EXPECT_EQ(scene.vertices.size(), step.listSize);
        EXPECT_EQ(scene.indices.size(), step.listSize);
        EXPECT_EQ(scene.textGeometryVersion != version, step.started >= 0);
        if (step.started >= 0) {
            EXPECT_EQ(scene.primitives[uint32_t(step.started)].vertexOffset, step.startOffset);
        }
    }
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(BakedCredits, MissedAndOutOfOrderLines)
{
    // A line whose whole window falls between two frames is never shown.
    scene.updateTexts(1000.0f);
    scene.updateTexts(6000.5f);
    expectOnlyShown({2});

    // Once a later line has been on screen, an earlier one is not started,
    // even when its window still holds the time.
    Scene reordered = *baked;
    reordered.texts[0].start = 3000.0f;
    reordered.texts[0].duration = 1000.0f;
    reordered.texts[1].duration = 9000.0f;
    reordered.updateTexts(1000.0f);
    EXPECT_EQ(reordered.activeTexts, std::set<uint32_t>{1});
    reordered.updateTexts(1016.0f);
    reordered.updateTexts(3500.0f);
    EXPECT_EQ(reordered.activeTexts, std::set<uint32_t>{1});
    EXPECT_EQ(reordered.primitives[0].vertexCount, 0u);

    // Called again at the very same time, a shown line is not built twice.
    Scene paused = *baked;
    paused.updateTexts(1000.0f);
    paused.updateTexts(1000.0f);
    paused.updateTexts(1000.0f);
    EXPECT_EQ(paused.activeTexts, (std::set<uint32_t>{0, 1}));
    EXPECT_EQ(paused.vertices.size(), 120u);
}

// The dynamic buffers hold 16384 vertices and 16384 indices; the lists are
// copied whole, so a line that would not fit must not be built.
TEST_F(BakedCredits, LinesThatWouldOverflowTheDynamicBuffersAreRefused)
{
    ASSERT_EQ(kDynamicVertexBytes / sizeof(SceneVertex), 16384u);
    ASSERT_EQ(kDynamicIndexBytes / sizeof(uint32_t), 16384u);

    Scene exact = *baked;
    exact.messageLog = &log;
    exact.texts[0].text = std::string(2730, 'x'); // 16380 slots: fits
    exact.updateTexts(1000.0f);
    EXPECT_EQ(exact.vertices.size(), 16380u);
    EXPECT_EQ(exact.primitives[0].vertexCount, 16380u);
    EXPECT_TRUE(log.lines.empty());
    exact.updateTexts(1016.0f); // "presents" would take 48 more
    EXPECT_EQ(exact.activeTexts, (std::set<uint32_t>{0, 1}));
    EXPECT_EQ(exact.vertices.size(), 16380u);
    EXPECT_EQ(exact.primitives[1].vertexCount, 0u);
    EXPECT_EQ(exact.primitives[1].indexCount, 0u);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_THAT(log.lines[0], HasSubstr("presents"));

    // Refused once, not every frame; when it expires the next line starts.
    exact.updateTexts(2000.0f);
    EXPECT_EQ(log.lines.size(), 1u);
    exact.updateTexts(6000.5f);
    EXPECT_EQ(exact.activeTexts, std::set<uint32_t>{2});
    EXPECT_EQ(exact.vertices.size(), 48u);

    log.lines.clear();
    scene.texts[0].text = std::string(2731, 'x'); // 16386 slots
    const uint64_t version = scene.textGeometryVersion;
    scene.updateTexts(1000.0f);
    EXPECT_EQ(scene.activeTexts, std::set<uint32_t>{0});
    EXPECT_TRUE(scene.vertices.empty());
    EXPECT_EQ(scene.primitives[0].vertexCount, 0u);
    EXPECT_EQ(scene.textGeometryVersion, version);
    EXPECT_EQ(log.lines.size(), 1u);

    // Each list is bounded on its own.
    Scene indexed = *baked;
    indexed.indices.assign(16384 - 60, 0u);
    indexed.updateTexts(1000.0f); // "Mira Quendel" needs 72
    EXPECT_EQ(indexed.primitives[0].indexCount, 0u);
    EXPECT_EQ(indexed.indices.size(), 16384u - 60u);
    EXPECT_TRUE(indexed.vertices.empty());
}

// Host memory stands in for the mapped buffers of both frames in flight.
struct HostFrames {
    std::vector<unsigned char> vertexBytes[MAX_FRAMES_IN_FLIGHT];
    std::vector<unsigned char> indexBytes[MAX_FRAMES_IN_FLIGHT];

    explicit HostFrames(Scene& scene)
    {
        for (int f = 0; f < MAX_FRAMES_IN_FLIGHT; f++) {
            vertexBytes[f].assign(kDynamicVertexBytes, 0xAB);
            indexBytes[f].assign(kDynamicIndexBytes, 0xAB);
            scene.dynamicVertexBuffer[f].mapped = vertexBytes[f].data();
            scene.dynamicVertexBuffer[f].size = kDynamicVertexBytes;
            scene.dynamicIndexBuffer[f].mapped = indexBytes[f].data();
            scene.dynamicIndexBuffer[f].size = kDynamicIndexBytes;
        }
    }
    void poison(int f)
    {
        std::fill(vertexBytes[f].begin(), vertexBytes[f].end(), 0xAB);
        std::fill(indexBytes[f].begin(), indexBytes[f].end(), 0xAB);
    }
    bool untouched(int f) const
    {
        return vertexBytes[f][0] == 0xAB && vertexBytes[f].back() == 0xAB && indexBytes[f][0] == 0xAB;
    }
    bool holds(int f, const Scene& scene) const
    {
        const size_t vertexSize = scene.vertices.size() * sizeof(SceneVertex);
        const size_t indexSize = scene.indices.size() * sizeof(uint32_t);
        return std::memcmp(vertexBytes[f].data(), scene.vertices.data(), vertexSize) == 0 &&
               std::memcmp(indexBytes[f].data(), scene.indices.data(), indexSize) == 0 &&
               vertexBytes[f][vertexSize] == 0xAB && indexBytes[f][indexSize] == 0xAB;
    }
};

TEST_F(BakedCredits, EachFrameCopiesTheGeometryOncePerChange)
{
    HostFrames frames(scene);
    scene.publishFrame(0); // no text yet: nothing to copy
    EXPECT_TRUE(frames.untouched(0));

    scene.updateTexts(1000.0f);
    scene.publishFrame(0);
    EXPECT_TRUE(frames.holds(0, scene));
    EXPECT_TRUE(frames.untouched(1)); // the other frame's copy may still be in use

    frames.poison(0);
    scene.publishFrame(0); // unchanged since its last copy
    EXPECT_TRUE(frames.untouched(0));
    scene.publishFrame(1);
    EXPECT_TRUE(frames.holds(1, scene));

    scene.updateTexts(1016.0f); // "presents" joins
    ASSERT_EQ(scene.vertices.size(), 120u);
    scene.publishFrame(0);
    scene.publishFrame(1);
    EXPECT_TRUE(frames.holds(0, scene));
    EXPECT_TRUE(frames.holds(1, scene));

    frames.poison(0);
    frames.poison(1);
    scene.updateTexts(2000.0f); // nothing starts
    scene.publishFrame(0);
    scene.publishFrame(1);
    EXPECT_TRUE(frames.untouched(0));
    EXPECT_TRUE(frames.untouched(1));

    scene.publishFrame(MAX_FRAMES_IN_FLIGHT); // not a frame: ignored
}

TEST_F(BakedCredits, PublishingAFullLineStaysInsideTheBuffers)
{
    HostFrames frames(scene);
    scene.texts[0].text = std::string(2730, 'x');
    scene.updateTexts(1000.0f);
    scene.publishFrame(1);
    const size_t vertexSize = 16380 * sizeof(SceneVertex);
    EXPECT_EQ(std::memcmp(frames.vertexBytes[1].data(), scene.vertices.data(), vertexSize), 0);
    EXPECT_EQ(frames.vertexBytes[1][vertexSize], 0xAB);
    EXPECT_EQ(std::memcmp(frames.indexBytes[1].data(), scene.indices.data(), 16380 * 4), 0);
}

// A font file can be any size; baking from a copy cut at some fixed length
// would read past the data. This one has its tables beyond the first MiB.
TEST_F(BakedCredits, AFontLargerThanOneMebibyteIsReadWhole)
{
    const std::vector<unsigned char> font = readFile(kRealFont);
    const size_t tableCount = size_t(font[4]) << 8 | font[5];
    const size_t directoryEnd = 12 + 16 * tableCount;
    const uint32_t shift = 1 << 20;
    std::vector<unsigned char> moved(font.begin(), font.begin() + long(directoryEnd));
    moved.resize(directoryEnd + shift, 0);
    moved.insert(moved.end(), font.begin() + long(directoryEnd), font.end());
    for (size_t t = 0; t < tableCount; t++) {
        unsigned char* offset = moved.data() + 12 + 16 * t + 8;
        const uint32_t value =
            (uint32_t(offset[0]) << 24 | uint32_t(offset[1]) << 16 | uint32_t(offset[2]) << 8 | uint32_t(offset[3])) +
            shift;
        for (int byte = 0; byte < 4; byte++)
            offset[byte] = uint8_t(value >> (24 - 8 * byte));
    }
    const std::string path = writeTemp("large.ttf", moved);

    Scene large;
    large.messageLog = &log;
    large.texts = creditEntries();
    large.createTextObjects(path.c_str());
    std::filesystem::remove(path);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(large.primitives.size(), 8u);
    EXPECT_EQ(large.fontTexture, 20); // no registry
    for (int c : {'A', 'z', '~'}) {
        EXPECT_EQ(large.bakedChars[c - 32].xadvance, scene.bakedChars[c - 32].xadvance) << c;
        EXPECT_EQ(large.bakedChars[c - 32].y1 - large.bakedChars[c - 32].y0,
                  scene.bakedChars[c - 32].y1 - scene.bakedChars[c - 32].y0)
            << c;
    }
}

// A font that cannot be used leaves the credits out: one line names the file
// and the reason, nothing is made, and the frames go on without text.
TEST(CreditsFont, UnusableFontLeavesTheCreditsOut)
{
    std::vector<unsigned char> real = readFile(kRealFont);
    ASSERT_GT(real.size(), 1000u);
    std::vector<unsigned char> noTables(16, 0);
    noTables[1] = 1; // a TrueType header listing no tables
    const std::vector<unsigned char> garbage(4096, 0x5A);
    std::vector<unsigned char> cut(real.begin(), real.begin() + long(real.size() / 2));

    const std::filesystem::path directory = scratch().path / "dir";
    std::filesystem::create_directories(directory);
    struct Case {
        const char* name;
        std::string path;
        const char* reason;
    };
    const Case cases[] = {
        {"missing", "/nonexistent/lorvane/font.ttf", "No such file"},
        {"directory", directory.string(), "Is a directory"},
        {"empty", writeTemp("empty.ttf", {}), "empty"},
        {"too short", writeTemp("short.ttf", {0, 1, 0}), "too short"},
        {"garbage", writeTemp("garbage.ttf", garbage), "not a TrueType font"},
        {"no tables", writeTemp("notables.ttf", noTables), "lacks tables"},
        {"cut in half", writeTemp("cut.ttf", cut), "cut short"},
    };
    // Baked where it is needed, or begun on its own thread beforehand as the
    // show does: the same line from the thread that makes the objects.
    for (const Case& c : cases)
        for (bool background : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (background ? ", baked in the background" : ""));
            Texturizer registry;
            registry.headless = true;
            DeviceContext context;
            ImportLog log;
            Scene scene;
            scene.texturizer = &registry;
            scene.deviceContext = &context;
            scene.messageLog = &log;
            scene.texts = creditEntries();

            testing::internal::CaptureStderr();
            if (background)
                scene.startFontBake(c.path.c_str());
            scene.createTextObjects(c.path.c_str());
            const std::string printed = testing::internal::GetCapturedStderr();
            EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
            ASSERT_EQ(log.lines.size(), 1u);
            EXPECT_THAT(log.lines[0], HasSubstr(c.path));
            EXPECT_THAT(log.lines[0], HasSubstr(c.reason));

            EXPECT_TRUE(registry.requests.empty());
            EXPECT_EQ(scene.fontTexture, 20);
            EXPECT_TRUE(scene.materials.empty());
            EXPECT_TRUE(scene.instances.empty());
            EXPECT_TRUE(scene.primitives.empty());
            for (const TextEntry& entry : scene.texts)
                EXPECT_EQ(entry.primitive, -1);

            for (float t : {1000.0f, 1016.0f, 6000.5f, 212000.0f})
                scene.updateTexts(t);
            EXPECT_TRUE(scene.activeTexts.empty());
            EXPECT_TRUE(scene.vertices.empty());
            EXPECT_EQ(scene.textGeometryVersion, 0u);
            EXPECT_EQ(log.lines.size(), 1u);
        }
}

TEST(CreditsFont, NoTextsNoFontNeeded)
{
    ImportLog log;
    Scene scene;
    scene.messageLog = &log;
    scene.createTextObjects("/nonexistent/lorvane/font.ttf");
    EXPECT_TRUE(log.lines.empty());
    EXPECT_TRUE(scene.materials.empty());
    scene.updateTexts(1000.0f);
    EXPECT_EQ(scene.textGeometryVersion, 0u);
}

// Hand-set glyph records, so every coordinate of a quad is known exactly.
class GlyphQuads : public testing::Test {
protected:
    void SetUp() override
    {
        // 'A' at (100, 200)-(110, 230); offsets chosen so that floor(v + 0.5)
        // differs from truncation and from rounding half away from zero.
        glyph('A') = {100, 200, 110, 230, -1.7f, -20.5f, 12.25f};
        glyph('B') = {300, 40, 304, 48, 0.4f, -3.5f, 7.0f};
        glyph(' ') = {0, 0, 0, 0, 0.0f, 0.0f, 5.0f};
        glyph(127) = {500, 500, 502, 503, 1.0f, -1.0f, 3.0f};
        // Baked but never drawn: any use of these shows up in the quads.
        for (int c = 128; c < 160; c++)
            glyph(c) = {4000, 4000, 4090, 4090, 999.0f, 999.0f, 999.0f};

        MeshInstance instance;
        instance.name = "before";
        scene.addInstance(instance);
        Primitive primitive;
        primitive.index = 0;
        primitive.firstInstance = 0;
        primitive.instanceCount = 1;
        primitive.flags = Overlay;
        primitive.name = "before";
        scene.primitives.push_back(primitive);
    }
    BakedChar& glyph(int c) { return scene.bakedChars[c - 32]; }
    const SceneVertex& vertex(uint32_t slot) const { return scene.vertices[scene.primitives[0].vertexOffset + slot]; }
    uint32_t index(uint32_t slot) const { return scene.indices[scene.primitives[0].firstIndex + slot]; }
    void expectZeroQuad(uint32_t k)
    {
        for (uint32_t v = k; v < k + 6; v++) {
            EXPECT_EQ(vertex(v).position, glm::vec3(0.0f)) << v;
            EXPECT_EQ(vertex(v).uv, glm::vec2(0.0f)) << v;
            EXPECT_EQ(vertex(v).color, glm::vec4(0.0f)) << v;
            EXPECT_EQ(index(v), 0u) << v;
        }
    }

    Scene scene;
};

TEST_F(GlyphQuads, QuadCornersTexelsAndIndexOrder)
{
    EXPECT_EQ(buildTextMesh(scene, scene.primitives[0], "AB"), 0u);
    ASSERT_EQ(scene.vertices.size(), 12u);

    // 'A': rx = floor(-1.7 + 0.5) = -2, ry = floor(-20.5 + 0.5) = -20, 10 x 30.
    const glm::vec2 positionsA[6] = {{-2, -20}, {8, -20}, {8, 10}, {-2, 10}, {-2, -20}, {8, 10}};
    const float l = 100 / 4096.0f, t = 200 / 4096.0f, r = 110 / 4096.0f, b = 230 / 4096.0f;
    const glm::vec2 uvsA[6] = {{l, t}, {r, t}, {r, b}, {l, b}, {l, t}, {r, b}};
    // 'B' after a pen advance of 12.25: rx = floor(12.25 + 0.4 + 0.5) = 13,
    // ry = floor(-3.5 + 0.5) = -3, 4 x 8.
    const glm::vec2 positionsB[6] = {{13, -3}, {17, -3}, {17, 5}, {13, 5}, {13, -3}, {17, 5}};
    for (uint32_t v = 0; v < 6; v++) {
        SCOPED_TRACE(v);
        EXPECT_EQ(vertex(v).position, glm::vec3(positionsA[v], 0.0f));
        EXPECT_EQ(vertex(v).uv, uvsA[v]);
        EXPECT_EQ(vertex(6 + v).position, glm::vec3(positionsB[v], 0.0f));
        for (uint32_t k : {v, 6 + v}) {
            EXPECT_EQ(vertex(k).color, glm::vec4(1.0f));
            EXPECT_EQ(vertex(k).normal, glm::vec3(0.0f));
            EXPECT_EQ(vertex(k).tangent, glm::vec3(0.0f));
            EXPECT_EQ(vertex(k).materialIndex, 0);
        }
    }
    EXPECT_EQ(vertex(7).uv, glm::vec2(304 / 4096.0f, 40 / 4096.0f));
    const uint32_t order[12] = {0, 2, 1, 3, 5, 4, 6, 8, 7, 9, 11, 10};
    for (uint32_t i = 0; i < 12; i++)
        EXPECT_EQ(index(i), order[i]) << i;
}

TEST_F(GlyphQuads, ReservesSixSlotsPerByteAfterWhatIsThere)
{
    const std::string texts[] = {"", "A", "\t\t", "Lor Vane", std::string("A\0B", 3)};
    for (const std::string& text : texts) {
        SCOPED_TRACE(text.size());
        scene.vertices.assign(5, SceneVertex{});
        scene.indices.assign(7, 9u);
        Primitive& primitive = scene.primitives[0];
        primitive.flags = Overlay;
        buildTextMesh(scene, primitive, text);
        EXPECT_EQ(primitive.vertexOffset, 5u);
        EXPECT_EQ(primitive.firstIndex, 7u);
        EXPECT_EQ(primitive.vertexCount, 6 * text.size());
        EXPECT_EQ(primitive.indexCount, 6 * text.size());
        EXPECT_EQ(scene.vertices.size(), 5 + 6 * text.size());
        EXPECT_EQ(scene.indices.size(), 7 + 6 * text.size());
        EXPECT_EQ(scene.indices[6], 9u); // what was there stays
        EXPECT_EQ(primitive.flags, Overlay | Translucent);
        EXPECT_EQ(primitive.name, text);
        EXPECT_EQ(scene.instances[0].name, text);
    }
}

// Skipped bytes do not take a slot or move the pen: the drawn glyphs fill the
// slots in order and the skipped ones leave zero quads at the end.
TEST_F(GlyphQuads, BytesOutsideThePrintableRangeAreSkipped)
{
    struct Case {
        std::string text;
        uint32_t drawn;
        float xOfB; // the pen's 12.25 after 'A', plus what lies between, plus B's 0.4, rounded
    };
    const Case cases[] = {
        {"A\tB", 2, 13},
        {std::string("A") + char(31) + "B", 2, 13},
        {"A\x80"
         "B",
         2, 13}, // baked, but not drawn
        {"A\x9f"
         "B",
         2, 13},
        {"A\xc3\xa9"
         "B",
         2, 13}, // UTF-8 is not decoded
        {"A\xff"
         "B",
         2, 13},
        {"A B", 3, 18}, // the space advances 5
        {"A\x7f"
         "B",
         3, 16}, // 127 is drawn and advances 3
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        scene.vertices.clear();
        scene.indices.clear();
        buildTextMesh(scene, scene.primitives[0], c.text);
        ASSERT_EQ(scene.vertices.size(), 6 * c.text.size());
        EXPECT_EQ(vertex(0).position, glm::vec3(-2, -20, 0));
        const uint32_t k = 6 * (c.drawn - 1);
        EXPECT_EQ(vertex(k).position, glm::vec3(c.xOfB, -3, 0));
        EXPECT_EQ(index(k), k);
        for (uint32_t rest = 6 * c.drawn; rest < 6 * c.text.size(); rest += 6)
            expectZeroQuad(rest);
    }
}

TEST_F(GlyphQuads, APrimitiveWithoutInstanceRenamesNoInstance)
{
    scene.primitives[0].instanceCount = 0;
    buildTextMesh(scene, scene.primitives[0], "A");
    EXPECT_EQ(scene.instances[0].name, "before");
    EXPECT_EQ(scene.primitives[0].name, "A");
}

} // namespace

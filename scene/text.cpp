// The credits: font atlas baking, the per-line scene objects, and the timed
// building of glyph quads.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <future>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include <stb_truetype.h>

#include "scene/scene.h"

namespace tavro {

namespace {

constexpr uint32_t kGlyphSlots = 6; // vertices and indices per byte of text

// Reads the file as a whole; a font cut short is a broken font.
bool readWholeFile(const char* path, std::vector<unsigned char>& out, std::string& reason)
{
    FILE* file = std::fopen(path, "rb");
    if (!file) {
        reason = std::strerror(errno);
        return false;
    }
    unsigned char chunk[1 << 16];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        out.insert(out.end(), chunk, chunk + got);
    const bool failed = std::ferror(file) != 0;
    const int error = errno;
    std::fclose(file);
    if (failed) {
        reason = std::strerror(error);
        return false;
    }
    return true;
}

uint32_t bigEndian16(const unsigned char* p)
{
    return uint32_t(p[0]) << 8 | p[1];
}
uint32_t bigEndian32(const unsigned char* p)
{
    return bigEndian16(p) << 16 | bigEndian16(p + 2);
}

// stb_truetype reads wherever the font's offsets point, so the table
// directory and every table it lists must lie inside the file before the
// font is handed over. Returns the font's start, or -1 with a reason.
long checkedFontStart(const std::vector<unsigned char>& font, std::string& reason)
{
    const size_t size = font.size();
    // The baker looks at up to 16 header bytes to tell a font from a collection.
    if (size < 16) {
        reason = size == 0 ? "the file is empty" : "the file is too short to be a font";
        return -1;
    }
    const int start = stbtt_GetFontOffsetForIndex(font.data(), 0);
    if (start < 0) {
        reason = "not a TrueType font";
        return -1;
    }
    const size_t directory = size_t(start) + 12;
    if (directory > size) {
        reason = "the font directory lies beyond the end of the file";
        return -1;
    }
    const size_t tableCount = bigEndian16(font.data() + start + 4);
    if (directory + 16 * tableCount > size) {
        reason = "the font directory lies beyond the end of the file";
        return -1;
    }
    for (size_t t = 0; t < tableCount; t++) {
        const unsigned char* record = font.data() + directory + 16 * t;
        const uint64_t end = uint64_t(bigEndian32(record + 8)) + bigEndian32(record + 12);
        if (end > size) {
            reason = "the font's tables run past the end of the file (cut short?)";
            return -1;
        }
    }
    stbtt_fontinfo info;
    if (!stbtt_InitFont(&info, font.data(), start)) {
        reason = "the font lacks tables it needs";
        return -1;
    }
    return start;
}

// Glyphs lie this far apart, and from the atlas edges. The atlas is
// mipmapped, and the credits are drawn at a twelfth of the baked size or less,
// where the sampler blends texels of levels 3 and 4 (8 and 16 atlas pixels
// wide): glyphs packed a pixel apart picked up an edge of their neighbour
// there, a faint line along the sides of their quads.
constexpr int kGlyphGap = 24;

// Bakes characters kFirstBakedChar onwards of the font at kFontPixelHeight
// into the coverage atlas (kFontAtlasSide square, one byte a pixel, cleared),
// in rows from the top left, kGlyphGap apart. Fills one record per character:
// its atlas rectangle, the offset of that rectangle from the pen and the
// advance (font pixels). Returns how many characters fit; the others keep
// their records.
int bakeGlyphs(const unsigned char* font, int start, unsigned char* coverage, BakedChar* records)
{
    stbtt_fontinfo info;
    if (!stbtt_InitFont(&info, font, start))
        return 0;
    const float scale = stbtt_ScaleForPixelHeight(&info, kFontPixelHeight);
    int x = kGlyphGap, y = kGlyphGap, rowBottom = kGlyphGap;
    for (int i = 0; i < kBakedCharCount; i++) {
        const int glyph = stbtt_FindGlyphIndex(&info, kFirstBakedChar + i);
        int advance = 0, bearing = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        stbtt_GetGlyphHMetrics(&info, glyph, &advance, &bearing);
        stbtt_GetGlyphBitmapBox(&info, glyph, scale, scale, &x0, &y0, &x1, &y1);
        const int width = x1 - x0, height = y1 - y0;
        if (x + width + kGlyphGap > kFontAtlasSide) {
            x = kGlyphGap;
            y = rowBottom;
        }
        if (width + 2 * kGlyphGap > kFontAtlasSide || y + height + kGlyphGap > kFontAtlasSide)
            return i;
        stbtt_MakeGlyphBitmap(&info, coverage + size_t(y) * kFontAtlasSide + size_t(x), width, height, kFontAtlasSide,
                              scale, scale, glyph);
        BakedChar& record = records[i];
        record.x0 = uint16_t(x);
        record.y0 = uint16_t(y);
        record.x1 = uint16_t(x + width);
        record.y1 = uint16_t(y + height);
        record.xoff = float(x0);
        record.yoff = float(y0);
        record.xadvance = scale * float(advance);
        x += width + kGlyphGap;
        rowBottom = std::max(rowBottom, y + height + kGlyphGap);
    }
    return kBakedCharCount;
}

} // namespace

BakedFont bakeFontAtlas(const std::string& path)
{
    BakedFont baked;
    baked.path = path;
    std::vector<unsigned char> font;
    long start = -1;
    if (readWholeFile(path.c_str(), font, baked.problem))
        start = checkedFontStart(font, baked.problem);
    if (start < 0)
        return baked;

    std::vector<unsigned char> coverage(size_t(kFontAtlasSide) * kFontAtlasSide);
    baked.fitted = bakeGlyphs(font.data(), int(start), coverage.data(), baked.chars);
    font = {};
    // The shaders sample RGBA; every channel carries the coverage so the
    // alpha blends the glyph edges.
    baked.pixels.resize(coverage.size() * 4);
    for (size_t i = 0; i < coverage.size(); i++)
        std::memset(&baked.pixels[4 * i], coverage[i], 4);
    return baked;
}

void Scene::startFontBake(const char* fontPath)
{
    try {
        fontBake = std::async(std::launch::async, bakeFontAtlas, std::string(fontPath)).share();
    } catch (const std::system_error&) {
        fontBake = {}; // no thread: createTextObjects bakes it itself
    }
}

void Scene::createTextObjects(const char* fontPath)
{
    if (texts.empty())
        return;

    {
        BakedFont baked;
        if (fontBake.valid() && fontBake.get().path == fontPath) {
            // Moved out rather than copied: the handle is this scene's alone,
            // and the 64 MiB are not kept beside the texture.
            baked = std::move(const_cast<BakedFont&>(fontBake.get()));
        } else {
            baked = bakeFontAtlas(fontPath);
        }
        fontBake = {};
        if (!baked.problem.empty()) {
            reportLine(messageLog, stderr, "Font %s: %s; the credits are left out\n", fontPath, baked.problem.c_str());
            return;
        }
        std::copy(std::begin(baked.chars), std::end(baked.chars), bakedChars);
        // Characters that did not fit keep empty records: they draw as
        // zero-sized quads and do not move the pen.
        if (baked.fitted < kBakedCharCount)
            reportLine(messageLog, stderr, "Font %s: only %d of %d characters fit the atlas\n", fontPath, baked.fitted,
                       kBakedCharCount);
        fontTexture = int32_t(
            registerTexture(baked.pixels.data(), baked.pixels.size(), kFontAtlasSide, kFontAtlasSide, 4, 12, false));
    }

    Material material;
    material.baseColorFactor = glm::vec4(1.0f);
    material.ambient = glm::vec3(0.1f);
    material.diffuse = glm::vec3(0.4f);
    material.specular = glm::vec3(0.6f);
    material.shininess = 32.0f;
    material.alphaMode = 1;
    material.alphaCutoff = 0.5f;
    material.reflectivity = 0.0f;
    material.refractiveIndex = 0.0f;
    material.samplerIndex = kColorSampler; // the atlas is a colour texture
    material.colorTexture = fontTexture;
    material.normalTexture = int32_t(NoTexture);
    material.diffuseTexture = int32_t(NoTexture);
    material.specularTexture = int32_t(NoTexture);
    textMaterial = int32_t(addMaterial(material));

    for (TextEntry& entry : texts) {
        MeshInstance instance;
        instance.name = entry.text;
        instance.translation = glm::vec3(entry.x, entry.y, 0.0f);
        instance.scale = glm::vec3(entry.scale);
        instance.flags = kInstanceChanged | kInstanceOverlay;
        const uint32_t placed = addInstance(std::move(instance));

        Primitive primitive;
        primitive.index = uint32_t(primitives.size());
        // Without a free instance slot the line is never drawn (as for addQuad).
        primitive.firstInstance = placed == kNoInstance ? 0 : placed;
        primitive.instanceCount = placed == kNoInstance ? 0 : 1;
        primitive.flags = PrimitiveFlag::Overlay;
        primitive.topology = 3;
        primitive.name = entry.text;
        entry.primitive = int32_t(primitive.index);
        primitives.push_back(std::move(primitive));
    }
}

void Scene::updateTexts(float t)
{
    // Retire expired lines; a ends up just past the last line that is (or
    // was) on screen, so earlier lines are not started again.
    uint32_t a = 0;
    for (auto it = activeTexts.begin(); it != activeTexts.end();) {
        const uint32_t i = *it;
        const TextEntry& entry = texts[i];
        if (t > entry.start + entry.duration) {
            Primitive& primitive = primitives[uint32_t(entry.primitive)];
            primitive.firstIndex = 0;
            primitive.vertexOffset = 0;
            primitive.vertexCount = 0;
            primitive.indexCount = 0;
            activeTexts.erase(it);
            a = i + 1;
            it = activeTexts.begin();
            continue;
        }
        if (t > entry.start)
            a = i + 1;
        ++it;
    }

    // At most one line starts per call. Lines without objects (the font was
    // missing) and lines already shown are passed over.
    uint32_t due = uint32_t(texts.size());
    for (uint32_t i = a; i < texts.size(); i++) {
        const TextEntry& entry = texts[i];
        if (entry.primitive < 0 || size_t(entry.primitive) >= primitives.size() || activeTexts.count(i))
            continue;
        if (entry.start <= t && t <= entry.start + entry.duration) {
            due = i;
            break;
        }
    }
    if (due == texts.size())
        return;

    // Expired lines stay in the lists, drawing nothing, until a line starts
    // with none on screen; then the lists start over.
    if (activeTexts.empty() && !vertices.empty()) {
        vertices.clear();
        indices.clear();
        textGeometryVersion++;
    }

    const TextEntry& entry = texts[due];
    Primitive& primitive = primitives[uint32_t(entry.primitive)];
    activeTexts.insert(due);
    // The lists are copied whole into the fixed-size dynamic buffers. A line
    // that would overflow them stays empty for its time on screen (it is
    // still marked active, so it is refused once, not every frame).
    const size_t slots = size_t(kGlyphSlots) * entry.text.size();
    if ((vertices.size() + slots) * sizeof(SceneVertex) > kDynamicVertexBytes ||
        (indices.size() + slots) * sizeof(uint32_t) > kDynamicIndexBytes) {
        primitive.firstIndex = 0;
        primitive.vertexOffset = 0;
        primitive.vertexCount = 0;
        primitive.indexCount = 0;
        reportLine(messageLog, stderr, "Text \"%.40s\" (%zu bytes) does not fit the dynamic buffers and is left out\n",
                   entry.text.c_str(), entry.text.size());
        return;
    }
    buildTextMesh(*this, primitive, entry.text);
    setPrimitiveMaterial(primitive.index, uint32_t(textMaterial));
    textGeometryVersion++;
}

uint32_t buildTextMesh(Scene& scene, Primitive& primitive, const std::string& text)
{
    primitive.name = text;
    if (primitive.instanceCount > 0 && primitive.firstInstance < scene.instances.size())
        scene.instances[primitive.firstInstance].name = text;

    const uint32_t slots = kGlyphSlots * uint32_t(text.size());
    primitive.vertexOffset = uint32_t(scene.vertices.size());
    primitive.firstIndex = uint32_t(scene.indices.size());
    primitive.vertexCount = slots;
    primitive.indexCount = slots;
    scene.vertices.resize(scene.vertices.size() + slots);
    scene.indices.resize(scene.indices.size() + slots, 0);

    SceneVertex* quad = scene.vertices.data() + primitive.vertexOffset;
    uint32_t* quadIndices = scene.indices.data() + primitive.firstIndex;
    float penX = 0.0f;
    uint32_t k = 0;
    for (const char byte : text) {
        const unsigned c = static_cast<unsigned char>(byte);
        // Only 32..127 are drawn. A skipped byte takes no slot and does not
        // move the pen; its reserved quad stays zero (at the end of the line).
        if (c < 32 || c > 127)
            continue;
        const BakedChar& b = scene.bakedChars[c - kFirstBakedChar];
        const float rx = std::floor(penX + b.xoff + 0.5f);
        const float ry = std::floor(b.yoff + 0.5f);
        const float w = float(b.x1 - b.x0);
        const float h = float(b.y1 - b.y0);
        const float side = float(kFontAtlasSide);
        const float left = b.x0 / side, top = b.y0 / side, right = b.x1 / side, bottom = b.y1 / side;

        // Two triangles, (k, k+2, k+1) and (k+3, k+5, k+4), over the corners
        // top-left, top-right, bottom-right, bottom-left.
        const glm::vec2 corners[kGlyphSlots][2] = {
            {{rx, ry}, {left, top}},        {{rx + w, ry}, {right, top}}, {{rx + w, ry + h}, {right, bottom}},
            {{rx, ry + h}, {left, bottom}}, {{rx, ry}, {left, top}},      {{rx + w, ry + h}, {right, bottom}},
        };
        for (uint32_t v = 0; v < kGlyphSlots; v++) {
            SceneVertex& vertex = quad[k + v];
            vertex.position = glm::vec3(corners[v][0], 0.0f);
            vertex.uv = corners[v][1];
            vertex.color = glm::vec4(1.0f);
        }
        const uint32_t order[kGlyphSlots] = {0, 2, 1, 3, 5, 4};
        for (uint32_t v = 0; v < kGlyphSlots; v++)
            quadIndices[k + v] = k + order[v];
        k += kGlyphSlots;
        penX += b.xadvance;
    }

    primitive.flags |= PrimitiveFlag::Translucent;
    return primitive.index;
}

} // namespace tavro

/*
 * Turns a source TrueType font into the credits font by patching a copy of its bytes in place:
 * advance widths, the widest advance and checksums change, while table offsets and lengths stay as
 * they are. writeCreditsFont gets new widths by character from centringAdvances, maps them to
 * glyph indices and passes them to withAdvanceWidths, which must finish all other edits before it
 * redoes the checksums.
 */
#include "tools/assetgen/font.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>

#include "demo/credit_lines.h"
#include "tools/assetgen/credit_spacing.h"
#include "tools/assetgen/image_files.h"
#include "tools/assetgen/truetype.h"

namespace assetgen {

namespace {

// TrueType numbers are big-endian: the bytes 0x01 0x02 read as 258.
uint32_t read16(const std::vector<uint8_t>& f, size_t at)
{
    return uint32_t(f.at(at)) << 8 | f.at(at + 1);
}
uint32_t read32(const std::vector<uint8_t>& f, size_t at)
{
    return read16(f, at) << 16 | read16(f, at + 2);
}
void write16(std::vector<uint8_t>& f, size_t at, uint32_t v)
{
    f.at(at) = uint8_t(v >> 8);
    f.at(at + 1) = uint8_t(v);
}
void write32(std::vector<uint8_t>& f, size_t at, uint32_t v)
{
    write16(f, at, v >> 16);
    write16(f, at + 2, v & 0xffff);
}

struct Table {
    size_t record = 0; // where its directory entry lies
    size_t offset = 0, length = 0;
};

Table findTable(const std::vector<uint8_t>& f, const char* tag)
{
    const size_t count = read16(f, 4);
    for (size_t i = 0; i < count; ++i) {
        // The directory follows the 12-byte header with 16 bytes per entry: tag, checksum at +4,
        // offset at +8, length at +12. Entry 2 therefore lies at byte 44.
        const size_t record = 12 + 16 * i;
        if (std::memcmp(&f.at(record), tag, 4) != 0)
            continue;
        Table t{record, read32(f, record + 8), read32(f, record + 12)};
        if (t.offset + t.length > f.size())
            throw std::runtime_error(std::string("font table ") + tag + " is cut short");
        return t;
    }
    throw std::runtime_error(std::string("font has no ") + tag + " table");
}

// Sums the table as big-endian 32-bit words, wrapping at 32 bits. A last partial word is filled
// with zeros: the bytes 0 0 0 1 2 give 1 + 0x02000000.
uint32_t checksum(const std::vector<uint8_t>& f, size_t offset, size_t length)
{
    uint32_t sum = 0;
    for (size_t i = 0; i < length; i += 4) {
        uint32_t word = 0;
        for (size_t k = 0; k < 4; ++k)
            word = word << 8 | (i + k < length ? f[offset + i + k] : 0u);
        sum += word;
    }
    return sum;
}

} // namespace

std::vector<uint8_t> withAdvanceWidths(std::vector<uint8_t> font, const std::map<int, int>& advanceByGlyph)
{
    if (font.size() < 12)
        throw std::runtime_error("font is too short");
    const Table head = findTable(font, "head"), hhea = findTable(font, "hhea"), hmtx = findTable(font, "hmtx");
    // The number of long metrics in hmtx. Each takes 4 bytes, the advance and then the left side
    // bearing, which is left alone.
    const int metrics = int(read16(font, hhea.offset + 34));
    if (size_t(metrics) * 4 > hmtx.length)
        throw std::runtime_error("font's hmtx table is cut short");
    for (const auto& [glyph, advance] : advanceByGlyph) {
        // Glyphs past the long metrics share the last advance; none of the
        // fonts we use has the letters there.
        if (glyph < 0 || glyph >= metrics)
            throw std::runtime_error("font shares the advance of glyph " + std::to_string(glyph));
        write16(font, hmtx.offset + size_t(glyph) * 4, uint32_t(std::clamp(advance, 0, 0xffff)));
    }
    // Looks at every long metric, not just the changed ones, because the glyph that was widest may
    // have become narrower.
    uint32_t widest = 0;
    for (int g = 0; g < metrics; ++g)
        widest = std::max(widest, read16(font, hmtx.offset + size_t(g) * 4));
    write16(font, hhea.offset + 10, widest);
    // The tables' checksums, then the whole file's through head.
    write32(font, head.offset + 8, 0);
    for (const Table& t : {head, hhea, hmtx})
        write32(font, t.record + 4, checksum(font, t.offset, t.length));
    // This field makes the 32-bit sum of the whole file come to 0xB1B0AFBA. It must be zero while
    // head and the file are summed, and the table checksums must already be stored, since they are
    // part of that sum.
    write32(font, head.offset + 8, 0xB1B0AFBAu - checksum(font, 0, font.size()));
    return font;
}

void writeCreditsFont(const std::filesystem::path& source, const std::filesystem::path& fontsFolder)
{
    std::error_code error;
    auto size = std::filesystem::file_size(source, error);
    if (error)
        throw std::runtime_error("cannot read font " + source.string() + ": " + error.message());
    // The show reads at most 1 MiB of the font; a longer file would be cut.
    if (size > 1024 * 1024)
        throw std::runtime_error("font " + source.string() + " is larger than 1 MiB");
    const TrueTypeFont font(source);
    std::vector<CreditText> centred;
    for (const tavro::CreditLine& line : tavro::kCreditLines)
        if (line.centred)
            centred.push_back({line.text, line.x, tavro::kCreditScale});
    std::map<int, int> advanceByGlyph;
    for (const auto& [c, advance] : centringAdvances(font, centred)) {
        // Glyph 0 stands for characters the font lacks; without the test below, each of those
        // would overwrite its width.
        const int glyph = font.glyph(c, 1.0f).index;
        if (glyph != 0)
            advanceByGlyph[glyph] = advance;
    }
    const std::vector<uint8_t> spaced = withAdvanceWidths(font.bytes(), advanceByGlyph);
    makeFolder(fontsFolder);
    writeFile(fontsFolder / kFontFileName, spaced.data(), spaced.size());
}

} // namespace assetgen

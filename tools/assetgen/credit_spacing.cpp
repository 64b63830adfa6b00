#include "tools/assetgen/credit_spacing.h"

#include <algorithm>
#include <cstring>
#include <array>
#include <cmath>
#include <set>
#include <stdexcept>

namespace assetgen {

namespace {

int advanceOf(const TrueTypeFont& font, unsigned char c, const std::map<unsigned char, int>& advances)
{
    const auto found = advances.find(c);
    return found != advances.end() ? found->second : font.glyph(c, 1.0f).advance;
}

// Solves the n x n system m y = b in place (n is the number of lines).
std::vector<double> solve(std::vector<std::vector<double>> m, std::vector<double> b)
{
    const size_t n = b.size();
    for (size_t i = 0; i < n; ++i) {
        size_t pivot = i;
        for (size_t r = i + 1; r < n; ++r)
            if (std::fabs(m[r][i]) > std::fabs(m[pivot][i]))
                pivot = r;
        if (std::fabs(m[pivot][i]) < 1e-12)
            throw std::runtime_error("the credit lines cannot be centred apart");
        std::swap(m[i], m[pivot]);
        std::swap(b[i], b[pivot]);
        for (size_t r = 0; r < n; ++r) {
            if (r == i)
                continue;
            const double f = m[r][i] / m[i][i];
            for (size_t k = i; k < n; ++k)
                m[r][k] -= f * m[i][k];
            b[r] -= f * b[i];
        }
    }
    std::vector<double> y(n);
    for (size_t i = 0; i < n; ++i)
        y[i] = b[i] / m[i][i];
    return y;
}

} // namespace

float creditCentreOffset(const TrueTypeFont& font, const CreditText& line, const std::map<unsigned char, int>& advances)
{
    // As the show's layout: the pen starts at 0, each glyph's box starts at
    // the pen plus its offset, rounded; the pen moves by the advance.
    const float scale = font.scaleForPixelHeight(kCreditPixelHeight);
    float pen = 0.0f, left = 1e9f, right = -1e9f;
    for (const char* p = line.text; *p; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        const TrueTypeFont::Glyph g = font.glyph(c, scale);
        const float x = std::floor(pen + float(g.x0) + 0.5f);
        if (g.width > 0) {
            left = std::min(left, x);
            right = std::max(right, x + float(g.width));
        }
        pen += scale * float(advanceOf(font, c, advances));
    }
    if (left > right)
        return line.x * 0.5f;
    const float centre = line.x + line.scale * (left + right) * 0.5f; // clip space, -1..1
    return centre * 0.5f;
}

std::map<unsigned char, int> centringAdvances(const TrueTypeFont& font, const std::vector<CreditText>& lines)
{
    if (lines.empty())
        return {};
    const float scale = font.scaleForPixelHeight(kCreditPixelHeight);
    // A line's centre moves by scale * line.scale / 4 (share of the width)
    // for every font unit added to the advance of one of its characters but
    // the last (the last one's advance moves nothing).
    auto shift = [&](const CreditText& line) { return double(scale) * double(line.scale) * 0.25; };
    auto advanced = [](const CreditText& line, unsigned char c) {
        int count = 0;
        for (const char* p = line.text; p[0] && p[1]; ++p)
            count += static_cast<unsigned char>(*p) == c;
        return count;
    };
    std::set<unsigned char> used;
    for (const CreditText& line : lines)
        for (const char* p = line.text; p[0] && p[1]; ++p)
            used.insert(static_cast<unsigned char>(*p));

    // One tracking first: the one that leaves the worst line least off centre.
    std::vector<double> offsets;
    for (const CreditText& line : lines)
        offsets.push_back(creditCentreOffset(font, line));
    auto worstWith = [&](double tracking) {
        double worst = 0.0;
        for (size_t i = 0; i < lines.size(); ++i) {
            const double moved = offsets[i] + tracking * shift(lines[i]) * double(std::strlen(lines[i].text) - 1);
            worst = std::max(worst, std::fabs(moved));
        }
        return worst;
    };
    const int em = std::max(1, font.glyph('M', 1.0f).advance);
    int tracking = 0;
    for (int t = 0; t <= 2 * em; ++t)
        if (worstWith(t) < worstWith(tracking))
            tracking = t;

    // Then the least corrections, each weighed by its character's advance,
    // that bring every line within the target: d = W A^T (A W A^T)^-1 need.
    std::vector<unsigned char> letters(used.begin(), used.end());
    const size_t n = lines.size();
    std::vector<double> need(n);
    for (size_t i = 0; i < n; ++i) {
        const double moved = offsets[i] + tracking * shift(lines[i]) * double(std::strlen(lines[i].text) - 1);
        const double target = std::clamp(moved, -double(kCreditCentreTarget), double(kCreditCentreTarget));
        need[i] = target - moved;
    }
    std::vector<std::vector<double>> a(n, std::vector<double>(letters.size()));
    std::vector<double> weight(letters.size());
    for (size_t k = 0; k < letters.size(); ++k) {
        const double advance = font.glyph(letters[k], 1.0f).advance + tracking;
        weight[k] = advance * advance;
        for (size_t i = 0; i < n; ++i)
            a[i][k] = advanced(lines[i], letters[k]) * shift(lines[i]);
    }
    std::vector<std::vector<double>> m(n, std::vector<double>(n));
    for (size_t i = 0; i < n; ++i)
        for (size_t j = 0; j < n; ++j)
            for (size_t k = 0; k < letters.size(); ++k)
                m[i][j] += a[i][k] * weight[k] * a[j][k];
    const bool centred = std::all_of(need.begin(), need.end(), [](double v) { return v == 0.0; });
    const std::vector<double> y = centred ? std::vector<double>(n) : solve(m, need);

    // Every printable character gets the tracking, so all text keeps one
    // rhythm; the names' letters get their corrections on top.
    std::map<unsigned char, int> advances;
    for (int c = 32; c < 127; ++c)
        advances[static_cast<unsigned char>(c)] = font.glyph(c, 1.0f).advance + tracking;
    for (size_t k = 0; k < letters.size(); ++k) {
        double correction = 0.0;
        for (size_t i = 0; i < n; ++i)
            correction += a[i][k] * y[i];
        correction *= weight[k];
        advances[letters[k]] = std::max(0, int(std::lround(advances[letters[k]] + correction)));
    }
    return advances;
}

} // namespace assetgen

// The six sky faces: square, of one size, seamless under the cube lookup the
// show samples them with, and with the sky up and the horizon level.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>

#include "tests/tools/assetgen/image_decoding.h"
#include "tests/support/temp_folder.h"
#include "tools/assetgen/sky.h"

namespace {

using lorvane::test::TempFolder;

// File of each cube layer as the show loads them: +X, -X, +Y, -Y, +Z, -Z.
constexpr std::array<const char*, 6> kLayerFiles = {"right.png",  "left.png",  "top.png",
                                                    "bottom.png", "front.png", "back.png"};

struct CubeTexel {
    int layer;
    float s, t;
};

// The graphics API's cube lookup (written out here, independently of the
// generator): the major axis of the direction picks the layer.
CubeTexel cubeLookup(float x, float y, float z)
{
    float ax = std::abs(x), ay = std::abs(y), az = std::abs(z);
    int layer;
    float sc, tc, ma;
    if (ax >= ay && ax >= az) {
        layer = x > 0 ? 0 : 1;
        sc = x > 0 ? -z : z;
        tc = -y;
        ma = ax;
    } else if (ay >= az) {
        layer = y > 0 ? 2 : 3;
        sc = x;
        tc = y > 0 ? z : -z;
        ma = ay;
    } else {
        layer = z > 0 ? 4 : 5;
        sc = z > 0 ? x : -x;
        tc = -y;
        ma = az;
    }
    return {layer, (sc / ma + 1.0f) * 0.5f, (tc / ma + 1.0f) * 0.5f};
}

class SkyFacesTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder_ = new TempFolder("sky");
        assetgen::generateSky(folder_->path, assetgen::kSkyFaceSize);
        for (size_t i = 0; i < 6; ++i)
            faces_[i] = decodeImage(folder_->path / kLayerFiles[i]);
    }
    static void TearDownTestSuite()
    {
        delete folder_;
        folder_ = nullptr;
    }

    static const uint8_t* pixel(const CubeTexel& c)
    {
        const DecodedImage& f = faces_[size_t(c.layer)];
        int x = std::min(f.width - 1, int(c.s * float(f.width)));
        int y = std::min(f.height - 1, int(c.t * float(f.height)));
        return &f.pixels[(size_t(y) * size_t(f.width) + size_t(x)) * size_t(f.channels)];
    }

    static TempFolder* folder_;
    static std::array<DecodedImage, 6> faces_;
};

TempFolder* SkyFacesTest::folder_ = nullptr;
std::array<DecodedImage, 6> SkyFacesTest::faces_;

TEST_F(SkyFacesTest, AreSquareFourChannelImagesOfOneSize)
{
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(kLayerFiles[i]);
        const DecodedImage& f = faces_[i];
        ASSERT_FALSE(f.pixels.empty());
        EXPECT_EQ(f.width, assetgen::kSkyFaceSize);
        EXPECT_EQ(f.height, f.width);
        // The show's loader warns about any other channel count.
        EXPECT_EQ(f.channels, 4);
    }
}

TEST_F(SkyFacesTest, AdjacentFacesMatchAlongEveryCubeEdge)
{
    // Walk the twelve cube edges. A point of an edge lies where two
    // components are +-1; moving it one texel into either face samples the
    // edge texel of each of the two faces that meet there.
    const int n = assetgen::kSkyFaceSize;
    const float inward = 1.0f / float(n);
    int worst = 0;
    long long sum = 0, count = 0;
    for (int a = 0; a < 3; ++a) {
        for (int b = a + 1; b < 3; ++b) {
            int c = 3 - a - b;
            for (float sa : {-1.0f, 1.0f}) {
                for (float sb : {-1.0f, 1.0f}) {
                    for (int i = 0; i < n; ++i) {
                        float along = (float(i) + 0.5f) / float(n) * 2.0f - 1.0f;
                        float dirA[3], dirB[3];
                        dirA[a] = sa;
                        dirA[b] = sb * (1.0f - inward);
                        dirA[c] = along;
                        dirB[a] = sa * (1.0f - inward);
                        dirB[b] = sb;
                        dirB[c] = along;
                        CubeTexel ta = cubeLookup(dirA[0], dirA[1], dirA[2]);
                        CubeTexel tb = cubeLookup(dirB[0], dirB[1], dirB[2]);
                        ASSERT_NE(ta.layer, tb.layer);
                        const uint8_t* pa = pixel(ta);
                        const uint8_t* pb = pixel(tb);
                        for (int k = 0; k < 3; ++k) {
                            int d = std::abs(int(pa[k]) - int(pb[k]));
                            worst = std::max(worst, d);
                            sum += d;
                            ++count;
                        }
                    }
                }
            }
        }
    }
    // Neighbouring texels across an edge are one texel apart on the sky:
    // they differ a little where clouds are, never by a visible step.
    EXPECT_LE(worst, 12);
    EXPECT_LT(double(sum) / double(count), 1.5);
}

TEST_F(SkyFacesTest, SkyIsUpAndTheHorizonRunsLevelAcrossTheSideFaces)
{
    // The cube is turned +90 degrees about x into the Z-up world, so layer +Y
    // (top.png) is the zenith and the four side layers have their first row
    // up: the horizon is their middle row.
    auto meanBlueMinusRed = [](const DecodedImage& f) {
        double sum = 0.0;
        for (size_t p = 0; p < f.pixels.size(); p += 4)
            sum += double(f.pixels[p + 2]) - double(f.pixels[p]);
        return sum / double(f.pixels.size() / 4);
    };
    EXPECT_GT(meanBlueMinusRed(faces_[2]), meanBlueMinusRed(faces_[3]) + 40.0);

    for (int layer : {0, 1, 4, 5}) {
        SCOPED_TRACE(kLayerFiles[size_t(layer)]);
        const DecodedImage& f = faces_[size_t(layer)];
        const int above = f.height / 2 - f.height / 8; // about 14 degrees up
        const int below = f.height / 2 + f.height / 8; // about 14 degrees down
        for (int x = 0; x < f.width; ++x) {
            const uint8_t* up = &f.pixels[(size_t(above) * size_t(f.width) + size_t(x)) * 4];
            const uint8_t* down = &f.pixels[(size_t(below) * size_t(f.width) + size_t(x)) * 4];
            ASSERT_GT(int(up[2]), int(down[2]) + 40) << "column " << x;
        }
    }
}

} // namespace
